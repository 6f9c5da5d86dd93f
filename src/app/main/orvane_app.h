#pragma once
// The root application view. It owns what lives for the whole run: the navigator of full pages
// and the layers above it (dialogs, then toasts), the app-wide settings (theme mode, compact
// tables, text scale), the periodic token refresh, the re-verification of the session when the
// application becomes active again, and the one handler that ends an expired session.
#include "app_export.h"

#include "session/revalidacion_sesion.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class Layers;
class Navigator;
class QTimer;

class ORVANE_APP_EXPORT OrvaneApp : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Orvane Vek");
    // The access token is refreshed this often while someone is signed in.
    static constexpr int kRenovacionMs = 1200 * 1000;
    // A return to the application re-verifies the session at most this often.
    static constexpr qint64 kRevalidacionSegundos = RevalidacionSesion::kSegundos;

    explicit OrvaneApp(AppState &state, QWidget *parent = nullptr);
    ~OrvaneApp() override;

    AppState &appState() const { return _state; }
    Navigator *navigator() const { return _navigator; }
    // Where screens open their dialogs and toasts (AppModal::show / OrvaneToast find it from any
    // widget inside the window).
    Layers *layers() const { return _layers; }
    QTimer *refreshTimer() const { return _renovacion; }

    // Refreshes the access token while a session is open.
    QCoro::Task<> renovarSesion();
    // Re-verifies the session with the server (at most once a minute) and takes its answer.
    QCoro::Task<> revalidarSesion();
    // Ends an expired session: tokens and session gone, app-wide state of the business reset,
    // the sign-in form as the only page and, over it, "Tu sesión terminó". Runs once at a
    // time, and only while a session is open.
    QCoro::Task<> manejarSesionExpirada();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Theme mode (light, dark, or the desktop's), compact tables and text scale from the
    // preferences and the desktop settings.
    void applyPreferences(bool animate);
    void installApiCallbacks();
    void mostrarSesionTerminada();

    AppState &_state;
    Navigator *_navigator;
    Layers *_layers;
    QTimer *_renovacion;
    RevalidacionSesion _revalidacion;
};
