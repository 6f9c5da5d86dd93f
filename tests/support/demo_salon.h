#pragma once
// The demo restaurant (demo/salon.json, each restaurant under its business's id): zones, tables,
// waiters, kitchen stations and accounts with their lines, held in memory for the run. It serves
// the dining-room map, the zone, order and account lists, an account and its batches, the kitchen
// view (the lines sent to the kitchen and not yet served, by station, oldest first) and the
// kitchen's moves of a line (checked against the transition table), and takes every write of the
// dining room: opening accounts and orders, adding lines from the menu with their modifiers,
// sending to the kitchen, serving, editing, removing and annulling lines, annulling, splitting,
// merging and moving accounts, the delivery data, the zones, tables and stations. Charging an
// account makes its sale in the sales book (with the tip, behind the gates of any sale) and
// closes it.
struct DemoArea;

class DemoSalon {
public:
    // Installed after the services (its menu) and the sales.
    static bool install(const DemoArea &area);
};
