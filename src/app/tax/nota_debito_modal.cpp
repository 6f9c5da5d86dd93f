/*
 * Runs the debit-note dialog: show derives the starting state from the sale, the body draws a
 * waiting state, cargar brings the correction concepts, and mostrar then builds the form from that
 * state. Fields write straight into the shared EstadoNotaDebito, so any part of the form can be
 * rebuilt without losing what was typed. The total and the request pass through the same
 * completeness test on each line, which keeps the figure shown in step with the lines sent. enviar
 * turns the state into the request body and hands it to registrarNota.
 */
#include "nota_debito_modal.h"

#include "commerce/piezas_cobro.h"
#include "commerce/tarifas.h"
#include "core/dinero.h"
#include "kit/app_button.h"
#include "kit/app_text_field.h"
#include "kit/cuerpo_modal.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/franja_aviso.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/vaciar_capa.h"
#include "tax/nota_service.h"
#include "tax/piezas_nota.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// DIAN's debit-note concept for other reasons.
const QString kMotivoOtros = QStringLiteral("4");
constexpr int kSeparacionLineas = 10;

const Glyph kIconoQuitar = regularGlyph(0xE4A6);   // trash
const Glyph kIconoAgregar = boldGlyph(0xE3D4);     // plus
const Glyph kIconoInfo = regularGlyph(0xE2CE);     // info

// One charge line as typed.
struct CargoNota {
    QString concepto;
    QString cantidad = QStringLiteral("1");
    QString valor;
    // Key of the chosen tax rate. It starts as the sale's suggested rate and decides both the tax
    // name and the rate in items().
    QString clave;

    // The value typed is the line's total with its tax; the quantity does not multiply it.
    Dinero valorLinea() const { return moneda::parseDineroOCero(valor); }
    // Accepts a comma or a point as the decimal mark: "1,5" reads as 1.5. Text that is not a
    // number gives 0, which makes the line incomplete; "1.234,5" becomes "1.234.5" and so also
    // gives 0.
    double cantidadLeida() const
    {
        bool ok = false;
        const double q = QString(cantidad).replace(u',', u'.').trimmed().toDouble(&ok);
        return ok ? q : 0;
    }
    // Sent only with a concept, a quantity and a value.
    bool completo() const { return !concepto.trimmed().isEmpty() && cantidadLeida() > 0 && valorLinea() > Dinero(); }
};

// Everything the form shows or sends. The body and the field callbacks hold it through a
// shared_ptr, so it outlives the widgets, which are thrown away and rebuilt from it.
struct EstadoNotaDebito {
    Json venta;
    qint64 idNegocio = 0;
    // True until cargar has its answer, whether good or bad. Meanwhile the buttons are hidden and
    // enviar returns at once.
    bool cargando = true;
    QString motivo = kMotivoOtros;
    QString metodo;
    QString sugerida;
    bool conInc = false;
    bool aCredito = false;
    // Shared pointers because each row's callbacks keep their own line: removing a line or growing
    // the list never leaves a callback pointing at freed memory, and a line is found by identity
    // rather than by position.
    QList<std::shared_ptr<CargoNota>> lineas;
    QString observacion;
    Resultado<QList<MotivoNota>> motivos = Resultado<QList<MotivoNota>>::exito({});

    // What will be collected: the lines that will be sent, nothing of a line left incomplete.
    Dinero totalCargo() const
    {
        Dinero t;
        for (const auto &l : lineas)
            if (l->completo())
                t += l->valorLinea();
        return t;
    }

    // Builds the request's charge lines, skipping the incomplete ones. A line with "1,5" and
    // 30.000 goes with cantidad 1.5 and valor_total 30.000, not 45.000, since the value is already
    // the whole line's. The tax is named INC just for the kInc8 key; any other key goes as IVA
    // with the rate tasaDeTarifa gives for it.
    Json items() const
    {
        Json salida = Json::array();
        for (const auto &l : lineas) {
            if (!l->completo())
                continue;
            Json item = Json::object();
            item["concepto"] = json::toStd(l->concepto.trimmed());
            item["cantidad"] = l->cantidadLeida();
            item["valor_total"] = l->valorLinea();
            item["tributo"] = l->clave == QLatin1String(tarifas::kInc8) ? "INC" : "IVA";
            item["iva_rate"] = tarifas::tasaDeTarifa(l->clave);
            salida.push_back(std::move(item));
        }
        return salida;
    }

    // Copies the suggested rate at the moment of the call, so sugerida has to be set before the
    // first line is added.
    void agregarLinea()
    {
        auto l = std::make_shared<CargoNota>();
        l->clave = sugerida;
        lineas.append(std::move(l));
    }
};

// "efectivo" when the sale was paid in cash; any other method proposes "no_efectivo".
QString metodoPropuesto(const Json &venta)
{
    const QString metodo = json::str(venta, "metodo_pago").trimmed().toLower();
    return metodo == u"efectivo"_s || metodo == u"contado"_s || metodo == u"cash"_s ? u"efectivo"_s : u"no_efectivo"_s;
}

// Compares the whole word, in any letter case and with or without the accent. True here hides the
// choice of collection method and sends "cxc".
bool ventaACredito(const Json &venta)
{
    const QString tipo = json::str(venta, "tipo_venta").toLower();
    return tipo == u"crédito"_s || tipo == u"credito"_s;
}

struct MetodoCobro {
    QString clave, titulo, linea;
};

// The keys are what travels as metodo_cobro. The two values metodoPropuesto can return must stay
// among them, or the form would open with no option marked.
const QList<MetodoCobro> &metodosCobro()
{
    static const QList<MetodoCobro> m{
        {u"efectivo"_s, u"Efectivo"_s, u"Entra a la caja abierta ahora mismo"_s},
        {u"no_efectivo"_s, u"Otro medio (tarjeta/transferencia)"_s, u"Se cobra fuera del sistema; no toca la caja"_s},
        {u"cxc"_s, u"Dejar pendiente"_s, u"Genera/aumenta una cuenta por cobrar del cliente"_s},
    };
    return m;
}

class CuerpoNotaDebito : public CuerpoModal {
public:
    // The first mostrar runs while cargando is still true, so it draws the waiting state and
    // leaves the form for cargar to bring up.
    CuerpoNotaDebito(std::shared_ptr<EstadoNotaDebito> e, AppButton *emitir)
        : CuerpoModal(u"notaDebito"_s, emitir, u"cancelarNota"_s)
        , _e(std::move(e))
        , _contenido(contenido())
    {
        mostrar();
    }

    QCoro::Task<> cargar() override
    {
        // The dialog can be closed while the request is pending, which destroys this body. The
        // guard is checked before any member is touched after the wait.
        const QPointer<CuerpoNotaDebito> self(this);
        const Resultado<QList<MotivoNota>> motivos = co_await NotaService::fetchMotivos(ClaseNota::debito);
        if (!self)
            co_return;
        // Concepts that did not load are said in their place; the code "4" still goes.
        _e->motivos = motivos;
        _e->cargando = false;
        mostrar();
    }

    QCoro::Task<> enviar() override
    {
        // A second press while a note is on its way must not register another one, and nothing
        // goes out before the form has been shown.
        if (enviando() || _e->cargando)
            co_return;
        Json items = _e->items();
        // items() has already dropped incomplete lines, so empty means that no line has a concept,
        // a quantity and a value together. One complete line is enough to go on, and the
        // incomplete ones are left out of the request.
        if (items.empty()) {
            OrvaneToast::warning(this, u"Completa al menos un concepto con cantidad y valor"_s);
            co_return;
        }
        Json body = Json::object();
        body["id_negocio"] = _e->idNegocio;
        body["id_venta"] = _e->venta.value("id_venta", Json());
        body["motivo_codigo"] = json::toStd(_e->motivo);
        body["motivo_descripcion"] = json::toStd(_e->observacion.trimmed());
        // On a credit sale the method proposed from the sale's payment is ignored: the form offers
        // no choice there, so what _e->metodo holds was never confirmed by the user.
        body["metodo_cobro"] = json::toStd(_e->aCredito ? u"cxc"_s : _e->metodo);
        body["items"] = std::move(items);

        // After a refusal every line stays as typed; an answer that never came says the note may
        // exist, and the same note sent again goes with the same key.
        auto marcar = [this](bool ocupado) { marcarEnviando(ocupado); };
        co_await piezas_nota::registrarNota(this, ClaseNota::debito, std::move(body), std::move(marcar),
                                            u"Nota débito registrada"_s, true);
    }

private:
    // Redraws the whole body from the state, and can be called again at any time: after loading
    // and after the concepts are read again. vaciar has to come first, or the old form would stay
    // beside the new one. While loading it returns early, before the layouts for lines and methods
    // exist. Each later pass points _lineas, _total and, off credit, _metodos at the new widgets.
    void mostrar()
    {
        cancelar()->setVisible(!_e->cargando);
        principal()->setVisible(!_e->cargando);
        vaciar();
        if (_e->cargando) {
            mostrarEspera(24);
            return;
        }

        if (QWidget *banner = piezas_nota::bannerDian(
                json::str(_e->venta, "estado_dian"),
                u"La factura no fue emitida electrónicamente: la nota se registra como documento interno."_s))
            _contenido->addWidget(banner);

        _contenido->addWidget(piezas_nota::etiquetaSeccion(u"CONCEPTOS A COBRAR"_s));
        auto *lineas = new QWidget;
        _lineas = new QVBoxLayout(lineas);
        _lineas->setContentsMargins(0, 0, 0, 0);
        _lineas->setSpacing(kSeparacionLineas);
        _contenido->addWidget(lineas);
        mostrarLineas();

        const QPointer<CuerpoNotaDebito> self(this);
        auto *agregar = AppButton::ghost(u"Agregar concepto"_s, {.icon = kIconoAgregar, .onPressed = [self] {
                                                                     if (!self)
                                                                         return;
                                                                     // Only the rows are rebuilt, so the other fields
                                                                     // keep their widgets. The total needs no refresh: a
                                                                     // new line has no concept or value yet and adds
                                                                     // nothing.
                                                                     self->_e->agregarLinea();
                                                                     self->mostrarLineas();
                                                                 },
                                                                 .small = true});
        agregar->setObjectName(u"agregarConcepto"_s);
        _contenido->addWidget(agregar, 0, Qt::AlignLeft);

        _contenido->addWidget(piezas_nota::etiquetaSeccion(u"CONCEPTO DE CORRECCIÓN (DIAN)"_s));
        // The concepts alone are read again after they failed.
        _contenido->addWidget(piezas_nota::motivos(
            _e->motivos, _e->motivo, [e = _e](const QString &codigo) { e->motivo = codigo; },
            piezas_nota::releerMotivos(this, ClaseNota::debito, [this](Resultado<QList<MotivoNota>> motivos) {
                _e->motivos = std::move(motivos);
                mostrar();
            })));

        _contenido->addWidget(campoObservacion(u"Detalle del cargo adicional"_s, _e->observacion,
                                               [e = _e](const QString &t) { e->observacion = t; },
                                               u"observacionNota"_s));

        if (_e->aCredito) {
            auto *banner = new FranjaAviso(kIconoInfo, &OrvaneColors::info);
            banner->setText(u"Venta a crédito: el cargo se suma a la cuenta por cobrar del cliente."_s);
            banner->setObjectName(u"avisoCredito"_s);
            _contenido->addWidget(banner);
        } else {
            _contenido->addWidget(piezas_nota::etiquetaSeccion(u"¿CÓMO SE COBRA ESTE CARGO?"_s));
            auto *metodos = new QWidget;
            _metodos = new QVBoxLayout(metodos);
            _metodos->setContentsMargins(0, 0, 0, 0);
            _metodos->setSpacing(Metrics::kGapInline);
            _contenido->addWidget(metodos);
            mostrarMetodos();
        }

        filasResumen()->addWidget(new Divider);
        _total = agregarTotal(u"TOTAL A COBRAR"_s, &OrvaneColors::accent, AppType::monoDisplay().withSize(20),
                              u"totalCobrar"_s);
        // Runs once the label exists, so a redraw shows the total of the lines already typed and
        // not an empty figure.
        refrescarTotal();
        mostrarResumen();
    }

    void refrescarTotal()
    {
        if (_total)
            _total->setText(moneda::formatoMoneda(_e->totalCargo()));
    }

    // Rebuilds every row rather than adding or removing one, because a row depends on its place
    // and on the count: the first carries the headings, the object names hold the index, and the
    // remove button works only when there is more than one line.
    void mostrarLineas()
    {
        vaciarCapa(_lineas);
        for (qsizetype i = 0; i < _e->lineas.size(); ++i)
            _lineas->addWidget(fila(i));
    }

    QWidget *fila(qsizetype i)
    {
        const std::shared_ptr<CargoNota> l = _e->lineas[i];
        const bool primera = i == 0;
        const QString n = QString::number(i);
        const QPointer<CuerpoNotaDebito> self(this);
        // Makes the change handler for one text field of the line, chosen by a pointer to member,
        // so concept, quantity and value share the same code. All three refresh the total, since
        // any of them can make the line complete or incomplete: clearing the concept of a 20.000
        // line takes 20.000 off the total.
        const auto alCambiar = [self, l](QString CargoNota::*campo) {
            return [self, l, campo](const QString &t) {
                (*l).*campo = t;
                if (self)
                    self->refrescarTotal();
            };
        };

        AppTextFieldOptions oc;
        oc.hint = u"Concepto del cargo"_s;
        oc.text = l->concepto;
        oc.onChanged = alCambiar(&CargoNota::concepto);
        auto *concepto = new AppTextField(primera ? u"Concepto"_s : QString(), oc);
        concepto->setObjectName(u"concepto_"_s + n);

        AppTextFieldOptions oq;
        oq.keyboardType = AppKeyboard::decimal;
        oq.text = l->cantidad;
        oq.onChanged = alCambiar(&CargoNota::cantidad);
        auto *cantidad = new AppTextField(primera ? u"Cant."_s : QString(), oq);
        cantidad->setObjectName(u"cantidadCargo_"_s + n);

        AppTextFieldOptions ov;
        ov.keyboardType = AppKeyboard::number;
        ov.text = l->valor;
        ov.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
        ov.onChanged = alCambiar(&CargoNota::valor);
        auto *valor = new AppTextField(primera ? u"Valor (con impuesto)"_s : QString(), ov);
        valor->setObjectName(u"valor_"_s + n);

        // The last remaining line cannot be removed, so the form keeps at least one row. Its
        // button is still drawn, muted and with an empty action, which keeps the columns aligned
        // with those of other rows.
        const bool puedeQuitar = _e->lineas.size() > 1;
        std::function<void()> quitar;
        if (puedeQuitar)
            quitar = [self, l] {
                if (!self)
                    return;
                // Compares pointers, not contents, so of two lines typed alike the one whose
                // button was pressed goes. Both the rows and the total depend on the list and are
                // refreshed after it changes.
                self->_e->lineas.removeOne(l);
                self->mostrarLineas();
                self->refrescarTotal();
            };
        auto *botonQuitar = new AppRowActionButton(kIconoQuitar, puedeQuitar ? &OrvaneColors::danger : &OrvaneColors::text3,
                                                   u"Quitar"_s, std::move(quitar));
        botonQuitar->setAccessibleName(u"Quitar concepto"_s);
        botonQuitar->setObjectName(u"quitar_"_s + n);

        // INC is offered where the sale carries it, and kept where the line already has it.
        const bool ofreceInc = _e->conInc || l->clave == QLatin1String(tarifas::kInc8);
        // This local shares its name with the namespace tarifas. The qualified calls below still
        // compile, because a name before :: is looked up only among namespaces and types.
        AppDropdownItems tarifas;
        for (const auto &[clave, etiqueta] : tarifas::opcionesTarifa(ofreceInc))
            tarifas.append({clave, etiqueta});
        // The change handler needs the dropdown, which does not exist until its constructor has
        // received that handler. This shared holder is captured empty and filled right after
        // construction; the QPointer inside turns null if the dropdown is destroyed.
        auto campo = std::make_shared<QPointer<AppDropdownField>>();
        auto *impuesto = new AppDropdownField(u"Impuesto"_s, l->clave, tarifas, [l, campo](const QVariant &v) {
            if (v.toString().isEmpty())
                return;
            // The total is not refreshed here: the typed value already includes the tax, so
            // another rate changes how the amount is split but not what is collected.
            l->clave = v.toString();
            if (*campo)
                (*campo)->setValue(v);
        });
        *campo = impuesto;
        impuesto->setObjectName(u"tarifa_"_s + n);

        return Column{Row{grow(concepto, 3), grow(cantidad, 1), grow(valor, 2), align(botonQuitar, Qt::AlignBottom)}
                          .spacing(Metrics::kGapInline),
                      impuesto}
            .spacing(Metrics::kGapLabel)
            .emerge();
    }

    // Redraws all the options after each choice, because the mark on an option is fixed when it is
    // built from _e->metodo. Called only off credit, where mostrar has created _metodos.
    void mostrarMetodos()
    {
        vaciarCapa(_metodos);
        const QPointer<CuerpoNotaDebito> self(this);
        for (const MetodoCobro &m : metodosCobro())
            _metodos->addWidget(opcionDeEleccion(m.titulo, m.linea, _e->metodo == m.clave,
                                                 [self, clave = m.clave] {
                                                     if (!self)
                                                         return;
                                                     self->_e->metodo = clave;
                                                     self->mostrarMetodos();
                                                 },
                                                 u"cobro_"_s + m.clave));
    }

    std::shared_ptr<EstadoNotaDebito> _e;
    QVBoxLayout *_contenido;
    QVBoxLayout *_lineas = nullptr;
    QVBoxLayout *_metodos = nullptr;
    // Guarded because typing calls refrescarTotal, and the label is absent before the form is
    // first drawn and replaced whenever mostrar runs again.
    QPointer<OrvaneLabel> _total;
};

} // namespace

QCoro::Task<std::optional<bool>> NotaDebitoModal::show(QWidget *context, qint64 idNegocio, Json venta)
{
    auto e = std::make_shared<EstadoNotaDebito>();
    e->venta = std::move(venta);
    e->idNegocio = idNegocio;
    // The sale has been moved into the state by now, so this and the following derivations read
    // e->venta; the parameter no longer holds it.
    e->metodo = metodoPropuesto(e->venta);
    e->sugerida = tarifas::tarifaSugeridaParaCargo(e->venta);
    e->conInc = tarifas::ventaConInc(e->venta);
    e->aCredito = ventaACredito(e->venta);
    // Comes after sugerida is set, as the new line copies it. The form thus opens with one empty
    // row ready to fill.
    e->agregarLinea();

    auto *botonEmitir = AppButton::primary(u"Emitir nota débito"_s);
    botonEmitir->setObjectName(u"emitirNotaDebito"_s);
    auto *cuerpo = new CuerpoNotaDebito(e, botonEmitir);
    co_return co_await CuerpoModal::abrir(cuerpo, context, u"Nota débito"_s,
                                          u"Cargo adicional sobre la venta "_s + piezas_nota::numeroDeVenta(e->venta),
                                          580);
}
