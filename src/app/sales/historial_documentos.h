#pragma once
// What the histories of commercial documents (sales, quotes, service orders) share: the list
// options (newest first by date, a search at every change of the text, rows named by their
// commercial code, the connection and server error views) and the card that counts every record.
#include "app_export.h"

#include "kit/lista_registros.h"

class AppKpiCard;

namespace historial_documentos {

// The shared options; the screen adds its name, id key, page size, search hint, empty icon and
// filters.
ORVANE_APP_EXPORT OpcionesLista opciones();

// "Total registros" (kpiTotalRegistros).
ORVANE_APP_EXPORT AppKpiCard *tarjetaTotalRegistros();

} // namespace historial_documentos
