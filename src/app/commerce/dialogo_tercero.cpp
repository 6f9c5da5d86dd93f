/*
 * Runs the form dialog shared by the customer and supplier screens, from showing it to sending the
 * record. A derived dialog first builds its fields with the helpers, which tie each one to a
 * member of that dialog, then mostrar stores the context and opens the window. On saving, guardar
 * copies the text fields into those members, asks the derived class for a warning, a body and a
 * request in that order, and awaits the answer. The dialog object is held by shared_ptr, while the
 * widgets and the app state are watched through QPointer because they can go away first.
 */
#include "commerce/dialogo_tercero.h"

#include "commerce/selector_tipo_persona.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_segmented.h"
#include "kit/dialogo_formulario.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/theme/glyph.h"
#include "kit/solicitud.h"
#include "kit/ubicacion_fields.h"

using namespace Qt::StringLiterals;

void DialogoTercero::mostrar(const std::shared_ptr<DialogoTercero> &d, QWidget *contexto, OnSaved onSaved,
                             AppState &state, QWidget *formulario, const Presentacion &p)
{
    // These members are what guardar reads later, so they are set before the dialog with its save
    // button is shown.
    d->_state = &state;
    d->_contexto = contexto;
    d->_onSaved = std::move(onSaved);
    auto *body = new QWidget;
    body->setObjectName(p.sujeto + u"Modal"_s);
    d->_body = body;
    Layouting::Column{formulario}.attachTo(body);
    const bool editando = p.nombreEditado.has_value();
    // The save callback holds `d` strongly, which keeps the form's members alive for as long as
    // the callback exists. `nombre` is the subject with its first letter raised: "cliente" gives
    // "Cliente".
    mostrarDialogoFormulario(
        body, contexto,
        {.titulo = (editando ? u"Editar "_s : u"Nuevo "_s) + p.sujeto,
         .subtitulo = editando ? *p.nombreEditado : u"Registrar "_s + p.sujeto + u" en el catálogo"_s,
         .ancho = p.ancho,
         .textoGuardar = editando ? p.textoGuardarEdicion : u"Registrar"_s,
         .iconoGuardar = boldGlyph(0xE182),  // check
         .guardar = [d] { return guardar(d); },
         .nombre = p.sujeto.left(1).toUpper() + p.sujeto.mid(1)});
}

// The field starts with the current value of `*destino`, so an edited record must be loaded into
// the members before its fields are built. Typing does not touch the member; guardar copies it
// over.
AppTextField *DialogoTercero::campo(QString *destino, const QString &etiqueta, const QString &pista,
                                    const char *nombre, AppKeyboard teclado, TextInputFormatters formatos)
{
    AppTextField *f = campoDeFormulario(etiqueta, pista, *destino, nombre, teclado, std::move(formatos));
    _textos.append({f, destino});
    return f;
}

QWidget *DialogoTercero::tipoPersona(const std::shared_ptr<DialogoTercero> &d, QString *destino)
{
    // A weak pointer avoids having the form's own widget keep the dialog alive. `destino` points
    // inside that object, so it is written only while the lock succeeds.
    const std::weak_ptr<DialogoTercero> debil = d;
    return selectorTipoPersona(*destino, [debil, destino](const QString &v) {
        if (const auto dd = debil.lock())
            *destino = v;
    });
}

// Both members are replaced together on each change, so a cleared municipality also reaches the
// form. Unlike text fields, these choices are written at once and need no copying in guardar.
QWidget *DialogoTercero::ubicacion(const std::shared_ptr<DialogoTercero> &d, std::optional<QString> *departamento,
                                   std::optional<QString> *ciudad)
{
    const std::weak_ptr<DialogoTercero> debil = d;
    return filaUbicacion(*departamento, *ciudad,
                         [debil, departamento, ciudad](const std::optional<QString> &dep,
                                                       const std::optional<QString> &mun) {
                             if (const auto dd = debil.lock()) {
                                 *departamento = dep;
                                 *ciudad = mun;
                             }
                         });
}

// `d` is taken by value so that the coroutine owns a share of the dialog across the co_await, even
// if the window closes meanwhile.
QCoro::Task<> DialogoTercero::guardar(std::shared_ptr<DialogoTercero> d)
{
    QPointer<QWidget> body = d->_body;
    if (!body || !d->_state)
        co_return;
    // This comes before aviso() and cuerpo(), which would otherwise judge and send the values from
    // before the typing. A field already destroyed leaves its member as it was.
    for (const auto &[campo, destino] : std::as_const(d->_textos))
        if (campo)
            *destino = campo->text();
    if (const QString aviso = d->aviso(); !aviso.isEmpty()) {
        OrvaneToast::warning(body, aviso);
        co_return;
    }
    // A session without a business sends null as its id.
    const std::optional<qint64> idNegocio = d->_state->read<AuthNotifier>().idNegocio();
    const Json cuerpo = d->cuerpo(idNegocio ? Json(*idNegocio) : Json(nullptr));
    const QString textoFallo = d->textoFallo();
    // Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(body).sinAvisoDeExito().conTextoFallo(textoFallo).conFalloEn([body](const QString &mensaje) {
        if (body)
            OrvaneToast::error(body, mensaje);
    });
    // An empty result means that there is nothing to send: the failure text is shown and the
    // dialog stays open.
    std::optional<QCoro::Task<Resultado<Json>>> envio = d->peticion(cuerpo);
    if (!envio) {
        OrvaneToast::error(body, textoFallo);
        co_return;
    }
    // The caller that opened the dialog decides whether anything follows the answer.
    QWidget *contexto = d->_contexto ? d->_contexto.data() : body.data();
    const auto r = co_await solicitud::enviar(contexto, std::move(*envio), std::move(opciones));
    // The callback gets the very body built before the wait, not the server's answer, and is
    // skipped on failure or when there is no result.
    if (r && r->ok() && d->_onSaved)
        d->_onSaved(cuerpo);
}

namespace tercero {

// With an empty text under the key, `vacioCuenta` true gives an empty place and false gives none;
// a number or null gives none either way.
std::optional<QString> lugarDe(const Json &registro, const char *clave, bool vacioCuenta)
{
    const Json *v = json::find(registro, clave);
    if (!v || !v->is_string() || (!vacioCuenta && v->get<std::string>().empty()))
        return std::nullopt;
    return json::text(*v);
}

// A place that is present but empty goes out as "", not as null.
Json lugarEnCuerpo(const std::optional<QString> &lugar)
{
    return lugar ? Json(json::toStd(*lugar)) : Json(nullptr);
}

} // namespace tercero
