#pragma once
// The root application view: owns the navigator of full pages and the layers above it (dialogs,
// then toasts), and applies the app-wide settings (title, theme mode, compact tables, text scale).
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppState;
class Layers;
class Navigator;

class ORVANE_APP_EXPORT OrvaneApp : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Orvane Vek");

    explicit OrvaneApp(AppState &state, QWidget *parent = nullptr);

    AppState &appState() const { return _state; }
    Navigator *navigator() const { return _navigator; }
    // Where screens open their dialogs and toasts (AppModal::show / OrvaneToast find it from any
    // widget inside the window).
    Layers *layers() const { return _layers; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Theme mode (light, dark, or the desktop's), compact tables and text scale from the
    // preferences and the desktop settings.
    void applyPreferences(bool animate);

    AppState &_state;
    Navigator *_navigator;
    Layers *_layers;
};
