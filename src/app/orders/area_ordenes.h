#pragma once
// The sections of the service-order area: the order list with its form, and the agenda.
void registrarAreaOrdenes();
