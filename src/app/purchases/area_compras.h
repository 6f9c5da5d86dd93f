#pragma once
// Registers the purchases area's sections: the supplier directory and purchase entry.
void registrarAreaCompras();
