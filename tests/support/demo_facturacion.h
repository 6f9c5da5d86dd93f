#pragma once
// The demo businesses' e-invoicing setup and their tax masters (demo/facturacion.json): the
// configuration with the provider account (its secrets only remembered as given, never sent
// back), the account's numbering ranges with the ones a synchronisation brings, the connection
// test, resolutions registered into the ranges, the municipal ICA rates and the accounting-account
// mapping, each business with its own. Saving the configuration changes what the selling screens
// read of it.
struct DemoArea;

class DemoFacturacion {
public:
    static bool install(const DemoArea &area);
};
