#pragma once
// Registers the payroll sections.
void registrarAreaNomina();
