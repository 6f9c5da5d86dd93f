#pragma once
// The sections of the customers area: the customer directory and the accounts receivable.
void registrarAreaClientes();
