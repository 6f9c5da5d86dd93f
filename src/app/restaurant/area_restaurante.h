#pragma once
// The sections of the restaurant area: the kitchen display ("COCINA").
void registrarAreaRestaurante();
