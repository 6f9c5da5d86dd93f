/*
 * Lays out the billing column of purchase entry once, in the constructor, and from then on only
 * rewrites its figures, tones and enabled states in mostrar(). Edits and taps leave through the
 * callbacks of AccionesFacturacionCompra, each tested first because calling an empty std::function
 * throws. A text change is reported without its value, so the receiver has to read the fields
 * through the accessors. No charge is computed here: what mostrar() is given is what appears.
 */
#include "panel_facturacion_compra.h"

#include "kit/app_button.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_surface.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const TextStyle &estiloCifra()
{
    // Built on the first call and kept for the whole run, which is what makes returning a
    // reference valid.
    static const TextStyle s = AppType::mono().withWeight(600);
    return s;
}

// A figure that counts (above 0) is inked in the accent; one that adds nothing is dimmed.
TextStyle estiloSegun(bool resaltado)
{
    return estiloCifra().withRole(resaltado ? &OrvaneColors::accent : &OrvaneColors::text4);
}

// The amount label comes from the caller, so the panel can keep its pointer and mostrar() can
// rewrite the text later. The growing name takes the spare width and pushes the amount to the
// right edge.
QWidget *fila(const QString &etiqueta, OrvaneLabel *valor)
{
    auto *nombre = new OrvaneLabel(etiqueta, AppType::body());
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Row{grow(nombre), valor}.spacing(Metrics::kGapInline).emerge();
}

// Starts at "0" rather than empty. The typed text is dropped by the handler, so `alCambiar` only
// learns that something changed.
AppTextField *campoDinero(const QString &etiqueta, const QString &nombre, std::function<void()> alCambiar)
{
    AppTextFieldOptions o;
    o.keyboardType = AppKeyboard::decimal;
    o.inputFormatters = {std::make_shared<moneda::MonedaDecimalInputFormatter>()};
    o.text = u"0"_s;
    o.onChanged = [alCambiar = std::move(alCambiar)](const QString &) {
        if (alCambiar)
            alCambiar();
    };
    auto *f = new AppTextField(etiqueta, o);
    f->setObjectName(nombre);
    return f;
}

} // namespace

PanelFacturacionCompra::PanelFacturacionCompra(AccionesFacturacionCompra acciones, QWidget *parent)
    : QWidget(parent)
    , _acciones(std::move(acciones))
{
    setObjectName(u"panelFacturacion"_s);
    setFixedWidth(kAncho);
    // One notice shared by the invoice, discount and freight fields. It looks up the callback at
    // the moment of the change.
    const auto cambio = [this] {
        if (_acciones.alCambiarTexto)
            _acciones.alCambiarTexto();
    };

    auto *titulo = new OrvaneLabel(u"RESUMEN DE CARGOS"_s, AppType::label());
    AppTextFieldOptions factura;
    factura.hint = u"Ej. FE-10234"_s;
    factura.onChanged = [cambio](const QString &) { cambio(); };
    _factura = new AppTextField(u"Nro. Factura Proveedor"_s, factura);
    _factura->setObjectName(u"numeroFactura"_s);
    _descuento = campoDinero(u"Descuento ($)"_s, u"descuentoCompra"_s, cambio);
    _flete = campoDinero(u"Flete ($)"_s, u"fleteCompra"_s, cambio);

    // The figure labels start empty; the mostrar() call that ends the constructor fills them.
    _subtotal = new OrvaneLabel(QString(), estiloCifra());
    _subtotal->setObjectName(u"subtotalCompra"_s);
    _iva = new OrvaneLabel(QString(), estiloCifra());
    _iva->setObjectName(u"ivaCompra"_s);
    _valorDescuento = new OrvaneLabel(QString(), estiloSegun(false));
    _valorDescuento->setObjectName(u"valorDescuento"_s);
    _valorFlete = new OrvaneLabel(QString(), estiloSegun(false));
    _valorFlete->setObjectName(u"valorFlete"_s);

    _retefuente = new AppSwitch(false, [this](bool on) {
        if (_acciones.alCambiarRetefuente)
            _acciones.alCambiarRetefuente(on);
    });
    _retefuente->setObjectName(u"retefuente"_s);
    _retefuente->setAccessibleName(u"RETEFUENTE"_s);
    AppButton::Options chip;
    chip.small = true;
    // The chip is created without text or action, as both depend on the rate and on the switch and
    // are set in mostrar().
    _tarifa = AppButton::secondary(QString(), chip);
    _tarifa->setObjectName(u"tarifaRetencion"_s);
    _retencion = new OrvaneLabel(QString(), estiloSegun(false));
    _retencion->setObjectName(u"valorRetencion"_s);
    _retencion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The closing stretch takes up any spare height, so the rows stay together at the top of a
    // tall window.
    auto *contenido = new QWidget;
    Column{
        titulo,
        _factura,
        Row{grow(_descuento), grow(_flete)}.spacing(Metrics::kGapRow),
        new Divider,
        fila(u"Subtotal Neto"_s, _subtotal),
        fila(u"IVA Liquidado"_s, _iva),
        fila(u"Descuento"_s, _valorDescuento),
        fila(u"Flete / Envío"_s, _valorFlete),
        new Divider,
        Row{grow(new OrvaneLabel(u"RETEFUENTE"_s, AppType::label())), _retefuente}.spacing(Metrics::kGapInline),
        Row{_tarifa, grow(_retencion)}.spacing(Metrics::kGapInline),
        st,
    }
        .spacing(Metrics::kGapRow)
        .margins({Metrics::kGapGroup, Metrics::kGapGroup, Metrics::kGapGroup, Metrics::kGapBlock})
        .attachTo(contenido);
    auto *desplazable = new QScrollArea;
    desplazable->setWidget(contenido);
    // Makes the content follow the width of the viewport; otherwise it would keep its own size and
    // could be cut, with the horizontal bar switched off.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card paints the background: the scroller and what it holds stay see-through.
    desplazable->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns this property on for the widget it receives.
    contenido->setAutoFillBackground(false);

    _total = new OrvaneLabel(QString(), AppType::monoDisplay());
    _total->setObjectName(u"totalCompra"_s);
    _total->setWordWrap(true);
    AppButton::Options continuar;
    continuar.onPressed = [this] {
        if (_acciones.alContinuar)
            _acciones.alContinuar();
    };
    _continuar = AppButton::primary(u"Continuar al pago"_s, continuar);
    _continuar->setObjectName(u"continuarPago"_s);
    _continuar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *pie = Column{new OrvaneLabel(u"TOTAL A PAGAR"_s, AppType::label()), _total, _continuar}
                    .spacing(Metrics::kGapInline)
                    .margins({Metrics::kGapGroup, Metrics::kGapBlock, Metrics::kGapGroup, Metrics::kGapGroup})
                    .emerge();

    // Only the charges scroll. The total and its button sit outside the scroller, so they stay in
    // view when the window is short.
    auto *interior = Column{grow(desplazable), new Divider, pie}.emerge();
    Column{new AppCard(interior, QMargins())}.attachTo(this);
    // Must stay last: mostrar() writes through the label, switch and button pointers, which have
    // no value until the lines above assign them. It leaves the withholding off at 2.5% and the
    // continue button disabled.
    mostrar(TotalesCompra{}, false, 2.5, false);
}

// The 1 is the least number of decimals, so 4.0 reads "4,0". The rate dialog uses this function
// too, which keeps its options and the chip spelled alike.
QString PanelFacturacionCompra::textoTarifa(double porcentaje)
{
    return moneda::formatoNumero(porcentaje, 1, 6);
}

void PanelFacturacionCompra::mostrar(const TotalesCompra &t, bool retefuente, double porcentajeRetencion,
                                     bool puedeContinuar)
{
    _subtotal->setText(moneda::formatoMonedaDecimal(t.subtotal));
    _iva->setText(moneda::formatoMonedaDecimal(t.iva));
    // The discount arrives as a positive amount and is negated for display only; its tone is
    // decided on the original sign. A discount of 5000 shows as minus 5000 in the accent, and one
    // of 0 is dimmed.
    _valorDescuento->setText(moneda::formatoMonedaDecimal(-t.descuento));
    _valorDescuento->setStyle(estiloSegun(t.descuento.esPositivo()));
    _valorFlete->setText(moneda::formatoMonedaDecimal(t.flete));
    _valorFlete->setStyle(estiloSegun(t.flete.esPositivo()));
    // A redraw that follows the user's own tap finds the switch already in place and does not set
    // it again.
    if (_retefuente->isOn() != retefuente)
        _retefuente->setOn(retefuente);
    _tarifa->setLabel(u"Tarifa: "_s + textoTarifa(porcentajeRetencion) + u"% ✎"_s);
    // The rate is chosen only while the withholding applies.
    if (retefuente)
        _tarifa->setOnPressed([this] {
            if (_acciones.alPulsarTarifa)
                _acciones.alPulsarTarifa();
        });
    else
        _tarifa->setOnPressed({});
    // Here the minus is plain text in front of the amount, so it shows even when the withholding
    // is zero. The tone follows the switch and not the amount: switched on with nothing withheld,
    // the figure is still in the accent.
    _retencion->setText(u"- "_s + moneda::formatoMonedaDecimal(t.retencion));
    _retencion->setStyle(estiloSegun(retefuente));
    _total->setText(moneda::formatoMonedaDecimal(t.total));
    _continuar->setEnabled(puedeContinuar);
}
