/*
 * Decodes the answer to a sale-creating request in two steps: `escrituraComercial` judges the
 * outcome and words the message, then the sale's own keys are read from the body it hands back.
 */
#include "resultado_venta.h"

#include "commerce/escritura_comercial.h"

using namespace Qt::StringLiterals;

namespace {

// Returns a copy, so the result outlives the body it came from; a null or any other kind reads as
// missing.
std::optional<Json> objetoEn(const Json &cuerpo, std::string_view clave)
{
    const Json *v = json::find(cuerpo, clave);
    return v && v->is_object() ? std::optional<Json>(*v) : std::nullopt;
}

} // namespace

ResultadoVenta ResultadoVenta::leer(const ApiResponse &respuesta)
{
    // Judged as every creating write: 200 or 201 whatever the body says; an accepted answer
    // whose body does not read is still a sale made, without its keys.
    const Resultado<Json> escrito = escrituraComercial(respuesta, ExitoEscritura::Creacion);
    ResultadoVenta r;
    r.success = escrito.ok();
    r.errorRed = escrito.errorRed();
    r.desenlaceIncierto = escrito.desenlaceIncierto();
    r.status = escrito.status();
    if (!escrito.mensaje().isEmpty())
        r.mensaje = escrito.mensaje();
    // Leaves the fields below at their defaults, so both gates stay false.
    if (r.errorRed)
        return r;
    const Json &cuerpo = escrito.cuerpo();
    // An empty or non-text "mensaje" does not end the search: with "mensaje" empty and "error"
    // holding "Caja cerrada", the latter is taken.
    for (const char *clave : {"mensaje", "error"}) {
        const Json *texto = json::find(cuerpo, clave);
        if (texto && texto->is_string() && !texto->get<std::string>().empty()) {
            r.mensajeRespuesta = json::text(*texto);
            break;
        }
    }
    r.requiereCaja = json::isTrue(cuerpo, "requiere_caja");
    r.clienteIncompleto = json::isTrue(cuerpo, "cliente_incompleto");
    r.camposFaltantes = claveDe(cuerpo, "campos_faltantes");
    r.idVenta = json::intId(cuerpo, "id_venta");
    r.consolidado = objetoEn(cuerpo, "consolidado");
    r.venta = objetoEn(cuerpo, "venta");
    r.idVentaGenerada = claveDe(cuerpo, "id_venta_generada");
    r.codigoVentaGenerada = claveDe(cuerpo, "codigo_venta_generada");
    return r;
}
