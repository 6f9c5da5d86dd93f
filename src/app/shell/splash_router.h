#pragma once
// The first screen: the brand tile and a late spinner while it decides where the user starts —
// the console when a console token is held, the signed-in root when the stored token still opens
// a session on the server, the welcome screen otherwise. It never comes back: it replaces itself with the chosen screen.
#include "app_export.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT SplashRouter : public QWidget {
    Q_OBJECT
public:
    SplashRouter(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // Starts the stored session's check now, as App starts and before its window is built: the
    // splash takes that answer instead of asking again.
    static void checkStoredSessionEarly();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> checkSession();

    AppState &_state;
    Navigator *_navigator;
    bool _started = false;
};
