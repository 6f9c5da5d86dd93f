/*
 * Builds the detail labels and rows without a parent, so the caller has to place them in a layout.
 */
#include "piezas_detalle_compra.h"

#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/metrics.h"

using namespace Layouting;

namespace detalle_compra {

OrvaneLabel *texto(const QString &t, const TextStyle &estilo, const QString &nombre)
{
    auto *l = new OrvaneLabel(t, estilo);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!nombre.isEmpty())
        l->setObjectName(nombre);
    return l;
}

QWidget *filaMonto(const QString &etiqueta, const QString &valor, OrvaneColors::Slot tono, const QString &nombre)
{
    // Without a `tono` the figure style keeps its own colour. Wrapping, which texto() turns on, is
    // undone for the amount: a long label may break over several lines, but the figure stays whole
    // on one.
    const TextStyle estilo = AppType::mono().withWeight(600);
    auto *v = texto(valor, tono ? estilo.withRole(tono) : estilo, nombre);
    v->setWordWrap(false);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Row{grow(texto(etiqueta, AppType::bodyMuted())), v}.spacing(Metrics::kGapRow).emerge();
}

} // namespace detalle_compra
