// The two dialogs of the dining room that open accounts: an account on a free table, and a
// take-away or delivery order without a table. Both send the same request and lead straight to
// the new account's page.
#include "restaurant/salon_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/tareas.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/solicitud.h"
#include "kit/linea_mensaje.h"
#include "kit/theme/metrics.h"
#include "commerce/empleado_service.h"
#include "commerce/selector_empleados.h"
#include "restaurant/etiqueta_mesa.h"
#include "restaurant/salon_service.h"

#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoAbrir = boldGlyph(0xE3D4);  // plus

// The pickers' entries: each employee's id and name ("nombre_completo", else given names and
// surnames).
AppDropdownItems entradasEmpleados(const Json &empleados)
{
    AppDropdownItems items;
    for (const Json &e : empleados) {
        const auto id = json::intId(e, "id_empleado");
        if (!id)
            continue;
        const Json *completo = json::find(e, "nombre_completo");
        const QString nombre = completo && !completo->is_null()
            ? json::text(*completo)
            : json::str(e, "nombres") + u" "_s + json::str(e, "apellidos");
        items.append({QVariant(*id), nombre});
    }
    return items;
}

// A picker of employees; once chosen, it shows the choice (there is no way back to none).
AppDropdownField *selectorEmpleado(const QString &etiqueta, const Json &empleados)
{
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    auto *f = new AppDropdownField(
        etiqueta, QVariant(), entradasEmpleados(empleados),
        [campo](const QVariant &v) {
            if (*campo)
                (*campo)->setValue(v);
        },
        {.hint = u"Sin asignar"_s});
    *campo = f;
    return f;
}

// Sends the account of the dialog that holds `cuerpo`, as its busy button's press. The new account,
// or the one the server says is already open on the table, closes the dialog and opens its page;
// any other refusal leaves the dialog open with everything typed.
QCoro::Task<> enviarApertura(QPointer<SalonScreen> salon, QPointer<QWidget> cuerpo, Json body)
{
    // Built before the co_await (GCC 12 destroys such temporaries twice). A refusal is told below:
    // one of them leads to the table's account instead of an error.
    solicitud::Opciones opciones;
    opciones.cerrando(cuerpo).sinAvisoDeExito().conFalloEn([](const QString &) {});
    const std::optional<Resultado<Json>> r =
        co_await solicitud::enviar(cuerpo.data(), SalonService::abrirCuenta(std::move(body)), std::move(opciones));
    if (!r || !salon || !cuerpo)
        co_return;
    if (r->ok()) {
        const Json *cuenta = json::find(r->valor(), "cuenta");
        if (const auto id = cuenta ? json::intId(*cuenta, "id_cuenta_mesa") : std::nullopt)
            salon->irACuenta(*id);
        co_return;
    }
    // The table was opened meanwhile: the server names the account that is open on it.
    if (const auto abierta = json::intId(r->cuerpo(), "id_cuenta_mesa")) {
        if (AppModal *m = AppModal::of(cuerpo))
            m->close();
        OrvaneToast::warning(salon, u"Esta mesa ya tiene una cuenta abierta"_s);
        salon->irACuenta(*abierta);
        co_return;
    }
    OrvaneToast::error(cuerpo, r->mensajeO(u"No se pudo abrir la cuenta"_s));
}

} // namespace

QCoro::Task<> SalonScreen::abrirCuenta(MesaMapa mesa)
{
    QPointer<SalonScreen> self(this);
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    // Read before the dialog shows; a failure is said in the waiter's place.
    const Resultado<Json> empleados = co_await EmpleadoService::fetchActivos(*negocio, u"NOMBRE"_s);
    if (!sigueEnPantalla(self))
        co_return;

    auto *comensales = new AppTextField(u"COMENSALES"_s, {.keyboardType = AppKeyboard::number, .text = u"1"_s});
    comensales->setObjectName(u"comensales"_s);
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRow);
    col->addWidget(comensales);
    auto *lugarMesero = new SelectorEmpleados(*negocio, u"NOMBRE"_s, [](const Json &lista) -> QWidget * {
        if (lista.empty())
            return nullptr;
        auto *mesero = selectorEmpleado(u"MESERO (OPCIONAL)"_s, lista);
        mesero->setObjectName(u"mesero"_s);
        return mesero;
    });
    lugarMesero->mostrarLeido(empleados);
    col->addWidget(lugarMesero);
    AppModalOptions o;
    o.width = 400;
    o.subtitle = etiqueta_mesa::etiquetaMesa(mesa.nombre);
    QPointer<QWidget> dentro(cuerpo);
    QPointer<AppTextField> campoComensales(comensales);
    QPointer<SelectorEmpleados> campoMesero(lugarMesero);
    const qint64 idNegocio = *negocio;
    const Json idMesa = mesa.id ? Json(*mesa.id) : Json();
    // The dialog stays open with what was typed until the account exists: a refused or lost
    // request leaves it as it was, to be sent again.
    auto *abrir = AppButton::primary(
        u"Abrir cuenta"_s, {.icon = kIconoAbrir, .onPressedAsync = [self, dentro, campoComensales, campoMesero, idNegocio, idMesa] {
                                if (!self || !dentro || !campoComensales)
                                    return tareaTerminada();
                                bool esNumero = false;
                                const qint64 numero = campoComensales->text().trimmed().toLongLong(&esNumero);
                                Json body = Json::object();
                                body["id_negocio"] = idNegocio;
                                body["id_mesa"] = idMesa;
                                body["comensales"] = esNumero ? numero : 1;
                                auto *mesero = campoMesero ? qobject_cast<AppDropdownField *>(campoMesero->selector()) : nullptr;
                                if (mesero && mesero->value().isValid())
                                    body["id_empleado_mesero"] = mesero->value().toLongLong();
                                return enviarApertura(self, dentro, std::move(body));
                            }});
    abrir->setObjectName(u"confirmarAbrirCuenta"_s);
    const QPointer<AppButton> enviando(abrir);
    o.retenido = [enviando] { return enviando && enviando->isBusy(); };
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [dentro, enviando] {
                                      if (enviando && enviando->isBusy())
                                          return;
                                      if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
                                          m->close();
                                  }}),
                 abrir};
    co_await AppModal::show(cuerpo, this, u"Abrir cuenta"_s, std::move(o));
}

namespace {

const QString kFaltaDireccion = QStringLiteral("La dirección de entrega es obligatoria en un domicilio");

// What the new-order dialog holds while it is open.
class DialogoPedido final : public QWidget {
public:
    DialogoPedido(qint64 idNegocio, const Resultado<Json> &empleados)
        : _idNegocio(idNegocio)
    {
        setObjectName(u"nuevoPedidoSinMesa"_s);
        QPointer<DialogoPedido> self(this);
        _tipo = new AppSegmented({{u"llevar"_s, u"Para llevar"_s, {}}, {u"domicilio"_s, u"Domicilio"_s, {}}},
                                 u"llevar"_s, [self](const QVariant &v) {
                                     if (self)
                                         self->setTipo(v.toString());
                                 });
        _tipo->setObjectName(u"tipoPedido"_s);
        _receptor = new AppTextField(u"A NOMBRE DE"_s, {.hint = u"Quién recibe o recoge"_s});
        _receptor->setObjectName(u"receptor"_s);
        _telefono = new AppTextField(u"TELÉFONO DE CONTACTO"_s, {.keyboardType = AppKeyboard::phone});
        _telefono->setObjectName(u"telefono"_s);
        const auto alEscribirDireccion = [self](const QString &texto) {
            // The missing address is no longer missing.
            if (self && !texto.trimmed().isEmpty() && self->_mensaje->mensaje() == kFaltaDireccion)
                self->_mensaje->mostrar(QString());
        };
        _direccion = new AppTextField(u"DIRECCIÓN DE ENTREGA"_s, {.onChanged = alEscribirDireccion, .maxLines = 2});
        _direccion->setObjectName(u"direccion"_s);
        auto *lugarRepartidor = new SelectorEmpleados(idNegocio, u"NOMBRE"_s, [self](const Json &lista) -> QWidget * {
            if (lista.empty() || !self)
                return nullptr;
            self->_repartidor = selectorEmpleado(u"REPARTIDOR (OPCIONAL)"_s, lista);
            self->_repartidor->setObjectName(u"repartidor"_s);
            return self->_repartidor;
        });
        lugarRepartidor->mostrarLeido(empleados);
        _cargo = new AppTextField(u"CARGO DE ENVÍO (OPCIONAL)"_s,
                                  {.hint = u"0"_s, .keyboardType = AppKeyboard::number,
                                   .inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()}});
        _cargo->setObjectName(u"cargoEnvio"_s);
        _mensaje = new LineaMensaje;
        _mensaje->setObjectName(u"mensajePedido"_s);
        auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [self] {
                                              if (AppModal *m = self ? AppModal::of(self) : nullptr)
                                                  m->close();
                                          }});
        _abrir = AppButton::primary(u"Abrir pedido"_s, {.icon = kIconoAbrir, .onPressedAsync = [self]() -> QCoro::Task<> {
                                                            return DialogoPedido::enviar(self);
                                                        }});
        _abrir->setObjectName(u"abrirPedido"_s);

        using namespace Layouting;
        _entrega = Column{_direccion, lugarRepartidor, _cargo}.spacing(Metrics::kGapRow).emerge();
        _entrega->hide();
        Column{_tipo, _receptor, _telefono, _entrega, _mensaje}.spacing(Metrics::kGapRow).attachTo(this);
        // The buttons close the body, held in sight under it by the dialog.
        _botones = Row{st, cancelar, _abrir}.spacing(Metrics::kGapInline).emerge();
    }
    ~DialogoPedido() override { deleteUnclaimedActions(_botones); }

    // Where the dialog leads once the order was opened: the new account, or nothing known.
    std::function<void(std::optional<qint64>)> alAbrir;
    // "Cancelar" and "Abrir pedido", for AppModalOptions::botonesDelCuerpo.
    QWidget *botones() const { return _botones; }

    // The request body of what is typed now, or the message that stops it.
    std::variant<Json, QString> cuerpo() const
    {
        const bool domicilio = _tipoActual == u"domicilio"_s;
        const QString direccion = _direccion->text().trimmed();
        if (domicilio && direccion.isEmpty())
            return kFaltaDireccion;
        Json body = Json::object();
        body["id_negocio"] = _idNegocio;
        body["tipo_pedido"] = json::toStd(_tipoActual);
        if (const QString receptor = _receptor->text().trimmed(); !receptor.isEmpty())
            body["nombre_receptor"] = json::toStd(receptor);
        if (const QString telefono = _telefono->text().trimmed(); !telefono.isEmpty())
            body["telefono_contacto"] = json::toStd(telefono);
        if (domicilio) {
            body["direccion_entrega"] = json::toStd(direccion);
            if (_repartidor && _repartidor->value().isValid())
                body["id_empleado_repartidor"] = _repartidor->value().toLongLong();
            body["cargo_envio"] = moneda::parseDineroOCero(_cargo->text()).aJson();
        }
        return body;
    }

private:
    void setTipo(const QString &tipo)
    {
        _tipoActual = tipo;
        _tipo->setValue(tipo);
        // What was typed in the delivery fields stays for a switch back; the dialog fits itself
        // to them.
        _entrega->setVisible(tipo == u"domicilio"_s);
    }

    static QCoro::Task<> enviar(QPointer<DialogoPedido> self)
    {
        if (!self)
            co_return;
        auto datos = self->cuerpo();
        if (const QString *mensaje = std::get_if<QString>(&datos)) {
            self->_mensaje->mostrar(*mensaje);
            co_return;
        }
        self->_mensaje->mostrar(QString());
        self->_abrir->setLabel(u"Abriendo..."_s);
        Json body = std::get<Json>(std::move(datos));
        const Resultado<Json> r = co_await SalonService::abrirCuenta(std::move(body));
        // Closed meanwhile: nothing else happens.
        if (!self || !AppModal::of(self) || AppModal::of(self)->isClosing())
            co_return;
        if (r) {
            const Json *cuenta = json::find(r.valor(), "cuenta");
            const auto id = cuenta ? json::intId(*cuenta, "id_cuenta_mesa") : std::nullopt;
            auto alAbrir = self->alAbrir;
            AppModal::of(self)->close(true);
            if (alAbrir)
                alAbrir(id);
            co_return;
        }
        self->_abrir->setLabel(u"Abrir pedido"_s);
        self->_mensaje->mostrar(r.mensajeO(u"No se pudo abrir el pedido"_s));
    }

    qint64 _idNegocio;
    QString _tipoActual = u"llevar"_s;
    AppSegmented *_tipo;
    AppTextField *_receptor;
    AppTextField *_telefono;
    AppTextField *_direccion;
    QPointer<AppDropdownField> _repartidor;
    AppTextField *_cargo;
    QWidget *_entrega;
    LineaMensaje *_mensaje;
    AppButton *_abrir;
    QPointer<QWidget> _botones;
};

} // namespace

QCoro::Task<> SalonScreen::abrirPedidoSinMesa()
{
    QPointer<SalonScreen> self(this);
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    const Resultado<Json> empleados = co_await EmpleadoService::fetchActivos(*negocio, u"NOMBRE"_s);
    if (!sigueEnPantalla(self))
        co_return;
    auto *dialogo = new DialogoPedido(*negocio, empleados);
    dialogo->alAbrir = [self](std::optional<qint64> id) {
        if (!self)
            return;
        if (id)
            self->irACuenta(*id);
        else
            self->actualizarTodo();
    };
    AppModalOptions o;
    o.width = 440;
    o.subtitle = u"Para llevar o domicilio"_s;
    o.botonesDelCuerpo = dialogo->botones();
    co_await AppModal::show(dialogo, this, u"Nuevo pedido sin mesa"_s, std::move(o));
}
