/*
 * Decodes answers into Resultado<Json> in a fixed order: whether an answer came, whether the rule
 * accepts its status, and then what its body holds. The reads all pass through lectura, which
 * calls a body of the wrong kind on an accepted status unreadable, while escritura lets the status
 * stand. Messages are looked up by the rule's keys, with the fixed text of the side that applies
 * as fallback.
 */
#include "resultado.h"

using namespace Qt::StringLiterals;

namespace resultado {

namespace {

Json objetoDe(const ApiResponse &respuesta)
{
    if (auto cuerpo = respuesta.json(); cuerpo && cuerpo->is_object())
        return std::move(*cuerpo);
    return Json::object();
}

Resultado<Json> sinRespuesta(const ApiResponse &respuesta, const Regla &regla)
{
    // Tested before the plain connection failure, whose text would not tell the user that the
    // operation may have been registered.
    if (respuesta.desenlaceIncierto)
        return Resultado<Json>::incierto();
    return Resultado<Json>::fallo(regla.prefijoConexion + (regla.conTextoTransporte ? respuesta.errorText : QString()),
                                  TipoFallo::Red);
}

const QList<const char *> &clavesDeFallo(const Regla &regla)
{
    return regla.clavesFallo.isEmpty() ? regla.clavesMensaje : regla.clavesFallo;
}

} // namespace

QString textoFormatoInesperado()
{
    return u"La respuesta del servidor no tiene el formato esperado"_s;
}

QString textoDesenlaceIncierto()
{
    return u"No llegó la respuesta del servidor: la operación pudo haber quedado registrada. "
           u"Si la repites sin cambios, no se registrará dos veces."_s;
}

std::optional<Json> cuerpoObjeto(const ApiResponse &respuesta)
{
    // A blank body is caught before decoding because empty text is not valid JSON and would end as
    // nullopt, like an HTML page.
    if (respuesta.body.trimmed().isEmpty())
        return Json::object();
    auto cuerpo = respuesta.json();
    if (!cuerpo || !cuerpo->is_object())
        return std::nullopt;
    return cuerpo;
}

QString primerTexto(const Json &cuerpo, const QList<const char *> &claves, const QString &siFalta)
{
    for (const char *clave : claves) {
        // A null value is passed over like a missing key: with the keys "mensaje" and "error",
        // {"mensaje": null, "error": "x"} gives "x".
        const Json *v = json::find(cuerpo, clave);
        if (v && !v->is_null())
            return json::text(*v, siFalta);
    }
    return siFalta;
}

Resultado<Json> escritura(const ApiResponse &respuesta, const Regla &regla)
{
    if (!respuesta.ok() || respuesta.desenlaceIncierto)
        return sinRespuesta(respuesta, regla);
    const auto leido = respuesta.json();
    const bool legible = leido && leido->is_object();
    Json cuerpo = legible ? *leido : Json::object();
    // A body that says nothing (empty, an error page, not an object) cannot deny the status:
    // only a readable body is asked for its "success".
    bool exito = regla.exitos.contains(respuesta.statusCode)
        && (!regla.exigeSuccessTrue || !legible || json::isTrue(cuerpo, "success"));
    // The body's word replaces the verdict in both directions: {"success": true} on a 400 is a
    // success, and {"success": false} on a 200 a failure. A non-null value other than true, such
    // as 1, counts as false. An unreadable body has become an empty object, so the status verdict
    // stands.
    if (const Json *propio = json::find(cuerpo, "success"); regla.successDelCuerpo && propio && !propio->is_null())
        exito = json::isTrue(cuerpo, "success");
    const QString mensaje = primerTexto(cuerpo, exito ? regla.clavesMensaje : clavesDeFallo(regla),
                                        exito ? regla.textoExito : regla.textoFallo);
    if (exito)
        return Resultado<Json>::exito(cuerpo, mensaje, cuerpo, respuesta.statusCode);
    // The status can be an accepted one here, such as a 200 denied by its "success", so the kind
    // of failure tells the outcome and the status does not.
    return Resultado<Json>::fallo(mensaje, TipoFallo::Servidor, respuesta.statusCode, std::move(cuerpo));
}

namespace {

Resultado<Json> lectura(const ApiResponse &respuesta, const Regla &regla, bool (Json::*esDelTipo)() const noexcept)
{
    if (!respuesta.ok() || respuesta.desenlaceIncierto)
        return sinRespuesta(respuesta, regla);
    const Json cuerpoObjeto = objetoDe(respuesta);
    // The status is judged before the form of the body, so an HTML page on a 502 is a refusal with
    // `textoFallo`, not an unreadable answer.
    if (!regla.exitos.contains(respuesta.statusCode))
        return Resultado<Json>::fallo(primerTexto(cuerpoObjeto, clavesDeFallo(regla), regla.textoFallo),
                                      TipoFallo::Servidor, respuesta.statusCode, cuerpoObjeto);
    auto cuerpo = respuesta.json();
    if (!cuerpo || !((*cuerpo).*esDelTipo)())
        return Resultado<Json>::ilegible(respuesta.statusCode);
    // For a list, the body kept beside the value is an empty object, since objetoDe keeps only
    // objects.
    return Resultado<Json>::exito(*cuerpo, {}, cuerpoObjeto, respuesta.statusCode);
}

Regla reglaLectura(const QString &textoFallo, QList<int> exitos)
{
    Regla regla;
    regla.exitos = std::move(exitos);
    regla.textoFallo = textoFallo;
    return regla;
}

} // namespace

Resultado<Json> objeto(const ApiResponse &respuesta, const QString &textoFallo, QList<int> exitos)
{
    return lectura(respuesta, reglaLectura(textoFallo, std::move(exitos)), &Json::is_object);
}

Resultado<Json> lista(const ApiResponse &respuesta, const QString &textoFallo, QList<int> exitos)
{
    return lectura(respuesta, reglaLectura(textoFallo, std::move(exitos)), &Json::is_array);
}

Resultado<Json> objetoSegun(const ApiResponse &respuesta, const Regla &regla)
{
    return lectura(respuesta, regla, &Json::is_object);
}

Resultado<Json> listaSegun(const ApiResponse &respuesta, const Regla &regla)
{
    return lectura(respuesta, regla, &Json::is_array);
}

Resultado<Json> listaEn(const ApiResponse &respuesta, std::string_view clave, const Regla &regla, bool faltaEsVacia)
{
    const Resultado<Json> leido = objetoSegun(respuesta, regla);
    // A failure goes back unchanged with its message, kind and status; valor() below may be read
    // only after this test.
    if (!leido)
        return leido;
    const Json *valor = json::find(leido.valor(), clave);
    if (!valor || valor->is_null()) {
        if (!faltaEsVacia)
            return Resultado<Json>::ilegible(leido.status());
        return Resultado<Json>::exito(Json::array(), {}, leido.cuerpo(), leido.status());
    }
    if (!valor->is_array())
        return Resultado<Json>::ilegible(leido.status());
    // The value is the list alone, but the body remains the whole object, so keys beside `clave`
    // can still be read.
    return Resultado<Json>::exito(*valor, {}, leido.cuerpo(), leido.status());
}

} // namespace resultado
