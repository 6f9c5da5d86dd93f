/*
 * Ties the two note section keys to factories that build their screens from the section context's
 * state.
 */
#include "area_notas.h"

#include "core/secciones.h"
#include "tax/notas_screen.h"

void registrarAreaNotas()
{
    Secciones::registrar(seccion::kNotasCredito, [](const ContextoSeccion &c) { return new NotasCreditoScreen(c.state); });
    Secciones::registrar(seccion::kNotasDebito, [](const ContextoSeccion &c) { return new NotasDebitoScreen(c.state); });
}
