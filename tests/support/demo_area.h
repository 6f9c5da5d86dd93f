#pragma once
// What every part of the demo business is installed with, and the one way a part declares its
// routes.
//
// A part is one area of the service (the catalogue, the customers, the sales, the restaurant...):
// a file demo_<area>.cpp with `bool DemoX::install(const DemoArea &)`. It reads its data from
// demo/<area>.json, where each business's records sit under its id ("1" the hardware store, "2"
// the restaurant, "3" the services business), keeps them in memory
// for the run so that what the program writes shows on the next read, answers its routes with
// `ruta` (a request without a valid access token gets 401, as from the service) and fills in the
// links other parts use (DemoEnlaces). DemoBusiness::install installs the parts in order; a part
// copies the links of those installed before it. Times it sends come from demo_tiempo.h.
#include "core/json.h"
#include "stand_in_service.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

struct DemoEnlaces;

struct DemoArea {
    // The signed-in user of a request (its session map), or nothing (no token, the console's).
    using UsuarioDe = std::function<std::optional<Json>(const RecordedRequest &)>;

    StandInService &service;
    QString dataDir;
    // Whether a request carries a valid access token.
    std::function<bool(const RecordedRequest &)> autorizado;
    UsuarioDe usuarioDe;
    DemoEnlaces &enlaces;
    QString *error = nullptr;

    // A route of the service that answers only a valid access token.
    void ruta(const char *method, const QString &pattern, RouteHandler handler) const;
    // A data file of the demo folder as JSON; nothing (and the error set) when it is missing or
    // not JSON.
    std::optional<Json> datos(const QString &archivo) const;
    // Sets the error and gives false, for `return area.fallo(...)`.
    bool fallo(const QString &texto) const;
    // The business of the request's user; 0 when it has none.
    qint64 negocioDe(const RecordedRequest &request) const;
};
