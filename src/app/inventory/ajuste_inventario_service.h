#pragma once
// The inventory-adjustment requests of "/api/productos": the business's documents a page at a
// time with their summary, one document with its lines, and the registration of a new one in a
// single batch. Documents are read into their typed records here, once; no operation raises.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"
#include "inventory/ajuste_inventario.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The summary the server sends beside a page of documents (missing figures read 0).
struct ORVANE_APP_EXPORT EstadisticasAjustes {
    qint64 documentos = 0;
    // The net change by unit; nothing when the server sent only the plain `neto`.
    std::optional<CantidadesPorUnidad> netoPorUnidad;
    double neto = 0;
    Dinero totalCosto;

    // Nothing when a figure is of the wrong kind or beyond 2^53.
    static std::optional<EstadisticasAjustes> leer(const Json &stats);
};

using PaginaAjustes = listas::Pagina<AjusteDocumento, EstadisticasAjustes>;

class ORVANE_APP_EXPORT AjusteInventarioService {
public:
    AjusteInventarioService() = delete;

    static constexpr int kPorPagina = 50;

    // GET /api/productos/ajustes/<business>: newest first, 50 a page; only the given site when
    // there is one. A missing `total` reads 0 and a missing `total_pages` 1; a document that
    // cannot be read makes the whole page unreadable. Each document keeps what the list shows
    // (not its notes, mode, totals by direction or lines: its detail reads them).
    static QCoro::Task<Resultado<PaginaAjustes>> fetchAjustes(qint64 idNegocio, std::optional<qint64> idSede, int page,
                                                              QString search);
    // GET /api/productos/ajustes/detalle/<id>.
    static QCoro::Task<Resultado<AjusteDocumento>> fetchAjusteDetalle(qint64 idAjuste);
    // POST /api/productos/ajuste/lote under `clave`, the one key of the dialog that sends it
    // (made when it opens, the same on every attempt, after a refusal too): the batch registers
    // once. A lost answer is an unknown outcome. Success on 200 or 201; the answer (`aplicados`,
    // `codigos`, `codigo`, `id_ajuste`) as value.
    static QCoro::Task<Resultado<Json>> registrarAjusteLote(Json body, QString clave);
};
