/*
 * Builds the widget for one purchase line from labels and two buttons. The texts are computed once
 * in the constructor from the given line, and each button is handed the callback it runs. Later
 * changes to the line do not reach the tile, so its owner must make a new one.
 */
#include "compra_item_tile.h"

#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"

using namespace Qt::StringLiterals;

CompraItemTile::CompraItemTile(const LineaCompra &linea, std::function<void()> onEditar,
                               std::function<void()> onEliminar, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"compraItemTile"_s);
    using namespace Layouting;
    // Names and figures wrap rather than being cut: a narrow window keeps them whole.
    _nombre = new OrvaneLabel(linea.nombre, AppType::title());
    _nombre->setObjectName(u"nombreItemCompra"_s);
    _nombre->setWordWrap(true);
    // A product name is data: without this, a name such as "<b>X" could be read as markup.
    _nombre->setTextFormat(Qt::PlainText);
    _detalle = new OrvaneLabel(detalle(linea), AppType::caption().withWeight(600));
    _detalle->setObjectName(u"detalleItemCompra"_s);
    _detalle->setWordWrap(true);
    // A line of 2 units at 1.190 shows 2.380, with the VAT still inside when the line bears it.
    _total = new OrvaneLabel(moneda::formatoMonedaDecimal(linea.total()), AppType::mono().withWeight(700));
    _total->setObjectName(u"totalItemCompra"_s);
    _editar = new AppRowActionButton(glifo::editar, &OrvaneColors::text2, u"Editar ítem"_s, std::move(onEditar));
    _editar->setObjectName(u"editarItemCompra"_s);
    _eliminar = new AppRowActionButton(glifo::eliminar, &OrvaneColors::danger, u"Eliminar ítem"_s, std::move(onEliminar));
    _eliminar->setObjectName(u"eliminarItemCompra"_s);

    // Only the text column grows, so the wrapping takes place there while the total and the
    // buttons keep their own width.
    Row{grow(Column{_nombre, _detalle}.spacing(Metrics::kGapHair)), align(_total, Qt::AlignVCenter),
        align(_editar, Qt::AlignVCenter), align(_eliminar, Qt::AlignVCenter)}
        .spacing(Metrics::kGapIcon)
        .margins({Metrics::kGapBlock, Metrics::kGapIcon, Metrics::kGapIcon, Metrics::kGapIcon})
        .attachTo(this);
}

QString CompraItemTile::detalle(const LineaCompra &linea)
{
    return u"CANT: "_s + cantidad::formatearCantidad(linea.cantidad) + u"  |  COSTO UN. (IVA INC): "_s
           + moneda::formatoMonedaDecimal(linea.costo);
}
