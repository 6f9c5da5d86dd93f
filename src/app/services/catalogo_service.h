#pragma once
// The catalogue every selling screen picks products and services from. The server normally
// answers a search with one page; when it sends the whole list instead, the client filters and
// pages it by the same rules. A page also names the product whose barcode equals the search
// text, so a scanned code can go straight into a cart.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>

class ORVANE_APP_EXPORT CatalogoService {
public:
    CatalogoService() = delete;

    static constexpr int kPorPagina = 30;

    // Filters and pages a whole list: every search word (lower case, split at blanks) must
    // occur in the item's name, commercial code, reference or barcode, and with
    // `soloFraccionables` only items sold in fractions stay. The barcode match looks at the
    // whole list and compares the search text exactly.
    static Json paginarEnCliente(const Json &items, int page, const QString &search, bool soloFraccionables);
};
