#pragma once
// The demo businesses' identity, settings map and logo (demo/negocio.json), and their sites
// (demo/sedes_<id>.json): each business with its own, changed by what the program saves. A new
// second active site turns the business multi-site, as the service does.
struct DemoArea;

class DemoNegocio {
public:
    static bool install(const DemoArea &area);
};
