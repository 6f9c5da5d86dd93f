#pragma once
// The sections of the catalogue area: products and services ("Carta" in a restaurant).
void registrarAreaCatalogo();
