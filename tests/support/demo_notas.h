#pragma once
// The demo businesses' credit and debit notes (demo/notas.json): the lists with their search, the
// DIAN correction concepts, what earlier credit notes took back from a sale, creating a note
// (kept for the run, its lines worked out from the sale) and sending a rejected one again.
struct DemoArea;

class DemoNotas {
public:
    static bool install(const DemoArea &area);
};
