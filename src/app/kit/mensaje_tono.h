#pragma once
// The message of a short dialog: its icon on a square tinted with the tone, then the text, which
// wraps; both aligned at the top. The tone is a palette slot read at paint time, so a theme
// switch re-inks it. The text is plain (it may hold a name the server sent).
#include "app_export.h"

#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

ORVANE_APP_EXPORT QWidget *mensajeConTono(Glyph icono, OrvaneColors::Slot tono, const QString &texto);
