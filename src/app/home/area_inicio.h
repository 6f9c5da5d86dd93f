#pragma once
// The section of the home area: the home panel ("INICIO", and every key without a screen).
void registrarAreaInicio();
