#pragma once
// The demo's commercial documents: quotes, service orders, contracts and the generations the
// service makes from contracts, for the hardware store (business 1) and the services business
// (business 3). They are made at start from demo/documentos.json around today's date (so the
// agenda always has a today and validities run out as they would), kept in memory for the run,
// and answer the list, search, filter, sort and paging reads and every write, the selling ones
// (conversion, invoicing, approval) included: a closed cash register asks for one to be opened,
// a customer marked without e-mail is refused once for electronic invoicing, and a document sold
// before names its sale.
#include "core/json.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class StandInService;
struct RecordedRequest;

class DemoDocumentos {
public:
    // The signed-in user of a request (its session map), or nothing (no token, the console's).
    using UsuarioDe = std::function<std::optional<Json>(const RecordedRequest &)>;
    // Whether the business has an open cash register now.
    using CajaAbierta = std::function<bool(qint64)>;

    // `autorizado` tells whether a request carries a valid access token; others are answered 401.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, UsuarioDe usuarioDe,
                        CajaAbierta cajaAbierta, QString *error = nullptr);
};
