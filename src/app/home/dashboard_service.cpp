#include "dashboard_service.h"

#include "core/api_client.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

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

bool esObjeto(const Json &value)
{
    return value.is_object();
}

// Each of `claves` of `obj` is a number, or missing or null.
bool cifras(const Json &obj, std::initializer_list<std::string_view> claves)
{
    for (const std::string_view clave : claves)
        if (!json::leerNumero(obj, clave))
            return false;
    return true;
}

// The figures of each record of a list (a missing or null list has none).
bool cifrasDeCada(const Json &data, std::string_view lista, std::initializer_list<std::string_view> claves)
{
    const Json *items = json::find(data, lista);
    if (!items || items->is_null())
        return true;
    for (const Json &item : *items)
        if (!cifras(item, claves))
            return false;
    return true;
}

// The figures of an object part (a missing or null part has none).
bool cifrasDe(const Json &data, std::string_view parte, std::initializer_list<std::string_view> claves)
{
    const Json *objeto = json::find(data, parte);
    return !objeto || objeto->is_null() || cifras(*objeto, claves);
}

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

bool DashboardService::respuestaValida(const Json &data)
{
    if (!data.is_object())
        return false;
    const Json *kpis = json::find(data, "kpis");
    const Json *ventas = json::find(data, "ultimas_ventas");
    const Json *cxp = json::find(data, "cxp_proximas");
    const bool formas = kpis && kpis->is_object() && ventas && esListaDeObjetos(*ventas) && cxp
        && esListaDeObjetos(*cxp) && opcional(data, "ventas_mes_dias", esListaDeObjetos)
        && opcional(data, "ventas_7dias", esListaDeObjetos) && opcional(data, "cxc_proximas", esListaDeObjetos)
        && opcional(data, "resumen_inventario", esObjeto) && opcional(data, "ingreso_por_rama", esObjeto)
        && opcional(data, "servicios", esObjeto);
    // A figure of another kind is not shown as 0: the answer cannot be shown.
    return formas
        && cifras(*kpis, {"ventas_hoy", "ventas_mes", "ventas_count_mes", "compras_mes", "cxp_pendiente",
                          "cxc_pendiente"})
        && cifrasDeCada(data, "ventas_mes_dias", {"total", "count"})
        && cifrasDeCada(data, "ventas_7dias", {"total", "count"}) && cifrasDeCada(data, "ultimas_ventas", {"total"})
        && cifrasDeCada(data, "cxp_proximas", {"saldo_pendiente"})
        && cifrasDeCada(data, "cxc_proximas", {"saldo_pendiente"})
        && cifrasDe(data, "resumen_inventario", {"productos", "unidades", "valor_costo", "en_negativo", "agotados"})
        && cifrasDe(data, "ingreso_por_rama", {"producto", "servicio"})
        && cifrasDe(data, "servicios", {"ordenes_abiertas", "agendadas_hoy"});
}

QCoro::Task<Resultado<Json>> DashboardService::fetchDashboard(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/dashboard/"_s + QString::number(idNegocio));
    Resultado<Json> leido = resultado::objetoSegun(response, {.exitos = {200}, .prefijoConexion = {}});
    if (!leido && leido.tipoFallo() == TipoFallo::Servidor)
        co_return Resultado<Json>::fallo(u"Exception: Error "_s + QString::number(response.statusCode) + u": "_s
                                             + detalleDeEstado(response),
                                         TipoFallo::Servidor, response.statusCode, leido.cuerpo());
    if (leido && !respuestaValida(leido.valor()))
        co_return Resultado<Json>::ilegible(response.statusCode);
    co_return leido;
}
