/*
 * Builds or changes one purchase line in a panel that shows only while a product is loaded.
 * iniciar() or editar() loads the product, its rates and the field texts, and mostrar() then
 * brings headings, switch and visibility in line with that state. Two recalculations tie the
 * figures: cost, price and VAT switch lead to the margin, the margin leads to the price. The add
 * button turns the fields into a LineaCompra through linea() and hands it to the owner's callback.
 * The editor holds no cart, only the position of the line in edition, which the owner keeps right
 * through alEliminarLinea().
 */
#include "editor_linea_compra.h"

#include "commerce/tarifas.h"
#include "kit/app_button.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kCantidadEditor = regularGlyph(0xE2A2);  // hash
const Glyph kCostoEditor = regularGlyph(0xE550);     // currency dollar
const Glyph kPrecioEditor = regularGlyph(0xE478);    // tag
const Glyph kMargenEditor = regularGlyph(0xE3B6);    // percent
const Glyph kAgregarEditor = boldGlyph(0xE3D4);      // plus
const Glyph kCerrarEditor = boldGlyph(0xE4F6);       // x

// A figure of a product record as plain decimal text with a point; 0 when missing or unreadable.
Dinero cifraDelProducto(const Json &producto, const char *clave)
{
    const double v = json::num(producto, clave, 0);
    return Dinero::deReal(v).value_or(Dinero());
}

// The sale price is shown in whole pesos: 12345.60 goes into the field as 12346. Since linea()
// reads the field, the line takes the rounded price too.
QString textoPrecio(Dinero precio)
{
    return moneda::formatoMiles(precio.redondeado(Dinero::Unidad::peso));
}

// The editor sits on a soft accent panel, apart from the cart under it.
class FondoEditor : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setPen(QPen(withAlpha(c.accent, 0.35), Metrics::kHairline));
        p.setBrush(withAlpha(c.accent, 0.06));
        // Moving the rectangle in by half a pixel keeps the outer half of the border's stroke
        // inside the widget, where it would otherwise be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusCard, Metrics::kRadiusCard);
    }
};

} // namespace

EditorLineaCompra::EditorLineaCompra(std::function<void(const LineaCompra &)> alAgregar, std::function<void()> alCerrar,
                                     QWidget *parent)
    : QWidget(parent)
    , _alAgregar(std::move(alAgregar))
    , _alCerrar(std::move(alCerrar))
{
    setObjectName(u"editorLineaCompra"_s);
    _titulo = new OrvaneLabel(QString(), AppType::labelMuted());
    _titulo->setObjectName(u"tituloEditor"_s);
    _nombre = new OrvaneLabel(QString(), AppType::heading());
    _nombre->setObjectName(u"productoEditor"_s);
    _nombre->setWordWrap(true);
    _nombre->setTextFormat(Qt::PlainText);
    _chipIva = new OrvaneLabel(QString(), AppType::label());
    _chipIva->setObjectName(u"chipIva"_s);
    _switchIva = new AppSwitch(true, [this](bool on) { setAplicaIva(on); });
    _switchIva->setObjectName(u"aplicaIva"_s);
    _switchIva->setAccessibleName(u"IVA de compra"_s);
    // Closes before it notifies, so the callback finds abierto() false and no line in edition.
    auto *cerrarBoton = new AppRowActionButton(kCerrarEditor, &OrvaneColors::text2, u"Cerrar editor"_s, [this] {
        cerrar();
        if (_alCerrar)
            _alCerrar();
    });
    cerrarBoton->setObjectName(u"cerrarEditor"_s);

    AppTextFieldOptions cantidad;
    cantidad.icon = kCantidadEditor;
    cantidad.keyboardType = AppKeyboard::decimal;
    cantidad.inputFormatters = {std::make_shared<cantidad::CantidadInputFormatter>()};
    _cantidad = new AppTextField(u"CANTIDAD"_s, cantidad);
    _cantidad->setObjectName(u"cantidadEditor"_s);

    AppTextFieldOptions dinero;
    dinero.keyboardType = AppKeyboard::decimal;
    dinero.inputFormatters = {std::make_shared<moneda::MonedaDecimalInputFormatter>()};
    dinero.icon = kCostoEditor;
    // Cost and price are built from these same options, so an edit of either rewrites the margin;
    // only the icon changes in between.
    dinero.onChanged = [this](const QString &) { recalcularDesdePrecio(); };
    _costo = new AppTextField(u"COSTO BASE"_s, dinero);
    _costo->setObjectName(u"costoEditor"_s);
    dinero.icon = kPrecioEditor;
    _precio = new AppTextField(u"PVP FINAL"_s, dinero);
    _precio->setObjectName(u"precioEditor"_s);

    AppTextFieldOptions margen;
    margen.icon = kMargenEditor;
    margen.keyboardType = AppKeyboard::decimal;
    margen.inputFormatters = {std::make_shared<DecimalInputFormatter>()};
    margen.onChanged = [this](const QString &) { recalcularDesdeMargen(); };
    _margen = new AppTextField(u"MARGEN %"_s, margen);
    _margen->setObjectName(u"margenEditor"_s);

    AppButton::Options agregar;
    agregar.icon = kAgregarEditor;
    // The `this->` is needed: the local options object has the method's name and hides it.
    agregar.onPressed = [this] { this->agregar(); };
    _agregar = AppButton::primary(u"Agregar"_s, agregar);
    _agregar->setObjectName(u"agregarItem"_s);

    auto *chip = Row{_chipIva, align(_switchIva, Qt::AlignVCenter)}.spacing(Metrics::kGapInline).emerge();
    auto *campos = new QWidget;
    _rejilla = new QGridLayout(campos);
    _rejilla->setContentsMargins(0, 0, 0, 0);
    _rejilla->setHorizontalSpacing(Metrics::kGapInline);
    _rejilla->setVerticalSpacing(Metrics::kGapRow);
    for (AppTextField *f : {_cantidad, _costo, _precio, _margen})
        f->setMinimumWidth(kAnchoCampo);

    auto *fondo = new FondoEditor;
    Column{
        Row{grow(Column{_titulo, _nombre}.spacing(Metrics::kGapHair)), align(chip, Qt::AlignTop),
            align(cerrarBoton, Qt::AlignTop)}
            .spacing(Metrics::kGapRow),
        campos,
    }
        .spacing(Metrics::kGapRow)
        .margins(Metrics::kCardPadding)
        .attachTo(fondo);
    Column{fondo}.attachTo(this);
    colocarCampos();
    // Starts hidden, as no product is loaded; from then on mostrar() decides the visibility.
    hide();
}

// The single row needs 5 * 115 = 575 pixels, plus four gaps between columns and an allowance of
// two block gaps. Anything narrower gets two columns, with the button across a third row.
void EditorLineaCompra::colocarCampos()
{
    // Four fields and the button in one row where they fit, else two rows of two.
    const int columnas = width() >= 5 * kAnchoCampo + 4 * Metrics::kGapInline + 2 * Metrics::kGapBlock ? 5 : 2;
    // The grid is rebuilt only when the column count changes. _columnas starts at 0, which matches
    // neither layout, so the call in the constructor fills the grid for the first time.
    if (columnas == _columnas)
        return;
    _columnas = columnas;
    for (QWidget *w : {static_cast<QWidget *>(_cantidad), static_cast<QWidget *>(_costo),
                       static_cast<QWidget *>(_precio), static_cast<QWidget *>(_margen),
                       static_cast<QWidget *>(_agregar)})
        _rejilla->removeWidget(w);
    // Stretches outlast the widgets: after the five column layout, columns 2 and 3 would go on
    // claiming width in the two column one if they were not reset.
    for (int c = 0; c < 5; ++c)
        _rejilla->setColumnStretch(c, 0);
    if (columnas == 5) {
        int c = 0;
        for (AppTextField *f : {_cantidad, _costo, _precio, _margen}) {
            _rejilla->addWidget(f, 0, c);
            _rejilla->setColumnStretch(c++, 1);
        }
        _rejilla->addWidget(_agregar, 0, 4, Qt::AlignBottom);
    } else {
        _rejilla->addWidget(_cantidad, 0, 0);
        _rejilla->addWidget(_costo, 0, 1);
        _rejilla->addWidget(_precio, 1, 0);
        _rejilla->addWidget(_margen, 1, 1);
        _rejilla->addWidget(_agregar, 2, 0, 1, 2);
        _rejilla->setColumnStretch(0, 1);
        _rejilla->setColumnStretch(1, 1);
    }
}

void EditorLineaCompra::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    colocarCampos();
}

// Visibility follows from _producto and the wording from _indice, so a method that sets or clears
// either one has to call this afterwards.
void EditorLineaCompra::mostrar()
{
    _titulo->setText(_indice ? u"EDITANDO ÍTEM DEL CARRITO"_s : u"NUEVO ÍTEM"_s);
    _nombre->setText(_producto ? json::str(*_producto, "nombre") : QString());
    // Rounded rather than cut: 0.29 * 100 falls slightly below 29 in binary and would otherwise
    // show as 28.
    _chipIva->setText(u"IVA "_s + QString::number(std::llround(_tasaCompra * 100)) + u'%'
                      + (_itemConInc ? u" · AL COSTO"_s : QString()));
    _switchIva->setOn(_aplicaIva);
    _agregar->setLabel(_indice ? u"Actualizar"_s : u"Agregar"_s);
    _agregar->setToolTip(_indice ? u"Actualizar ítem"_s : u"Agregar al carrito"_s);
    setVisible(_producto.has_value());
}

void EditorLineaCompra::iniciar(const Json &producto)
{
    _producto = producto;
    _indice.reset();
    _cantidad->setText(u"1"_s);
    const Dinero costo = cifraDelProducto(producto, "ultimo_costo_neto");
    const Dinero precio = cifraDelProducto(producto, "precio_venta");
    // A product without a cost or price leaves the field empty instead of showing 0. The cost
    // keeps its decimals, the price does not.
    _costo->setText(costo.esPositivo() ? moneda::formatoMilesDecimal(costo) : QString());
    _precio->setText(precio.esPositivo() ? textoPrecio(precio) : QString());
    _tasaCompra = tarifas::tasaCompraDe(producto);
    _tasaVenta = tarifas::tasaVentaDe(producto);
    _itemConInc = tarifas::vendeConInc(producto);
    _aplicaIva = _tasaCompra > 0;
    // A new item starts without the margin of the one before it.
    _margen->setText(QString());
    // Reads the cost and price fields, the rates and _aplicaIva, so it comes after all of them are
    // set.
    recalcularDesdePrecio();
    mostrar();
}

// No recalculation is called here, unlike in iniciar(): the margin shown is the line's own, not
// one worked out again from its cost and price.
void EditorLineaCompra::editar(const LineaCompra &linea, const Json &producto, int indice)
{
    _producto = producto;
    _cantidad->setText(cantidad::formatearCantidad(linea.cantidad));
    // The net cost goes in because linea() puts the VAT on top again; a cost that already had it
    // would be taxed twice.
    _costo->setText(moneda::formatoMilesDecimal(linea.costoNeto()));
    // A line without a rate of its own takes the product's, so that the switch still has one to
    // apply.
    _tasaCompra = linea.ivaRate > 0 ? linea.ivaRate : tarifas::tasaCompraDe(producto);
    _tasaVenta = tarifas::tasaVentaDe(producto);
    _itemConInc = tarifas::vendeConInc(producto);
    _precio->setText(textoPrecio(linea.pvpNuevo));
    // Always with its decimals, so that the field reads it back as it was.
    _margen->setText(moneda::formatoNumero(linea.margen, 2, 5));
    _aplicaIva = linea.aplicaIva;
    _indice = indice;
    mostrar();
}

void EditorLineaCompra::cerrar()
{
    _producto.reset();
    _indice.reset();
    mostrar();
}

void EditorLineaCompra::trasAgregar()
{
    cerrar();
    _costo->setText(QString());
    _precio->setText(QString());
    _cantidad->setText(QString());
}

void EditorLineaCompra::alEliminarLinea(int eliminada)
{
    if (!_indice)
        return;
    if (*_indice == eliminada)
        cerrar();
    else if (*_indice > eliminada)
        _indice = *_indice - 1;
}

// The VAT can be part of the cost the margin is measured on, so the margin is worked out again
// while the sale price stays.
void EditorLineaCompra::setAplicaIva(bool aplica)
{
    _aplicaIva = aplica;
    _switchIva->setOn(aplica);
    recalcularDesdePrecio();
}

// The base cost alone is not enough for the margin: on an item sold with INC the purchase VAT
// counts as cost, so 10000 at 19 % weighs 11900.
Dinero EditorLineaCompra::costoParaMargen() const
{
    return margen_compra::costoParaMargen(moneda::parseDineroOCero(_costo->text()), _itemConInc, _aplicaIva,
                                          _tasaCompra);
}

void EditorLineaCompra::recalcularDesdePrecio()
{
    const auto m = margen_compra::margenDesdePrecio(costoParaMargen(), moneda::parseDineroOCero(_precio->text()),
                                                    _tasaVenta);
    // Without a result the margin field keeps the text it had; the same goes for the price in
    // recalcularDesdeMargen().
    if (m)
        _margen->setText(margen_compra::textoMargen(*m));
}

void EditorLineaCompra::recalcularDesdeMargen()
{
    const auto p = margen_compra::precioDesdeMargen(costoParaMargen(), margen_compra::leerMargen(_margen->text()),
                                                    _tasaVenta);
    if (p)
        _precio->setText(textoPrecio(*p));
}

std::optional<LineaCompra> EditorLineaCompra::linea() const
{
    if (!_producto)
        return std::nullopt;
    const std::optional<double> q = cantidad::parseCantidad(_cantidad->text());
    const std::optional<double> base = cantidad::parseCantidad(_costo->text());
    const std::optional<double> pvp = cantidad::parseCantidad(_precio->text());
    LineaCompra l;
    l.nombre = json::str(*_producto, "nombre");
    // The 0 never leaves this method: a product without an id is turned away by the check below.
    l.idProducto = json::intId(*_producto, "id_producto").value_or(0);
    l.cantidad = q.value_or(1);
    const std::optional<Dinero> costoBase = Dinero::deReal(base.value_or(0));
    const std::optional<Dinero> precio = Dinero::deReal(pvp.value_or(0));
    // One figure out of range voids the whole line, and agregar() then shows its error. An empty
    // cost or price passes as zero.
    if (!costoBase || !precio || !json::intId(*_producto, "id_producto") || !std::isfinite(l.cantidad)
        || std::abs(l.cantidad) > json::kMayorCifra)
        return std::nullopt;
    // With the switch off the cost goes in as typed. With it on at 19 %, a base of 33.33 gives
    // 39.6627, kept as 39.66.
    const double tasa = _aplicaIva ? _tasaCompra : 0;
    // The unit cost with its VAT to the centavo the line shows: the registration sends, and the
    // charges add up, the cost the user saw, not its third decimal.
    l.costo = (tasa > 0 ? costoBase->por(1 + tasa) : *costoBase).redondeado(Dinero::Unidad::centavo);
    l.aplicaIva = _aplicaIva;
    // The rate is stored even with the switch off, so that editar() has it when the line is opened
    // again.
    l.ivaRate = _tasaCompra;
    l.margen = margen_compra::leerMargen(_margen->text());
    l.pvpNuevo = *precio;
    return l;
}

void EditorLineaCompra::agregar()
{
    const std::optional<LineaCompra> l = linea();
    if (!l) {
        OrvaneToast::error(this, u"Error en formato de números"_s);
        return;
    }
    // The editor does not close or empty itself here; trasAgregar() is there for that. While the
    // callback runs, indiceEdicion() still tells a replacement from a new line.
    if (_alAgregar)
        _alAgregar(*l);
}
