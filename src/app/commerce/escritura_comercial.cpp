/*
 * Turns the answer to a commercial write into a result. escrituraComercial() picks the accepted
 * statuses from the kind of write, settles refusals whose body does not read, and leaves the rest
 * to resultado::escritura(). A caller can then hand the decoded body to
 * DocumentoRegistrado::leer(), which takes the id, the code and the saved record out of it.
 */
#include "escritura_comercial.h"

using namespace Qt::StringLiterals;

QString textoErrorTransaccion()
{
    return u"Error en la transacción"_s;
}

Resultado<Json> escrituraComercial(const ApiResponse &respuesta, ExitoEscritura exito, const QString &textoFallo)
{
    resultado::Regla regla;
    switch (exito) {
    case ExitoEscritura::Creacion:
        regla.exitos = {200, 201};
        break;
    case ExitoEscritura::Modificacion:
        regla.exitos = {200};
        regla.exigeSuccessTrue = true;
        break;
    case ExitoEscritura::Eliminacion:
        regla.exitos = {200, 204};
        break;
    }
    regla.clavesMensaje = {"mensaje", "error"};
    regla.textoFallo = textoFallo;
    regla.prefijoConexion = u"Error de conexión con el servidor: "_s;
    // A refusal whose body does not read (a proxy's error page) never reached the service's
    // answer: it reads as a connection error, with its status.
    if (respuesta.ok() && !respuesta.desenlaceIncierto && !regla.exitos.contains(respuesta.statusCode)
        && !resultado::cuerpoObjeto(respuesta))
        return Resultado<Json>::fallo(regla.prefijoConexion + resultado::textoFormatoInesperado(), TipoFallo::Red,
                                      respuesta.statusCode);
    return resultado::escritura(respuesta, regla);
}

Json claveDe(const Json &cuerpo, std::string_view clave)
{
    const Json *v = json::find(cuerpo, clave);
    // Gives a copy, so it may outlive the body; a key sent as null and an absent one look the same
    // to the caller.
    return v ? *v : Json();
}

DocumentoRegistrado DocumentoRegistrado::leer(const Json &cuerpo, std::string_view claveId,
                                              std::string_view claveRegistro)
{
    DocumentoRegistrado d;
    d.id = json::intId(cuerpo, claveId);
    // A null code counts as absent, so `codigoComercial` holds something only when a value was
    // sent.
    if (const Json *codigo = json::find(cuerpo, "codigo_comercial"); codigo && !codigo->is_null())
        d.codigoComercial = json::text(*codigo);
    d.registro = claveDe(cuerpo, claveRegistro);
    d.consolidado = claveDe(cuerpo, "consolidado");
    return d;
}
