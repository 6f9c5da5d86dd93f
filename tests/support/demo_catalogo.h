#pragma once
// The demo's catalogue: products of demo/productos.json held in memory for the run, so that the
// products screen can list, search, filter, sort and page them and create, edit, delete,
// deactivate and reactivate products against the stand-in.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoCatalogo {
public:
    // `autorizado` tells whether a request carries a valid access token; others are answered 401.
    // `enlaces`, when given, learns how to find a product and take sold units out of its stock.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, QString *error = nullptr,
                        DemoEnlaces *enlaces = nullptr);
};
