/*
 * Turns a stored customer record into editable text and back into the body of a save, and lays out
 * the dialog that edits it. ClienteModal::show puts a ClienteFormulario inside a shared
 * DialogoCliente; the fields and switches write straight into that form, and the overrides of
 * DialogoTercero read it for the missing-data warning, the request and its body. The form must
 * therefore be filled before the widgets are built, because they are given the addresses and
 * starting values of its members.
 */
#include "cliente_modal.h"

#include "commerce/cliente_service.h"
#include "commerce/dialogo_tercero.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

// Copies the record field by field over the defaults of a new customer. The record itself is kept
// too, because cuerpo later needs its id and its exact credit limit.
ClienteFormulario ClienteFormulario::desde(const std::optional<Json> &cliente)
{
    ClienteFormulario f;
    f.cupo = u"0"_s;
    // Anything that is not a JSON object leaves `cliente` unset, so editando() is false and the
    // save carries no `id_cliente`.
    if (cliente && cliente->is_object()) {
        const Json &c = *cliente;
        f.cliente = c;
        f.identificacion = json::str(c, "identificacion");
        f.nombre = json::str(c, "nombre");
        f.email = json::str(c, "email");
        f.telefono = json::str(c, "telefono");
        f.direccion = json::str(c, "direccion");
        // A missing or null limit keeps the "0" set above, the same text a new customer starts
        // with.
        if (const Json *v = json::find(c, "cupo_credito"); v && !v->is_null())
            f.cupo = moneda::formatoMilesEnteros(Dinero::de(c, "cupo_credito"));
        // The default "juridica" gives way only when the record yields a person type.
        if (const auto tipo = tercero::lugarDe(c, "tipo_persona", true))
            f.tipoPersona = *tipo;
        f.departamento = tercero::lugarDe(c, "departamento", true);
        f.ciudad = tercero::lugarDe(c, "ciudad", true);
        f.retieneIva = json::flag(c, "retiene_iva");
        f.retieneIca = json::flag(c, "retiene_ica");
    }
    // Taken last, once `cupo` has its final opening text. Cuerpo compares against it to tell an
    // untouched limit from an edited one.
    f._cupoMostrado = f.cupo;
    return f;
}

QStringList ClienteFormulario::faltantes() const
{
    QStringList l;
    // The table points at the members instead of copying them, and its order is the order of the
    // warning. A new required field needs only a row here.
    const std::pair<const QString *, QString> requeridos[] = {
        {&nombre, u"nombre o razón social"_s},
        {&identificacion, u"número de documento"_s},
        {&telefono, u"teléfono"_s},
        {&email, u"correo electrónico"_s},
    };
    // Blanks count as missing: a name of two spaces and an empty e-mail give "nombre o razón
    // social" and "correo electrónico".
    for (const auto &[texto, etiqueta] : requeridos)
        if (texto->trimmed().isEmpty())
            l << etiqueta;
    return l;
}

QString ClienteFormulario::avisoFaltantes(const QStringList &faltantes)
{
    return u"Faltan datos obligatorios: "_s + faltantes.join(u", "_s) + u". La facturación electrónica los exige."_s;
}

// Reads the members as they are and does not check required fields; that is left to faltantes.
Json ClienteFormulario::cuerpo(const Json &idNegocio) const
{
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["identificacion"] = json::toStd(identificacion.trimmed());
    b["nombre"] = json::toStd(nombre.trimmed().toUpper());
    b["tipo_persona"] = json::toStd(tipoPersona);
    b["email"] = json::toStd(email.trimmed().toLower());
    b["telefono"] = json::toStd(telefono.trimmed());
    b["departamento"] = tercero::lugarEnCuerpo(departamento);
    b["ciudad"] = tercero::lugarEnCuerpo(ciudad);
    b["direccion"] = json::toStd(direccion.trimmed());
    const Json *guardado = cliente ? json::find(*cliente, "cupo_credito") : nullptr;
    // A stored 1500000.25 is shown as "1.500.000"; if the text is still that, the stored number
    // goes out with its cents. Retyping the same text counts as unchanged, since only the text is
    // compared. A new customer, or a stored value that is not a number, goes through parsing
    // instead.
    if (guardado && guardado->is_number() && cupo == _cupoMostrado)
        b["cupo_credito"] = *guardado;
    else
        b["cupo_credito"] = moneda::parseDineroOCero(cupo).aJson();
    b["retiene_iva"] = retieneIva;
    b["retiene_ica"] = retieneIca;
    if (cliente) {
        const Json *id = json::find(*cliente, "id_cliente");
        // An edited record without an id still sends the key, as null, so the body does not look
        // like that of a new customer.
        b["id_cliente"] = id ? *id : Json(nullptr);
    }
    return b;
}

namespace {

// A title over a smaller description, the switch at the right.
QWidget *filaSwitch(const QString &titulo, const QString &descripcion, bool valor, std::function<void(bool)> alCambiar,
                    const char *nombre)
{
    auto *interruptor = new AppSwitch(valor, std::move(alCambiar));
    interruptor->setObjectName(QString::fromLatin1(nombre));
    // The title is a separate label, so the switch needs its own name for assistive technology.
    interruptor->setAccessibleName(titulo);
    auto *t = new OrvaneLabel(titulo, AppType::title());
    auto *desc = new OrvaneLabel(descripcion, AppType::caption());
    desc->setWordWrap(true);
    return Row{grow(Column{t, desc}.spacing(Metrics::kGapHair)), align(interruptor, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRow)
        .emerge();
}

// Owns the form for as long as the dialog object lives and supplies the customer's part of the
// shared dialog: warning, body, request and failure text.
class DialogoCliente : public DialogoTercero {
public:
    explicit DialogoCliente(std::optional<Json> cliente)
        : f(ClienteFormulario::desde(cliente))
    {
    }

    static QWidget *formulario(const std::shared_ptr<DialogoCliente> &d);

    // The inputs hold addresses of these members, so the form must not be moved or replaced once
    // formulario has run.
    ClienteFormulario f;

protected:
    QString aviso() const override
    {
        // An empty string means that nothing is missing.
        const QStringList faltan = f.faltantes();
        return faltan.isEmpty() ? QString() : ClienteFormulario::avisoFaltantes(faltan);
    }
    Json cuerpo(const Json &idNegocio) const override { return f.cuerpo(idNegocio); }
    std::optional<QCoro::Task<Resultado<Json>>> peticion(const Json &cuerpo) const override
    {
        // saveCliente takes the body by value, so the running task has its own copy and does not
        // depend on this reference.
        return ClienteService::saveCliente(cuerpo);
    }
    QString textoFallo() const override { return u"No se pudo guardar el cliente"_s; }
};

QWidget *DialogoCliente::formulario(const std::shared_ptr<DialogoCliente> &d)
{
    ClienteFormulario &f = d->f;
    // The switch callbacks hold only this weak pointer: they do not keep the dialog object alive,
    // and a toggle after it is gone does nothing.
    const std::weak_ptr<DialogoCliente> debil = d;

    // The input and the save body use the same string, so the number is still sent when the field
    // is disabled below.
    AppTextField *identificacion = d->campo(&f.identificacion, u"IDENTIFICACIÓN (CC / NIT) *"_s,
                                            u"Número de documento, sin puntos ni guiones"_s, "identificacion");
    // An edited customer keeps its identification.
    if (f.editando())
        identificacion->setEnabled(false);
    AppTextField *nombre = d->campo(&f.nombre, u"NOMBRE / RAZÓN SOCIAL *"_s, u"Nombre completo o empresa"_s, "nombre");
    AppTextField *direccion = d->campo(&f.direccion, u"DIRECCIÓN"_s, u"Calle, número..."_s, "direccion");
    // The formatter's grouping has to agree with moneda::formatoMilesEnteros, which wrote the
    // opening text; otherwise cuerpo would take a mere regrouping for an edit.
    AppTextField *cupo = d->campo(&f.cupo, u"CUPO DE CRÉDITO"_s, u"0"_s, "cupoCredito", AppKeyboard::number,
                                  {std::make_shared<moneda::MonedaInputFormatter>()});
    AppTextField *telefono = d->campo(&f.telefono, u"TELÉFONO *"_s, u"300..."_s, "telefono", AppKeyboard::phone);
    AppTextField *email = d->campo(&f.email, u"EMAIL *"_s, u"cliente@empresa.com"_s, "email", AppKeyboard::email);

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
        tipoPersona(d, &f.tipoPersona),
        identificacion,
        nombre,
        ubicacion(d, &f.departamento, &f.ciudad),
        direccion,
        new Divider,
        cupo,
        Row{grow(telefono), grow(email)},
        new Divider,
        Column{titulo, nota}.spacing(Metrics::kGapLabel),
        Column{reteIva, reteIca}.spacing(Metrics::kGapIcon),
    }
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}

} // namespace

void ClienteModal::show(QWidget *context, OnSaved onSaved, AppState &state, std::optional<Json> cliente)
{
    auto d = std::make_shared<DialogoCliente>(std::move(cliente));
    // Read from the form because `cliente` was moved into it above. It is also empty for a record
    // that was not an object, so the dialog then gets no edited name.
    const std::optional<Json> &registro = d->f.cliente;
    DialogoTercero::mostrar(d, context, std::move(onSaved), state, DialogoCliente::formulario(d),
                            {.sujeto = u"cliente"_s,
                             .ancho = 520,
                             .textoGuardarEdicion = u"Guardar"_s,
                             .nombreEditado = registro ? std::optional(json::str(*registro, "nombre")) : std::nullopt});
}
