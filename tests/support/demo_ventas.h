#pragma once
// The demo businesses' sales: the preview of a charge, the registration of a sale (with its
// idempotency key, the open-register gate and the incomplete-customer gate), the sales history
// with search, sort and paging, the receivables that credit sales leave with their payments, and
// the retry of a sale's electronic invoice. Each business starts from demo/ventas.json: a few
// sales written out case by case (one marked "hoy" is of today at any hour) and a run of ordinary
// ones generated around today's date, so that "today" always has sales.
struct DemoArea;

class DemoVentas {
public:
    // Installed after the catalogue, the services, the customers and the cash register: the sales
    // name what they sold and to whom, take it out of stock and put their cash in the open
    // register. Fills in how other documents preview and make their sales, and the sales book.
    static bool install(const DemoArea &area);
};
