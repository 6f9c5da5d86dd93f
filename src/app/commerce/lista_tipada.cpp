/*
 * Supplies the parts of a typed record list that do not depend on the record type: a header whose
 * button shows or hides with the user's rights, the e-invoicing flags, a detail dialog, and the
 * ask-then-send flow behind its buttons. The constructor builds the header at once and leaves the
 * e-invoicing read to the event loop. Work that waits is written as coroutines. Where one goes on
 * to use the list after a wait, it first checks a QPointer, since the widget may have been
 * destroyed meanwhile.
 */
#include "lista_tipada.h"

#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/solicitud.h"
#include "core/auth_provider.h"
#include "core/sesion.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

// The secondary case leaves the switch for the final return, which also gives any value outside
// the enumeration a secondary button.
AppButton *botonDeDetalle(const QString &texto, listas::Boton tipo, AppButtonAction pulsar)
{
    switch (tipo) {
    case listas::Boton::primario:
        return AppButton::primary(texto, {.onPressed = std::move(pulsar), .small = true});
    case listas::Boton::peligro:
        return AppButton::danger(texto, {.onPressed = std::move(pulsar), .small = true});
    case listas::Boton::fantasma:
        return AppButton::ghost(texto, {.onPressed = std::move(pulsar), .small = true});
    case listas::Boton::secundario:
        break;
    }
    return AppButton::secondary(texto, {.onPressed = std::move(pulsar), .small = true});
}

} // namespace

ListaTipadaBase::ListaTipadaBase(AppState &state, OpcionesLista opciones, Base base, QWidget *parent)
    : ListaRegistros(std::move(opciones), parent)
    , _state(state)
    , _modulo(std::move(base.modulo))
{
    // Needs `_modulo` already set: building the header may check the button's permission against
    // it straight away.
    ponerEncabezado(base.encabezado, std::move(base.tarjetas));
    _requiereNegocio = base.requiereNegocio;
    if (base.conFacturacionElectronica) {
        // Read once, after the first frame.
        const QPointer<ListaTipadaBase> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                QCoro::connect(self->cargarDisponibilidadFe(), self.data(), [] {});
        });
    }
}

std::optional<qint64> ListaTipadaBase::negocio() const
{
    return _state.read<AuthNotifier>().idNegocio();
}

bool ListaTipadaBase::puede(const QString &modulo, const QString &accion) const
{
    return _state.read<PuedeProvider>().puede(modulo, accion);
}

// A list that needs a business loads nothing while the session has none; one that does not need it
// can always load.
bool ListaTipadaBase::puedeCargar() const
{
    return !_requiereNegocio || negocio().has_value();
}

const QList<AppKpiCard *> &ListaTipadaBase::tarjetas() const
{
    return _encabezado->tarjetas();
}

void ListaTipadaBase::ponerEncabezado(const listas::Encabezado &e, QList<TarjetaEncabezado> tarjetas)
{
    // Cleared first because this also runs to replace a header: a new one without a button must
    // not keep the old button or its permission.
    _boton = nullptr;
    _permisoBoton.clear();
    if (e.boton) {
        const QPointer<ListaTipadaBase> self(this);
        // Copied out of the description, which is only borrowed here and may be gone when the
        // button is pressed.
        const auto pulsar = e.boton->pulsar;
        _boton = AppButton::primary(e.boton->etiqueta, {.icon = e.boton->icono, .onPressed = [self, pulsar] {
                                                            if (self && pulsar)
                                                                pulsar(*self);
                                                        },
                                                        .small = true});
        _boton->setObjectName(e.boton->nombre);
        _permisoBoton = e.boton->permiso;
    }
    _encabezado = new EncabezadoLista({.titulo = e.titulo,
                                       .subtitulo = e.subtitulo,
                                       .nombre = e.nombre,
                                       .tarjetas = std::move(tarjetas),
                                       .boton = _boton,
                                       .tarjetasAnchas = e.figurasAnchas});
    setEncabezado(_encabezado);
    if (_boton && !_permisoBoton.isEmpty()) {
        // The button follows the user's rights.
        if (!_siguePermisos)
            connect(&_state.read<PuedeProvider>(), &Provider::changed, this, &ListaTipadaBase::seguirPermisos);
        // Remembered across headers, so a second header with a restricted button does not connect
        // the signal again.
        _siguePermisos = true;
        seguirPermisos();
    }
}

void ListaTipadaBase::seguirPermisos()
{
    if (_boton && !_permisoBoton.isEmpty())
        _boton->setVisible(puede(_modulo, _permisoBoton));
}

QCoro::Task<> ListaTipadaBase::cargarDisponibilidadFe()
{
    const auto idNegocio = negocio();
    if (!idNegocio)
        co_return;
    QPointer<ListaTipadaBase> self(this);
    const Resultado<ConfiguracionFe> r = co_await FacturacionElectronicaService::fetchConfig(*idNegocio);
    if (!self)
        co_return;
    // The two flags give three states: a failed read is unknown and not available, while a
    // successful one is known and either available or not. Without a business neither flag is
    // touched.
    _feDesconocida = !r.ok();
    _feDisponible = r.ok() && FacturacionElectronicaService::disponible(r.valor());
}

QCoro::Task<> ListaTipadaBase::abrirDetalle(QWidget *cuerpo, QString titulo, QString subtitulo, qreal ancho,
                                            QList<BotonDetalle> botones)
{
    // The dialog is looked up from its body at press time, because the buttons are built before
    // the body is shown in one. If the body is gone, closing does nothing.
    const QPointer<QWidget> dialogo(cuerpo);
    const auto cerrar = [dialogo] {
        if (dialogo)
            if (AppModal *m = AppModal::of(dialogo))
                m->close();
    };
    QList<QWidget *> acciones;
    for (const BotonDetalle &b : botones) {
        if (b.propio) {
            acciones.append(b.propio);
            continue;
        }
        // Created without an action because its callback needs a guarded pointer to the button
        // itself, set just below.
        auto *boton = botonDeDetalle(b.texto, b.boton, {});
        const QPointer<AppButton> guardia(boton);
        const auto pulsar = b.pulsar;
        const bool dejarAbierto = b.dejarAbierto;
        // Every button closes the dialog before its flow starts, so one dialog starts it once.
        boton->setOnPressed([guardia, pulsar, dejarAbierto, cerrar] {
            if (!dejarAbierto)
                cerrar();
            // The button is passed through its guard, so a flow gets null if closing has already
            // destroyed it. `pulsar` must be set for every button without `propio`, as calling an
            // empty std::function throws.
            pulsar(guardia.data(), cerrar);
        });
        boton->setObjectName(b.nombre);
        acciones.append(boton);
    }
    AppModalOptions o;
    o.subtitle = std::move(subtitulo);
    o.actions = std::move(acciones);
    o.envolverAcciones = true;
    o.width = ancho;
    co_await AppModal::show(cuerpo, this, std::move(titulo), std::move(o));
}

QCoro::Task<std::optional<Json>> ListaTipadaBase::leerParaEditar(
    std::optional<qint64> id, std::function<QCoro::Task<Resultado<Json>>(qint64)> leer, QString textoFallo)
{
    QPointer<ListaTipadaBase> self(this);
    if (!id)
        co_return std::nullopt;
    const Resultado<Json> r = co_await leer(*id);
    // Whatever it was read for (a form, an editor page) is not opened over where the user went.
    if (!sigueEnPantalla(self))
        co_return std::nullopt;
    // A failed request and an answer that is not a JSON object end alike, so callers only ever
    // receive an object.
    if (!r || !r.valor().is_object()) {
        OrvaneToast::error(self, textoFallo);
        co_return std::nullopt;
    }
    co_return r.valor();
}

QCoro::Task<> ListaTipadaBase::confirmarYEnviar(std::optional<OpcionesAviso> pregunta,
                                                std::function<QCoro::Task<Resultado<Json>>()> enviar, QString exito,
                                                QString fallo)
{
    QPointer<ListaTipadaBase> self(this);
    if (pregunta) {
        // Taken before the question is moved away. With two buttons this is 1, so an answer of 0,
        // or any other value, sends nothing.
        const qsizetype seguir = pregunta->botones.size() - 1;
        const int r = co_await mostrarAviso(this, std::move(*pregunta));
        if (!self || r != seguir)
            co_return;
    }
    solicitud::Opciones opciones = escrituraDeRegistro(std::move(exito), std::move(fallo));
    // `enviar` is called only here, so a declined question never starts the request.
    co_await solicitud::enviar(this, enviar(), std::move(opciones));
}
