#pragma once
// The demo businesses' home panels (demo/inicio.json, one profile per business): the figures of
// the current month, built around today's date so the chart always has a today, each business
// with its own level of sales, suppliers, receivables, inventory and split between products and
// services. Today's figures and the latest sales are those of the sales book, so a sale made
// in the program shows there; a services business adds its open and scheduled orders.
struct DemoArea;

class DemoInicio {
public:
    // Installed after the sales and the documents, whose links it reads.
    static bool install(const DemoArea &area);
};
