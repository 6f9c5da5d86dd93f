#pragma once
// Every area's pages and section screens, registered once before the first page is built. Tests
// that build pages or the shell call it too.
#include "app_export.h"

ORVANE_APP_EXPORT void registrarAreas();
