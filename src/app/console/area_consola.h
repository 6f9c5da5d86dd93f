#pragma once
// The pages of the console area: the operators' sign-in and the console.
void registrarAreaConsola();
