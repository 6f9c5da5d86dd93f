#pragma once
// Month names as the client writes them.
#include "app_export.h"

#include <QtCore/QString>

namespace meses {

// "Enero" … "Diciembre" for 1 to 12; empty for any other number.
ORVANE_APP_EXPORT QString nombreMes(int mes);

} // namespace meses
