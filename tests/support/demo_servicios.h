#pragma once
// The demo's services and menus: the services of demo/catalogo_servicios.json held in memory
// for the run, with their categories, recipes and modifier groups, and the products each
// business offers to its recipes. What the program writes shows on the next read.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoServicios {
public:
    // `autorizado` tells whether a request carries a valid access token; others are answered 401.
    // `enlaces`, when given, learns how to find a service of a business.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, QString *error = nullptr,
                        DemoEnlaces *enlaces = nullptr);
};
