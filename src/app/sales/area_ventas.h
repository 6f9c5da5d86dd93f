#pragma once
// The sections of the sales area: the point of sale.
void registrarAreaVentas();
