#pragma once
// Memory freed by a screen that held a long answer goes back to the system, not only to the
// allocator's free lists (decoded on the thread pool, it sits in that thread's own arena).
#include "app_export.h"

#include <cstddef>

namespace memoria {

ORVANE_APP_EXPORT void devolverAlSistema();

// Read-only data of the library that is read now and then after a first use, the compiled-in
// fonts: while the program is idle its pages need not stay in memory, since any page read again
// comes back from the library's file. Pages of `datos` that are not part of a loaded library
// are left alone.
ORVANE_APP_EXPORT void soltarAlQuedarQuieto(const void *datos, std::size_t bytes);

// The program has been idle a while: the heap's free pages and the pages of the data above go
// back to the system.
ORVANE_APP_EXPORT void alQuedarQuieto();

} // namespace memoria
