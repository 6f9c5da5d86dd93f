#pragma once
// The reports section ("REPORTES"), which carries the cash-register card.
void registrarAreaReportes();
