#pragma once
// The catalogue every selling screen picks products and services from. The server normally
// answers a search with one page; when it sends the whole list instead, the client filters and
// pages it by the same rules. A page also names the product whose barcode equals the search
// text, so a scanned code can go straight into a cart.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT CatalogoService {
public:
    CatalogoService() = delete;

    static constexpr int kPorPagina = 30;

    // One page of products and services (30 a page), read as a page record whose answer keeps
    // `per_page` and `coincidencia_barras`. A page of the server's is read as it came; a whole
    // list is paged here. Another status, another kind of answer or a page figure of the wrong
    // kind is a failure.
    static QCoro::Task<Resultado<PaginaRegistros>> fetchPagina(qint64 idNegocio, int page, QString search,
                                                               bool soloFraccionables);
    // The whole catalogue: the list on 200; anything else (also a 200 that is not a list) is a
    // failure, never an empty catalogue.
    static QCoro::Task<Resultado<Json>> fetchCatalogo(qint64 idNegocio);
    // The product whose barcode is `codigo`, for a code scanned into a cart; none found is a
    // refusal (its status, 404).
    static QCoro::Task<Resultado<Json>> buscarPorCodigoBarras(qint64 idNegocio, QString codigo);

    // Filters and pages a whole list: every search word (lower case, split at blanks) must
    // occur in the item's name, commercial code, reference or barcode, and with
    // `soloFraccionables` only items sold in fractions stay. The barcode match looks at the
    // whole list and compares the search text exactly. The page map: `items`, `total`, `page`
    // (as asked), `per_page` 30, `total_pages`, `coincidencia_barras`, `error` false.
    static Json paginarEnCliente(const Json &items, int page, const QString &search, bool soloFraccionables);
};
