#pragma once
// Emptying a layout whose rows are rebuilt from the state they show.
#include "app_export.h"

class QLayout;

// Takes every item out of `capa`. Its widgets leave at once (hidden, without a parent) and are
// deleted after the current event: a tap on one of them may be rebuilding them from inside its
// own handler.
ORVANE_APP_EXPORT void vaciarCapa(QLayout *capa);
