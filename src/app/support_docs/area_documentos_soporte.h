#pragma once
#include "app_export.h"

// Registers the support-documents page with the page registry.
ORVANE_APP_EXPORT void registrarAreaDocumentosSoporte();
