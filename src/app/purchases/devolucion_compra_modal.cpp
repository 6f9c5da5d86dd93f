/*
 * Shows the dialog that returns a purchase to its supplier, wholly or line by line, and registers
 * that return. One shared state object carries the purchase, the choices and the results of the
 * reads; the widgets are drawn from it, and their callbacks write back to it. Loading reads the
 * motives and what was already returned, works out what is still available and selects all of it.
 * Most choices redraw the whole body, while a quantity redraws only the total. Sending builds the
 * request from the state, not from the widgets.
 */
#include "devolucion_compra_modal.h"

#include "commerce/fila_a_devolver.h"
#include "commerce/piezas_cobro.h"
#include "kit/app_button.h"
#include "kit/cuerpo_modal.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/linea_fallo.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/vista_error.h"
#include "purchases/devolucion_compra_service.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Quantities at or below this count as nothing chosen, so a remainder such as 0.0000005 left by
// decimal arithmetic never becomes an item of the request.
constexpr double kMinimoDevolver = 1e-6;

// Everything the dialog knows, held through a shared pointer by the body and by several field
// callbacks, so it outlives each redraw. It starts as a full return that also lowers the stock,
// with the loading flag on.
struct EstadoDevolucion {
    Json compra;
    qint64 idNegocio = 0;
    bool cargando = true;
    std::optional<FalloLectura> falloDevuelto;
    bool total = true;
    bool reducirInventario = true;
    QString motivo = QStringLiteral("1");
    QString reembolso = QStringLiteral("no_efectivo");
    QString observacion;
    QList<Json> motivos;
    std::optional<FalloLectura> falloMotivos;  // the motives could not be read: what it was
    QList<LineaDevolvible> lineas;
    // Quantity to return by product id. A product missing here reads as 0, so it adds nothing to
    // the total and is not sent.
    QHash<qint64, double> elegido;

    // Letter case is ignored, so "CREDITO" counts too. The answer decides both whether the refund
    // choices are drawn and whether a refund method is sent; the two must agree.
    bool credito() const { return json::str(compra, "metodo_pago").toLower() == u"credito"_s; }
    Dinero baseElegida() const
    {
        // Each line turns its own chosen quantity into money, and the sum is only the base:
        // mostrarTotal passes it through totalADevolver before showing it.
        Dinero b;
        for (const LineaDevolvible &l : lineas)
            b += l.base(elegido.value(l.idProducto));
        return b;
    }
    void elegirTodo()
    {
        for (const LineaDevolvible &l : lineas)
            elegido[l.idProducto] = l.disponible;
    }
};

// Falls back to the purchase id with a # when there is no commercial code: id 42 is shown as #42.
QString subtitulo(const Json &compra)
{
    QString codigo = json::str(compra, "codigo_comercial");
    if (codigo.isEmpty())
        codigo = u"#"_s + json::str(compra, "id_compra");
    return u"Devolución al proveedor de la compra "_s + codigo;
}

OrvaneLabel *etiqueta(const QString &texto)
{
    return new OrvaneLabel(texto, AppType::labelMuted());
}

} // namespace

// Whole quantities show no decimals and others exactly two: 3 keeps none, 2.5 gets two. The
// tolerance lets 3.0000000001 still count as whole.
QString DevolucionCompraModal::textoCantidad(double cantidad)
{
    const int decimales = std::abs(cantidad - std::trunc(cantidad)) > 1e-9 ? 2 : 0;
    return moneda::formatoNumero(cantidad, decimales, decimales);
}

namespace {

class CuerpoDevolucion : public CuerpoModal {
public:
    // The first drawing happens here, while the loading flag is still on, so the dialog opens in
    // its waiting state with the main button disabled.
    CuerpoDevolucion(std::shared_ptr<EstadoDevolucion> e, AppButton *registrar)
        : CuerpoModal(u"devolucionCompra"_s, registrar)
        , _e(std::move(e))
        , _contenido(contenido())
    {
        mostrar();
    }

    QCoro::Task<> cargar() override
    {
        // The dialog may be closed while a read is under way, so this pointer is tested after each
        // wait before any member is touched.
        const QPointer<CuerpoDevolucion> self(this);
        _e->cargando = true;
        _e->falloDevuelto.reset();
        mostrar();
        const Resultado<Json> motivos = co_await DevolucionCompraService::fetchMotivos();
        if (!self)
            co_return;
        const auto idCompra = json::intId(_e->compra, "id_compra");
        // Starts out as an unreadable answer, so a purchase without an id ends in the failure view
        // instead of offering its lines as if nothing had been returned before.
        Resultado<Json> devuelto = Resultado<Json>::ilegible();
        if (idCompra) {
            QCoro::Task<Resultado<Json>> lectura = DevolucionCompraService::fetchDeCompra(*idCompra);
            devuelto = co_await std::move(lectura);
        }
        if (!self)
            co_return;
        // Failed motives do not stop the dialog: they are noted in the state and shown in place of
        // the list. Only a failure to learn the earlier returns blocks the form.
        tomarMotivos(motivos);
        std::optional<QList<LineaDevolvible>> lineas;
        if (devuelto) {
            // An answer without this map counts as no earlier returns, since an empty object is
            // passed on. If no lines can be worked out from the answer, that is treated as a
            // failure further down.
            const Json *mapa = json::find(devuelto.valor(), "devuelto_por_producto");
            lineas = lineasDevolvibles(_e->compra, mapa ? *mapa : Json::object());
        }
        // Two cases end here: the request itself failed, and its own failure is kept, or it
        // succeeded with content that could not be used, and the unexpected-format text is shown.
        if (!lineas)
            _e->falloDevuelto = devuelto ? FalloLectura{TipoFallo::Red, resultado::textoFormatoInesperado()}
                                         : FalloLectura::de(devuelto);
        else
            _e->lineas = *lineas;
        // Must follow the assignment of the lines, because it copies their available quantities.
        // It makes the selection match the full return the state starts with.
        _e->elegirTodo();
        _e->cargando = false;
        mostrar();
    }

    // The motives of an answer; motives that could not be read are said in their place.
    void tomarMotivos(const Resultado<Json> &motivos)
    {
        // Both results of the previous attempt are dropped first, so a successful second read also
        // removes the failure line from the form.
        _e->motivos.clear();
        _e->falloMotivos.reset();
        if (!motivos) {
            _e->falloMotivos = FalloLectura::de(motivos);
            return;
        }
        for (const Json &m : motivos.valor())
            _e->motivos.append(m);
    }

    // The motives alone, read again after they failed.
    QCoro::Task<> releerMotivos()
    {
        // Only the motives change here; quantities, notes and the other choices stay in the state
        // and reappear when the form is redrawn. A second failure draws the retry line again.
        const QPointer<CuerpoDevolucion> self(this);
        const Resultado<Json> motivos = co_await DevolucionCompraService::fetchMotivos();
        if (!self)
            co_return;
        tomarMotivos(motivos);
        mostrar();
    }

    QCoro::Task<> enviar() override
    {
        DevolucionCompra d;
        d.idNegocio = _e->idNegocio;
        d.idCompra = json::intId(_e->compra, "id_compra").value_or(0);
        d.total = _e->total;
        d.motivoCodigo = _e->motivo;
        d.observacion = _e->observacion;
        d.reducirInventario = _e->reducirInventario;
        // On a credit purchase the method is left unset, because the amount comes off the payable
        // and the form offers no refund choice.
        if (!_e->credito())
            d.metodoReembolso = _e->reembolso;
        // The items are listed for a full return too, with the available quantities. With 3 and 5
        // available and only 2 of the first chosen, a single item of 2 is sent.
        for (const LineaDevolvible &l : _e->lineas)
            if (const double q = _e->elegido.value(l.idProducto); q > kMinimoDevolver)
                d.items.append({l.idProducto, q});
        // Reached when a partial return still has every quantity at 0, or when no lines are left;
        // nothing is sent and the dialog stays open.
        if (d.items.isEmpty()) {
            OrvaneToast::warning(this, u"Selecciona al menos una línea a devolver"_s);
            co_return;
        }
        // After a refusal the dialog stays with everything entered. Built before the co_await
        // (GCC 12 destroys such temporaries twice).
        solicitud::Opciones opciones;
        opciones.cerrando(this, solicitud::Cierre::AlAcertar, true)
            .conOcupado([this](bool ocupado) { marcarEnviando(ocupado); }, true)
            .conTextoFallo(u"No se pudo registrar"_s)
            .avisandoExitoCon([this](const QString &mensaje, const Json &respuesta) {
                OrvaneToast::success(this, mensaje.isEmpty() ? u"Devolución registrada"_s : mensaje);
                // The return is already registered at this point, so the service's warnings come
                // as a second message after the success one. Entries that are not text are
                // skipped.
                QStringList avisos;
                if (const Json *a = json::find(respuesta, "advertencias"); a && a->is_array())
                    for (const Json &t : *a)
                        if (t.is_string())
                            avisos << json::text(t);
                if (!avisos.isEmpty())
                    OrvaneToast::warning(this, avisos.join(u'\n') + u"\nRevísalo con un ajuste de inventario si hace falta."_s);
            });
        co_await solicitud::enviar(this, DevolucionCompraService::crear(std::move(d)), std::move(opciones));
    }

    // Rebuilds the body from the state, and has to be called after any change that affects more
    // than the total. The waiting, failed and nothing-left states each return early, so the form
    // below can count on having lines.
    void mostrar()
    {
        vaciar();
        principal()->setEnabled(!_e->cargando && !_e->falloDevuelto);
        if (_e->cargando) {
            mostrarEspera(28);
            return;
        }
        if (_e->falloDevuelto) {
            mostrarFallo(u"No se pudieron leer las devoluciones anteriores"_s, *_e->falloDevuelto,
                         u"reintentarDevolucion"_s);
            return;
        }
        if (_e->lineas.isEmpty()) {
            mostrarTexto(u"Esta compra ya fue devuelta por completo. No quedan líneas por devolver."_s, u"sinLineas"_s);
            return;
        }
        const QPointer<CuerpoDevolucion> self(this);
        // Changes the state first and redraws afterwards, for choices that alter other parts of
        // the form, such as which option is marked or whether the steppers follow the full return.
        const auto cambiar = [self](std::function<void(EstadoDevolucion &)> f) {
            if (!self)
                return;
            f(*self->_e);
            self->mostrar();
        };
        _contenido->addWidget(modosADevolver(u"Devolución total"_s, _e->total,
                                             [cambiar] {
                                                 cambiar([](EstadoDevolucion &e) {
                                                     e.total = true;
                                                     e.elegirTodo();
                                                 });
                                             },
                                             [cambiar] {
                                                 cambiar([](EstadoDevolucion &e) {
                                                     // Pressing partial again must not wipe quantities
                                                     // already entered. Only the move from full to
                                                     // partial resets them: 3 and 5 become 0 and 0, and
                                                     // the user builds up from there.
                                                     if (!e.total)
                                                         return;
                                                     for (auto it = e.elegido.begin(); it != e.elegido.end(); ++it)
                                                         it.value() = 0;
                                                     e.total = false;
                                                 });
                                             }));

        _contenido->addWidget(etiqueta(u"LÍNEAS A DEVOLVER"_s));
        for (const LineaDevolvible &l : _e->lineas) {
            const qint64 id = l.idProducto;
            // A line's quantity changes the total alone: its row stays, and the keyboard on its
            // stepper.
            _contenido->addWidget(filaADevolver(
                l.nombre,
                // A QString, not a builder of one: the builder would outlive the texts it joins.
                [l](double q) -> QString {
                    return u"Disponible: "_s + DevolucionCompraModal::textoCantidad(l.disponible) + u" · base "_s
                        + moneda::formatoMoneda(l.base(q));
                },
                _e->elegido.value(id), l.disponible, _e->total,
                [self, id](double v) {
                    if (!self)
                        return;
                    // Written straight to the state, where enviar and the total both read it.
                    self->_e->elegido[id] = v;
                    self->mostrarTotal();
                },
                DevolucionCompraModal::textoCantidad, id));
        }

        _contenido->addWidget(etiqueta(u"MOTIVO DE LA DEVOLUCIÓN"_s));
        if (_e->falloMotivos) {
            // Never an empty list: the motives could not be read (the chosen code still goes).
            const QPointer<CuerpoDevolucion> self(this);
            AppButtonOptions reintentar;
            reintentar.onPressed = [self] {
                if (self)
                    QCoro::connect(self->releerMotivos(), self.data(), [] {});
            };
            auto *fallo = new LineaFallo(u"No se pudieron cargar los motivos"_s, VistaError::ayudaDe(*_e->falloMotivos),
                                         std::move(reintentar), u"reintentarMotivos"_s);
            fallo->setObjectName(u"falloMotivos"_s);
            _contenido->addWidget(fallo);
        } else {
            AppDropdownItems items;
            for (const Json &m : _e->motivos)
                items.append({json::str(m, "codigo"), json::str(m, "nombre")});
            // The callback needs the field, which does not exist until its constructor returns, so
            // it gets a shared slot that is filled just afterwards.
            auto campo = std::make_shared<QPointer<AppDropdownField>>();
            auto *motivo = new AppDropdownField(QString(), _e->motivo, items, [e = _e, campo](const QVariant &v) {
                // An empty choice is ignored, so the state keeps the last valid motive code.
                if (v.toString().isEmpty())
                    return;
                e->motivo = v.toString();
                if (*campo)
                    (*campo)->setValue(v);
            });
            *campo = motivo;
            motivo->setObjectName(u"motivoDevolucion"_s);
            _contenido->addWidget(motivo);
        }

        _contenido->addWidget(campoObservacion(u"Detalle del motivo de la devolución"_s, _e->observacion,
                                               [e = _e](const QString &t) { e->observacion = t; },
                                               u"observacionDevolucion"_s));

        // Ticking the box changes nothing else on the form, so the callback only stores the value
        // and no redraw follows.
        auto *inventario = new FilaCasilla(u"Descontar del inventario la mercancía devuelta"_s, _e->reducirInventario,
                                           [e = _e](bool on) { e->reducirInventario = on; });
        inventario->setObjectName(u"reducirInventario"_s);
        _contenido->addWidget(inventario);

        if (_e->credito()) {
            auto *nota = new OrvaneLabel(
                u"Compra a crédito: el monto se descuenta de la cuenta por pagar del proveedor."_s,
                AppType::body().withRole(&OrvaneColors::info));
            nota->setWordWrap(true);
            nota->setObjectName(u"notaCredito"_s);
            _contenido->addWidget(nota);
        } else {
            _contenido->addWidget(etiqueta(u"¿CÓMO NOS REEMBOLSA EL PROVEEDOR?"_s));
            const QList<std::tuple<QString, QString, QString>> opciones{
                {u"efectivo"_s, u"Efectivo"_s, u"Registro informativo; no genera movimiento de caja"_s},
                {u"no_efectivo"_s, u"Otro medio (transferencia/nota)"_s, u"Se reversa fuera del sistema"_s}};
            // The chosen value goes through the state and a redraw, which is what moves the mark
            // from one option to the other.
            for (const auto &[valor, texto, nota] : opciones) {
                // valor goes in by an init-capture: clang 14 cannot capture a structured binding.
                _contenido->addWidget(opcionDeEleccion(
                    texto, nota, _e->reembolso == valor,
                    [cambiar, valor = valor] { cambiar([valor](EstadoDevolucion &e) { e.reembolso = valor; }); },
                    u"reembolso_"_s + valor));
            }
        }

        mostrarTotal();
    }

    // The band's total for the quantities chosen now.
    void mostrarTotal()
    {
        // Runs on every quantity change as well as on a full redraw, so the old rows must go first
        // or totals would pile up.
        vaciarResumen();
        filasResumen()->addWidget(new Divider);
        agregarTotal(u"TOTAL A DEVOLVER"_s, &OrvaneColors::danger, AppType::monoDisplay(), u"totalDevolver"_s)
            ->setText(moneda::formatoMoneda(totalADevolver(_e->compra, _e->baseElegida())));
        mostrarResumen();
    }

private:
    std::shared_ptr<EstadoDevolucion> _e;
    QVBoxLayout *_contenido;
};

} // namespace

// The state is created here and shared with the body, so the subtitle can still be read from it
// after the body has taken its copy of the pointer. The register button is made first because the
// body needs it at construction. The result is whatever the opened dialog yields.
QCoro::Task<std::optional<bool>> DevolucionCompraModal::show(Json compra, QWidget *context, qint64 idNegocio)
{
    auto e = std::make_shared<EstadoDevolucion>();
    e->compra = std::move(compra);
    e->idNegocio = idNegocio;
    auto *botonRegistrar = AppButton::danger(u"Registrar devolución"_s);
    botonRegistrar->setObjectName(u"registrarDevolucion"_s);
    auto *cuerpo = new CuerpoDevolucion(e, botonRegistrar);
    co_return co_await CuerpoModal::abrir(cuerpo, context, u"Devolución de compra"_s, subtitulo(e->compra), 560);
}
