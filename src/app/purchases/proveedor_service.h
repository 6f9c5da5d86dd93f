#pragma once
// The "/api/proveedores" requests: a page of the business's suppliers, creating and updating a
// supplier, whether one may be deleted, and the delete (which the server may turn into a
// deactivation). Supplier records stay the JSON objects the server sends, since the dialog and
// the reactivation send them back; what the client reads of them is checked once, here. No
// operation raises.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The summary of the business's suppliers that comes with every page.
struct ORVANE_APP_EXPORT EstadisticasProveedores {
    qint64 totalRegistros = 0;  // suppliers of the business
    qint64 nuevosMes = 0;       // created in the last 30 days

    bool operator==(const EstadisticasProveedores &) const = default;
};

// One page of suppliers.
struct ORVANE_APP_EXPORT PaginaProveedores {
    QList<Json> proveedores;
    qint64 total = 0;       // suppliers matching the query, over every page
    qint64 totalPages = 1;
    qint64 page = 1;        // the page the server answered (the page asked for when it says none)
    EstadisticasProveedores stats;

    // Missing keys take the defaults above. Unreadable (nothing) when the answer is not an
    // object, a figure is of the wrong kind, or a record is not an object with an integer
    // `id_proveedor` and, when it has one, a boolean `activo`.
    static std::optional<PaginaProveedores> leer(const Json &respuesta, qint64 paginaPedida);
};

// What a supplier list asks for besides the business, the state filter and the page size.
struct ORVANE_APP_EXPORT OpcionesListaProveedores {
    int page = 1;
    QString search;
    QString sortBy = QStringLiteral("NOMBRE");  // "CODIGO", "NOMBRE", "NIT" or "ESTADO"
    bool ascending = true;
};

class ORVANE_APP_EXPORT ProveedorService {
public:
    ProveedorService() = delete;

    // The list query in the order the server reads it: `page`, `limit`, `search`, `sortBy`,
    // `ascending`, `filtroEstado`; form-encoded (a blank travels as "+"), and a key with an empty
    // value (an empty search) written as its bare name.
    static QString consultaLista(const QString &filtroEstado, int limit, const OpcionesListaProveedores &opciones);

    // `filtroEstado`: "TODOS", "ACTIVOS" or "INACTIVOS". A page on status 200; a refusal, no
    // answer or an unreadable answer is a failure.
    static QCoro::Task<Resultado<PaginaProveedores>> fetchProveedores(qint64 idNegocio, QString filtroEstado, int limit,
                                                                      OpcionesListaProveedores opciones = {});
    // Sent as a document (a fresh Idempotency-Key, the same one when the same body goes again
    // after its answer never came). Success on 201 only: "Guardado"; a refusal carries the
    // answer's "error", else "Error"; no answer "Error de conexión".
    static QCoro::Task<Resultado<Json>> createProveedor(Json body);
    // The whole record from the dialog, or only `activo` to reactivate. Success on 200 only:
    // "Actualizado"; otherwise as a creation.
    static QCoro::Task<Resultado<Json>> updateProveedor(qint64 idProveedor, Json body);
    // Deletes or deactivates, as the server decides (its `action` is in the value). Success on 200
    // only; the message is the answer's "message", else its "error", else "Procesado" on success
    // and nothing on failure (the caller says what failed).
    static QCoro::Task<Resultado<Json>> deleteProveedor(qint64 idProveedor, qint64 idNegocio);
    // Whether the supplier may be deleted, is blocked or can only be deactivated (`nombre`,
    // `bloqueado`, `puede_eliminar`, `motivo`); a `success` of the answer decides over the status.
    static QCoro::Task<Resultado<Json>> checkEliminable(qint64 idProveedor);
};
