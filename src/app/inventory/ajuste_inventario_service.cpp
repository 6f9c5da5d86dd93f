#include "ajuste_inventario_service.h"

#include "core/api_client.h"
#include "core/idempotencia.h"
#include "core/query_string.h"
#include "core/segundo_plano.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A key of the answer, or `fallback` when it is missing or null.
Json presenteO(const Json &body, std::string_view key, Json fallback)
{
    const Json *v = json::find(body, key);
    return v && !v->is_null() ? *v : fallback;
}

// A per-unit object whose every value is a number within 2^53 or null (0).
std::optional<CantidadesPorUnidad> porUnidadEstricta(const Json &objeto)
{
    if (!objeto.is_object())
        return std::nullopt;
    CantidadesPorUnidad out;
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        double v = 0;
        if (!it->is_null()) {
            if (!it->is_number())
                return std::nullopt;
            v = it->get<double>();
            if (!(std::abs(v) <= json::kMayorCifra))
                return std::nullopt;
        }
        out.append({json::toQString(it.key()), v});
    }
    return out;
}

std::optional<PaginaAjustes> leerPagina(const Json &body, int page)
{
    PaginaAjustes out;
    const Json items = presenteO(body, "items", Json::array());
    if (!items.is_array())
        return std::nullopt;
    for (const Json &item : items) {
        auto doc = AjusteDocumento::fromJson(item);
        if (!doc)
            return std::nullopt;
        out.registros.append(std::move(*doc));
    }
    const auto total = json::leerEntero(body, "total", 0);
    const auto pagina = json::leerEntero(body, "page", page);
    const auto paginas = json::leerEntero(body, "total_pages", 1);
    auto stats = EstadisticasAjustes::leer(presenteO(body, "stats", Json::object()));
    if (!total || !pagina || !paginas || !stats)
        return std::nullopt;
    out.total = *total;
    out.pagina = *pagina;
    out.totalPaginas = *paginas;
    out.resumen = std::move(*stats);
    return out;
}

resultado::Regla reglaLote()
{
    return {.exitos = {200, 201}, .clavesMensaje = {"message", "error"}, .textoFallo = u"Error al registrar el ajuste"_s};
}

} // namespace

std::optional<EstadisticasAjustes> EstadisticasAjustes::leer(const Json &stats)
{
    if (!stats.is_object())
        return std::nullopt;
    EstadisticasAjustes e;
    const auto documentos = json::leerEntero(stats, "documentos", 0);
    const auto neto = json::leerNumero(stats, "neto", 0);
    const auto costo = Dinero::leer(stats, "total_costo");
    if (!documentos || !neto || !costo)
        return std::nullopt;
    e.documentos = *documentos;
    e.neto = *neto;
    e.totalCosto = *costo;
    if (const Json *porUnidad = json::find(stats, "neto_por_unidad"); porUnidad && !porUnidad->is_null()) {
        e.netoPorUnidad = porUnidadEstricta(*porUnidad);
        if (!e.netoPorUnidad)
            return std::nullopt;
    }
    return e;
}

QCoro::Task<Resultado<PaginaAjustes>> AjusteInventarioService::fetchAjustes(qint64 idNegocio,
                                                                            std::optional<qint64> idSede, int page,
                                                                            QString search)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, kPorPagina)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, "fecha")
        .add(u"ascending"_s, false);
    if (idSede)
        q.add(u"id_sede"_s, *idSede);
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/ajustes/"_s + QString::number(idNegocio)
                                                         + u'?' + q.toString(QueryString::Encoding::UriComponent));
    // A page may hold thousands of documents: it is decoded on the thread pool while the window
    // paints, and the answer kept beside it is the one without its list.
    auto decodificar = [response, page] {
        Resultado<Json> leido = resultado::objeto(response, {});
        if (!leido)
            return Resultado<PaginaAjustes>::falloDe(leido);
        auto pagina = leerPagina(leido.valor(), page);
        if (!pagina)
            return Resultado<PaginaAjustes>::ilegible(leido.status());
        Json resto = std::move(leido.valor());
        resto.erase("items");
        return Resultado<PaginaAjustes>::exito(std::move(*pagina), {}, std::move(resto), leido.status());
    };
    co_return co_await enSegundoPlano(std::move(decodificar));
}

QCoro::Task<Resultado<AjusteDocumento>> AjusteInventarioService::fetchAjusteDetalle(qint64 idAjuste)
{
    const ApiResponse response =
        co_await ApiClient::get(u"/api/productos/ajustes/detalle/"_s + QString::number(idAjuste));
    const Resultado<Json> leido = resultado::objeto(response, {});
    if (!leido)
        co_return Resultado<AjusteDocumento>::falloDe(leido);
    auto documento = AjusteDocumento::fromJson(leido.valor());
    if (!documento)
        co_return Resultado<AjusteDocumento>::ilegible(leido.status());
    co_return Resultado<AjusteDocumento>::exito(std::move(*documento));
}

QCoro::Task<Resultado<Json>> AjusteInventarioService::registrarAjusteLote(Json body, QString clave)
{
    // The dialog's own key, the same on every attempt whatever came of the last one.
    ApiResponse response = co_await ApiClient::post(u"/api/productos/ajuste/lote"_s, std::move(body), std::nullopt,
                                                    std::move(clave));
    ClavesIdempotencia::marcarDesenlace(response);
    co_return resultado::escritura(response, reglaLote());
}
