/*
 * Creates or edits a supplier in a dialog. ProveedorFormulario turns the supplier's JSON into
 * editable values and those values back into a request body, while DialogoProveedor gives the
 * shared DialogoTercero its warning, body and request. The controls are tied to the members of
 * that one form object, so what is typed is what gets sent. Whether a supplier record was given
 * decides between an update and a creation.
 */
#include "proveedor_modal.h"

#include "commerce/dialogo_tercero.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "purchases/proveedor_service.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// Both texts are used twice, for the first drawing of the block and each time its switch moves.
const QString kTextoObligado = u"El proveedor entrega su propia factura electrónica."_s;
const QString kTextoNoObligado =
    u"Persona natural o régimen simplificado sin sistema de facturación: el negocio emitirá un documento "
    "soporte por cada compra a este proveedor."_s;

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
        // Without update() the block would keep its old tint until something else made it repaint.
        _obligado = obligado;
        update();
    }
    bool obligado() const { return _obligado; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colours are looked up at every paint, so none is kept from an earlier theme.
        const OrvaneColors &c = OrvaneColorsX::c(this);
        if (_obligado) {
            p.setPen(QPen(c.border, Metrics::kHairline));
            p.setBrush(c.surface2);
        } else {
            p.setPen(QPen(withAlpha(c.warning, 0.45), Metrics::kHairline));
            p.setBrush(withAlpha(c.warning, 0.10));
        }
        // The half-pixel inset keeps the outline inside the widget, as a pen is centred on its
        // path. A block 100 wide is outlined from 0.5 to 99.5; at 0 and 100 half of the line would
        // be clipped.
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
    // The initial values go in first and the record then overrides them. A record that is absent
    // or not a JSON object returns here with `proveedor` unset, so the form counts as a new
    // supplier.
    ProveedorFormulario f;
    f.tipoPersona = tipoPersonaInicial;
    f.obligadoFacturar = obligadoFacturarInicial;
    if (!proveedor || !proveedor->is_object())
        return f;
    const Json &p = *proveedor;
    f.proveedor = p;
    f.nit = json::str(p, "nit");
    f.nombre = json::str(p, "nombre_empresa");
    f.direccion = json::str(p, "direccion_empresa");
    f.vendedorNombre = json::str(p, "vendedor_nombre");
    f.vendedorTelefono = json::str(p, "vendedor_telefono");
    f.vendedorEmail = json::str(p, "vendedor_email");
    // Replaced only by a real string: a missing or null person type keeps the initial one.
    if (const Json *tipo = json::find(p, "tipo_persona"); tipo && tipo->is_string())
        f.tipoPersona = json::text(*tipo);
    f.departamento = tercero::lugarDe(p, "departamento_empresa", false);
    f.ciudad = tercero::lugarDe(p, "ciudad_empresa", false);
    f.obligadoFacturar = json::flag(p, "obligado_facturar", obligadoFacturarInicial);
    return f;
}

bool ProveedorFormulario::completo() const
{
    // Blanks alone count as empty, so a name of three spaces is not complete. No other field is
    // required.
    return !nit.trimmed().isEmpty() && !nombre.trimmed().isEmpty();
}

Json ProveedorFormulario::cuerpo(const Json &idNegocio) const
{
    // Normalises on the way out and leaves the form as typed: " Aceros del Sur " is sent as
    // "ACEROS DEL SUR", and the adviser's e-mail goes in lower case. The NIT is only trimmed.
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["nit"] = json::toStd(nit.trimmed());
    b["nombre_empresa"] = json::toStd(nombre.trimmed().toUpper());
    b["departamento_empresa"] = tercero::lugarEnCuerpo(departamento);
    b["ciudad_empresa"] = tercero::lugarEnCuerpo(ciudad);
    b["direccion_empresa"] = json::toStd(direccion.trimmed());
    b["vendedor_nombre"] = json::toStd(vendedorNombre.trimmed());
    b["vendedor_telefono"] = json::toStd(vendedorTelefono.trimmed());
    b["vendedor_email"] = json::toStd(vendedorEmail.trimmed().toLower());
    b["tipo_persona"] = json::toStd(tipoPersona);
    b["obligado_facturar"] = obligadoFacturar;
    // Only an edit carries the id, copied as it came in the record. A record without one yields
    // null here, and peticion() then makes no request.
    if (proveedor) {
        const Json *id = json::find(*proveedor, "id_proveedor");
        b["id_proveedor"] = id ? *id : Json(nullptr);
    }
    return b;
}

namespace {

class DialogoProveedor : public DialogoTercero {
public:
    explicit DialogoProveedor(const OpcionesProveedorModal &o)
        : f(ProveedorFormulario::desde(o.proveedor, o.tipoPersonaInicial, o.obligadoFacturarInicial))
    {
    }

    static QWidget *formulario(const std::shared_ptr<DialogoProveedor> &d);

    ProveedorFormulario f;

protected:
    // Empty once completo() holds; otherwise it names the two required fields.
    QString aviso() const override { return f.completo() ? QString() : u"NIT y razón social son obligatorios"_s; }
    Json cuerpo(const Json &idNegocio) const override { return f.cuerpo(idNegocio); }
    std::optional<QCoro::Task<Resultado<Json>>> peticion(const Json &cuerpo) const override
    {
        // The id is read from the original record, not from the body. An edit without a usable id
        // gives no request at all: falling through to the last line would create a second supplier
        // instead of changing this one.
        const std::optional<qint64> id = f.proveedor ? json::intId(*f.proveedor, "id_proveedor") : std::nullopt;
        if (f.editando() && !id)
            return std::nullopt;
        return id ? ProveedorService::updateProveedor(*id, cuerpo) : ProveedorService::createProveedor(cuerpo);
    }
    QString textoFallo() const override { return u"No se pudo guardar el proveedor"_s; }
};

QWidget *bloqueFacturacion(const std::shared_ptr<DialogoProveedor> &d)
{
    // The switch's handler holds the dialog weakly, so the widget does not keep it alive, and the
    // QPointers turn null if the block or its text is destroyed first. Each of the three is
    // therefore tested on its own.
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
    // One change has to reach three places: the form value that is sent, the tint of the block and
    // the explanation. Leaving one out would show the user something other than what is saved.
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

QWidget *DialogoProveedor::formulario(const std::shared_ptr<DialogoProveedor> &d)
{
    // The controls below receive addresses of members of this form, so it must stay where it is
    // for as long as they are in use. It lives inside the shared dialog object for that reason.
    ProveedorFormulario &f = d->f;
    // When editing, the field is disabled but its value still goes into the body.
    AppTextField *nit = d->campo(&f.nit, u"NIT / IDENTIFICACIÓN FISCAL"_s, u"NIT con dígito de verificación"_s, "nit");
    // The NIT of an existing supplier never changes here.
    if (f.editando())
        nit->setEnabled(false);
    AppTextField *nombre =
        d->campo(&f.nombre, u"RAZÓN SOCIAL / NOMBRE COMERCIAL"_s, u"Nombre del proveedor"_s, "nombreEmpresa");
    AppTextField *direccion =
        d->campo(&f.direccion, u"DIRECCIÓN PRINCIPAL"_s, u"Calle, Bodega, número..."_s, "direccionEmpresa");
    auto *asesor = new OrvaneLabel(u"INFORMACIÓN DEL ASESOR COMERCIAL"_s, AppType::label());
    AppTextField *vendedorNombre =
        d->campo(&f.vendedorNombre, u"NOMBRE DEL CONTACTO"_s, u"Nombre del asesor"_s, "vendedorNombre");
    AppTextField *vendedorTelefono = d->campo(&f.vendedorTelefono, u"TELÉFONO ASESOR"_s, u"300..."_s,
                                              "vendedorTelefono", AppKeyboard::phone);
    AppTextField *vendedorEmail = d->campo(&f.vendedorEmail, u"EMAIL PEDIDOS"_s, u"pedidos@proveedor.com"_s,
                                           "vendedorEmail", AppKeyboard::email);

    // The order here is the order on screen, top to bottom. The person type and the location come
    // from DialogoTercero's helpers and are bound to the form by address like the text fields.
    return Column{
        tipoPersona(d, &f.tipoPersona),
        nit,
        nombre,
        ubicacion(d, &f.departamento, &f.ciudad),
        direccion,
        bloqueFacturacion(d),
        new Divider,
        asesor,
        vendedorNombre,
        Row{grow(vendedorTelefono), grow(vendedorEmail)},
    }
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}

} // namespace

void ProveedorModal::show(QWidget *context, OnSaved onSaved, AppState &state, OpcionesProveedorModal opciones)
{
    // The dialog object comes first, since both the form widgets and `registro` refer to what it
    // holds.
    auto d = std::make_shared<DialogoProveedor>(opciones);
    // Taken from the form and not from the options, because desde() keeps only a record that is a
    // JSON object. With any other value there is no edited name, in line with a creation.
    const std::optional<Json> &registro = d->f.proveedor;
    DialogoTercero::mostrar(d, context, std::move(onSaved), state, DialogoProveedor::formulario(d),
                            {.sujeto = u"proveedor"_s,
                             .ancho = 560,
                             .textoGuardarEdicion = u"Guardar cambios"_s,
                             .nombreEditado = registro ? std::optional(json::str(*registro, "nombre_empresa")) : std::nullopt});
}
