#pragma once
// The sections of the sales area: the sales history.
void registrarAreaVentas();
