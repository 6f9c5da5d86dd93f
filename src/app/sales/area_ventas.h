#pragma once
// The sections of the sales area: the point of sale and the sales history.
void registrarAreaVentas();
