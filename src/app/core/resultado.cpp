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

template <typename T>
Resultado<T> sinRespuesta(const ApiResponse &respuesta, const QString &prefijo)
{
    return Resultado<T>::fallo(prefijo + respuesta.errorText, TipoFallo::Red);
}

} // namespace

QString textoFormatoInesperado()
{
    return u"La respuesta del servidor no tiene el formato esperado"_s;
}

std::optional<Json> cuerpoObjeto(const ApiResponse &respuesta)
{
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
        const Json *v = json::find(cuerpo, clave);
        if (v && !v->is_null())
            return json::text(*v, siFalta);
    }
    return siFalta;
}

Resultado<Json> escritura(const ApiResponse &respuesta, const Regla &regla)
{
    if (!respuesta.ok())
        return sinRespuesta<Json>(respuesta, regla.prefijoConexion);
    const auto leido = respuesta.json();
    const bool legible = leido && leido->is_object();
    Json cuerpo = legible ? *leido : Json::object();
    // A body that says nothing (empty, an error page, not an object) cannot deny the status:
    // only a readable body is asked for its "success".
    const bool exito = regla.exitos.contains(respuesta.statusCode)
        && (!regla.exigeSuccessTrue || !legible || json::isTrue(cuerpo, "success"));
    const QString mensaje = primerTexto(cuerpo, regla.clavesMensaje, exito ? regla.textoExito : regla.textoFallo);
    if (exito)
        return Resultado<Json>::exito(cuerpo, mensaje, cuerpo, respuesta.statusCode);
    return Resultado<Json>::fallo(mensaje, TipoFallo::Servidor, respuesta.statusCode, std::move(cuerpo));
}

namespace {

Resultado<Json> lectura(const ApiResponse &respuesta, const QString &textoFallo, const QList<int> &exitos,
                        bool (Json::*esDelTipo)() const noexcept)
{
    if (!respuesta.ok())
        return sinRespuesta<Json>(respuesta, u"Error de conexión: "_s);
    const Json cuerpoObjeto = objetoDe(respuesta);
    if (!exitos.contains(respuesta.statusCode))
        return Resultado<Json>::fallo(primerTexto(cuerpoObjeto, {"mensaje", "message", "error"}, textoFallo),
                                      TipoFallo::Servidor, respuesta.statusCode, cuerpoObjeto);
    auto cuerpo = respuesta.json();
    if (!cuerpo || !((*cuerpo).*esDelTipo)())
        return Resultado<Json>::fallo(textoFormatoInesperado(), TipoFallo::Red, respuesta.statusCode);
    return Resultado<Json>::exito(*cuerpo, {}, cuerpoObjeto, respuesta.statusCode);
}

} // namespace

Resultado<Json> objeto(const ApiResponse &respuesta, const QString &textoFallo, QList<int> exitos)
{
    return lectura(respuesta, textoFallo, exitos, &Json::is_object);
}

Resultado<Json> lista(const ApiResponse &respuesta, const QString &textoFallo, QList<int> exitos)
{
    return lectura(respuesta, textoFallo, exitos, &Json::is_array);
}

} // namespace resultado
