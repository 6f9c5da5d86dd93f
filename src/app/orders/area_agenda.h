#pragma once
// The service agenda's section.
void registrarAreaAgenda();
