#pragma once
// One page of a server-paged list, read strictly: the records and the paging figures. A figure
// of the wrong kind or out of range makes the page unreadable (the list shows its error state),
// never a silent 0; a missing or null figure takes the default given here.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/resultado.h"

#include <functional>
#include <optional>
#include <string_view>

struct ORVANE_APP_EXPORT PaginaRegistros {
    Json items = Json::array();
    qint64 total = 0;
    qint64 pagina = 1;
    qint64 totalPaginas = 0;
    // The total is a lower bound: the server stopped counting (the paginator says "más de").
    bool totalEsMinimo = false;
    // The whole answer, for the extra keys a screen reads (summaries for its figures); without
    // the list when the page was taken apart (`tomar`).
    Json respuesta = Json::object();

    // `claveItems` names the list ("items", "clientes"...); a missing list is an empty page, a
    // list key holding something else makes the page unreadable. The total defaults to the
    // number of items, the page to `paginaPedida`, the page count to 1 when there are items.
    static std::optional<PaginaRegistros> leer(const Json &respuesta, std::string_view claveItems = "items",
                                               qint64 paginaPedida = 1);
    // The same, taking the answer apart instead of copying it: the list moves into `items` and
    // `respuesta` keeps the rest. For a long page, held once instead of twice.
    static std::optional<PaginaRegistros> tomar(Json &&respuesta, std::string_view claveItems = "items",
                                                qint64 paginaPedida = 1);
};

// A page answer as a result: the page on status 200; a refusal (with the body's message or
// `textoFallo`) on any other status; an answer that is not a JSON object, or whose page does not
// read, is unreadable (a connection-side failure).
ORVANE_APP_EXPORT Resultado<PaginaRegistros> leerPagina(const ApiResponse &respuesta, const QString &textoFallo = {},
                                                        std::string_view claveItems = "items",
                                                        qint64 paginaPedida = 1);

// The same read for an answer that may be long: parsed once and taken apart (`tomar`); the
// result's body and the page's `respuesta` are the answer without its list.
ORVANE_APP_EXPORT Resultado<PaginaRegistros> tomarPagina(const ApiResponse &respuesta,
                                                         std::string_view claveItems = "items",
                                                         qint64 paginaPedida = 1);

// What a list keeps of each record of a long answer, given the record as read: its row (a
// compact form, fila_compacta.h), or nothing when the record cannot be read (the page is then
// unreadable). Called on the thread that reads the answer.
using FilaDeRegistro = std::function<std::optional<Json>(Json &&registro)>;

// The same read as `tomarPagina`, record by record: each record of the list is handed to `fila`
// as soon as it is read and only its row is kept, so the whole answer never stands decoded in
// memory (a page of twenty thousand sales). The rest of the answer is read as usual.
ORVANE_APP_EXPORT Resultado<PaginaRegistros> tomarPaginaPorRegistros(const ApiResponse &respuesta,
                                                                     const FilaDeRegistro &fila,
                                                                     std::string_view claveItems = "items",
                                                                     qint64 paginaPedida = 1);

// The page read further by `leer` (PaginaRegistros → std::optional<T>), for the pages that carry
// figures of their own (a summary): nothing from `leer` makes the answer unreadable.
template <typename T, typename F>
Resultado<T> leerPaginaComo(const ApiResponse &respuesta, qint64 paginaPedida, F &&leer)
{
    const Resultado<PaginaRegistros> pagina = leerPagina(respuesta, {}, "items", paginaPedida);
    if (!pagina)
        return Resultado<T>::falloDe(pagina);
    std::optional<T> valor = leer(pagina.valor());
    if (!valor)
        return Resultado<T>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, pagina.status());
    return Resultado<T>::exito(std::move(*valor), {}, pagina.cuerpo(), pagina.status());
}
