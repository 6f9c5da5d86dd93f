#include "cliente_modal.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/cliente_service.h"
#include "kit/app_button.h"
#include "commerce/selector_tipo_persona.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/dialogo_formulario.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/ubicacion_fields.h"

#include <QtCore/QPointer>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kGuardarCliente = boldGlyph(0xE182);  // check

// A key's text; empty when missing or null.
QString textoDelCliente(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

std::optional<QString> nombreDe(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    if (!v || !v->is_string())
        return std::nullopt;
    return json::text(*v);
}

Json textoONulo(const std::optional<QString> &t)
{
    return t ? Json(json::toStd(*t)) : Json(nullptr);
}

} // namespace

ClienteFormulario ClienteFormulario::desde(const std::optional<Json> &cliente)
{
    ClienteFormulario f;
    f.cupo = u"0"_s;
    if (cliente && cliente->is_object()) {
        const Json &c = *cliente;
        f.cliente = c;
        f.identificacion = textoDelCliente(c, "identificacion");
        f.nombre = textoDelCliente(c, "nombre");
        f.email = textoDelCliente(c, "email");
        f.telefono = textoDelCliente(c, "telefono");
        f.direccion = textoDelCliente(c, "direccion");
        if (const Json *v = json::find(c, "cupo_credito"); v && !v->is_null())
            f.cupo = moneda::formatoMiles(std::trunc(json::num(c, "cupo_credito", 0)));
        if (const auto tipo = nombreDe(c, "tipo_persona"))
            f.tipoPersona = *tipo;
        f.departamento = nombreDe(c, "departamento");
        f.ciudad = nombreDe(c, "ciudad");
        f.retieneIva = json::flag(c, "retiene_iva");
        f.retieneIca = json::flag(c, "retiene_ica");
    }
    f._cupoMostrado = f.cupo;
    return f;
}

QStringList ClienteFormulario::faltantes() const
{
    QStringList l;
    const std::pair<const QString *, QString> requeridos[] = {
        {&nombre, u"nombre o razón social"_s},
        {&identificacion, u"número de documento"_s},
        {&telefono, u"teléfono"_s},
        {&email, u"correo electrónico"_s},
    };
    for (const auto &[texto, etiqueta] : requeridos)
        if (texto->trimmed().isEmpty())
            l << etiqueta;
    return l;
}

QString ClienteFormulario::avisoFaltantes(const QStringList &faltantes)
{
    return u"Faltan datos obligatorios: "_s + faltantes.join(u", "_s) + u". La facturación electrónica los exige."_s;
}

Json ClienteFormulario::cuerpo(const Json &idNegocio) const
{
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["identificacion"] = json::toStd(identificacion.trimmed());
    b["nombre"] = json::toStd(nombre.trimmed().toUpper());
    b["tipo_persona"] = json::toStd(tipoPersona);
    b["email"] = json::toStd(email.trimmed().toLower());
    b["telefono"] = json::toStd(telefono.trimmed());
    b["departamento"] = textoONulo(departamento);
    b["ciudad"] = textoONulo(ciudad);
    b["direccion"] = json::toStd(direccion.trimmed());
    const Json *guardado = cliente ? json::find(*cliente, "cupo_credito") : nullptr;
    if (guardado && guardado->is_number() && cupo == _cupoMostrado)
        b["cupo_credito"] = *guardado;
    else
        b["cupo_credito"] = moneda::parseDineroOCero(cupo).aJson();
    b["retiene_iva"] = retieneIva;
    b["retiene_ica"] = retieneIca;
    if (cliente) {
        const Json *id = json::find(*cliente, "id_cliente");
        b["id_cliente"] = id ? *id : Json(nullptr);
    }
    return b;
}

namespace {

// What one open dialog holds: its working values and the fields that type into them.
struct DialogoCliente {
    ClienteFormulario f;
    QPointer<AppState> state;
    QPointer<QWidget> contexto;
    ClienteModal::OnSaved onSaved;
    QPointer<QWidget> body;
    QPointer<AppTextField> identificacion, nombre, email, telefono, direccion, cupo;
    QPointer<MunicipioDropdown> municipio;
};

void leerTextos(DialogoCliente &d)
{
    const std::pair<QPointer<AppTextField> *, QString *> campos[] = {
        {&d.identificacion, &d.f.identificacion}, {&d.nombre, &d.f.nombre},       {&d.email, &d.f.email},
        {&d.telefono, &d.f.telefono},             {&d.direccion, &d.f.direccion}, {&d.cupo, &d.f.cupo},
    };
    for (const auto &[campo, destino] : campos)
        if (*campo)
            *destino = (*campo)->text();
}

// A title over a smaller description, the switch at the right.
QWidget *filaSwitch(const QString &titulo, const QString &descripcion, bool valor, std::function<void(bool)> alCambiar,
                    const char *nombre)
{
    auto *interruptor = new AppSwitch(valor, std::move(alCambiar));
    interruptor->setObjectName(QString::fromLatin1(nombre));
    interruptor->setAccessibleName(titulo);
    auto *t = new OrvaneLabel(titulo, AppType::title());
    auto *desc = new OrvaneLabel(descripcion, AppType::caption());
    desc->setWordWrap(true);
    return Row{grow(Column{t, desc}.spacing(Metrics::kGapHair)), align(interruptor, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRow)
        .emerge();
}

QWidget *construirFormulario(const std::shared_ptr<DialogoCliente> &d)
{
    const ClienteFormulario &f = d->f;
    const std::weak_ptr<DialogoCliente> debil = d;

    auto *tipo = selectorTipoPersona(f.tipoPersona, [debil](const QString &v) {
        if (const auto dd = debil.lock())
            dd->f.tipoPersona = v;
    });

    d->identificacion = campoDeFormulario(u"IDENTIFICACIÓN (CC / NIT) *"_s,
                                          u"Número de documento, sin puntos ni guiones"_s, f.identificacion,
                                          "identificacion");
    // An edited customer keeps its identification.
    if (f.editando())
        d->identificacion->setEnabled(false);
    d->nombre = campoDeFormulario(u"NOMBRE / RAZÓN SOCIAL *"_s, u"Nombre completo o empresa"_s, f.nombre, "nombre");

    auto *departamento = new DepartamentoDropdown(f.departamento, [debil](const QString &nombre) {
        const auto dd = debil.lock();
        if (!dd)
            return;
        // A new department clears the municipality.
        dd->f.departamento = nombre;
        dd->f.ciudad.reset();
        if (dd->municipio) {
            dd->municipio->setDepartamento(nombre);
            dd->municipio->setMunicipio(std::nullopt);
        }
    });
    departamento->setObjectName(u"departamento"_s);
    d->municipio = new MunicipioDropdown(f.departamento, f.ciudad, [debil](const QString &nombre) {
        if (const auto dd = debil.lock())
            dd->f.ciudad = nombre;
    });
    d->municipio->setObjectName(u"municipio"_s);

    d->direccion = campoDeFormulario(u"DIRECCIÓN"_s, u"Calle, número..."_s, f.direccion, "direccion");
    d->cupo = campoDeFormulario(u"CUPO DE CRÉDITO"_s, u"0"_s, f.cupo, "cupoCredito", AppKeyboard::number,
                                {std::make_shared<moneda::MonedaInputFormatter>()});
    d->telefono = campoDeFormulario(u"TELÉFONO *"_s, u"300..."_s, f.telefono, "telefono", AppKeyboard::phone);
    d->email = campoDeFormulario(u"EMAIL *"_s, u"cliente@empresa.com"_s, f.email, "email", AppKeyboard::email);

    auto *titulo = new OrvaneLabel(u"DATOS FISCALES"_s, AppType::label());
    auto *nota = new OrvaneLabel(u"En Colombia, quien COMPRA es quien retiene: si este cliente retiene, cada venta "
                                 "que le hagas sale con ese valor ya descontado del total a cobrar."_s,
                                 AppType::caption());
    nota->setWordWrap(true);
    QWidget *reteIva = filaSwitch(u"Retiene ReteIVA"_s, u"Descuenta el 15% del IVA de cada compra que te hace"_s,
                                  f.retieneIva, [debil](bool on) {
                                      if (const auto dd = debil.lock())
                                          dd->f.retieneIva = on;
                                  }, "retieneIva");
    QWidget *reteIca = filaSwitch(u"Retiene ReteICA"_s,
                                  u"Descuenta el impuesto municipal de Industria y Comercio, según la tarifa "
                                  "configurada para su municipio y actividad"_s,
                                  f.retieneIca, [debil](bool on) {
                                      if (const auto dd = debil.lock())
                                          dd->f.retieneIca = on;
                                  }, "retieneIca");

    return Column{
        tipo,
        d->identificacion.data(),
        d->nombre.data(),
        Row{grow(departamento), grow(d->municipio.data())},
        d->direccion.data(),
        new Divider,
        d->cupo.data(),
        Row{grow(d->telefono.data()), grow(d->email.data())},
        new Divider,
        Column{titulo, nota}.spacing(Metrics::kGapLabel),
        Column{reteIva, reteIca}.spacing(Metrics::kGapIcon),
    }
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}

QCoro::Task<> guardar(std::shared_ptr<DialogoCliente> d)
{
    QPointer<QWidget> body = d->body;
    if (!body || !d->state)
        co_return;
    leerTextos(*d);
    const QStringList faltan = d->f.faltantes();
    if (!faltan.isEmpty()) {
        OrvaneToast::warning(body, ClienteFormulario::avisoFaltantes(faltan));
        co_return;
    }
    const auto &sesion = d->state->read<AuthNotifier>().sesion();
    const Json *idNegocio = sesion ? json::find(sesion->datos, "id_negocio") : nullptr;
    const Json cuerpo = d->f.cuerpo(idNegocio ? *idNegocio : Json(nullptr));
    // Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(body).sinAvisoDeExito().conFalloEn([body](const QString &mensaje) {
        if (body)
            OrvaneToast::error(body, mensaje.isEmpty() ? u"No se pudo guardar el cliente"_s : mensaje);
    });
    QCoro::Task<Resultado<Json>> envio = ClienteService::saveCliente(cuerpo);
    // The screen that opened the dialog decides whether anything follows the answer.
    QWidget *contexto = d->contexto ? d->contexto.data() : body.data();
    const auto r = co_await solicitud::enviar(contexto, std::move(envio), std::move(opciones));
    if (r && r->ok() && d->onSaved)
        d->onSaved(cuerpo);
}

} // namespace

void ClienteModal::show(QWidget *context, OnSaved onSaved, AppState &state, std::optional<Json> cliente)
{
    auto d = std::make_shared<DialogoCliente>();
    d->state = &state;
    d->contexto = context;
    d->onSaved = std::move(onSaved);
    d->f = ClienteFormulario::desde(cliente);

    auto *body = new QWidget;
    body->setObjectName(u"clienteModal"_s);
    d->body = body;
    Column{construirFormulario(d)}.attachTo(body);

    const bool editando = d->f.editando();
    mostrarDialogoFormulario(
        body, context,
        {.titulo = editando ? u"Editar cliente"_s : u"Nuevo cliente"_s,
         .subtitulo = editando ? textoDelCliente(*d->f.cliente, "nombre") : u"Registrar cliente en el catálogo"_s,
         .ancho = 520,
         .textoGuardar = editando ? u"Guardar"_s : u"Registrar"_s,
         .iconoGuardar = kGuardarCliente,
         .guardar = [d] { return guardar(d); },
         .nombre = u"Cliente"_s});
}
