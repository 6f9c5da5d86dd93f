#pragma once
// The demo businesses' support documents (demo/documentos_soporte.json): the list, paged as the
// service pages it; the generation (once per idempotency key), which the demo queues for the DIAN;
// the annulment with its motive, which sends an adjustment note for an accepted document; and the
// two DIAN retries, which the demo always sees accepted.
struct DemoArea;

class DemoSoporte {
public:
    // Installed after the suppliers, whose names it shows.
    static bool install(const DemoArea &area);
};
