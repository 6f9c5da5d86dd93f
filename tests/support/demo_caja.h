#pragma once
// The demo's cash registers, one per business: the open session with its totals, opening with a
// base (refused while a monthly close is pending or a register is open), manual movements, the
// cash of sales and payments (DemoEnlaces::entradaCaja), the session's detail, closing with a
// count, the suggested base and the monthly close. Every business starts from demo/caja.json.
struct DemoArea;

class DemoCaja {
public:
    static bool install(const DemoArea &area);
};
