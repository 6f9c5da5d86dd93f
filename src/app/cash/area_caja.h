#pragma once

// The section of the cash-register area: the movements of the current shift ("MOVIMIENTOS_CAJA").
void registrarAreaCaja();
