#include "ajuste_inventario_service.h"

#include "core/api_client.h"
#include "core/idempotencia.h"
#include "core/lectura_por_partes.h"
#include "core/query_string.h"
#include "core/segundo_plano.h"
#include "core/textos_repetidos.h"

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

// What the list keeps of a document: what its columns, its tooltip and a press on its row read,
// with the texts that repeat from document to document (users, sites, units, motives) shared. Its
// notes, mode and totals by direction are read again with its detail.
AjusteDocumento filaDeLista(const AjusteDocumento &d, TextosRepetidos &comunes)
{
    const auto compartidas = [&comunes](const CantidadesPorUnidad &cantidades) {
        CantidadesPorUnidad out;
        out.reserve(cantidades.size());
        for (const auto &[unidad, valor] : cantidades)
            out.append({comunes.uno(unidad), valor});
        return out;
    };
    AjusteDocumento f;
    f.idAjuste = d.idAjuste;
    f.id = d.id;
    f.codigoComercial = d.codigoComercial;
    f.fecha = d.fecha;
    f.motivo = comunes.uno(d.motivo);
    f.usuario = comunes.uno(d.usuario);
    f.idSede = d.idSede;
    if (d.sede)
        f.sede = comunes.uno(*d.sede);
    f.numLineas = d.numLineas;
    f.totalCosto = d.totalCosto;
    f.tipoResumen = comunes.uno(d.tipoResumen);
    f.entradas = compartidas(d.entradas);
    f.salidas = compartidas(d.salidas);
    return f;
}

// The figures of a page beside its documents.
bool leerFiguras(const Json &body, int page, PaginaAjustes &out)
{
    const auto total = json::leerEntero(body, "total", 0);
    const auto pagina = json::leerEntero(body, "page", page);
    const auto paginas = json::leerEntero(body, "total_pages", 1);
    auto stats = EstadisticasAjustes::leer(presenteO(body, "stats", Json::object()));
    if (!total || !pagina || !paginas || !stats)
        return false;
    out.total = *total;
    out.pagina = *pagina;
    out.totalPaginas = *paginas;
    out.resumen = std::move(*stats);
    return true;
}

std::optional<PaginaAjustes> leerPagina(const Json &body, int page)
{
    PaginaAjustes out;
    const Json items = presenteO(body, "items", Json::array());
    if (!items.is_array())
        return std::nullopt;
    TextosRepetidos comunes;
    for (const Json &item : items) {
        auto doc = AjusteDocumento::fromJson(item);
        if (!doc)
            return std::nullopt;
        out.registros.append(filaDeLista(*doc, comunes));
    }
    if (!leerFiguras(body, page, out))
        return std::nullopt;
    return out;
}

// A page read document by document as the answer is parsed: a long one never stands whole in
// memory as JSON, only as the list's rows. The answer without its documents goes in `resto`.
// Nothing when it cannot be read that way (no list of documents, one that does not read): the
// whole read then says what the page is.
std::optional<PaginaAjustes> leerPaginaPorPartes(const QByteArray &cuerpo, int page, Json &resto)
{
    TextosRepetidos comunes;
    const auto leer = [&comunes](const Json &item) -> std::optional<AjusteDocumento> {
        const auto doc = AjusteDocumento::fromJson(item);
        if (!doc)
            return std::nullopt;
        return filaDeLista(*doc, comunes);
    };
    auto registros = json::leerListaPorPartes<AjusteDocumento>(cuerpo, "items", leer, &resto);
    if (!registros)
        return std::nullopt;
    PaginaAjustes out;
    out.registros = std::move(*registros);
    if (!leerFiguras(resto, page, out))
        return std::nullopt;
    resto.erase("items");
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
        if (response.ok() && response.statusCode == 200) {
            Json resto;
            if (auto pagina = leerPaginaPorPartes(response.cuerpoUtf8(), page, resto))
                return Resultado<PaginaAjustes>::exito(std::move(*pagina), {}, std::move(resto), response.statusCode);
        }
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
