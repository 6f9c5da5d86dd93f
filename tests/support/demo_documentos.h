#pragma once
// The demo's commercial documents: quotes, service orders, contracts and the generations the
// service makes from contracts, for the hardware store (business 1) and the services business
// (business 3). They are made at start from demo/documentos.json around today's date (so the
// agenda always has a today and validities run out as they would), kept in memory for the run,
// and answer the list, search, filter, sort and paging reads and every write. The selling ones
// (conversion, invoicing, approval) make their sale in the demo's sales book, behind the gates of
// any sale (a closed cash register, a customer without invoicing data, stock); a document sold
// before names its sale. Customers are the directory's, those created in the program included.
struct DemoArea;

class DemoDocumentos {
public:
    // Installed after the catalogue, the customers and the sales. Fills in the home panel's
    // summary of the service orders.
    static bool install(const DemoArea &area);
};
