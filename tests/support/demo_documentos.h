#pragma once
// The demo's commercial documents: quotes, service orders, contracts and the generations the
// service makes from contracts, for the hardware store (business 1) and the services business
// (business 3). They are made at start from demo/documentos.json around today's date (so the
// agenda always has a today and validities run out as they would), kept in memory for the run,
// and answer the list, search, filter, sort and paging reads and every write. The selling ones
// (conversion, invoicing, approval) make their sale in the demo's sales book, behind the gates of
// any sale (a closed cash register, a customer without invoicing data, stock); a document sold
// before names its sale. Customers are the sales book's.
#include "core/json.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoDocumentos {
public:
    // The signed-in user of a request (its session map), or nothing (no token, the console's).
    using UsuarioDe = std::function<std::optional<Json>(const RecordedRequest &)>;

    // `autorizado` tells whether a request carries a valid access token; others are answered 401.
    // `enlaces` must already hold the catalogue and the sales.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, UsuarioDe usuarioDe,
                        const DemoEnlaces &enlaces, QString *error = nullptr);
};
