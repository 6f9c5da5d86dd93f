#pragma once
// One page of a server-paged list, read strictly: the records and the paging figures. A figure
// of the wrong kind or out of range makes the page unreadable (the list shows its error state),
// never a silent 0; a missing or null figure takes the default given here.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <optional>
#include <string_view>

struct ORVANE_APP_EXPORT PaginaRegistros {
    Json items = Json::array();
    qint64 total = 0;
    qint64 pagina = 1;
    qint64 totalPaginas = 0;
    // The whole answer, for the extra keys a screen reads (summaries for its figures).
    Json respuesta = Json::object();

    // `claveItems` names the list ("items", "clientes"...); a missing list is an empty page, a
    // list key holding something else makes the page unreadable. The total defaults to the
    // number of items, the page to `paginaPedida`, the page count to 1 when there are items.
    static std::optional<PaginaRegistros> leer(const Json &respuesta, std::string_view claveItems = "items",
                                               qint64 paginaPedida = 1);
    // A list read (resultado::objeto) as a page: its failure as it is, an answer that cannot be
    // read as a page as an unreadable answer.
    static Resultado<PaginaRegistros> de(const Resultado<Json> &lectura, std::string_view claveItems = "items",
                                         qint64 paginaPedida = 1);
};
