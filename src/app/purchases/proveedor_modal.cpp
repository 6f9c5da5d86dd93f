#include "proveedor_modal.h"

#include "core/app_state.h"
#include "kit/app_button.h"
#include "commerce/selector_tipo_persona.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/dialogo_formulario.h"
#include "kit/divider.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/ubicacion_fields.h"
#include "purchases/proveedor_service.h"
#include "core/auth_provider.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kGuardarProveedor = boldGlyph(0xE182);  // check

const QString kTextoObligado = u"El proveedor entrega su propia factura electrónica."_s;
const QString kTextoNoObligado =
    u"Persona natural o régimen simplificado sin sistema de facturación: el negocio emitirá un documento "
    "soporte por cada compra a este proveedor."_s;

QString textoProveedor(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

std::optional<QString> lugarDe(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    if (!v || !v->is_string() || v->get<std::string>().empty())
        return std::nullopt;
    return json::text(*v);
}

Json textoONuloProveedor(const std::optional<QString> &t)
{
    return t ? Json(json::toStd(*t)) : Json(nullptr);
}

// The e-invoicing block: ordinary surface colours while the supplier invoices, tinted with the
// warning tone while the business will have to issue the support documents.
class BloqueFacturacion : public QWidget {
public:
    explicit BloqueFacturacion(bool obligado)
        : _obligado(obligado)
    {
    }

    void setObligado(bool obligado)
    {
        _obligado = obligado;
        update();
    }
    bool obligado() const { return _obligado; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        if (_obligado) {
            p.setPen(QPen(c.border, Metrics::kHairline));
            p.setBrush(c.surface2);
        } else {
            p.setPen(QPen(withAlpha(c.warning, 0.45), Metrics::kHairline));
            p.setBrush(withAlpha(c.warning, 0.10));
        }
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl,
                          Metrics::kRadiusControl);
    }

private:
    bool _obligado;
};

} // namespace

ProveedorFormulario ProveedorFormulario::desde(const std::optional<Json> &proveedor, const QString &tipoPersonaInicial,
                                               bool obligadoFacturarInicial)
{
    ProveedorFormulario f;
    f.tipoPersona = tipoPersonaInicial;
    f.obligadoFacturar = obligadoFacturarInicial;
    if (!proveedor || !proveedor->is_object())
        return f;
    const Json &p = *proveedor;
    f.proveedor = p;
    f.nit = textoProveedor(p, "nit");
    f.nombre = textoProveedor(p, "nombre_empresa");
    f.direccion = textoProveedor(p, "direccion_empresa");
    f.vendedorNombre = textoProveedor(p, "vendedor_nombre");
    f.vendedorTelefono = textoProveedor(p, "vendedor_telefono");
    f.vendedorEmail = textoProveedor(p, "vendedor_email");
    if (const Json *tipo = json::find(p, "tipo_persona"); tipo && tipo->is_string())
        f.tipoPersona = json::text(*tipo);
    f.departamento = lugarDe(p, "departamento_empresa");
    f.ciudad = lugarDe(p, "ciudad_empresa");
    f.obligadoFacturar = json::flag(p, "obligado_facturar", obligadoFacturarInicial);
    return f;
}

bool ProveedorFormulario::completo() const
{
    return !nit.trimmed().isEmpty() && !nombre.trimmed().isEmpty();
}

Json ProveedorFormulario::cuerpo(const Json &idNegocio) const
{
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["nit"] = json::toStd(nit.trimmed());
    b["nombre_empresa"] = json::toStd(nombre.trimmed().toUpper());
    b["departamento_empresa"] = textoONuloProveedor(departamento);
    b["ciudad_empresa"] = textoONuloProveedor(ciudad);
    b["direccion_empresa"] = json::toStd(direccion.trimmed());
    b["vendedor_nombre"] = json::toStd(vendedorNombre.trimmed());
    b["vendedor_telefono"] = json::toStd(vendedorTelefono.trimmed());
    b["vendedor_email"] = json::toStd(vendedorEmail.trimmed().toLower());
    b["tipo_persona"] = json::toStd(tipoPersona);
    b["obligado_facturar"] = obligadoFacturar;
    if (proveedor) {
        const Json *id = json::find(*proveedor, "id_proveedor");
        b["id_proveedor"] = id ? *id : Json(nullptr);
    }
    return b;
}

namespace {

// What one open dialog holds: its working values and the fields that type into them.
struct DialogoProveedor {
    ProveedorFormulario f;
    QPointer<AppState> state;
    QPointer<QWidget> contexto;
    ProveedorModal::OnSaved onSaved;
    QPointer<QWidget> body;
    QPointer<AppTextField> nit, nombre, direccion, vendedorNombre, vendedorTelefono, vendedorEmail;
    QPointer<MunicipioDropdown> municipio;
};

void leerTextosProveedor(DialogoProveedor &d)
{
    const std::pair<QPointer<AppTextField> *, QString *> campos[] = {
        {&d.nit, &d.f.nit},
        {&d.nombre, &d.f.nombre},
        {&d.direccion, &d.f.direccion},
        {&d.vendedorNombre, &d.f.vendedorNombre},
        {&d.vendedorTelefono, &d.f.vendedorTelefono},
        {&d.vendedorEmail, &d.f.vendedorEmail},
    };
    for (const auto &[campo, destino] : campos)
        if (*campo)
            *destino = (*campo)->text();
}

QWidget *bloqueFacturacion(const std::shared_ptr<DialogoProveedor> &d)
{
    const std::weak_ptr<DialogoProveedor> debil = d;
    auto *bloque = new BloqueFacturacion(d->f.obligadoFacturar);
    bloque->setObjectName(u"bloqueFacturacion"_s);
    auto *titulo = new OrvaneLabel(u"OBLIGADO A FACTURAR ELECTRÓNICAMENTE"_s, AppType::label());
    auto *explicacion =
        new OrvaneLabel(d->f.obligadoFacturar ? kTextoObligado : kTextoNoObligado, AppType::caption());
    explicacion->setObjectName(u"explicacionFacturacion"_s);
    explicacion->setWordWrap(true);
    QPointer<BloqueFacturacion> guardiaBloque(bloque);
    QPointer<OrvaneLabel> guardiaTexto(explicacion);
    auto *interruptor = new AppSwitch(d->f.obligadoFacturar, [debil, guardiaBloque, guardiaTexto](bool on) {
        if (const auto dd = debil.lock())
            dd->f.obligadoFacturar = on;
        if (guardiaBloque)
            guardiaBloque->setObligado(on);
        if (guardiaTexto)
            guardiaTexto->setText(on ? kTextoObligado : kTextoNoObligado);
    });
    interruptor->setObjectName(u"obligadoFacturar"_s);
    interruptor->setAccessibleName(u"Obligado a facturar electrónicamente"_s);
    Row{grow(Column{titulo, explicacion}.spacing(Metrics::kGapHair)), align(interruptor, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRow)
        .margins(Metrics::kTilePadding)
        .attachTo(bloque);
    return bloque;
}

QWidget *formularioProveedor(const std::shared_ptr<DialogoProveedor> &d)
{
    const ProveedorFormulario &f = d->f;
    const std::weak_ptr<DialogoProveedor> debil = d;

    auto *tipo = selectorTipoPersona(f.tipoPersona, [debil](const QString &v) {
        if (const auto dd = debil.lock())
            dd->f.tipoPersona = v;
    });

    d->nit = campoDeFormulario(u"NIT / IDENTIFICACIÓN FISCAL"_s, u"NIT con dígito de verificación"_s, f.nit, "nit");
    // The NIT of an existing supplier never changes here.
    if (f.editando())
        d->nit->setEnabled(false);
    d->nombre = campoDeFormulario(u"RAZÓN SOCIAL / NOMBRE COMERCIAL"_s, u"Nombre del proveedor"_s, f.nombre,
                                  "nombreEmpresa");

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
        const auto dd = debil.lock();
        if (!dd)
            return;
        dd->f.ciudad = nombre;
        if (dd->municipio)
            dd->municipio->setMunicipio(nombre);
    });
    d->municipio->setObjectName(u"municipio"_s);

    d->direccion = campoDeFormulario(u"DIRECCIÓN PRINCIPAL"_s, u"Calle, Bodega, número..."_s, f.direccion,
                                     "direccionEmpresa");
    auto *asesor = new OrvaneLabel(u"INFORMACIÓN DEL ASESOR COMERCIAL"_s, AppType::label());
    d->vendedorNombre = campoDeFormulario(u"NOMBRE DEL CONTACTO"_s, u"Nombre del asesor"_s, f.vendedorNombre,
                                          "vendedorNombre");
    d->vendedorTelefono = campoDeFormulario(u"TELÉFONO ASESOR"_s, u"300..."_s, f.vendedorTelefono,
                                            "vendedorTelefono", AppKeyboard::phone);
    d->vendedorEmail = campoDeFormulario(u"EMAIL PEDIDOS"_s, u"pedidos@proveedor.com"_s, f.vendedorEmail,
                                         "vendedorEmail", AppKeyboard::email);

    return Column{
        tipo,
        d->nit.data(),
        d->nombre.data(),
        Row{grow(departamento), grow(d->municipio.data())},
        d->direccion.data(),
        bloqueFacturacion(d),
        new Divider,
        asesor,
        d->vendedorNombre.data(),
        Row{grow(d->vendedorTelefono.data()), grow(d->vendedorEmail.data())},
    }
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}

QCoro::Task<> guardarProveedor(std::shared_ptr<DialogoProveedor> d)
{
    QPointer<QWidget> body = d->body;
    if (!body || !d->state)
        co_return;
    leerTextosProveedor(*d);
    if (!d->f.completo()) {
        OrvaneToast::warning(body, u"NIT y razón social son obligatorios"_s);
        co_return;
    }
    const auto &sesion = d->state->read<AuthNotifier>().sesion();
    const Json *idNegocio = sesion ? json::find(sesion->datos, "id_negocio") : nullptr;
    const Json cuerpo = d->f.cuerpo(idNegocio ? *idNegocio : Json(nullptr));
    // Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(body).sinAvisoDeExito().conFalloEn([body](const QString &mensaje) {
        if (body)
            OrvaneToast::error(body, mensaje.isEmpty() ? u"No se pudo guardar el proveedor"_s : mensaje);
    });
    const std::optional<qint64> idProveedor =
        d->f.proveedor ? json::intId(*d->f.proveedor, "id_proveedor") : std::nullopt;
    if (d->f.editando() && !idProveedor) {
        OrvaneToast::error(body, u"No se pudo guardar el proveedor"_s);
        co_return;
    }
    QCoro::Task<Resultado<Json>> envio = idProveedor ? ProveedorService::updateProveedor(*idProveedor, cuerpo)
                                                     : ProveedorService::createProveedor(cuerpo);
    // The caller that opened the dialog decides whether anything follows the answer.
    QWidget *contexto = d->contexto ? d->contexto.data() : body.data();
    const auto r = co_await solicitud::enviar(contexto, std::move(envio), std::move(opciones));
    if (r && r->ok() && d->onSaved)
        d->onSaved(cuerpo);
}

} // namespace

void ProveedorModal::show(QWidget *context, OnSaved onSaved, AppState &state, OpcionesProveedorModal opciones)
{
    auto d = std::make_shared<DialogoProveedor>();
    d->state = &state;
    d->contexto = context;
    d->onSaved = std::move(onSaved);
    d->f = ProveedorFormulario::desde(opciones.proveedor, opciones.tipoPersonaInicial, opciones.obligadoFacturarInicial);

    auto *body = new QWidget;
    body->setObjectName(u"proveedorModal"_s);
    d->body = body;
    Column{formularioProveedor(d)}.attachTo(body);

    const bool editando = d->f.editando();
    mostrarDialogoFormulario(
        body, context,
        {.titulo = editando ? u"Editar proveedor"_s : u"Nuevo proveedor"_s,
         .subtitulo = editando ? textoProveedor(*d->f.proveedor, "nombre_empresa")
                               : u"Registrar proveedor en el catálogo"_s,
         .ancho = 560,
         .textoGuardar = editando ? u"Guardar cambios"_s : u"Registrar"_s,
         .iconoGuardar = kGuardarProveedor,
         .guardar = [d] { return guardarProveedor(d); },
         .nombre = u"Proveedor"_s});
}
