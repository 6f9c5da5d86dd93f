#pragma once
// The demo's stock by site, movement history and inventory adjustments (demo/inventario.json,
// each business's under its id), held in memory for the run: the inventory screen reads a site's
// stock, a product's history (kardex) and moves stock between two sites; the adjustments list
// and its detail read the documents, and a new adjustment changes the stock it counts or moves.
// A site's stock is the product's stock (the catalogue's) less what the other sites hold.
struct DemoArea;

class DemoInventario {
public:
    static bool install(const DemoArea &area);
};
