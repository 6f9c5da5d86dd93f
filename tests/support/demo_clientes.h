#pragma once
// The demo businesses' customers (demo/clientes.json), the one customer book of the demo: the
// paged directory with search, state and balance filters and sorting, the one save that creates,
// updates and reactivates (by idempotency key), the deletability check and the delete, which
// deactivates a customer with sales. A customer's balance is what its credit sales still owe.
struct DemoArea;

class DemoClientes {
public:
    // Installed before the sales and the documents: it tells them which customers exist, and
    // learns from the sales what each customer owes.
    static bool install(const DemoArea &area);
};
