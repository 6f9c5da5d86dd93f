#pragma once
// The demo restaurant: zones, tables, accounts and orders with their lines, kitchen batches and
// kitchen stations of demo/salon_<negocio>.json and demo/estaciones_<negocio>.json, held in
// memory for the run. It serves the dining-room map, the zone, order and account lists, an
// account and its batches, the kitchen view (the lines sent to the kitchen and not yet served,
// by station, oldest first), the kitchen's moves of a line (checked against the transition
// table), sending lines to the kitchen, and the station administration (create, edit,
// deactivate, reactivate). Times in the files are minutes before the start of the run.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct RecordedRequest;

class DemoSalon {
public:
    // `autorizado` tells whether a request carries a valid access token; the others get 401.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, QString *error = nullptr);
};
