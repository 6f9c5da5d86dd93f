/*
 * Asks the server for the catalogue, as one page, as a whole list or as the product of one
 * barcode, and turns each answer into a result or a failure. `fetchPagina` expects a page object;
 * when a list comes instead, `paginarEnCliente` builds an object of the same form, and both then
 * pass through the same reading and checks. The helpers split the search text into words, match
 * items against them and find the barcode match. No state is kept between calls.
 */
#include "catalogo_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString kIncluir = u"producto,servicio"_s;
// The figures of a catalogue item that the selling screens read.
const std::initializer_list<std::string_view> kCifrasItem = {
    "precio_venta",     "precio_menudeo",   "iva_rate",          "unidades_por_empaque", "stock_empaquetado",
    "stock_actual",     "stock_menudeo",    "ultimo_costo_neto", "costo_unitario",       "ultimo_costo_iva"};

QString rutaCatalogo(qint64 idNegocio)
{
    return u"/api/catalogo/"_s + QString::number(idNegocio);
}

// "  Café  500 " gives "café" and "500". With Unicode properties on, `\s` also splits at blanks
// such as the no-break space. A text of blanks alone gives an empty list, which `coincide` takes
// as matching every item.
QStringList palabrasDeBusqueda(const QString &search)
{
    static const QRegularExpression blancos(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    return search.toLower().split(blancos, Qt::SkipEmptyParts);
}

// Every word occurs in at least one of the searched fields.
bool coincide(const Json &item, const QStringList &palabras)
{
    if (palabras.isEmpty())
        return true;
    const QString campos[] = {
        json::str(item, "nombre").toLower(),
        json::str(item, "codigo_comercial").toLower(),
        json::str(item, "referencia").toLower(),
        json::str(item, "codigo_barras").toLower(),
    };
    // The words may be found in different fields: "aceite 770" matches an item with "aceite" in
    // its name and "770" in its barcode. One word found nowhere rules the item out.
    for (const QString &palabra : palabras) {
        bool enAlguno = false;
        for (const QString &campo : campos) {
            if (campo.contains(palabra)) {
                enAlguno = true;
                break;
            }
        }
        if (!enAlguno)
            return false;
    }
    return true;
}

// Services are passed over, and an item without `tipo_item` counts as a product. When several
// products share the barcode, the first in the list's order is returned; with no match the result
// is JSON null, not an empty object.
Json coincidenciaBarras(const Json &items, const QString &search)
{
    if (search.isEmpty())
        return nullptr;
    for (const Json &item : items) {
        if (json::str(item, "tipo_item", u"producto"_s) != u"producto"_s)
            continue;
        const Json *barras = json::find(item, "codigo_barras");
        if (barras && json::text(*barras) == search)
            return item;
    }
    return nullptr;
}

} // namespace

Json CatalogoService::paginarEnCliente(const Json &items, int page, const QString &search, bool soloFraccionables)
{
    const QStringList palabras = palabrasDeBusqueda(search);
    Json filtrados = Json::array();
    if (items.is_array()) {
        for (const Json &item : items) {
            if (soloFraccionables && !json::isTrue(item, "permite_menudeo"))
                continue;
            if (coincide(item, palabras))
                filtrados.push_back(item);
        }
    }

    const qint64 n = qint64(filtrados.size());
    // A page below 1 is cut as page 1, though the map still reports the number asked for. Being
    // 64-bit, it also keeps the products below from overflowing an int.
    const qint64 efectiva = page < 1 ? 1 : page;
    // With 70 items, page 3 runs from index 60 up to min(90, 70) = 70 and holds 10 items. Page 4
    // would start at 90, so the loop doesn't run and the page is empty.
    const qint64 desde = (efectiva - 1) * kPorPagina;
    Json pagina = Json::array();
    for (qint64 i = desde; i < qMin(efectiva * kPorPagina, n); ++i)
        pagina.push_back(filtrados[size_t(i)]);

    Json out = Json::object();
    out["items"] = std::move(pagina);
    out["total"] = n;
    out["page"] = page;
    out["per_page"] = kPorPagina;
    // Division rounded up: 70 items give (70 + 29) / 30 = 3 pages, 60 give 2 and none gives 0.
    out["total_pages"] = (n + kPorPagina - 1) / kPorPagina;
    // Searches `items` and not `filtrados`, so a scanned product is named even when the fractions
    // filter keeps it off the page.
    out["coincidencia_barras"] = items.is_array() ? coincidenciaBarras(items, search) : Json(nullptr);
    out["error"] = false;
    return out;
}

// `search` is taken by value because it is read again after the request has been awaited, when a
// reference to the caller's text might no longer be valid.
QCoro::Task<Resultado<PaginaRegistros>> CatalogoService::fetchPagina(qint64 idNegocio, int page, QString search,
                                                                     bool soloFraccionables)
{
    QueryString q;
    q.add(u"incluir"_s, kIncluir).add(u"page"_s, page).add(u"per_page"_s, kPorPagina);
    if (!search.isEmpty())
        q.add(u"search"_s, search);
    if (soloFraccionables)
        q.add(u"solo_fraccionables"_s, "1");
    const ApiResponse response =
        co_await ApiClient::get(rutaCatalogo(idNegocio) + u'?' + q.toString(QueryString::Encoding::FormComponent));
    Resultado<Json> leido = resultado::objeto(response, {});
    // A whole list instead of a page is paged here.
    if (!leido && leido.tipoFallo() == TipoFallo::Red && response.statusCode == 200)
        if (auto lista = response.json(); lista && lista->is_array())
            leido = Resultado<Json>::exito(paginarEnCliente(*lista, page, search, soloFraccionables));
    // Reached with the failure of the first reading unless the list branch above replaced it, so
    // other statuses and refusals go to the caller as they were.
    if (!leido)
        co_return Resultado<PaginaRegistros>::falloDe(leido);
    auto pagina = PaginaRegistros::leer(leido.valor(), "items", page);
    // Every item is a record whose figures the selling screens compute with: a list in place of
    // a product, or a price or stock of another kind, makes the page unreadable.
    if (!pagina || !json::registrosLegibles(pagina->items, kCifrasItem))
        co_return Resultado<PaginaRegistros>::ilegible(response.statusCode);
    co_return Resultado<PaginaRegistros>::exito(std::move(*pagina));
}

QCoro::Task<Resultado<Json>> CatalogoService::fetchCatalogo(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(
        rutaCatalogo(idNegocio) + u"?incluir="_s + QueryString::encode(kIncluir, QueryString::Encoding::UriComponent));
    co_return resultado::lista(response, {});
}

QCoro::Task<Resultado<Json>> CatalogoService::buscarPorCodigoBarras(qint64 idNegocio, QString codigo)
{
    // Encoding keeps a scanned character such as "&" or "+" part of the code instead of letting it
    // change the query.
    const QString path = u"/api/productos/barcode/"_s + QString::number(idNegocio) + u"?codigo="_s
        + QueryString::encode(codigo, QueryString::Encoding::FormComponent);
    const ApiResponse response = co_await ApiClient::get(path);
    co_return resultado::objeto(response, {});
}
