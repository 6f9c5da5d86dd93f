#include "texto_plano.h"

#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

namespace textoPlano {

QString tooltip(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    // Escaped inside a paragraph: the tooltip is read as markup whose only content is the text.
    return u"<p style=\"white-space:pre-wrap\">"_s + texto.toHtmlEscaped() + u"</p>"_s;
}

void ponerTooltip(QWidget *w, const QString &texto)
{
    w->setToolTip(tooltip(texto));
}

} // namespace textoPlano
