/*
 * Fetches the home panel's data for one business and checks its shape before any screen sees it.
 * fetchDashboard sends the request, rewrites the message of a server failure with the detail found
 * in the body, and lets a successful answer through only if respuestaValida accepts it.
 */
#include "dashboard_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

namespace {

// An empty array passes; a single element that is not an object, as in [{}, 3], refuses the whole
// list.
bool esListaDeObjetos(const Json &value)
{
    if (!value.is_array())
        return false;
    for (const Json &item : value)
        if (!item.is_object())
            return false;
    return true;
}

// Missing or null is fine (the panel takes the default); anything else must be of the kind.
bool opcional(const Json &data, std::string_view key, bool (*deTipo)(const Json &))
{
    const Json *value = json::find(data, key);
    return !value || value->is_null() || deTipo(*value);
}

// A plain function, so that its address can be passed to `opcional` as the kind check.
bool esObjeto(const Json &value)
{
    return value.is_object();
}

// Prefers `error` and turns to `message` only when `error` is missing or null: {"error": null,
// "message": "X"} gives X. If the value chosen is not a string, or the body is not a JSON object,
// the raw body text is the detail.
QString detalleDeEstado(const ApiResponse &response)
{
    QString detalle = response.text();
    if (const auto decoded = response.json(); decoded && decoded->is_object()) {
        const Json *valor = json::find(*decoded, "error");
        if (!valor || valor->is_null())
            valor = json::find(*decoded, "message");
        if (valor && valor->is_string())
            detalle = json::toQString(valor->get<std::string>());
    }
    return detalle;
}

} // namespace

// Three blocks are required, `kpis`, `ultimas_ventas` and `cxp_proximas`; the rest may be missing
// or null but not of another kind. Each pointer is tested before it is dereferenced, so the order
// within the condition matters.
bool DashboardService::respuestaValida(const Json &data)
{
    if (!data.is_object())
        return false;
    const Json *kpis = json::find(data, "kpis");
    const Json *ventas = json::find(data, "ultimas_ventas");
    const Json *cxp = json::find(data, "cxp_proximas");
    return kpis && kpis->is_object() && ventas && esListaDeObjetos(*ventas) && cxp && esListaDeObjetos(*cxp)
        && opcional(data, "ventas_mes_dias", esListaDeObjetos) && opcional(data, "ventas_7dias", esListaDeObjetos)
        && opcional(data, "cxc_proximas", esListaDeObjetos) && opcional(data, "resumen_inventario", esObjeto)
        && opcional(data, "ingreso_por_rama", esObjeto) && opcional(data, "servicios", esObjeto);
}

QCoro::Task<Resultado<Json>> DashboardService::fetchDashboard(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/dashboard/"_s + QString::number(idNegocio));
    Resultado<Json> leido = resultado::objetoSegun(response, {.exitos = {200}});
    // Only failures of the Servidor kind get a new text; others go back unchanged. Status 500 with
    // detail "X" reads "Error 500: X", and with a blank detail just "Error 500". The status and
    // body are kept for the caller.
    if (!leido && leido.tipoFallo() == TipoFallo::Servidor) {
        const QString estado = u"Error "_s + QString::number(response.statusCode);
        const QString detalle = detalleDeEstado(response);
        co_return Resultado<Json>::fallo(detalle.trimmed().isEmpty() ? estado : estado + u": "_s + detalle,
                                         TipoFallo::Servidor, response.statusCode, leido.cuerpo());
    }
    if (leido && !respuestaValida(leido.valor()))
        co_return Resultado<Json>::ilegible(response.statusCode);
    co_return leido;
}
