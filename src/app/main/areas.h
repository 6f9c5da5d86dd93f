#pragma once
// Every area's pages and section screens, and the dialogs and reads one area lends another,
// registered once before the first page is built. Tests and the galleries call it too.
#include "app_export.h"

ORVANE_APP_EXPORT void registrarAreas();
