/*
 * Turns the server's answer to a sale into one result that callers can read without looking at the
 * transport. Checks go from the outside in: first whether an answer arrived, then whether its body
 * is an object, then what the body says.
 */
#include "resultado_venta.h"

#include "core/resultado.h"

using namespace Qt::StringLiterals;

namespace {

// Null, a list or a plain text under the key count as absent.
std::optional<Json> objetoEn(const Json &cuerpo, std::string_view clave)
{
    const Json *v = json::find(cuerpo, clave);
    return v && v->is_object() ? std::optional<Json>(*v) : std::nullopt;
}

// The first of "mensaje" and "error" that holds text (or a number or a boolean, written out).
std::optional<QString> textoDelServidor(const Json &cuerpo)
{
    // The order matters: "mensaje" wins when both hold text. With "mensaje" null and "error" set
    // to "Sin caja", the result is "Sin caja".
    for (const char *clave : {"mensaje", "error"}) {
        const Json *v = json::find(cuerpo, clave);
        if (v && (v->is_string() || v->is_number() || v->is_boolean()))
            return json::text(*v);
    }
    return std::nullopt;
}

// The value keeps its JSON type; a missing key and a null both end as null.
Json talComoVino(const Json &cuerpo, std::string_view clave)
{
    const Json *v = json::find(cuerpo, clave);
    return v ? *v : Json();
}

} // namespace

ResultadoVenta ResultadoVenta::sinConexion(const QString &motivo)
{
    ResultadoVenta r;
    r.mensaje = u"Error de conexión con el servidor: "_s + motivo;
    r.errorRed = true;
    return r;
}

ResultadoVenta ResultadoVenta::leer(const ApiResponse &respuesta)
{
    if (!respuesta.ok())
        return sinConexion(respuesta.errorText);
    const bool aceptada = respuesta.statusCode == 200 || respuesta.statusCode == 201;
    const auto leido = resultado::cuerpoObjeto(respuesta);
    if (!leido) {
        // A body that is not an object is reported as a connection error even with status 200, but
        // the status is kept.
        ResultadoVenta r = sinConexion(resultado::textoFormatoInesperado());
        r.status = respuesta.statusCode;
        return r;
    }
    const Json &cuerpo = *leido;

    ResultadoVenta r;
    r.status = respuesta.statusCode;
    r.success = aceptada;
    r.mensaje = textoDelServidor(cuerpo);
    // The stock text is for refusals only; an accepted sale without a message keeps none.
    if (!r.mensaje && !r.success)
        r.mensaje = u"Error en la transacción"_s;
    r.requiereCaja = json::isTrue(cuerpo, "requiere_caja");
    r.clienteIncompleto = json::isTrue(cuerpo, "cliente_incompleto");
    r.camposFaltantes = talComoVino(cuerpo, "campos_faltantes");
    r.idVenta = json::intId(cuerpo, "id_venta");
    r.consolidado = objetoEn(cuerpo, "consolidado");
    r.venta = objetoEn(cuerpo, "venta");
    r.idVentaGenerada = talComoVino(cuerpo, "id_venta_generada");
    r.codigoVentaGenerada = talComoVino(cuerpo, "codigo_venta_generada");
    return r;
}
