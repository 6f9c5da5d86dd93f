#pragma once
// The catalogue every selling screen picks products and services from. The server normally
// answers a search with one page; when it sends the whole list instead, the client filters and
// pages it by the same rules. A page also names the product whose barcode equals the search
// text, so a scanned code can go straight into a cart.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT CatalogoService {
public:
    CatalogoService() = delete;

    static constexpr int kPorPagina = 30;

    // One page of products and services (30 a page). The server's page comes back as it sent
    // it with `error` false; a whole list is paged here. Never fails: any failure gives an
    // empty page with `error` true and no `per_page`.
    static QCoro::Task<Json> fetchPagina(qint64 idNegocio, int page, QString search, bool soloFraccionables);
    // The whole catalogue: {items, error}. A 200 whose JSON is not a list gives no items and
    // no error; any failure (also a body that is not JSON) gives no items and `error` true.
    static QCoro::Task<Json> fetchCatalogo(qint64 idNegocio);

    // Filters and pages a whole list: every search word (lower case, split at blanks) must
    // occur in the item's name, commercial code, reference or barcode, and with
    // `soloFraccionables` only items sold in fractions stay. The barcode match looks at the
    // whole list and compares the search text exactly.
    static Json paginarEnCliente(const Json &items, int page, const QString &search, bool soloFraccionables);
};
