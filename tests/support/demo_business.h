#pragma once
// The demo businesses served by the stand-in, for running the program by hand and for the tests
// that walk it: a hardware store (business 1), a restaurant (2) and a services business (3).
// Plain answers come from demo/routes.json (method, path pattern, status, file or inline body);
// signing in, tokens and the operators' console are handlers in demo_business.cpp; each area of
// the businesses is a part of its own (demo_area.h says how a part is made).
#include "core/json.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoBusiness {
public:
    // Installs every demo route: signing in and the console, the plain answers of routes.json,
    // and the three businesses. `dataDir` holds the demo's data files.
    static bool install(StandInService &service, const QString &dataDir, QString *error = nullptr);

    // Who a request of the businesses' routes is: whether it may pass, and its signed-in user.
    struct Acceso {
        std::function<bool(const RecordedRequest &)> autorizado;
        std::function<std::optional<Json>(const RecordedRequest &)> usuarioDe;
    };
    // The businesses alone (cash, catalogue, services, customers, sales, documents, restaurant,
    // home), for tests that let in whatever `acceso` accepts instead of signing in; `enlaces`
    // learns the links between them.
    static bool installNegocios(StandInService &service, const QString &dataDir, const Acceso &acceso,
                                DemoEnlaces &enlaces, QString *error = nullptr);
    // The demo data folder of this source tree (support/demo).
    static QString dataDir();
    // A JSON file of the demo data; nothing when it is missing or not JSON.
    static std::optional<Json> readJsonFile(const QString &path);
};
