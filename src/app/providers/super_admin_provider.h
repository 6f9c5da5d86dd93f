#pragma once
// The console's side of the session: the session with which a super-administrator acts inside
// one business. The console writes it as the state of the session provider when it enters that
// business; nothing is sent to the server.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QStringList>

// Every section key the impersonation session may enter (the agenda has no key of its own: it
// follows the service orders).
ORVANE_APP_EXPORT const QStringList &seccionesImpersonacion();

// The impersonation session for a business map of the console's list: user -1 "root", the
// business's identity, its mode ("comercio" when it has none), super-user and administrator
// permissions with every section and an empty module matrix.
ORVANE_APP_EXPORT Json contextoImpersonacion(const Json &negocio);
