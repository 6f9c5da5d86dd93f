#pragma once
// Memory freed by a screen that held a long answer goes back to the system, not only to the
// allocator's free lists (decoded on the thread pool, it sits in that thread's own arena).
#include "app_export.h"

namespace memoria {

ORVANE_APP_EXPORT void devolverAlSistema();

} // namespace memoria
