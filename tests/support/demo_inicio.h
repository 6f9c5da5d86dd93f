#pragma once
// The demo business's home: the dashboard figures of the current month (built around today's
// date, so the chart always has a today) and a cash register that opens, closes and remembers
// its state for the run, one per business. Every business starts from caja.json in the demo
// folder.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct RecordedRequest;

class DemoInicio {
public:
    // `autorizado` tells whether a request carries a valid access token; the others get 401.
    // `cajaAbierta`, when given, is set to tell whether a business has an open register now.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, QString *error = nullptr,
                        std::function<bool(qint64)> *cajaAbierta = nullptr);
};
