#pragma once
// Whether a screen is still the one the user is on, asked by whatever opens something after a
// wait. A section left from the menu and a page popped or covered by another stay alive a while,
// hidden; a viewer, a page or a dialog opened from them when their answer arrives would land over
// wherever the user went. Such an opening is dropped, as a superseded answer is.
#include "app_export.h"

class QWidget;

// True while `vista` exists and is on what the window shows: the navigator's top page holds it,
// the shell shows the section that holds it (also while that section is still sliding in), it is
// not in a dialog on its way out, and neither it nor anything between it and its window is hidden
// (a tab left, a list given way to its form). A dialog open over it does not count: what awaited
// a dialog opened over its own screen goes on from there.
ORVANE_APP_EXPORT bool sigueEnPantalla(const QWidget *vista);
