#pragma once
// A product's movements as the books hold them: what the sales took out, the purchases brought in,
// the goods returned to suppliers took out, the inventory adjustments moved and the transfers
// carried between sites. The kardex report and a product's history in the inventory read them,
// each movement with the balance after it, from an opening balance worked out once from the
// stock the demo starts with: a movement the books miss shows as a last balance that is not the
// product's stock.
#include "core/json.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

struct DemoEnlaces;

namespace demo_kardex {

class Kardex;

// The books the movements come from, each business's main site (where sales and purchases are
// made) and all its sites; the opening balances are taken from the stock as it stands now.
std::shared_ptr<Kardex> crear(const DemoEnlaces &enlaces, const QHash<qint64, qint64> &principal,
                              const QHash<qint64, QList<qint64>> &sedes);

// The kardex report ("/api/reportes/inventario?tipo=kardex"): every product's movements, each
// product's rows together, at one site when one is asked for.
Json reporte(Kardex &kardex, qint64 negocio, std::optional<qint64> sede);

// A product's history as the inventory shows it (newest first), or nothing for a product the
// business does not have.
std::optional<Json> historial(Kardex &kardex, qint64 negocio, qint64 producto);

} // namespace demo_kardex
