#pragma once
// The root application view: owns the navigator of full pages and applies the app-wide
// settings (title, theme, text scale).
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT OrvaneApp : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Orvane Vek");

    explicit OrvaneApp(AppState &state, QWidget *parent = nullptr);

    AppState &appState() const { return _state; }
    Navigator *navigator() const { return _navigator; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppState &_state;
    Navigator *_navigator;
};
