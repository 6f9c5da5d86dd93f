/*
 * Ties the support-documents page key to a factory that builds a new screen per call.
 */
#include "area_documentos_soporte.h"

#include "core/paginas.h"
#include "support_docs/documentos_soporte_screen.h"

void registrarAreaDocumentosSoporte()
{
    Paginas::registrar(Pagina::DocumentosSoporte, [](AppState &state, Navigator *navigator, const Json &) {
        return new DocumentosSoporteScreen(state, navigator);
    });
}
