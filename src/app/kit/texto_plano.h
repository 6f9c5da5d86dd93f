#pragma once
// Tooltips that show text from the server as it is. A Qt tooltip reads its text as markup when it
// looks like markup, so a record named "<h1>…</h1><a href=…>" would show a heading and a link;
// every tooltip that can carry server text goes through these.
#include "app_export.h"

#include <QtCore/QString>

class QWidget;

namespace textoPlano {

// `texto` as a tooltip that shows it literally (line breaks kept); empty stays empty.
ORVANE_APP_EXPORT QString tooltip(const QString &texto);
// Sets `w`'s tooltip to `texto` shown literally.
ORVANE_APP_EXPORT void ponerTooltip(QWidget *w, const QString &texto);

} // namespace textoPlano
