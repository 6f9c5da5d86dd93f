#pragma once
// An amount written in a test as the real a server or a cashier gives (150000.6).
#include "core/dinero.h"

inline Dinero dineroDe(double pesos)
{
    return *Dinero::deReal(pesos);
}
