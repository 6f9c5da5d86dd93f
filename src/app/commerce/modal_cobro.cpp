/*
 * Shows the dialog that takes a charge and hands back its JSON body: summary, customer, tip, cash
 * or credit, payment split and electronic invoice. The choices live in shared members (`_cliente`,
 * `_propina`, `_credito`, `_pagos`, `_montoACobrar`). A change handler updates its member,
 * rebuilds the section that depends on it and ends in refrescar(), which derives the texts, the
 * selected chip and whether the confirm button works. The amount charged comes from
 * montoCobrado(), so when it changes the payment editor is built again. confirmar() emits the body
 * and then either closes the dialog or keeps it open while the caller's `enviar` runs; show()
 * returns the body only if the dialog closed with a value.
 */
#include "modal_cobro.h"

#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/orvane_toast.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/search_dropdown.h"
#include "kit/solicitud.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "commerce/desglose_pagos.h"
#include "commerce/piezas_cobro.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kConfirmarCobro = boldGlyph(0xE182);  // check
const Glyph kClienteCobro = regularGlyph(0xE4C2);  // user
const Glyph kQuitarCliente = boldGlyph(0xE4F6);   // x

// Percentages offered as chips; 0 is the chip that removes the tip.
constexpr int kPorcentajesPropina[] = {0, 10, 15, 20};
// Serves twice: the text the days field starts with, and the value resultado() falls back to when
// that field holds no readable number.
constexpr int kDiasCreditoPorDefecto = 30;

TextStyle estiloSeccion()
{
    return AppType::label();
}

// This text is sent as `tipo_venta` in the charge body, so changing its wording changes the data
// and not just a label.
QString textoTipo(bool credito)
{
    return credito ? formas_pago::kCredito.toString() : u"Contado"_s;
}

// The caller's sending of a charge as a request's result: a charge that closes the dialog is a
// success, one that keeps it open a failure the sender has already told (no text of its own).
QCoro::Task<Resultado<bool>> cobroEnviado(std::function<QCoro::Task<bool>(Json)> enviar, Json cobro)
{
    // `enviar` is a parameter by value so that it lives in this coroutine's frame: if it holds a
    // coroutine lambda, its captures sit inside the function object and must outlast the suspended
    // send.
    QCoro::Task<bool> envio = enviar(std::move(cobro));
    const bool cerrar = co_await std::move(envio);
    co_return cerrar ? Resultado<bool>::exito(true) : Resultado<bool>::fallo(QString(), TipoFallo::Servidor);
}

} // namespace

// Falls back to `siFalta` in two cases: there is no preview at all, or there is one without a
// final total.
Dinero totalPrevisto(const std::optional<VistaPreviaCobro> &vista, Dinero siFalta)
{
    return vista && vista->totalFinal ? *vista->totalFinal : siFalta;
}

// One row for each withholding above zero, in the fixed order of the array; no preview gives no
// rows. `signo` goes before the amount, while the label has its own minus sign. With 2,500 of
// ReteIVA and the other two at zero, the list has the single ReteIVA row.
QList<FilaResumenCobro> filasDeRetencion(const std::optional<VistaPreviaCobro> &vista, const QString &signo)
{
    QList<FilaResumenCobro> filas;
    if (!vista)
        return filas;
    const std::pair<QString, Dinero> retenciones[] = {{u"Retención en la fuente"_s, vista->valorRetencion},
                                                      {u"ReteIVA"_s, vista->valorReteiva},
                                                      {u"ReteICA"_s, vista->valorReteica}};
    for (const auto &[nombre, valor] : retenciones)
        if (valor.esPositivo())
            filas.append({u"\u2212 "_s + nombre, signo + moneda::formatoMoneda(valor)});
    return filas;
}

// ---- Tip chip ------------------------------------------------------------------------------

// A pill with a percentage; drawn selected while the tip equals its own amount.
class ModalCobro::ChipPorcentaje : public AbstractFlatButton {
public:
    // The text is fixed here from the percentage: 0 reads "Sin propina", 15 reads "15%". An empty
    // `alTocar` is accepted and makes a press do nothing.
    ChipPorcentaje(int porcentaje, std::function<void()> alTocar, QWidget *parent = nullptr)
        : AbstractFlatButton(parent)
        , _porcentaje(porcentaje)
        , _texto(porcentaje == 0 ? u"Sin propina"_s : QString::number(porcentaje) + u"%"_s)
        , _alTocar(std::move(alTocar))
    {
        setObjectName(u"chipPropina"_s);
        refreshInteractivity();
    }

    int porcentaje() const { return _porcentaje; }
    QString texto() const { return _texto; }
    bool elegido() const { return _elegido; }
    // Called for each chip on every refresh, so it repaints only on a real change. The dynamic
    // property mirrors the flag; it is not set until the chip is first selected.
    void setElegido(bool elegido)
    {
        if (_elegido != elegido) {
            _elegido = elegido;
            setProperty("elegido", elegido);
            update();
        }
    }

    QSize sizeHint() const override
    {
        // Measures with the same estilo() that paintEvent() draws with; if the two differed, the
        // centred text could outgrow the pill.
        const QFontMetrics fm(estilo().font());
        return {fm.horizontalAdvance(_texto) + 2 * Metrics::kGapRowLoose, Metrics::kButtonHeightSmall + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool isActive() const override { return true; }
    void activate() override
    {
        if (_alTocar)
            _alTocar();
    }
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the antialiased outline on the pixels and keeps it from
        // being cut at the widget's edge.
        const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor borde = _elegido ? c.accent : (isOver() ? c.border3 : c.border2);
        p.setPen(QPen(borde, Metrics::kHairline));
        p.setBrush(_elegido ? withAlpha(c.accent, 0.12) : c.surface);
        p.drawRoundedRect(caja, Metrics::pill(caja.height()), Metrics::pill(caja.height()));
        p.setPen(_elegido ? c.accent : c.text2);
        p.setFont(estilo().font());
        p.drawText(rect(), Qt::AlignCenter, _texto);
    }

private:
    static TextStyle estilo() { return AppType::body().withWeight(600); }

    int _porcentaje;
    QString _texto;
    std::function<void()> _alTocar;
    bool _elegido = false;
};

// ---- The dialog ----------------------------------------------------------------------------

QCoro::Task<std::optional<Json>> ModalCobro::show(QWidget *context, AppState &state, OpcionesCobro opciones)
{
    // Title and subtitle are copied out first because `opciones` is moved into the body below.
    const QString titulo = opciones.titulo;
    AppModalOptions o;
    o.width = 420;
    o.barrierDismissible = false;
    o.subtitle = opciones.subtitulo;
    auto *cuerpo = new ModalCobro(state, std::move(opciones));
    // Shared with the signal handler and kept outside the body, so the result can still be read
    // once the dialog has closed, whether or not the body still exists.
    auto resultado = std::make_shared<std::optional<Json>>();
    QObject::connect(cuerpo, &ModalCobro::confirmado, cuerpo, [resultado](const Json &r) { *resultado = r; });
    o.actions = {cuerpo->botonCancelar(), cuerpo->botonConfirmar()};
    // Its choices are segments and a drop-down: with nothing to type, Enter confirms the charge.
    o.accionPrincipal = cuerpo->botonConfirmar();
    // While a charge is being sent the dialog refuses to close. If the body is already gone there
    // is nothing to protect, and closing is allowed.
    const QPointer<ModalCobro> guardia(cuerpo);
    o.confirmarCierre = [guardia]() -> QCoro::Task<bool> { co_return !guardia || !guardia->enviando(); };
    // The close value decides, not `resultado`: `confirmado` is emitted before the sending, so
    // `resultado` may be filled although the charge failed and the user then cancelled. Cancelling
    // closes without a value, which arrives here as an invalid QVariant.
    const QVariant cierre = co_await AppModal::show(cuerpo, context, titulo, std::move(o));
    if (!cierre.isValid())
        co_return std::nullopt;
    co_return *resultado;
}

// Builds the sections once, in holders whose contents are replaced later. Members are initialised
// in the order of their declaration, so `_o` has to be declared before `_montoACobrar`, which
// reads it.
ModalCobro::ModalCobro(AppState &state, OpcionesCobro opciones, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _o(std::move(opciones))
    , _montoACobrar(_o.total)
{
    using namespace Layouting;
    setObjectName(u"modalCobro"_s);
    // A full cash payment stands in until rehacerDesglose(), at the end of this constructor,
    // replaces it with the editor's own list.
    _pagos = {FormaPago{formas_pago::kEfectivo.toString(), _o.total, std::nullopt}};

    // The holder keeps the summary's place in the column: rehacerResumen() swaps the box inside it
    // without touching the order of the sections.
    auto *resumen = new QWidget;
    _marcoResumen = new QVBoxLayout(resumen);
    _marcoResumen->setContentsMargins(0, 0, 0, 0);

    // A section that is switched off is never built and its widgets stay null; rehacerCliente(),
    // fijarPropinaPorcentaje() and refrescar() test for that.
    QWidget *cliente = _o.permitirCliente ? seccionCliente() : nullptr;
    QWidget *propina = _o.mostrarPropina ? seccionPropina() : nullptr;

    auto *tituloTipo = new OrvaneLabel(u"TIPO DE VENTA"_s, estiloSeccion());
    _tipo = new AppSegmented({{QVariant(false), u"Contado"_s, {}}, {QVariant(true), formas_pago::kCredito.toString(), {}}},
                             QVariant(false), [this](const QVariant &v) { cambiarTipo(v.toBool()); });
    _tipo->setObjectName(u"tipoVenta"_s);

    auto *desglose = new QWidget;
    _marcoDesglose = new QVBoxLayout(desglose);
    _marcoDesglose->setContentsMargins(0, 0, 0, 0);

    AppTextField::Options dias;
    dias.hint = QString::number(kDiasCreditoPorDefecto);
    dias.text = QString::number(kDiasCreditoPorDefecto);
    dias.keyboardType = AppKeyboard::number;
    dias.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    _dias = new AppTextField(u"DÍAS DE CRÉDITO"_s, dias);
    _dias->setObjectName(u"diasCredito"_s);
    _avisoCredito = new OrvaneLabel(QString(), AppType::body().withRole(&OrvaneColors::warning));
    _avisoCredito->setObjectName(u"avisoCredito"_s);
    _avisoCredito->setWordWrap(true);
    _seccionCredito = Column{_dias, new CajaTono(&OrvaneColors::warning, _avisoCredito)}.spacing(Metrics::kGapRow).emerge();
    _seccionCredito->setObjectName(u"seccionCredito"_s);

    // Without electronic invoicing there is no checkbox and `_fe` stays null; resultado() then
    // ignores `_facturar`.
    if (_o.feDisponible) {
        _fe = new FilaCasilla(u"Facturar electrónicamente"_s, _facturar, [this](bool on) {
            _facturar = on;
            refrescar();
        });
        _fe->setObjectName(u"facturar"_s);
    }

    AppButton::GhostOptions opcionesCancelar;
    // The dialog is looked up at the press, since show() creates this body before any dialog holds
    // it. Closing without a value is what makes show() return nothing.
    opcionesCancelar.onPressed = [this] {
        if (AppModal *m = AppModal::of(this))
            m->close();
    };
    _cancelar = AppButton::ghost(u"Cancelar"_s, opcionesCancelar);
    AppButton::Options opcionesConfirmar;
    opcionesConfirmar.icon = kConfirmarCobro;
    opcionesConfirmar.onPressedAsync = [this] { return confirmar(); };
    _confirmar = AppButton::primary(_o.textoConfirmar, opcionesConfirmar);
    _confirmar->setObjectName(u"confirmarCobro"_s);

    Column{resumen,
           cliente,
           propina,
           Column{tituloTipo, _tipo}.spacing(Metrics::kGapLabel),
           desglose,
           _seccionCredito,
           _fe}
        .spacing(Metrics::kGapSection)
        .attachTo(this);

    // refrescar() comes last: it reads the payments that rehacerDesglose() has just set and
    // touches widgets from all the sections, the confirm button included.
    rehacerResumen();
    rehacerCliente();
    rehacerDesglose();
    refrescar();
}

// The two buttons are not in this widget's own layout; show() passes them to the dialog as its
// actions. A body destroyed before that still has to account for them.
ModalCobro::~ModalCobro()
{
    deleteUnclaimedActions(_cancelar, _confirmar);
}

// What the payments must add up to. With 50,000 to charge and a tip of 5,000 it gives 55,000;
// where tips are not offered the tip is left out.
Dinero ModalCobro::montoCobrado() const
{
    return _o.mostrarPropina ? _montoACobrar + _propina : _montoACobrar;
}

// Credit needs a customer only when this dialog is the one that lets the user choose one;
// otherwise that check is left to the caller. validarPagos() gives a value when the payments are
// wrong, and only its presence matters here.
bool ModalCobro::bloqueado() const
{
    if (_o.permitirCliente && !_cliente && _credito)
        return true;
    return formas_pago::validarPagos(_pagos, _credito, montoCobrado()).has_value();
}

// Builds the body from the current choices. Optional keys (`pagos`, `id_cliente`, `dias_credito`,
// `propina`) are left out when they do not apply, rather than sent empty.
Json ModalCobro::resultado() const
{
    Json r = Json::object();
    r["tipo_venta"] = json::toStd(textoTipo(_credito));
    // The split is checked against the amount with the tip, the same one bloqueado() uses.
    // `metodo_pago` is required, as at() throws without it, while `pagos` is copied only when
    // present.
    const Json campos = formas_pago::camposPagoParaBody(_pagos, _credito, montoCobrado());
    r["metodo_pago"] = campos.at("metodo_pago");
    if (const Json *pagos = json::find(campos, "pagos"))
        r["pagos"] = *pagos;
    if (_cliente)
        r["id_cliente"] = _cliente->value("id_cliente", Json());
    // When availability is unknown the body asks for an invoice whatever the checkbox says; when
    // it is known, the checkbox counts only if invoicing is available.
    r["facturar_electronicamente"] = _o.feDesconocida ? true : (_o.feDisponible ? _facturar : false);
    // An empty text or a number too large for an int fails the conversion and gives the default:
    // "45" sends 45, "" sends 30.
    if (_credito) {
        bool ok = false;
        const int dias = _dias->text().trimmed().toInt(&ok);
        r["dias_credito"] = ok ? dias : kDiasCreditoPorDefecto;
    }
    if (_o.mostrarPropina && _propina.esPositivo())
        r["propina"] = _propina.aJson();
    return r;
}

// ---- Sections ------------------------------------------------------------------------------

void ModalCobro::rehacerResumen()
{
    using namespace Layouting;
    // Hidden at once and deleted later: deletion waits for the event loop, and until then the old
    // box would show beside the new one.
    if (_resumen) {
        _resumen->hide();
        _resumen->deleteLater();
    }
    Column filas{};
    filas.spacing(Metrics::kGapTight);
    const TextStyle etiqueta = AppType::bodyMuted();
    const TextStyle valor = AppType::body().withWeight(600);
    for (const FilaResumenCobro &f : _o.resumen)
        filas.add(filaResumen(f.etiqueta, f.valor, etiqueta, valor));
    // These rows come from the latest preview and carry an object name that tells them from the
    // caller's own rows.
    for (const FilaResumenCobro &f : _retenciones) {
        QWidget *fila = filaResumen(f.etiqueta, f.valor, etiqueta, valor);
        fila->setObjectName(u"filaRetencion"_s);
        filas.add(fila);
    }
    filas.add(new Divider);
    // The tip is not in this total; the sum of both appears in the tip section.
    QWidget *total = filaResumen(u"TOTAL A COBRAR"_s, moneda::formatoMoneda(_montoACobrar), AppType::label(),
                                 AppType::heading().withSize(16).withWeight(700).withRole(&OrvaneColors::accent));
    total->setObjectName(u"totalACobrar"_s);
    filas.add(total);
    auto *caja = new CajaTono(nullptr, filas.emerge());
    caja->setObjectName(u"resumenCobro"_s);
    _resumen = caja;
    _marcoResumen->addWidget(caja);
    caja->show();
}

QWidget *ModalCobro::seccionCliente()
{
    using namespace Layouting;
    auto *titulo = new OrvaneLabel(u"CLIENTE"_s, estiloSeccion());
    auto *marco = new QWidget;
    _marcoCliente = new QVBoxLayout(marco);
    _marcoCliente->setContentsMargins(0, 0, 0, 0);
    QWidget *seccion = Column{titulo, marco}.spacing(Metrics::kGapLabel).emerge();
    seccion->setObjectName(u"seccionCliente"_s);
    return seccion;
}

// Shows either the chosen customer's card or the search field, according to `_cliente`.
void ModalCobro::rehacerCliente()
{
    using namespace Layouting;
    if (!_marcoCliente)
        return;
    // This can run from a press on the card's own remove button or from the search field's
    // callback, so the old content must not be deleted here and now: its handler is still on the
    // stack.
    if (_tarjetaCliente) {
        _tarjetaCliente->hide();
        _tarjetaCliente->deleteLater();
    }
    QWidget *contenido = nullptr;
    if (_cliente) {
        auto *icono = new GlyphIcon(kClienteCobro, 18, &OrvaneColors::accent);
        auto *nombre = new OrvaneLabel(json::str(*_cliente, "nombre"), AppType::body().withWeight(600));
        nombre->setObjectName(u"nombreCliente"_s);
        nombre->setWordWrap(true);
        // The callback may be called when the dialog is already gone, hence the guarded pointer
        // instead of `this`.
        QPointer<ModalCobro> self(this);
        auto *quitar = new AppRowActionButton(kQuitarCliente, &OrvaneColors::text3, u"Quitar cliente"_s, [self] {
            if (self)
                QCoro::connect(self->elegirCliente(std::nullopt), self.data(), [] {});
        });
        quitar->setObjectName(u"quitarCliente"_s);
        contenido = new CajaTono(&OrvaneColors::accent, Row{icono, grow(nombre), quitar}.spacing(Metrics::kGapIcon).emerge());
        contenido->setObjectName(u"tarjetaCliente"_s);
    } else {
        auto *nota = new OrvaneLabel(u"Sin cliente se cobra a CONSUMIDOR FINAL (sin factura electrónica ni crédito)."_s,
                                     AppType::caption());
        nota->setObjectName(u"notaSinCliente"_s);
        nota->setWordWrap(true);
        QPointer<ModalCobro> self(this);
        auto *buscar = new ClienteSearchField(
            _state,
            [self](const Json &cliente) {
                if (self)
                    QCoro::connect(self->elegirCliente(cliente), self.data(), [] {});
            },
            u"Buscar por nombre o identificación..."_s);
        buscar->setObjectName(u"buscadorCliente"_s);
        contenido = Column{buscar, nota}.spacing(Metrics::kGapLabel).emerge();
        contenido->setObjectName(u"buscarCliente"_s);
    }
    _tarjetaCliente = contenido;
    _marcoCliente->addWidget(contenido);
    contenido->show();
}

QWidget *ModalCobro::seccionPropina()
{
    using namespace Layouting;
    auto *titulo = new OrvaneLabel(u"PROPINA (VOLUNTARIA)"_s, estiloSeccion());
    auto *texto = new OrvaneLabel(u"Es voluntaria y va aparte del consumo. Puedes dejarla en cero."_s, AppType::caption());
    texto->setWordWrap(true);
    Row chips{};
    chips.spacing(Metrics::kGapInline);
    // Each chip captures its own percentage; `_chips` keeps them so that refrescar() can compare
    // each one with the current tip.
    for (int p : kPorcentajesPropina) {
        auto *chip = new ChipPorcentaje(p, [this, p] { fijarPropinaPorcentaje(p); });
        _chips.append(chip);
        chips.add(chip);
    }
    chips.add(st);

    AppTextField::Options otro;
    otro.hint = u"0"_s;
    otro.keyboardType = AppKeyboard::number;
    otro.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
    // A typed amount goes straight to fijarPropina(), so it can also select a chip if it matches
    // that chip's amount.
    otro.onChanged = [this](const QString &t) { fijarPropina(moneda::parseDineroOCero(t)); };
    _otroValor = new AppTextField(u"OTRO VALOR"_s, otro);
    _otroValor->setObjectName(u"otroValor"_s);

    _consumoPropinaMonto = new OrvaneLabel(QString(), AppType::body().withWeight(700).withRole(&OrvaneColors::success));
    _consumoPropinaMonto->setObjectName(u"consumoPropina"_s);
    auto *etiqueta = new OrvaneLabel(u"Consumo + propina"_s, AppType::body().withRole(&OrvaneColors::success));
    _consumoPropina = new CajaTono(&OrvaneColors::success,
                                   Row{grow(etiqueta), _consumoPropinaMonto}.spacing(Metrics::kGapRow).emerge());

    QWidget *seccion = Column{Column{titulo, texto}.spacing(Metrics::kGapHair), chips, _otroValor, _consumoPropina}
                           .spacing(Metrics::kGapRow)
                           .emerge();
    seccion->setObjectName(u"seccionPropina"_s);
    return seccion;
}

void ModalCobro::rehacerDesglose()
{
    // A new amount to charge starts a new editor: one payment of it, or none on credit.
    if (_desglose) {
        _desglose->hide();
        _desglose->deleteLater();
    }
    QPointer<ModalCobro> self(this);
    // An edit in the split only stores the payments and refreshes. It must not rebuild the editor,
    // which is the one making this call.
    _desglose = new DesglosePagos(montoCobrado(), _credito, [self](const QList<FormaPago> &pagos) {
        if (!self)
            return;
        self->_pagos = pagos;
        self->refrescar();
    });
    // Read back at once: the callback reports later edits, and until one came `_pagos` would still
    // hold the split of the previous amount.
    _pagos = _desglose->pagos();
    _marcoDesglose->addWidget(_desglose);
    _desglose->show();
}

// Derives everything shown from the members and changes none of them, so it can be called after
// any change and as often as needed.
void ModalCobro::refrescar()
{
    // Chips are compared by amount, not by the last one pressed: with a base of 50,000, typing
    // 5,000 selects the 10% chip.
    for (ChipPorcentaje *chip : _chips)
        chip->setElegido(_propina == propinaDe(_o.baseSugerenciaPropina.value_or(_o.total), chip->porcentaje()));
    if (_consumoPropina) {
        _consumoPropina->setVisible(_propina.esPositivo());
        _consumoPropinaMonto->setText(moneda::formatoMoneda(_montoACobrar + _propina));
    }
    _seccionCredito->setVisible(_credito);
    // The order of the branches matters: the second one dereferences `_cliente`, which is certain
    // to be set only because the first has dealt with its absence.
    if (_o.permitirCliente && !_cliente)
        _avisoCredito->setText(u"El crédito requiere un cliente identificado: elígelo arriba."_s);
    else if (_o.permitirCliente)
        _avisoCredito->setText(u"Se generará una cuenta por cobrar a nombre de "_s + json::str(*_cliente, "nombre") + u"."_s);
    else
        _avisoCredito->setText(u"Se generará una cuenta por cobrar."_s);
    if (_fe) {
        if (_o.permitirCliente && !_cliente)
            _fe->setExplicacion(u"Sin cliente identificado la venta no va a la DIAN. Elige un cliente para facturar."_s);
        else if (_facturar)
            _fe->setExplicacion(u"Se emitirá factura electrónica ante la DIAN."_s);
        else
            _fe->setExplicacion(u"La venta se registra sin factura electrónica."_s);
    }
    // A button without an action is drawn disabled and ignores presses.
    if (bloqueado())
        _confirmar->setOnPressedAsync({});
    else
        _confirmar->setOnPressedAsync([this] { return confirmar(); });
}

// ---- Changes -------------------------------------------------------------------------------

void ModalCobro::cambiarTipo(bool credito)
{
    // A text in `creditoNegado` is both the refusal and its reason. The segment is put back to
    // cash because the press has already asked for credit; `_credito` and the payments stay
    // untouched.
    if (credito && !_o.creditoNegado.isEmpty()) {
        _tipo->setValue(QVariant(false));
        OrvaneToast::warning(this, _o.creditoNegado);
        return;
    }
    _tipo->setValue(QVariant(credito));
    _credito = credito;
    // The amount is the same and only the kind of sale changes, so the existing editor is updated
    // instead of replaced; its payments are then read back for refrescar() to validate.
    _desglose->actualizar(montoCobrado(), _credito);
    _pagos = _desglose->pagos();
    refrescar();
}

// Multiplies before dividing, so nothing is lost before the single rounding to whole pesos: 45,500
// at 15% is 682,500 / 100 = 6,825.
Dinero ModalCobro::propinaDe(Dinero base, int porcentaje)
{
    return (base * porcentaje).entre(100, Dinero::Unidad::peso);
}

// The base is the suggested one if the caller gave it, else the sale's total, just as in
// refrescar(); with different bases the pressed chip would not appear selected.
void ModalCobro::fijarPropinaPorcentaje(int porcentaje)
{
    const Dinero propina = propinaDe(_o.baseSugerenciaPropina.value_or(_o.total), porcentaje);
    if (_otroValor)
        _otroValor->setText(propina.esCero() ? u"0"_s : moneda::formatoMiles(propina));
    // Set explicitly so that the tip does not depend on setText() reporting a change. If it does
    // report one, this second call finds the same amount and rebuilds nothing.
    fijarPropina(propina);
}

// Rebuilds the payment editor only when the amount charged really changes, since that discards the
// split the user entered. `antes` has to be read before `_propina` is assigned.
void ModalCobro::fijarPropina(Dinero propina)
{
    const Dinero antes = montoCobrado();
    _propina = propina;
    if (montoCobrado() != antes)
        rehacerDesglose();
    refrescar();
}

// Works in two steps: the customer is shown at once, then the caller's preview, if there is one,
// brings the new total and withholdings. Passing nothing removes the customer and asks for a
// preview too.
QCoro::Task<> ModalCobro::elegirCliente(std::optional<Json> cliente)
{
    QPointer<ModalCobro> self(this);
    _cliente = std::move(cliente);
    rehacerCliente();
    refrescar();
    if (!_o.previsualizar)
        co_return;
    // Numbers the request so that only the latest answer counts: choosing a customer (1) and
    // removing it (2) before the first answer arrives makes answer 1 be dropped.
    const quint64 generacion = ++_generacion;
    QCoro::Task<std::optional<VistaPreviaCobro>> tarea = _o.previsualizar(_cliente);
    const std::optional<VistaPreviaCobro> vista = co_await std::move(tarea);
    // The dialog may have been destroyed during the wait, so `self` is tested before any member is
    // read.
    if (!self || generacion != _generacion)
        co_return;
    // Taken after the wait, not before: the tip may have changed meanwhile, and the comparison
    // must isolate the effect of the preview.
    const Dinero antes = montoCobrado();
    // Without a preview result the total returns to the caller's original one and the withholding
    // rows disappear, so nothing remains from the previous customer.
    _montoACobrar = totalPrevisto(vista, _o.total);
    _retenciones = filasDeRetencion(vista);
    rehacerResumen();
    // A customer who leaves the amount unchanged keeps the split already entered.
    if (montoCobrado() != antes)
        rehacerDesglose();
    refrescar();
}

QCoro::Task<> ModalCobro::confirmar()
{
    // Checked again here because Enter or a late press may arrive by a path other than the enabled
    // button.
    if (bloqueado())
        co_return;
    const Json r = resultado();
    // Emitted before any closing, because show() reads the stored body as soon as the dialog has
    // closed.
    Q_EMIT confirmado(r);
    if (!_o.enviar) {
        // Without a sender, confirming is just closing with a value; a dialog already on its way
        // out is not closed twice.
        if (AppModal *m = AppModal::of(this); m && !m->isClosing())
            m->close(true);
        co_return;
    }
    // Nothing may close or change the dialog under the charge on its way; the sender tells the
    // user how it went. Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(this, solicitud::Cierre::AlAcertar, true).sinAvisoDeExito().conOcupado(
        [this](bool ocupado) {
            // This flag is what the close check in show() reads through enviando(); the cancel
            // button is disabled along with it.
            _enviando = ocupado;
            _cancelar->setEnabled(!ocupado);
        },
        true);
    // The body and the sender are copied into the request. Nothing after this wait touches `this`,
    // since a successful charge closes the dialog.
    co_await solicitud::enviar(this, cobroEnviado(_o.enviar, r), std::move(opciones));
}
