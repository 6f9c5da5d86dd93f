/*
 * Lets the cashier choose cash or credit, split the payment, enter the cash received and confirm,
 * and gives the result back as an `EleccionCobro`. The widgets write into fields such as
 * `_credito` and `_pagos`, from which `refrescar` derives what is shown and whether confirming is
 * possible. `confirmar` collects the choices through `eleccion`, asks about missing stock, emits
 * `confirmada` and, when a send function was given, waits for it before closing. `show` captures
 * the emitted choice and returns it once the dialog closes with a value. The dialog can disappear
 * during a wait, so `confirmar` tests a `QPointer` after each one.
 */
#include "confirmar_venta_modal.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/input_box.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "commerce/desglose_pagos.h"
#include "commerce/piezas_cobro.h"
#include "kit/recuadro.h"

#include <QtGui/QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const Glyph kConfirmarVenta = boldGlyph(0xE182);    // check
const Glyph kAvisoInventario = regularGlyph(0xE4E0);  // warning

constexpr qreal kAnchoPlazo = 220;

QString tipoTexto(bool credito)
{
    return credito ? formas_pago::kCredito.toString() : u"Contado"_s;
}

} // namespace

// ---- One half of the "TIPO DE VENTA" switch -----------------------------------------------

class ConfirmarVentaModal::MitadTipo : public AbstractFlatButton {
public:
    MitadTipo(const QString &texto, std::function<void()> alTocar, QWidget *parent = nullptr)
        : AbstractFlatButton(parent)
        , _texto(texto)
        , _alTocar(std::move(alTocar))
    {
        // Gives names such as "tipoContado", so each half can be found by its own.
        setObjectName(u"tipo"_s + texto);
        refreshInteractivity();
    }

    QString texto() const { return _texto; }
    bool elegida() const { return _elegida; }
    bool habilitada() const { return _habilitada; }
    // Only stores the mark and repaints. A tap does not select the half by itself: `refrescar`
    // sets both halves from `_credito`, which keeps them opposite.
    void setElegida(bool elegida)
    {
        _elegida = elegida;
        update();
    }
    // A disabled half still answers a tap: with the warning that says why.
    void setHabilitada(bool habilitada)
    {
        _habilitada = habilitada;
        update();
    }

    QSize sizeHint() const override
    {
        // Measured with the font `paintEvent` draws with, so the width follows any change made in
        // `estilo`.
        const QFontMetrics fm(estilo().font());
        return {fm.horizontalAdvance(_texto) + 2 * Metrics::kGapBlock, Metrics::kButtonHeightSmall + 4};
    }

protected:
    // Does not depend on `_habilitada`: the tap has to reach `activate` for the warning to be
    // shown.
    bool isActive() const override { return true; }
    void activate() override
    {
        // Returns before the callback, so the sale type stays as it was.
        if (!_habilitada) {
            OrvaneToast::warning(this, u"Las ventas a crédito requieren un cliente asignado"_s);
            return;
        }
        if (_alTocar)
            _alTocar();
    }
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_elegida) {
            // The inset leaves room for the shadow, which is drawn first and 1 px lower so that
            // the surface covers all but its edge.
            const QRectF caja = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(c.text, 0.06));
            p.drawRoundedRect(caja.translated(0, 1), Metrics::kRadiusInner, Metrics::kRadiusInner);
            p.setBrush(c.surface);
            p.drawRoundedRect(caja, Metrics::kRadiusInner, Metrics::kRadiusInner);
        }
        QColor tinta = _elegida ? c.accent : c.text3;
        if (!_habilitada)
            tinta = withAlpha(tinta, 0.5);
        p.setPen(tinta);
        p.setFont(estilo().font());
        p.drawText(rect(), Qt::AlignCenter, _texto);
    }

private:
    static TextStyle estilo() { return AppType::body().withWeight(600); }

    QString _texto;
    std::function<void()> _alTocar;
    bool _elegida = false;
    bool _habilitada = true;
};

namespace {

// The track the two halves sit on.
class PistaTipo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border, c.surface2, Metrics::kRadiusControl);
    }
};

} // namespace

// ---- The dialog ----------------------------------------------------------------------------

QString ConfirmarVentaModal::subtitulo(const std::optional<Json> &cliente)
{
    // No customer and a customer with an empty name show the same text.
    const QString nombre = cliente ? json::str(*cliente, "nombre") : QString();
    return nombre.isEmpty() ? u"CONSUMIDOR FINAL"_s : nombre;
}

// Returns the choice only when the dialog closes with a valid value. An emitted choice is not
// enough: if the send came back false and the dialog is then closed without a value, the result is
// nothing even though `eleccion` is filled.
QCoro::Task<std::optional<EleccionCobro>> ConfirmarVentaModal::show(QWidget *context, EntradaConfirmarVenta entrada)
{
    AppModalOptions o;
    o.width = 420;
    o.barrierDismissible = false;
    // Read before `entrada` is moved into the body; afterwards the customer could no longer be
    // relied on here.
    o.subtitle = subtitulo(entrada.cliente);
    auto *cuerpo = new ConfirmarVentaModal(std::move(entrada));
    // Shared between the slot and this coroutine, so the choice can still be read when the dialog
    // and its connection are gone.
    auto eleccion = std::make_shared<std::optional<EleccionCobro>>();
    // Each emission overwrites the one before, so after a retry the last choice is the one
    // returned.
    QObject::connect(cuerpo, &ConfirmarVentaModal::confirmada, cuerpo,
                     [eleccion](const EleccionCobro &e) { *eleccion = e; });
    o.actions = {cuerpo->botonCancelar(), cuerpo->botonConfirmar()};
    const QPointer<ConfirmarVentaModal> guardia(cuerpo);
    // Refuses to close while a send is under way. A body that no longer exists does not hold the
    // closing back.
    o.confirmarCierre = [guardia]() -> QCoro::Task<bool> { co_return !guardia || !guardia->enviando(); };
    const QVariant cierre = co_await AppModal::show(cuerpo, context, u"Confirmar venta"_s, std::move(o));
    if (!cierre.isValid())
        co_return std::nullopt;
    co_return *eleccion;
}

ConfirmarVentaModal::ConfirmarVentaModal(EntradaConfirmarVenta entrada, QWidget *parent)
    : QWidget(parent)
    , _e(std::move(entrada))
{
    using namespace Layouting;
    setObjectName(u"confirmarVenta"_s);
    // Starts with the whole total in cash, so there is a split to check before the editor reports
    // one.
    _pagos = {FormaPago{formas_pago::kEfectivo.toString(), _e.total, std::nullopt}};

    // Summary: the cart's own figures, then the server's withholdings and final total.
    const TextStyle etiqueta = AppType::bodyMuted();
    const TextStyle valor = AppType::body().withWeight(600);
    Column filas{filaResumen(u"Subtotal (sin IVA)"_s, moneda::formatoMoneda(_e.subtotal), etiqueta, valor),
                 filaResumen(u"IVA"_s, moneda::formatoMoneda(_e.iva), etiqueta, valor)};
    filas.spacing(Metrics::kGapTight);
    // The rows arrive with label and value already formatted; an empty list adds nothing between
    // the IVA and the divider.
    for (const FilaResumenCobro &f : _e.retenciones) {
        QWidget *fila = filaResumen(f.etiqueta, f.valor, etiqueta, valor);
        fila->setObjectName(u"filaRetencion"_s);
        filas.add(fila);
    }
    filas.add(new Divider);
    QWidget *total = filaResumen(u"TOTAL"_s, moneda::formatoMoneda(_e.total), AppType::label(),
                                 AppType::heading().withSize(16).withWeight(700).withRole(&OrvaneColors::accent));
    total->setObjectName(u"total"_s);
    filas.add(total);
    auto *resumen = new CajaTono(nullptr, filas.emerge());
    resumen->setObjectName(u"resumenVenta"_s);

    auto *tituloTipo = new OrvaneLabel(u"TIPO DE VENTA"_s, AppType::label());
    _contado = new MitadTipo(u"Contado"_s, [this] { cambiarTipo(false); });
    _creditoTab = new MitadTipo(formas_pago::kCredito.toString(), [this] { cambiarTipo(true); });
    // Without a customer this half answers with the warning only, so `_credito` cannot become true
    // through it.
    _creditoTab->setHabilitada(_e.cliente.has_value());
    auto *pista = new PistaTipo;
    Row{grow(_contado), grow(_creditoTab)}.spacing(Metrics::kGapTight).margins({2, 2, 2, 2}).attachTo(pista);

    QPointer<ConfirmarVentaModal> self(this);
    // The editor keeps this callback, so it checks that the dialog still exists before touching
    // its fields.
    _desglose = new DesglosePagos(_e.total, false, [self](const QList<FormaPago> &pagos) {
        if (!self)
            return;
        self->_pagos = pagos;
        self->refrescar();
    });

    AppTextField::Options recibido;
    recibido.hint = u"0"_s;
    recibido.keyboardType = AppKeyboard::number;
    recibido.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
    // The text is not stored: `cambio` and `eleccion` read it from the field when they need it, so
    // a refresh is enough.
    recibido.onChanged = [this](const QString &) { refrescar(); };
    _recibido = new AppTextField(u"DINERO RECIBIDO"_s, recibido);
    _recibido->setObjectName(u"dineroRecibido"_s);
    _recibido->box()->setLeading(new OrvaneLabel(u"$"_s, AppType::body().withRole(&OrvaneColors::text3)),
                                 Metrics::kGapLabel);
    auto *tituloCambio = new OrvaneLabel(u"CAMBIO"_s, AppType::label());
    _cambio = new OrvaneLabel(QString(), AppType::heading().withWeight(700).withRole(&OrvaneColors::success));
    _cambio->setObjectName(u"cambio"_s);
    auto *cajaCambio = new CajaTono(&OrvaneColors::success, _cambio);
    _filaEfectivo = Row{grow(_recibido), grow(Column{tituloCambio, cajaCambio}.spacing(Metrics::kGapLabel))}
                        .spacing(Metrics::kGapRow)
                        .emerge();
    _filaEfectivo->setObjectName(u"filaEfectivo"_s);

    auto *cuentaPorCobrar = new OrvaneLabel(u"Se generará una cuenta por cobrar."_s,
                                            AppType::body().withWeight(600).withRole(&OrvaneColors::warning));
    auto *cupo = new OrvaneLabel(formas_pago::textoCupoCredito(_e.cliente ? *_e.cliente : Json(),
                                                               moneda::formatoMoneda),
                                 AppType::caption());
    cupo->setObjectName(u"cupoCredito"_s);
    cupo->setWordWrap(true);
    AppTextField::Options plazo;
    plazo.hint = u"El de Configuración"_s;
    plazo.keyboardType = AppKeyboard::number;
    plazo.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    _plazo = new AppTextField(u"PLAZO (DÍAS)"_s, plazo);
    _plazo->setObjectName(u"plazo"_s);
    _plazo->setFixedWidth(int(kAnchoPlazo));
    _seccionCredito = Column{new CajaTono(&OrvaneColors::warning,
                                          Column{cuentaPorCobrar, cupo}.spacing(Metrics::kGapHair).emerge()),
                             _plazo}
                          .spacing(Metrics::kGapRow)
                          .emerge();
    _seccionCredito->setObjectName(u"seccionCredito"_s);

    // The checkbox is created only when electronic invoicing is available, which is why
    // `refrescar` tests `_fe` before using it.
    if (_e.feDisponible) {
        _fe = new FilaCasilla(u"Facturar electrónicamente"_s, _facturar, [this](bool on) {
            _facturar = on;
            refrescar();
        });
        _fe->setObjectName(u"facturar"_s);
    }
    _recibo = new FilaCasilla(u"Imprimir recibo"_s, _imprimir, [this](bool on) {
        _imprimir = on;
        refrescar();
    });
    _recibo->setObjectName(u"imprimir"_s);

    AppButton::GhostOptions opcionesCancelar;
    // Closes without passing a value, unlike `confirmar`, which passes true. The modal is looked
    // up at the tap because the body is not inside one yet while it is being built.
    opcionesCancelar.onPressed = [this] {
        if (AppModal *m = AppModal::of(this))
            m->close();
    };
    _cancelar = AppButton::ghost(u"Cancelar"_s, opcionesCancelar);
    _confirmar = AppButton::primary(u"Confirmar venta"_s, {.icon = kConfirmarVenta});
    _confirmar->setObjectName(u"confirmarVenta"_s);

    Column{resumen,
           Column{tituloTipo, pista}.spacing(Metrics::kGapLabel),
           _desglose,
           _filaEfectivo,
           _seccionCredito,
           _fe,
           _recibo}
        .spacing(Metrics::kGapSection)
        .attachTo(this);
    // Has to come last, since it uses the widgets created above, and sets their first state.
    refrescar();
}

// The two action buttons are handed to the modal by `show` and are not laid out in this widget
// like the other parts, so they are dealt with separately here.
ConfirmarVentaModal::~ConfirmarVentaModal()
{
    deleteUnclaimedActions(_cancelar, _confirmar);
}

// Judged by the split and not by the sale type: a mixed payment with any cash above 0 also shows
// the cash row.
bool ConfirmarVentaModal::hayEfectivo() const
{
    return formas_pago::efectivoDe(_pagos) > 0;
}

// Can be negative while the cashier is still typing. `refrescar` shows that as zero, and
// `eleccion` refuses it.
Dinero ConfirmarVentaModal::cambio() const
{
    return formas_pago::vuelto(moneda::parseDineroOCero(_recibido->text()), _pagos);
}

// The order matters: the editor first gets the new type, then its payments are read back, and only
// then is the dialog refreshed. Refreshing earlier would judge the old split under the new type.
void ConfirmarVentaModal::cambiarTipo(bool credito)
{
    _credito = credito;
    _desglose->actualizar(_e.total, _credito);
    _pagos = _desglose->pagos();
    refrescar();
}

// Derives the visible state from the fields, so it can run any number of times. The handlers that
// change a choice end here; the term field has none, because nothing shown depends on it and
// `eleccion` reads it on confirming.
void ConfirmarVentaModal::refrescar()
{
    _contado->setElegida(!_credito);
    _creditoTab->setElegida(_credito);
    _filaEfectivo->setVisible(hayEfectivo());
    // With 50.000 to pay in cash and 40.000 received the change would be -10.000, and zero is
    // shown. The button is not disabled for this; the warning comes on confirming.
    _cambio->setText(moneda::formatoMoneda(std::max(Dinero(), cambio())));
    _seccionCredito->setVisible(_credito);
    if (_fe) {
        // Tested first, so the missing customer is explained even while the box is ticked.
        if (!_e.cliente)
            _fe->setExplicacion(u"Sin cliente identificado la venta no va a la DIAN. Elige un cliente para facturar."_s);
        else if (_facturar)
            _fe->setExplicacion(u"Se emitirá factura electrónica ante la DIAN."_s);
        else
            _fe->setExplicacion(u"La venta se registra sin factura electrónica."_s);
    }
    _recibo->setExplicacion(_imprimir ? u"Se abrirá el diálogo de impresión al confirmar."_s
                                      : u"La venta queda guardada; puedes reimprimirla luego desde el historial."_s);
    // Enabled only while the split is acceptable; the editor shows what is wrong with it.
    if (formas_pago::validarPagos(_pagos, _credito, _e.total))
        _confirmar->setOnPressedAsync({});
    else
        _confirmar->setOnPressedAsync([this] { return confirmar(); });
}

// Collects the choices into one value, or gives nothing when they cannot be confirmed. `aviso` may
// be null and is filled only when the cash falls short; an unacceptable split returns without a
// text, since its editor already shows the problem.
std::optional<EleccionCobro> ConfirmarVentaModal::eleccion(QString *aviso) const
{
    // The same test that enables the button in `refrescar`, so both agree on what can be
    // confirmed.
    if (formas_pago::validarPagos(_pagos, _credito, _e.total))
        return std::nullopt;
    EleccionCobro e;
    e.tipoVenta = tipoTexto(_credito);
    const Dinero efectivo = formas_pago::efectivoDe(_pagos);
    // In a credit sale, or without a cash part, the received amount is ignored even if text typed
    // earlier is still in the hidden field.
    if (!_credito && efectivo > 0) {
        e.efectivoRecibido = moneda::parseDinero(_recibido->text());
    }
    // With 50.000 in cash, receiving 40.000 gives -10.000 and stops here, while 60.000 passes with
    // a change of 10.000. When no amount could be read the block is skipped, and the sale goes on
    // with neither figure set.
    if (e.efectivoRecibido) {
        // Less than the cash part would record a negative change: the cashier counts again.
        if (formas_pago::vuelto(*e.efectivoRecibido, _pagos) < 0) {
            if (aviso)
                *aviso = u"El dinero recibido ("_s + moneda::formatoMoneda(*e.efectivoRecibido)
                    + u") no alcanza para la parte en efectivo ("_s + moneda::formatoMoneda(efectivo) + u")."_s;
            return std::nullopt;
        }
        e.cambio = cambio();
    }
    const Json campos = formas_pago::camposPagoParaBody(_pagos, _credito, _e.total);
    e.metodoPago = json::str(campos, "metodo_pago");
    if (_credito) {
        bool ok = false;
        // `ok` is false for an empty text and for a number too large for 64 bits, which leaves the
        // term unset. A typed 0 is kept here, and `cuerpoRegistro` leaves it out of the body.
        const qint64 dias = _plazo->text().trimmed().toLongLong(&ok);
        if (ok)
            e.diasCredito = dias;
    }
    // While it is unknown whether invoicing is available, true is sent whatever the box says.
    // Otherwise the box counts only when invoicing is available.
    e.facturar = _e.feDesconocida ? true : (_e.feDisponible ? _facturar : false);
    e.imprimir = _imprimir;
    // The list goes along only when the payment fields contain "pagos"; otherwise `metodoPago`
    // alone describes the payment.
    if (json::find(campos, "pagos"))
        e.pagos = _pagos;
    return e;
}

// Checks the choices, asks about missing stock, emits, sends and closes, in that order. A refusal
// at any step leaves the dialog open with its entries, so the cashier can correct them and confirm
// again.
QCoro::Task<> ConfirmarVentaModal::confirmar()
{
    QPointer<ConfirmarVentaModal> self(this);
    QString aviso;
    const std::optional<EleccionCobro> e = eleccion(&aviso);
    if (!e) {
        if (!aviso.isEmpty())
            OrvaneToast::warning(this, aviso);
        co_return;
    }
    if (!_e.sinExistencia.isEmpty()) {
        // `e` was taken before this wait and is not collected again, so what is sent is what was
        // checked.
        const bool seguir = co_await confirmarVentaEnNegativo(this, _e.sinExistencia);
        if (!self || !seguir)
            co_return;
    }
    // Looked up after the question: the dialog may have started closing meanwhile, and then
    // nothing may be emitted or sent.
    AppModal *modal = AppModal::of(this);
    if (!modal || modal->isClosing())
        co_return;
    // Emitted before sending, so `show` already holds the choice when the dialog closes. Without a
    // send function the choice is simply returned.
    Q_EMIT confirmada(*e);
    if (_e.enviar) {
        // Nothing may close the dialog under the sale on its way.
        _enviando = true;
        if (_cancelar)
            _cancelar->setEnabled(false);
        // The function is copied and its task kept in locals because `_e` is destroyed with the
        // dialog, which may happen during the wait. A coroutine lambda reads its captures from the
        // function object, so that object must live until the task ends.
        const auto enviar = _e.enviar;
        QCoro::Task<bool> envio = enviar(*e);
        const bool cerrar = co_await std::move(envio);
        // Must come before any field is touched, since `_enviando` and the buttons belong to the
        // dialog.
        if (!self)
            co_return;
        // Cleared whatever the answer, so that after a false the dialog can be closed or the sale
        // confirmed again.
        _enviando = false;
        if (_cancelar)
            _cancelar->setEnabled(true);
        // Looked up again, because the earlier pointer dates from before the wait.
        modal = AppModal::of(this);
        if (!cerrar || !modal || modal->isClosing())
            co_return;
    }
    // The value is what tells `show` that the sale was confirmed and not cancelled.
    modal->close(true);
}

// ---- Selling beyond stock ------------------------------------------------------------------

QCoro::Task<bool> confirmarVentaEnNegativo(QWidget *context, QStringList lineas)
{
    using namespace Layouting;
    auto *icono = new GlyphIcon(kAvisoInventario, 20, &OrvaneColors::warning);
    auto *texto = new OrvaneLabel(u"Estos productos se van a vender sin existencias en el sistema. La venta se registra "
                                  u"igual; corrige el inventario con un ajuste cuando llegue la mercancía."_s,
                                  AppType::body());
    texto->setWordWrap(true);
    QWidget *cuerpo = nullptr;
    {  // the builders are gone before the wait: the body they laid out goes with the dialog
        Column lista{};
        lista.spacing(Metrics::kGapTight);
        // One label per product, wrapped, so a long name does not widen the dialog.
        for (const QString &l : lineas) {
            auto *linea = new OrvaneLabel(u"•  "_s + l, AppType::body().withWeight(600));
            linea->setObjectName(u"lineaSinExistencia"_s);
            linea->setWordWrap(true);
            lista.add(linea);
        }
        cuerpo = Column{Row{align(icono, Qt::AlignTop), grow(texto)}.spacing(Metrics::kGapIcon), lista}
                     .spacing(Metrics::kGapBlock)
                     .emerge();
    }
    cuerpo->setObjectName(u"inventarioNegativo"_s);
    // The buttons belong to the modal's actions and not to this body, so their callbacks check
    // that it still exists.
    QPointer<QWidget> guardia(cuerpo);
    // Makes one callback per answer: false sends the cashier back to the cart, true lets the
    // charge go on.
    const auto cerrarCon = [guardia](bool seguir) {
        return [guardia, seguir] {
            if (guardia)
                if (AppModal *m = AppModal::of(guardia))
                    m->close(seguir);
        };
    };
    AppModalOptions o;
    o.width = 520;
    o.subtitle = u"Puedes continuar, pero queda un faltante por regularizar"_s;
    o.actions = {AppButton::ghost(u"Revisar carrito"_s, {.onPressed = cerrarCon(false)}),
                 AppButton::primary(u"Continuar y cobrar"_s, {.icon = kConfirmarVenta, .onPressed = cerrarCon(true)})};
    // Points to the continue button, the last in the list, and has to be set before `o` is moved
    // into the call.
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, context, u"El inventario quedará en negativo"_s, std::move(o));
    // Closing without a value counts as a no, like "Revisar carrito": the sale goes on only after
    // an explicit yes.
    co_return r.isValid() && r.toBool();
}
