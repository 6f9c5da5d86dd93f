#pragma once
// The "/api/productos" requests: the products list and the paged inventory list, the barcode
// lookup of the selling screens, a product's movement history, create, edit, delete and the
// deletability check, and the inventory-adjustment documents with their batch registration.
// No operation raises: lists fall back to empty, single records to nothing, pages to their
// failure page and writes to a result with `success` false.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "inventory/ajuste_inventario.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The optional arguments of the paged inventory list.
struct ORVANE_APP_EXPORT OpcionesInventario {
    QString sortBy = QStringLiteral("nombre");
    bool ascending = true;
    QString filtroEstado = QStringLiteral("TODOS");  // "TODOS", "ACTIVOS" or "INACTIVOS"
    int perPage = 50;
};

// A page of adjustment documents. A failed read gives page 1 of nothing with 0 pages; it
// carries no error mark, so it looks like an empty list.
struct ORVANE_APP_EXPORT PaginaAjustes {
    QList<AjusteDocumento> items;
    qint64 total = 0;
    qint64 page = 1;
    qint64 perPage = 50;
    qint64 totalPages = 0;
    Json stats = Json::object();
};

class ORVANE_APP_EXPORT ProductoService {
public:
    ProductoService() = delete;

    // Every product of the business; an empty list on any failure.
    static QCoro::Task<Json> fetchProductos(qint64 idNegocio);
    // The server's page as it sent it (`items`, `total`, `page`, `per_page`, `total_pages`,
    // `resumen`), or the failure page marked `error` true.
    static QCoro::Task<Json> fetchInventarioPaginado(qint64 idNegocio, int page, QString search,
                                                     OpcionesInventario opciones = {});
    // The same page read strictly: a refusal or no answer as a failure, figures that cannot be
    // read as an unreadable answer.
    static QCoro::Task<Resultado<PaginaRegistros>> inventarioPaginado(qint64 idNegocio, int page, QString search,
                                                                      OpcionesInventario opciones = {});
    // The product whose barcode is `codigo`, or nothing.
    static QCoro::Task<std::optional<Json>> buscarPorCodigoBarras(qint64 idNegocio, QString codigo);
    // The product's stock movements; an empty list on any failure.
    static QCoro::Task<Json> fetchHistorialProducto(qint64 idProducto);
    // Creates (no id: a POST with a fresh idempotency key) or edits (a PUT). {success,
    // message, data}: success on 200 or 201.
    static QCoro::Task<Json> saveProducto(Json body, std::optional<qint64> idProducto = std::nullopt);
    // {success, message}: success on 200 only.
    static QCoro::Task<Json> deleteProducto(qint64 idProducto);
    // {success: status is 200, then every key of the answer} (`nombre`, `bloqueado`,
    // `puede_eliminar`, `motivo`); an answer's own `success` wins.
    static QCoro::Task<Json> checkEliminable(qint64 idProducto);
    // Newest first, 50 a page; only the given site when there is one.
    static QCoro::Task<PaginaAjustes> fetchAjustes(qint64 idNegocio, std::optional<qint64> idSede, int page,
                                                   QString search);
    static QCoro::Task<std::optional<AjusteDocumento>> fetchAjusteDetalle(qint64 idAjuste);
    // The caller makes one key per batch and sends it with every attempt, so a repeated
    // submission registers the batch once. {success, message, aplicados, codigos, codigo,
    // id_ajuste}.
    static QCoro::Task<Json> registrarAjusteLote(Json body, QString idempotencyKey);
};
