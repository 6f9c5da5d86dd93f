/*
 * Builds the widgets of the home panel from the parts of the dashboard answer: a strip of figure
 * cards, and framed cards for sales, inventory, due dates and income. Each card starts as a Tile
 * with a title row, then gets either rows, a grid of figures or a centred text for the empty case.
 * The helpers at the top make the repeated pieces, while functions such as cifras, ramas and
 * colorUrgencia decide what is shown and in which tone. No state is kept between calls, so new
 * data means building the widgets again. They are returned without a parent, and the caller has to
 * place them.
 */
#include "panel_tarjetas.h"

#include "core/clock.h"
#include "kit/app_kpi_card.h"
#include "kit/format/cantidad.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home_panel {

namespace {

// Matches the key that cifras gives each figure. A key with no branch here falls through to the
// receivables glyph, so a new figure needs its own branch to look different.
Glyph iconoCifra(const QString &clave)
{
    if (clave == u"ventas_hoy"_s)
        return regularGlyph(icono::kVentasHoy);
    if (clave == u"ventas_mes"_s)
        return regularGlyph(icono::kVentasMes);
    if (clave == u"compras_mes"_s)
        return regularGlyph(icono::kCompras);
    if (clave == u"ordenes"_s)
        return regularGlyph(icono::kOrden);
    if (clave == u"cxp"_s)
        return regularGlyph(icono::kPorPagar);
    return regularGlyph(icono::kPorCobrar);
}

// Equal slots in rows of at most five; the last row keeps the widths of the others.

QWidget *filaConDivisor(QVBoxLayout *col, QWidget *fila, bool divisorDespues)
{
    col->addWidget(fila);
    // Callers pass "not the last row" here, so five rows get four dividers and the last one ends
    // at the card's edge. The divider can be made with no parent because the layout hands it to
    // its own widget.
    if (divisorDespues)
        col->addWidget(divisor(nullptr));
    return fila;
}

// Stands in for the rows when a card has nothing to list. Icon and text share one tone, and the
// default null glyph leaves the text alone.
QWidget *textoVacio(const QString &texto, OrvaneColors::Slot tono, Glyph icono = {})
{
    auto *w = new QWidget;
    auto *fila = new QHBoxLayout(w);
    fila->setContentsMargins(kPadX, 18, kPadX, 18);
    fila->setSpacing(Metrics::kGapInline);
    // This stretch and the equal one after the text keep the content centred at any card width.
    fila->addStretch(1);
    if (!icono.isNull()) {
        fila->addWidget(new GlyphIcon(icono, 16, tono));
    }
    fila->addWidget(linea(texto, AppType::body(), tinta(tono)));
    fila->addStretch(1);
    return w;
}

// One cell of the inventory grid: a small caption over its figure. The value arrives already
// formatted, so counts and money share the same cell.
QWidget *cifraInventario(const QString &label, const QString &valor, Tinta color)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapTight);
    col->addWidget(linea(label, estilo(9, 600), tinta(&OrvaneColors::text3)));
    // The value shrinks when the cell is too narrow, because an ellipsis would hide digits of an
    // amount.
    col->addWidget(
        linea(valor, estilo(17, 600, -0.52, AppFonts::kMono), std::move(color), LineaRecortada::Ajuste::Escalar));
    return w;
}

// One branch of the income card: a badge, then caption, amount and share stacked beside it. The
// tone colours the icon at full strength and the badge behind it at 12 % opacity.
QWidget *ramaCifra(Glyph icono, const QString &label, const QString &valor, double share, Tono tono)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Metrics::kGapIcon);
    auto *badge = new Bloque(QSize(34, 34), 9, tinta(tono, 0.12));
    badge->setObjectName(u"insigniaRama"_s);
    // The icon keeps its own 16-point box: a layout centres it in the badge.
    auto *enBadge = new QVBoxLayout(badge);
    // With no margins the 34-point badge leaves 9 points on each side of the 16-point icon;
    // default layout margins would take that room.
    enBadge->setContentsMargins(0, 0, 0, 0);
    enBadge->addWidget(new GlyphIcon(icono, 16, slotDe(tono)), 0, Qt::AlignCenter);
    h->addWidget(badge, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(Metrics::kGapHair);
    col->addWidget(linea(label, estilo(9, 600), tinta(&OrvaneColors::text3)));
    col->addWidget(linea(valor, estilo(15, 600, 0, AppFonts::kMono), tinta(&OrvaneColors::text)));
    col->addWidget(linea(textoShare(share), estilo(9, 400), tinta(&OrvaneColors::text4)));
    h->addLayout(col, 1);
    return w;
}

} // namespace

// ---- Figure strip ------------------------------------------------------------------------

QWidget *metricStrip(const Json &kpis, const Json &serie, const Json *servicios, const SeccionVisible &visible)
{
    // The clock is read once for the whole strip, so every figure is worked out against the same
    // moment.
    const QList<Cifra> lista = cifras(kpis, serie, servicios, visible, Clock::now());
    // The caller has to test for null before placing the strip.
    if (lista.isEmpty())
        return nullptr;
    QList<QWidget *> cards;
    for (const Cifra &c : lista) {
        AppKpiCard::Options o;
        // No width is set on the card, since rejilla shares the row out in equal slots.
        o.width = std::nullopt;
        o.delta = c.cambio;
        o.caption = c.caption;
        o.sparkline = c.sparkline;
        // A figure that carries a number is a count and is shown without a currency sign;
        // otherwise its amount is shown as money.
        auto *card = new AppKpiCard(c.label, c.numero ? conteo(*c.numero) : dinero(c.monto), iconoCifra(c.clave), o);
        card->setObjectName(u"cifra_"_s + c.clave);
        cards.append(card);
    }
    auto *strip = rejilla(cards, 12);
    strip->setObjectName(u"metricStrip"_s);
    return strip;
}

// ---- Summary cards -----------------------------------------------------------------------

QWidget *ultimasVentasCard(const Json &ventas)
{
    auto *tile = new Tile;
    tile->setObjectName(u"ultimasVentas"_s);
    tile->col()->addWidget(sectionLabel(u"ÚLTIMAS 5 VENTAS"_s, tinta(&OrvaneColors::info)));
    if (ventas.empty()) {
        tile->col()->addWidget(textoVacio(u"Sin ventas registradas"_s, &OrvaneColors::text2));
        return tile;
    }
    // Every entry given becomes a row, in the order received; the list is not cut here as it is in
    // vencimientosCard.
    for (size_t i = 0; i < ventas.size(); ++i) {
        const Json &v = ventas[i];
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(kPadX, 10, kPadX, 10);
        h->setSpacing(Metrics::kGapIcon);
        h->addWidget(new Chip(json::str(v, "codigo_comercial", u"-"_s), estilo(9, 700, 0.3),
                              tinta(&OrvaneColors::accent), tinta(&OrvaneColors::accentSoft)),
                     0, Qt::AlignVCenter);
        auto *medio = new QVBoxLayout;
        medio->setSpacing(Metrics::kGapHair);
        const Json *cliente = json::find(v, "nombre_cliente");
        // A missing name and an explicit null are treated alike: both read as a sale to the final
        // consumer.
        const QString nombre = cliente && !cliente->is_null() ? json::text(*cliente) : u"Consumidor Final"_s;
        medio->addWidget(linea(nombre, AppType::body().withWeight(600), tinta(&OrvaneColors::text)));
        const Json *fecha = json::find(v, "fecha");
        // An absent date is passed on as a null value, which leaves its wording to fechaVenta.
        medio->addWidget(linea(fechaVenta(fecha ? *fecha : Json()), estilo(11, 400), tinta(&OrvaneColors::text3)));
        // The stretch gives the spare width to name and date, so the amounts stay at the right
        // edge.
        h->addLayout(medio, 1);
        auto *der = new QVBoxLayout;
        der->setSpacing(3);
        der->addWidget(linea(dinero(Dinero::de(v, "total")), estilo(12, 700, 0, AppFonts::kMono),
                             tinta(&OrvaneColors::text), LineaRecortada::Ajuste::Recortar, Qt::AlignRight),
                       0, Qt::AlignRight);
        const QString metodo = json::str(v, "metodo_pago");
        const Tono tono = colorMetodoPago(metodo);
        // A sale with no payment method gets no chip. The fill is the chip's own tone at 18/255,
        // about 7 % opacity.
        if (!metodo.isEmpty())
            der->addWidget(new Chip(metodo, estilo(9, 700, 0.3), tinta(tono), tinta(tono, 18.0 / 255)), 0, Qt::AlignRight);
        h->addLayout(der);
        filaConDivisor(tile->col(), fila, i + 1 < ventas.size());
    }
    return tile;
}

QWidget *resumenInventarioCard(const Json &resumen)
{
    auto *tile = new Tile;
    tile->setObjectName(u"resumenInventario"_s);
    tile->col()->addWidget(sectionLabel(u"RESUMEN DE INVENTARIO"_s, tinta(&OrvaneColors::accent), textoFinal(u"AL COSTO"_s)));
    auto *cuerpo = new QWidget;
    auto *grid = new QGridLayout(cuerpo);
    grid->setContentsMargins(kPadX, 14, kPadX, 16);
    grid->setHorizontalSpacing(Metrics::kGapBlock);
    grid->setVerticalSpacing(Metrics::kGapRowLoose);
    const Json *unidades = json::find(resumen, "unidades");
    // Only a real number is passed on. Anything else becomes an empty optional, which keeps
    // "unknown" apart from a stock of 0.
    const std::optional<double> u = unidades && unidades->is_number() ? std::optional<double>(unidades->get<double>())
                                                                      : std::nullopt;
    grid->addWidget(cifraInventario(u"PRODUCTOS"_s, entero(resumen, "productos"), tinta(&OrvaneColors::text)), 0, 0);
    grid->addWidget(cifraInventario(u"UNIDADES EN STOCK"_s, cantidad::formatearCantidad(u), tinta(&OrvaneColors::text)), 0, 1);
    grid->addWidget(cifraInventario(u"VALOR DEL INVENTARIO"_s, dinero(Dinero::de(resumen, "valor_costo")),
                                    tinta(&OrvaneColors::text)), 1, 0);
    // The fourth cell has no fixed meaning: cifraExistencias picks its label, value and tone
    // together from the summary.
    const CifraInventario cuarta = cifraExistencias(resumen);
    grid->addWidget(cifraInventario(cuarta.label, cuarta.valor, tinta(cuarta.tono)), 1, 1);
    // Equal stretches keep both columns the same width whatever the length of their figures.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    tile->col()->addWidget(cuerpo);
    return tile;
}

// Serves both payables and receivables. What differs comes in v, where nombre is the JSON key the
// row's name is read from and calmo is the tone handed to colorUrgencia.
QWidget *vencimientosCard(const Json &items, const Vencimientos &v)
{
    auto *tile = new Tile;
    tile->setObjectName(QString::fromLatin1(v.objeto));
    tile->col()->addWidget(sectionLabel(v.titulo, v.barra, textoFinal(u"30 DÍAS"_s)));
    if (items.empty()) {
        tile->col()->addWidget(textoVacio(v.vacio, &OrvaneColors::success, regularGlyph(icono::kAlDia)));
        return tile;
    }
    // At most five rows are drawn, taken in the order received without sorting. With seven items n
    // is 5, and the divider test uses n, so the fifth row ends without a line.
    const size_t n = std::min<size_t>(items.size(), 5);
    // Read once before the loop, so two items with the same date cannot fall on different sides of
    // midnight.
    const QDateTime ahora = Clock::now();
    for (size_t i = 0; i < n; ++i) {
        const Json &item = items[i];
        const Json *vence = json::find(item, "fecha_vencimiento");
        const Json fecha = vence ? *vence : Json();
        const auto dias = diasParaVencer(fecha, ahora);
        // This one tone paints the amount, the chip's text and the chip's fill, so they agree on
        // how urgent the item is.
        const Tono tono = colorUrgencia(dias, v.calmo);
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(kPadX, 10, kPadX, 10);
        h->setSpacing(Metrics::kGapIcon);
        auto *izq = new QVBoxLayout;
        izq->setSpacing(Metrics::kGapHair);
        izq->addWidget(linea(json::str(item, v.nombre, u"-"_s), AppType::body().withWeight(600),
                             tinta(&OrvaneColors::text)));
        izq->addWidget(linea(fechaVencimiento(fecha), estilo(11, 400), tinta(&OrvaneColors::text3)));
        h->addLayout(izq, 1);
        auto *der = new QVBoxLayout;
        der->setSpacing(3);
        der->addWidget(linea(dinero(Dinero::de(item, "saldo_pendiente")), estilo(11, 800, 0, AppFonts::kMono),
                             tinta(tono), LineaRecortada::Ajuste::Recortar, Qt::AlignRight),
                       0, Qt::AlignRight);
        const QString etiqueta = etiquetaUrgencia(dias);
        // No label for these days means no chip, and the amount stands alone.
        if (!etiqueta.isEmpty())
            der->addWidget(new Chip(etiqueta, estilo(8, 700), tinta(tono), tinta(tono, 14.0 / 255)), 0, Qt::AlignRight);
        h->addLayout(der);
        filaConDivisor(tile->col(), fila, i + 1 < n);
    }
    return tile;
}

// The values follow the field order of Vencimientos. The object name and the JSON key are raw
// pointers, so they have to be literals or text that outlives the struct.
Vencimientos vencimientosCxp()
{
    return {"cxpProximas", u"CXP PRÓXIMAS A VENCER"_s, tinta(&OrvaneColors::danger), u"Sin vencimientos próximos"_s,
            "nombre_proveedor", Tono::Text2};
}

// Same shape as the payables, with the customer's name as key and its own bar colour and calm
// tone.
Vencimientos vencimientosCxc()
{
    return {"cxcProximas", u"CXC PRÓXIMAS A VENCER"_s, tinta(&OrvaneColors::success), u"Sin cobros próximos a vencer"_s,
            "nombre_cliente", Tono::Info};
}

QWidget *ingresoPorRamaCard(const Json &ingreso, bool restaurante)
{
    const Ramas r = ramas(ingreso);
    auto *tile = new Tile;
    tile->setObjectName(u"ingresoPorRama"_s);
    tile->col()->addWidget(sectionLabel(u"INGRESO DEL MES POR RAMA"_s, tinta(&OrvaneColors::accent)));
    auto *cuerpo = new QWidget;
    auto *h = new QHBoxLayout(cuerpo);
    h->setContentsMargins(kPadX, 14, kPadX, 16);
    h->setSpacing(Metrics::kGapBlock);
    h->addWidget(ramaCifra(regularGlyph(icono::kProducto), u"PRODUCTOS"_s, dinero(r.producto), r.shareProducto, Tono::Accent), 1);
    // The restaurant flag changes only the glyph and the label; amount and share come from
    // r.servicio and r.shareServicio in both cases.
    h->addWidget(ramaCifra(regularGlyph(restaurante ? icono::kCarta : icono::kOrden), restaurante ? u"CARTA"_s : u"SERVICIOS"_s,
                           dinero(r.servicio), r.shareServicio, Tono::Info),
                 1);
    tile->col()->addWidget(cuerpo);
    return tile;
}

} // namespace home_panel
