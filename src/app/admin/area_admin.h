#pragma once
// The administration area's sections: the settings.
void registrarAreaAdmin();
