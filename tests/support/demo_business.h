#pragma once
// A small demo business served by the stand-in, for running the program by hand. Plain
// answers come from demo/routes.json (method, path pattern, status, file or inline body);
// answers that depend on the request (sign-in, tokens...) are handlers in demo_business.cpp.
#include "core/json.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoBusiness {
public:
    // Installs every demo route. `dataDir` holds routes.json and the files it names.
    static bool install(StandInService &service, const QString &dataDir, QString *error = nullptr);
    // Only what selling stands on (home, catalogue and services, cash register, sales), for tests
    // that let in whatever `autorizado` accepts instead of signing in; `enlaces` learns them.
    static bool installVentas(StandInService &service, const QString &dataDir,
                              std::function<bool(const RecordedRequest &)> autorizado, DemoEnlaces &enlaces,
                              QString *error = nullptr);
    // The demo data folder of this source tree (support/demo).
    static QString dataDir();
    // A JSON file of the demo data; nothing when it is missing or not JSON.
    static std::optional<Json> readJsonFile(const QString &path);
};
