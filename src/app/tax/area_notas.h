#pragma once
// Registers the credit-note and debit-note sections.
#include "app_export.h"

ORVANE_APP_EXPORT void registrarAreaNotas();
