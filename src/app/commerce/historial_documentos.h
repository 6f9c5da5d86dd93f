#pragma once
// What the lists of commercial documents (sales, quotes, service orders, contracts) share: the
// history options (newest first by date, a search at every change of the text, rows named by
// their commercial code, the connection and server error views), the total's cell and the card
// that counts every record.
#include "app_export.h"

#include "kit/lista_registros.h"
#include "kit/tabla_lista.h"

class AppKpiCard;

namespace historial_documentos {

// The shared options; the screen adds its name, id key, page size, search hint, empty icon and
// filters.
ORVANE_APP_EXPORT OpcionesLista opciones();

// The cell of the TOTAL column: the document's "total" as money, in bold.
ORVANE_APP_EXPORT tabla::Celda celdaTotal(const Json &documento);

// "Total registros" (kpiTotalRegistros).
ORVANE_APP_EXPORT AppKpiCard *tarjetaTotalRegistros();

} // namespace historial_documentos
