#pragma once
// The demo's products (demo/productos.json, each business's under its id) held in memory for the
// run: the products screen lists, searches, filters, sorts and pages them and creates, edits,
// deletes, deactivates and reactivates them; the point of sale finds them by barcode; recipes
// pick them; sales take their units out of stock. A restaurant's ingredients are products too.
struct DemoArea;

class DemoCatalogo {
public:
    // Fills in the product links: a product, a business's products, taking stock out.
    static bool install(const DemoArea &area);
};
