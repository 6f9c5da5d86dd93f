#pragma once
// The sections of the inventory area (stock and adjustments) and its page, the data-migration
// wizard, which the settings open.
void registrarAreaInventario();
