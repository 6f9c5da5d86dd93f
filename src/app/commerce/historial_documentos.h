#pragma once
// What the lists of commercial documents (sales, quotes, service orders, contracts) share: the
// history options (newest first by date, a search at every change of the text, rows named by
// their commercial code, the connection and server error views), the total's cell and the card
// that counts every record.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "kit/lista_registros.h"
#include "kit/tabla_lista.h"

class AppKpiCard;

namespace historial_documentos {

// The shared options; the screen adds its name, id key, page size, search hint, empty icon and
// filters.
ORVANE_APP_EXPORT OpcionesLista opciones();

// The cell of the TOTAL column: the document's "total" as money, in bold.
ORVANE_APP_EXPORT tabla::Celda celdaTotal(const Json &documento);

// An amount as the TOTAL column shows it: money, in bold.
ORVANE_APP_EXPORT tabla::Celda celdaMonto(Dinero monto);
// The TOTAL cell of a typed document.
template <typename R>
tabla::Celda celdaTotalDe(const R &documento)
{
    return celdaMonto(documento.total);
}

// "Total registros" (kpiTotalRegistros).
ORVANE_APP_EXPORT AppKpiCard *tarjetaTotalRegistros();
// The same card in a document type's figures: the records that match, written by `formato`.
template <typename R, typename S>
listas::Figura<R, S> figuraTotalRegistros(std::function<QString(qint64)> formato)
{
    return {QStringLiteral("Total registros"), regularGlyph(0xE1DE), QStringLiteral("kpiTotalRegistros"),
            [formato](const listas::Pagina<R, S> *p) -> std::optional<QString> { return formato(p->total); }};
}

} // namespace historial_documentos
