#pragma once
// The demo businesses' suppliers (demo/proveedores.json) and the purchases made from them: the
// paged supplier directory with search, state filter and sorting, creating (once per idempotency
// key), editing, the deletability check and the delete, which deactivates a supplier the business
// has bought from; and the registration of a purchase, which brings its goods into stock at their
// new cost and price and, when paid with cash from the register, takes that cash out of it. The
// purchases already made, their payments and returns are demo_historial_compras.cpp's.
struct DemoArea;

class DemoCompras {
public:
    // Installed after the cash register and the catalogue, whose links it uses.
    static bool install(const DemoArea &area);
};
