#pragma once
// The demo business's sales: the preview of a charge, the registration of a sale (with its
// idempotency key, the open-register gate and the incomplete-customer gate), the sales history
// with search, sort and paging, the receivables that credit sales leave with their payments, and
// the retry of a sale's electronic invoice. Each business starts from demo/ventas.json: a few
// sales written out case by case and a run of ordinary ones generated around today's date, so
// that "today" always has sales.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoVentas {
public:
    // `autorizado` tells whether a request carries a valid access token; the others get 401.
    // `enlaces` must already hold the catalogue and the register: the sales name what they sold,
    // take it out of stock and put their cash in the open register. It learns how other
    // documents make their sales.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, DemoEnlaces &enlaces,
                        QString *error = nullptr);
};
