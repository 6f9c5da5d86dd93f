#pragma once
// The "/api/clientes" requests: the paged customer list, the one save that creates, updates and
// reactivates a customer, the deletability check and the delete. Customer records stay the JSON
// objects the server sends. No operation raises.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The optional parts of a list query; what is not given is left out of the query.
struct ORVANE_APP_EXPORT OpcionesListaClientes {
    std::optional<QString> sortBy;
    std::optional<bool> ascending;    // "order": "asc" or "desc"
    std::optional<QString> filtroSaldo;  // "saldo": "TODOS" or "CON SALDO"
};

class ORVANE_APP_EXPORT ClienteService {
public:
    ClienteService() = delete;

    // The query of one list page, in the order the server reads it: "page", "limit", "search"
    // (only when not empty, sent as typed), "sort_by", "order", "estado" (always), "saldo";
    // form-encoded (a blank travels as "+").
    static QString consultaLista(const QString &estado, int limit, int page, const QString &search,
                                 const OpcionesListaClientes &opciones = {});

    // The decoded page object on status 200 (`clientes`, `total`, `total_pages`, `stats`),
    // handed over unchanged; a refusal or an answer that is not an object is a failure.
    static QCoro::Task<Resultado<Json>> fetchClientes(qint64 idNegocio, QString estado, int limit, int page,
                                                      QString search, OpcionesListaClientes opciones = {});

    // Creates (no `id_cliente`), updates (with it) or reactivates a customer: one POST with a
    // fresh idempotency key on every call. Success on 200 or 201 with the decoded answer; the
    // message is the answer's "message", else its "error", else "Operación exitosa" on success
    // and none on failure (the caller says what failed).
    static QCoro::Task<Resultado<Json>> saveCliente(Json body);

    // Whether the customer may be deleted, is blocked or can only be deactivated (`nombre`,
    // `bloqueado`, `puede_eliminar`, `motivo`); a `success` of the answer decides over the status.
    static QCoro::Task<Resultado<Json>> checkEliminable(qint64 idCliente);

    // Deletes or deactivates, as the server decides. Success on 200 only; a failure carries the
    // answer's "message", else its "error", else "Error al eliminar".
    static QCoro::Task<Resultado<Json>> deleteCliente(qint64 idCliente);
};
