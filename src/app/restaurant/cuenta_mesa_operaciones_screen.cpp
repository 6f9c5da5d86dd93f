// The account operations of the table-account page: annul with a reason, split lines off into a
// new account, merge another open account into this one, move to a free table, and the delivery
// data of an order without a table. Each is a dialog followed by one request; nothing changes on
// screen before the server answers.
#include "restaurant/cuenta_mesa_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/campo_leido.h"
#include "kit/campo_motivo.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "commerce/empleado_service.h"
#include "commerce/selector_empleados.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/casilla_linea.h"
#include "restaurant/salon_service.h"


using namespace Qt::StringLiterals;

namespace {

// The ids are stored as qint64 inside the QVariant, and dividir and mover read them back with
// toLongLong. The order of the list is kept.
AppDropdownItems itemsMesas(const cuenta_mesa::MesasLibres &mesas)
{
    AppDropdownItems items;
    for (const auto &[id, nombre] : mesas)
        items.append({QVariant::fromValue(id), nombre});
    return items;
}

// The free tables of the business's map, the account's own left out.
QCoro::Task<Resultado<cuenta_mesa::MesasLibres>> leerMesasLibres(qint64 negocio, std::optional<qint64> propia)
{
    const Resultado<QList<ZonaMapa>> mapa = co_await SalonService::fetchMapa(negocio);
    // A failed read has to come through as a failure and not as an empty list, because the callers
    // treat the two differently.
    co_return mapa.mapear([propia](const QList<ZonaMapa> &zonas) { return cuenta_mesa::mesasLibres(zonas, propia); });
}

// The other open accounts of the same kind, the ones another may be merged from.
QCoro::Task<Resultado<QList<Json>>> leerCuentasParaUnir(qint64 negocio, qint64 idCuenta, QString tipo)
{
    const Resultado<PaginaRegistros> pagina = co_await SalonService::fetchCuentas(negocio, u"abierta"_s, 1, 100);
    co_return pagina.mapear([idCuenta, tipo](const PaginaRegistros &p) {
        QList<Json> candidatas;
        // When account 12 is a takeaway order, takeaway account 15 stays in the list, while 12
        // itself and a table account 18 are left out.
        for (const Json &c : p.items)
            if (json::integer(c, "id_cuenta_mesa") != idCuenta && cuenta_mesa::tipoPedido(c) == tipo)
                candidatas << c;
        return candidatas;
    });
}

// The place of a dialog's pick among what was read: the picker `construir` makes of it, or,
// while it could not be read, the failure (`tituloFallo`) with a "Reintentar" that reads again.
template <typename T>
CampoConLectura<T> *lugarDeEleccion(const QString &tituloFallo, typename CampoConLectura<T>::Leer leer,
                                    typename CampoConLectura<T>::Construir construir, const Resultado<T> &leido)
{
    auto *lugar = new CampoConLectura<T>(tituloFallo, u"reintentarEleccion"_s, std::move(leer), std::move(construir));
    // Starts from the result the caller already has, so opening the dialog needs no second read;
    // `leer` serves the retry.
    lugar->mostrarLeido(leido);
    return lugar;
}

QString nombreEmpleado(const Json &e)
{
    // The full name wins when there is one; otherwise the name is put together from its two parts.
    const QString completo = json::str(e, "nombre_completo");
    if (!completo.isEmpty())
        return completo;
    return json::str(e, "nombres") + u" "_s + json::str(e, "apellidos");
}

} // namespace

// Asks for a reason and sends it with the account's id. The answer goes to procesar, as in
// dividir, unir and mover, so the handling of a server result is kept in one place.
QCoro::Task<> CuentaMesaScreen::anular()
{
    QPointer<CuentaMesaScreen> self(this);
    // Created before the field because campoMotivo takes the button as an argument.
    auto *confirmar = AppButton::danger(u"Anular cuenta"_s, {});
    QPointer<AppTextField> motivo = campoMotivo(u"El grupo se fue sin consumir..."_s, confirmar);
    QWidget *cuerpo = Layouting::Column{motivo}.emerge();
    AppModalOptions o;
    o.subtitle = u"Las líneas se conservan en el historial; el motivo es obligatorio"_s;
    o.width = 420;
    o.actions = accionesSiNo(cuerpo, confirmar);
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Anular cuenta"_s, o);
    // The field is held by a QPointer and tested here because its text is read after the dialog
    // has ended, when the widget may already be gone.
    if (!self || !r.toBool() || !motivo)
        co_return;
    const QString texto = motivo->text().trimmed();
    // The text is trimmed first, so a reason made of spaces counts as empty and no request is
    // made.
    if (texto.isEmpty()) {
        OrvaneToast::warning(this, u"El motivo es obligatorio"_s);
        co_return;
    }
    Resultado<Json> res = co_await SalonService::anularCuenta(_idCuenta, texto);
    if (self)
        co_await procesar(std::move(res));
}

// Collects the lines not annulled, reads the free tables if the account is at a table, and shows
// both choices in one dialog. The ticked lines go to the new account and the others stay.
QCoro::Task<> CuentaMesaScreen::dividir()
{
    QPointer<CuentaMesaScreen> self(this);
    QList<Json> candidatas;
    // A line without a state is kept as a candidate, since an empty optional differs from the
    // annulled state.
    for (const Json &l : cuenta_mesa::lineas(_cuenta.value_or(Json::object())))
        if (cuenta_mesa::estadoLinea(l) != cocina_estados::kAnulada)
            candidatas << l;
    // Two is the least that can be divided: one line has to leave and one has to stay.
    if (candidatas.size() < 2) {
        OrvaneToast::warning(this, u"Para dividir, la cuenta necesita al menos dos platos sin anular"_s);
        co_return;
    }
    // At least two candidates were found, so _cuenta holds an account and can be dereferenced from
    // here up to the first wait.
    const bool esMesa = cuenta_mesa::tipoPedido(*_cuenta) == u"mesa"_s;
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    const std::optional<qint64> propia = cuenta_mesa::idMesa(*_cuenta);
    // An order without a table reads nothing and keeps this empty success. The dialog's builder
    // then returns no widget, and the table choice does not appear.
    Resultado<cuenta_mesa::MesasLibres> libres = Resultado<cuenta_mesa::MesasLibres>::exito({});
    if (esMesa) {
        libres = co_await leerMesasLibres(negocio, propia);
        if (!self)
            co_return;
    }

    // Starts empty, unlike the kitchen dialog: here a line stays in the account unless it is
    // ticked.
    auto marcadas = std::make_shared<QList<qint64>>();
    QList<CasillaLinea *> filas;
    for (const Json &l : candidatas) {
        const qint64 id = json::integer(l, "id_detalle_cuenta_mesa");
        QString subtitulo = cantidad::formatearCantidad(json::num(l, "cantidad")) + u" × "_s
                            + moneda::formatoMoneda(Dinero::de(l, "precio_unitario"));
        if (const QString mods = cuenta_mesa::textoModificadores(l); !mods.isEmpty())
            subtitulo += u" · "_s + mods;
        auto *fila = new CasillaLinea(cuenta_mesa::nombreItem(l), subtitulo);
        fila->setObjectName(u"lineaDividir"_s);
        QObject::connect(fila, &QAbstractButton::toggled, fila, [marcadas, id](bool marcada) {
            // Removing before adding keeps one entry per ticked line, which the size comparison
            // after the dialog depends on.
            marcadas->removeAll(id);
            if (marcada)
                marcadas->append(id);
        });
        filas << fila;
    }
    QWidget *lista = listaCasillas(filas, 320);

    // Stays empty until a table is picked. The dropdown writes to it and the coroutine reads it
    // after the dialog, so both share ownership.
    auto destino = std::make_shared<std::optional<QVariant>>();
    // The table of the new account, among the free ones (none to offer: the same table); tables
    // that could not be read are said in its place.
    QWidget *mesa = lugarDeEleccion<cuenta_mesa::MesasLibres>(
        u"No se pudieron cargar las mesas"_s, [negocio, propia] { return leerMesasLibres(negocio, propia); },
        [destino](const cuenta_mesa::MesasLibres &libresLeidas) -> QWidget * {
            if (libresLeidas.isEmpty())
                return nullptr;
            auto *campo = desplegableEleccion(u"MESA DE LA CUENTA NUEVA (OPCIONAL)"_s, itemsMesas(libresLeidas), destino,
                                              u"Misma mesa"_s);
            campo->setObjectName(u"mesaDividir"_s);
            return campo;
        },
        libres);
    QWidget *cuerpo = Layouting::Column{lista, mesa}.spacing(Metrics::kGapRowLoose).emerge();
    QPointer<QWidget> guardia(cuerpo);
    AppModalOptions o;
    o.subtitle = u"Elige las líneas que se van a la cuenta nueva"_s;
    o.width = 460;
    o.maxHeight = 560;
    o.actions = accionesSiNo(guardia, AppButton::primary(u"Dividir"_s, {}));
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Dividir cuenta"_s, o);
    if (!self || !r.toBool())
        co_return;
    // With four candidates, one to three ticks are accepted, while none or four end in the
    // warning. The check comes after the dialog has returned, so a new attempt begins again from
    // the start.
    if (marcadas->isEmpty() || marcadas->size() == candidatas.size()) {
        OrvaneToast::warning(this, u"Elige al menos una línea, y no todas: eso es mover, no dividir"_s);
        co_return;
    }
    const QList<qint64> ids = *marcadas;
    // No pick becomes nullopt, which stands for the "Misma mesa" entry of the dropdown.
    const std::optional<qint64> idMesa = *destino ? std::optional<qint64>((*destino)->toLongLong()) : std::nullopt;
    Resultado<Json> res = co_await SalonService::dividirCuenta(_idCuenta, ids, idMesa);
    if (self)
        co_await procesar(std::move(res));
}

// Reads the candidate accounts first, so the dialog is skipped when there are none to offer;
// elegirCandidatasDeUnion then handles the choice and the request.
QCoro::Task<> CuentaMesaScreen::unir()
{
    QPointer<CuentaMesaScreen> self(this);
    if (!_cuenta)
        co_return;
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    const QString tipo = cuenta_mesa::tipoPedido(*_cuenta);
    const Resultado<QList<Json>> candidatas = co_await leerCuentasParaUnir(negocio, _idCuenta, tipo);
    // The account is tested again because the page can be destroyed, or lose its account, during
    // the read.
    if (!self || !_cuenta)
        co_return;
    // Only a successful read with no entries stops here. A failed read goes on to the dialog,
    // which shows the failure and offers to try again.
    if (candidatas && candidatas.valor().isEmpty()) {
        OrvaneToast::warning(this, u"No hay otra cuenta abierta del mismo tipo para unir"_s);
        co_return;
    }
    co_await elegirCandidatasDeUnion(candidatas);
}

// The candidates are taken by value, so the coroutine owns them through its waits, whatever the
// caller does with its own copy.
QCoro::Task<> CuentaMesaScreen::elegirCandidatasDeUnion(Resultado<QList<Json>> candidatas)
{
    QPointer<CuentaMesaScreen> self(this);
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    // These copies are what the retry and the builder capture, so neither reaches into the page
    // when the list is read again from the dialog.
    const qint64 idCuenta = _idCuenta;
    const QString tipo = cuenta_mesa::tipoPedido(_cuenta.value_or(Json::object()));
    const cuenta_mesa::MapaMesas mesas = _mesas;
    auto origen = std::make_shared<std::optional<QVariant>>();
    // Accounts that could not be read are said where the choice goes, never as none to merge.
    QWidget *campo = lugarDeEleccion<QList<Json>>(
        u"No se pudieron cargar las cuentas abiertas"_s,
        [negocio, idCuenta, tipo] { return leerCuentasParaUnir(negocio, idCuenta, tipo); },
        [origen, mesas](const QList<Json> &leidas) -> QWidget * {
            AppDropdownItems items;
            for (const Json &c : leidas)
                items.append({QVariant::fromValue(json::integer(c, "id_cuenta_mesa")), cuenta_mesa::etiquetaCuentaCorta(c, mesas)});
            auto *desplegable = desplegableEleccion(u"CUENTA ORIGEN"_s, items, origen);
            desplegable->setObjectName(u"cuentaOrigen"_s);
            return desplegable;
        },
        candidatas);
    using namespace Layouting;
    QWidget *cuerpo = Column{campo}.emerge();
    QPointer<QWidget> guardia(cuerpo);
    AppModalOptions o;
    o.subtitle = u"Las líneas de la cuenta que elijas se pasan acá; ella queda \"unida\""_s;
    o.width = 420;
    o.actions = accionesSiNo(guardia, AppButton::primary(u"Unir"_s, {}));
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Unir otra cuenta a esta"_s, o);
    // The choice is also empty when the dialog showed only a failed read, and then nothing is
    // sent.
    if (!self || !r.toBool() || !*origen)
        co_return;
    // The order of the arguments matters: this account comes first and receives the lines, and the
    // chosen one gives them up. Swapping them would merge the other way round.
    Resultado<Json> res = co_await SalonService::unirCuentas(_idCuenta, (*origen)->toLongLong());
    if (self)
        co_await procesar(std::move(res));
}

// Like unir, it reads before opening the dialog. With no account loaded there is no own table to
// leave out of the list.
QCoro::Task<> CuentaMesaScreen::mover()
{
    QPointer<CuentaMesaScreen> self(this);
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    const std::optional<qint64> propia = _cuenta ? cuenta_mesa::idMesa(*_cuenta) : std::nullopt;
    const Resultado<cuenta_mesa::MesasLibres> libres = co_await leerMesasLibres(negocio, propia);
    if (!self)
        co_return;
    // A failed read is not taken as "no free tables": it passes this test and reaches the dialog
    // with its retry.
    if (libres && libres.valor().isEmpty()) {
        OrvaneToast::warning(this, u"No hay ninguna mesa libre para mover esta cuenta"_s);
        co_return;
    }
    auto destino = std::make_shared<std::optional<QVariant>>();
    // Tables that could not be read are said where the choice goes, never as none free.
    QWidget *campo = lugarDeEleccion<cuenta_mesa::MesasLibres>(
        u"No se pudieron cargar las mesas"_s, [negocio, propia] { return leerMesasLibres(negocio, propia); },
        [destino](const cuenta_mesa::MesasLibres &libresLeidas) -> QWidget * {
            auto *desplegable = desplegableEleccion(u"MESA DESTINO"_s, itemsMesas(libresLeidas), destino);
            desplegable->setObjectName(u"mesaDestino"_s);
            return desplegable;
        },
        libres);
    using namespace Layouting;
    QWidget *cuerpo = Column{campo}.emerge();
    QPointer<QWidget> guardia(cuerpo);
    AppModalOptions o;
    o.subtitle = u"De "_s + nombreMesa() + u" a..."_s;
    o.width = 380;
    o.actions = accionesSiNo(guardia, AppButton::primary(u"Mover"_s, {}));
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Mover cuenta"_s, o);
    // Unlike in dividir, an empty choice has no meaning here, so accepting without a table sends
    // nothing.
    if (!self || !r.toBool() || !*destino)
        co_return;
    Resultado<Json> res = co_await SalonService::moverCuenta(_idCuenta, (*destino)->toLongLong());
    if (self)
        co_await procesar(std::move(res));
}

namespace {

// The delivery-data dialog: it sends its own request and stays open on a refusal, with the
// server's reason under the fields, so the user can correct and retry.
class DialogoEntrega final : public QWidget {
public:
    // `empleados`: the read of the delivery people, for a delivery.
    DialogoEntrega(qint64 idNegocio, qint64 idCuenta, Json cuenta, const Resultado<Json> &empleados)
        : _idCuenta(idCuenta)
        , _cuenta(std::move(cuenta))
    {
        // Set before the fields are made because it decides which exist: address, delivery person
        // and charge are created for a delivery and stay null otherwise.
        _domicilio = cuenta_mesa::tipoPedido(_cuenta) == u"domicilio"_s;
        // An absent or null id leaves the choice empty, which is the "Sin asignar" entry. A
        // present one is stored before the dropdown is built, so it opens on that person.
        if (const Json *r = json::find(_cuenta, "id_empleado_repartidor"); r && !r->is_null())
            *_repartidor = QVariant::fromValue(json::integer(_cuenta, "id_empleado_repartidor"));
        _receptor = new AppTextField(u"A NOMBRE DE"_s, {.text = json::str(_cuenta, "nombre_receptor")});
        _telefono = new AppTextField(u"TELÉFONO DE CONTACTO"_s, {.keyboardType = AppKeyboard::phone,
                                                                  .text = json::str(_cuenta, "telefono_contacto")});
        using namespace Layouting;
        Column col{_receptor, _telefono};
        col.spacing(Metrics::kGapRowLoose);
        if (_domicilio) {
            _direccion = new AppTextField(u"DIRECCIÓN DE ENTREGA"_s,
                                          {.maxLines = 2, .text = json::str(_cuenta, "direccion_entrega")});
            _direccion->setObjectName(u"direccionEntrega"_s);
            col.add(_direccion);
            // A local copy of the shared pointer lets the builder run again after a retry without
            // capturing the dialog.
            const auto repartidor = _repartidor;
            auto *lugarRepartidor = new SelectorEmpleados(idNegocio, u"NOMBRE"_s, [repartidor](const Json &lista) -> QWidget * {
                AppDropdownItems items;
                for (const Json &e : lista)
                    items.append({QVariant::fromValue(json::integer(e, "id_empleado")), nombreEmpleado(e)});
                // Without a dropdown nothing changes _repartidor, so an id that came with the
                // account goes back as it was on saving.
                if (items.isEmpty())
                    return nullptr;
                auto *rep = desplegableEleccion(u"REPARTIDOR"_s, items, repartidor, u"Sin asignar"_s);
                rep->setObjectName(u"repartidor"_s);
                return rep;
            });
            lugarRepartidor->mostrarLeido(empleados);
            col.add(lugarRepartidor);
            _cargo = new AppTextField(u"CARGO DE ENVÍO"_s,
                                      {.keyboardType = AppKeyboard::number,
                                       .inputFormatters = {std::make_shared<const moneda::MonedaInputFormatter>()},
                                       .text = cuenta_mesa::textoCargoEnvio(_cuenta)});
            col.add(_cargo);
        }
        _error = new LineaMensaje(AppType::caption().withSize(12).withWeight(600).withRole(&OrvaneColors::danger));
        _error->setObjectName(u"errorEntrega"_s);
        col.add(_error);
        QPointer<DialogoEntrega> self(this);
        auto *cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = cerrarDialogoCon(this, false)});
        // The handler holds a QPointer, and guardarEntrega is static, so the request can outlive
        // the dialog without using a deleted object.
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [self] { return guardarEntrega(self); }});
        _guardar->setObjectName(u"guardarEntrega"_s);
        // Two equal buttons across the dialog.
        cancelar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _guardar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        col.attachTo(this);
        // Under the body, held in sight by the dialog.
        _botones = Row{grow(cancelar), grow(_guardar)}.spacing(Metrics::kGapInline).emerge();
    }
    // _botones is a QPointer, so it is already null here if the row was deleted earlier.
    ~DialogoEntrega() override { deleteUnclaimedActions(_botones); }

    // "Cancelar" and "Guardar", for AppModalOptions::botonesDelCuerpo.
    QWidget *botones() const { return _botones; }

    // Whether the server took the data (the dialog is closed then).
    bool guardado() const { return _guardado; }

private:
    // Checks the address, sends the data and closes the dialog only on success. After the wait
    // each member is reached through self, once self has been tested.
    static QCoro::Task<> guardarEntrega(QPointer<DialogoEntrega> self)
    {
        if (!self)
            co_return;
        // _domicilio has to be tested first, because _direccion is null for a takeaway order.
        // Trimming serves this check alone; the address is handed on as typed.
        if (self->_domicilio && self->_direccion->text().trimmed().isEmpty()) {
            self->_error->mostrar(u"La dirección de entrega no puede quedar vacía"_s);
            co_return;
        }
        // Clears the message of an earlier attempt before a new one starts.
        self->_error->mostrar({});
        cuenta_mesa::DatosEntrega datos;
        datos.domicilio = self->_domicilio;
        datos.receptor = self->_receptor->text();
        datos.telefono = self->_telefono->text();
        if (self->_domicilio) {
            datos.direccion = self->_direccion->text();
            datos.repartidor = *self->_repartidor ? std::optional<qint64>((*self->_repartidor)->toLongLong())
                                                  : std::nullopt;
            datos.cargoTexto = self->_cargo->text();
        }
        // This must be the same account the charge field was filled from, or an untouched field
        // would not be recognised. A charge of 5000.50 shows 5000 without its cents; left alone,
        // it goes back as 5000.50, and typing 6000 sends 6000.
        const Json cuerpo = cuenta_mesa::cuerpoEntrega(datos, self->_cuenta);
        self->_guardar->setLabel(u"Guardando..."_s);
        const Resultado<Json> r = co_await SalonService::actualizarEntrega(self->_idCuenta, cuerpo);
        // The dialog may have been destroyed or may be closing when the answer arrives; in both
        // cases its widgets are left alone.
        if (!self || !solicitud_sigue(self))
            co_return;
        self->_guardar->setLabel(u"Guardar"_s);
        if (!r.ok()) {
            self->_error->mostrar(r.mensajeO(u"No se pudo actualizar la entrega"_s));
            co_return;
        }
        // Set before closing, so code that runs on the close already finds guardado() true.
        self->_guardado = true;
        if (AppModal *m = AppModal::of(self))
            m->close(true);
    }

    static bool solicitud_sigue(const QPointer<DialogoEntrega> &self)
    {
        // Expects a self that is not null, which the caller tests first. A null result means the
        // widget is not inside a dialog.
        AppModal *m = AppModal::of(self);
        return m && !m->isClosing();
    }

    qint64 _idCuenta;
    // The account as it was when the dialog opened; a refused attempt does not change it, so a
    // retry compares the charge with the same original.
    Json _cuenta;
    bool _domicilio = false;
    bool _guardado = false;
    // The pointer is set from the start, so the constructor can write through it; an empty
    // optional inside means nobody is assigned.
    std::shared_ptr<std::optional<QVariant>> _repartidor = std::make_shared<std::optional<QVariant>>();
    AppTextField *_receptor = nullptr;
    AppTextField *_telefono = nullptr;
    AppTextField *_direccion = nullptr;
    AppTextField *_cargo = nullptr;
    LineaMensaje *_error = nullptr;
    AppButton *_guardar = nullptr;
    QPointer<QWidget> _botones;
};

} // namespace

// Opens the dialog on a copy of the account, reading the employees first for a delivery. The
// dialog sends the request itself, so what remains here is to reload.
QCoro::Task<> CuentaMesaScreen::editarEntrega()
{
    QPointer<CuentaMesaScreen> self(this);
    if (!_cuenta)
        co_return;
    const Json cuenta = *_cuenta;
    const bool domicilio = cuenta_mesa::tipoPedido(cuenta) == u"domicilio"_s;
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    // A takeaway order keeps this empty success, and the dialog does not look at it because it
    // builds no selector for such an order.
    Resultado<Json> empleados = Resultado<Json>::exito(Json::array());
    if (domicilio) {
        empleados = co_await EmpleadoService::fetchActivos(negocio, u"NOMBRE"_s);
        if (!self)
            co_return;
    }
    auto *dialogo = new DialogoEntrega(negocio, _idCuenta, cuenta, empleados);
    dialogo->setObjectName(u"dialogoEntrega"_s);
    AppModalOptions o;
    o.subtitle = (domicilio ? u"Domicilio #"_s : u"Para llevar #"_s) + QString::number(_idCuenta);
    o.width = 440;
    o.botonesDelCuerpo = dialogo->botones();
    const QVariant r = co_await AppModal::show(dialogo, this, u"Entrega"_s, o);
    // True is the value guardarEntrega closes with, and cancelling gives false. Refusals were
    // already shown inside the dialog, so the account is simply read again, without going through
    // procesar.
    if (self && r.toBool())
        co_await cargar();
}
