#pragma once
// What the demo businesses owe their suppliers (demo/cuentas_por_pagar.json): the payables with a
// balance, each one's payments, and the payment (once per idempotency key), which lowers the
// balance and, in cash with a register open, takes the cash out of it. A purchase on credit and a
// support document not paid at once add their payable through the links.
struct DemoArea;

class DemoCuentasPorPagar {
public:
    // Installed after the cash register, before the purchases and the support documents.
    static bool install(const DemoArea &area);
};
