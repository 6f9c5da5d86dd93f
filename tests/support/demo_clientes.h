#pragma once
// The demo business's customers: the paged directory with search, state and balance filters and
// sorting, the one save that creates, updates and reactivates (by idempotency key), the
// deletability check and the delete, which deactivates a customer with sales. Each business
// starts from demo/clientes.json; a customer's balance is what its credit sales still owe.
#include <QtCore/QString>

#include <functional>

class StandInService;
struct DemoEnlaces;
struct RecordedRequest;

class DemoClientes {
public:
    // `autorizado` tells whether a request carries a valid access token; the others get 401.
    // Installed before the sales: it tells them which customers exist, and learns from them
    // what each customer owes.
    static bool install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, DemoEnlaces &enlaces,
                        QString *error = nullptr);
};
