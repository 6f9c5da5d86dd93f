#pragma once
// Re-reading the session from the server when the user comes back to the application, so that
// changes of permissions, business mode or settings made meanwhile reach the running client.
// The root view owns the one instance: one check per return to the application, at most once a
// minute.
#include "app_export.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;

class ORVANE_APP_EXPORT RevalidacionSesion {
public:
    static constexpr qint64 kSegundos = 60;

    // Verifies the stored token and takes the server's session; does nothing without a session,
    // for an operator acting inside a business, or within a minute of the previous check.
    // A pending password change survives the answer: only changing the password or signing out
    // ends it. `dueno` is the owner of this object: nothing is touched once it is gone.
    QCoro::Task<> revalidar(AppState &state, QPointer<QObject> dueno);

private:
    std::optional<QDateTime> _ultima;
};
