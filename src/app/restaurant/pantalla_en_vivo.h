#pragma once
// What the live restaurant screens (the kitchen display, the dining room) share: the state and the
// navigator they work with, the timer of their silent reloads (its period given by the screen,
// stopped when the screen goes), the business of the session, and a page pushed above them that
// asks for a reload when it is closed.
#include "app_export.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AppState;
class Navigator;
class QTimer;

class ORVANE_APP_EXPORT PantallaEnVivo : public QWidget {
    Q_OBJECT
public:
    ~PantallaEnVivo() override;

    // The silent reloads are running.
    bool refrescando() const;

protected:
    // `nombre` is the screen's object name; the timer is named `nombreRitmo`.
    PantallaEnVivo(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo, const QString &nombre,
                   const QString &nombreRitmo, QWidget *parent);

    // Pushes the page `crear` builds above the screen (nothing without a navigator); `alVolver`
    // runs once it is closed, while the screen stands.
    void abrirEncima(const std::function<QWidget *()> &crear, std::function<void()> alVolver);

    AppState &_state;
    QPointer<Navigator> _navigator;
    QTimer *_refresco;
};
