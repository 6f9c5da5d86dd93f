#pragma once
// The demo's services and menus (demo/catalogo_servicios.json, each business's under its id) held
// in memory for the run, with their categories, recipes and modifier groups; and the sale
// catalogue of each business, its services and products together. What the program writes shows
// on the next read.
struct DemoArea;

class DemoServicios {
public:
    // Installed after the catalogue, whose products the recipes and the sale catalogue name. Fills
    // in the links to a service and to its modifier groups.
    static bool install(const DemoArea &area);
};
