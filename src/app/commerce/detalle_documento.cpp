/*
 * Builds the widgets that show a sales document for reading, from one row per line down to the
 * total and the notes. A DocumentoComercial goes in through agregarLineasYTotal, which turns each
 * line into a row with filaLinea, takes the breakdown from filasDesglose and closes with
 * filaTotal, appending to the caller's column in reading order. The row builders return widgets
 * without a parent, so whoever calls them has to place them. Colours travel as palette slots
 * instead of fixed values, and object names are set so that parts can be found from outside.
 */
#include "detalle_documento.h"

#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoProductoDetalle = regularGlyph(0xE390);  // package
const Glyph kIconoServicioDetalle = regularGlyph(0xE5D4);  // wrench

TextStyle tonoDetalle(const TextStyle &estilo, OrvaneColors::Slot slot)
{
    return estilo.withRole(slot);
}

} // namespace

namespace detalle_documento {

MarcaLinea::MarcaLinea(bool servicio, OrvaneColors::Slot tono, int lado, QWidget *parent)
    : QWidget(parent)
    , _glifo(servicio ? kIconoServicioDetalle : kIconoProductoDetalle)
    , _tono(tono)
    , _lado(lado)
{
    // The fixed square makes the ellipse drawn over the whole rect a circle.
    setFixedSize(lado, lado);
}

void MarcaLinea::paintEvent(QPaintEvent *)
{
    // The slot is a pointer to a palette member, resolved on each paint, so a repaint after a
    // palette change picks up the new colour without rebuilding the widget.
    const QColor tono = OrvaneColorsX::c(this).*_tono;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(tono, 0.10));
    p.drawEllipse(QRectF(rect()));
    // The glyph is drawn at half the side, so a mark of 34 holds a glyph of 17; `_lado / 2.0`
    // keeps the half for odd sides.
    _glifo.paint(p, QRectF(rect()), _lado / 2.0, tono);
}

QWidget *filaLinea(const LineaComercial &l, const QString &sinNombre, FormaLinea forma)
{
    // Only an absent name is replaced by `sinNombre`; a name that is present but empty is shown as
    // it is.
    auto *nombre = new TextoParrafo(l.nombre.value_or(sinNombre), AppType::title().withWeight(700));
    nombre->setObjectName(u"nombreLineaDocumento"_s);
    auto *unitario = new OrvaneLabel(u"Unitario: "_s + moneda::formatoMoneda(l.precioUnitario),
                                     tonoDetalle(AppType::caption(), &OrvaneColors::text3));
    auto *cant = new OrvaneLabel(u"x"_s + cantidad::formatearCantidad(l.cantidad), AppType::title().withWeight(700));
    cant->setAlignment(Qt::AlignRight);
    // importe() prefers the stored subtotal even when it is 0: a line at 5000 × 2 with a subtotal
    // of 0 shows 0, and without a subtotal shows 10000.
    auto *monto = new OrvaneLabel(moneda::formatoMoneda(l.importe()), tonoDetalle(AppType::caption(), &OrvaneColors::accent));
    monto->setAlignment(Qt::AlignRight);
    monto->setObjectName(u"importeLineaDocumento"_s);

    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"lineaDocumento"_s);
    // The middle column takes the spare width, which pushes the figures to the right edge. The
    // stretch that ends the last column keeps quantity and amount at the top when the name column
    // is taller.
    Row{align(new MarcaLinea(l.servicio, &OrvaneColors::accent, forma.ladoMarca), Qt::AlignTop),
        grow(Column{nombre, unitario}.spacing(Metrics::kGapHair)),
        Column{align(cant, Qt::AlignRight), align(monto, Qt::AlignRight), st}.spacing(Metrics::kGapHair)}
        .spacing(forma.espacio)
        .attachTo(w);
    return w;
}

// `valor` arrives already formatted and `deduccion` changes nothing but its colour, so the caller
// has to write the minus sign into the text itself.
QWidget *filaDesglose(const QString &etiqueta, const QString &valor, bool deduccion)
{
    const TextStyle estilo = AppType::body().withWeight(600);
    auto *monto = new OrvaneLabel(valor, deduccion ? tonoDetalle(estilo, &OrvaneColors::danger) : estilo);
    monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"filaDesglose"_s);
    Row{grow(new TextoParrafo(etiqueta, tonoDetalle(AppType::body(), &OrvaneColors::text3))),
        align(monto, Qt::AlignRight | Qt::AlignTop)}
        .attachTo(w);
    return w;
}

// Gives two to five rows in a fixed order. A withholding of zero or below adds no row, whereas
// subtotal and IVA are listed whatever their value.
QList<QWidget *> filasDesglose(const DocumentoComercial &c)
{
    QList<QWidget *> filas{filaDesglose(u"Subtotal"_s, moneda::formatoMoneda(c.subtotal)),
                           filaDesglose(u"IVA"_s, moneda::formatoMoneda(c.iva))};
    if (c.retencion.esPositivo()) {
        // The income-tax withholding needs its full name only next to another one: with
        // `retencion` 25000 and the other two at 0 it reads "Retención", and with `reteIva` 3000
        // as well it reads "Retención en la fuente".
        QString nombre = c.retencionesNuevas() ? u"Retención en la fuente"_s : u"Retención"_s;
        // The concept decides whether the bracket appears, not the rate; a concept without a rate
        // passes an empty text to the formatter.
        if (c.conceptoRetencion)
            nombre += u" ("_s + moneda::formatoNumeroRecibido(c.tarifaRetencion.value_or(QString())) + u"%)"_s;
        filas.append(filaDesglose(nombre, u"- "_s + moneda::formatoMoneda(c.retencion), true));
    }
    if (c.reteIva.esPositivo())
        filas.append(filaDesglose(u"ReteIVA"_s, u"- "_s + moneda::formatoMoneda(c.reteIva), true));
    if (c.reteIca.esPositivo())
        filas.append(filaDesglose(u"ReteICA"_s, u"- "_s + moneda::formatoMoneda(c.reteIca), true));
    return filas;
}

QWidget *filaTotal(const QString &etiqueta, Dinero total, OrvaneColors::Slot tono)
{
    auto *monto = new OrvaneLabel(moneda::formatoMoneda(total), tonoDetalle(AppType::mono().withSize(20).withWeight(600), tono));
    monto->setObjectName(u"totalDocumento"_s);
    using namespace Layouting;
    auto *w = new QWidget;
    Row{grow(align(new OrvaneLabel(etiqueta, tonoDetalle(AppType::label(), tono)), Qt::AlignVCenter)),
        align(monto, Qt::AlignRight | Qt::AlignVCenter)}
        .attachTo(w);
    return w;
}

// Appends to what `col` already holds, so the order of these calls is the order on screen. A
// document without lines still gets both dividers, with the breakdown after them.
void agregarLineasYTotal(Layouting::Column &col, const DocumentoComercial &documento, const QString &sinNombre,
                         const QString &etiquetaTotal, const QString &nombreTotal)
{
    using namespace Layouting;
    col.add(new Divider).add(space(Metrics::kGapInline));
    for (const LineaComercial &l : documento.lineas)
        col.add(filaLinea(l, sinNombre)).add(space(Metrics::kGapRow));
    col.add(new Divider).add(space(Metrics::kGapInline));

    for (QWidget *fila : filasDesglose(documento))
        col.add(fila).add(space(Metrics::kGapTight));
    auto *total = filaTotal(etiquetaTotal, documento.total);
    // This names the whole row; the amount label inside keeps its own name, "totalDocumento".
    total->setObjectName(nombreTotal);
    col.add(space(Metrics::kGapLabel)).add(total);
}

void agregarBloqueTexto(Layouting::Column &col, const QString &titulo, const QString &texto, const QString &nombre,
                        FormaBloque forma)
{
    using namespace Layouting;
    // Returning before anything is added keeps a blank text from leaving a stray gap, divider or
    // heading. The trim serves this test alone: the paragraph shows the text with its original
    // spacing.
    if (texto.trimmed().isEmpty())
        return;
    auto *parrafo = new TextoParrafo(texto, AppType::body());
    parrafo->setObjectName(nombre);
    col.add(space(forma.antes));
    if (forma.divisor)
        col.add(new Divider).add(space(Metrics::kGapInline));
    col.add(new OrvaneLabel(titulo, tonoDetalle(AppType::label(), &OrvaneColors::text3)))
        .add(space(forma.bajoTitulo))
        .add(parrafo);
}

} // namespace detalle_documento
