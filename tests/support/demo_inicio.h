#pragma once
// The demo business's home: the dashboard figures of the current month (built around today's
// date, so the chart always has a today) and a cash register that opens, closes and remembers
// its state for the run, one per business. Every business starts from caja.json in the demo
// folder.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoInicio {
public:
    // `autorizado` tells whether a request carries a valid access token; the others get 401.
    // `enlaces`, when given, learns whether a business has a register open and where its cash
    // goes.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, QString *error = nullptr,
                        DemoEnlaces *enlaces = nullptr);
};
