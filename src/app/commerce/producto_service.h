#pragma once
// The "/api/productos" requests: the products list and the paged inventory list, the barcode
// lookup of the selling screens, a product's movement history, create, edit, delete and the
// deletability check. (The adjustment documents have their own service in the inventory area.)
// Every operation answers a typed result; none raises. A read that failed is a failure, never
// an empty list or page.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"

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

class ORVANE_APP_EXPORT ProductoService {
public:
    ProductoService() = delete;

    // Every product of the business (a list on 200).
    static QCoro::Task<Resultado<Json>> fetchProductos(qint64 idNegocio);
    // The server's page; its answer keeps `per_page` and the `resumen`. With `fila`, a long page
    // keeps only each product's row (pagina_registros.h) and its answer is the rest without the list.
    static QCoro::Task<Resultado<PaginaRegistros>> fetchInventarioPaginado(qint64 idNegocio, int page, QString search,
                                                                           OpcionesInventario opciones = {},
                                                                           FilaDeRegistro fila = {});
    // The product's stock movements (a list on 200).
    static QCoro::Task<Resultado<Json>> fetchHistorialProducto(qint64 idProducto);
    // Creates (no id: a POST with a fresh idempotency key) or edits (a PUT): success on 200 or
    // 201, the decoded answer as value.
    static QCoro::Task<Resultado<Json>> saveProducto(Json body, std::optional<qint64> idProducto = std::nullopt);
    // Success on 200 only.
    static QCoro::Task<Resultado<Json>> deleteProducto(qint64 idProducto);
    // The answer (`nombre`, `bloqueado`, `puede_eliminar`, `motivo`) on 200; an answer's own
    // `success` decides over the status.
    static QCoro::Task<Resultado<Json>> checkEliminable(qint64 idProducto);
};
