#pragma once
// The "/api/empleados" requests: a page of the business's staff with its summary counts (the
// register, and every area that chooses people: waiters, delivery people, technicians, the
// account link, the payroll run), saving an employee (one request creates and updates: the body
// carries `id_empleado` exactly when an existing employee is edited), whether one may be deleted,
// and the delete (which the server may turn into a deactivation).
//
// Employee records stay the JSON objects the server sends: the dialog starts from them and keys
// it does not know go back untouched. What the register reads of a page is checked once, here
// (PaginaEmpleados). Codes, names, document uniqueness and the deletion rules are the server's.
// Stateless; no operation raises.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The counts shown above the register.
struct ORVANE_APP_EXPORT EstadisticasEmpleados {
    qint64 totalRegistros = 0;  // employees of the business
    qint64 activos = 0;
    qint64 nuevosMes = 0;       // added this month

    bool operator==(const EstadisticasEmpleados &) const = default;
};

// One page of the register.
struct ORVANE_APP_EXPORT PaginaEmpleados {
    Json empleados = Json::array();
    qint64 total = 0;                         // employees matching the query, over every page
    std::optional<qint64> totalPages;         // as sent; none when missing
    std::optional<EstadisticasEmpleados> stats;  // none when the answer has none

    // The page count: `total_pages` as sent, else the total over `porPagina` rounded up, between
    // 1 and 9999.
    qint64 paginas(int porPagina) const;

    // Unreadable (nothing) when the answer is not an object, `empleados` is not a list of
    // records, `total`, `total_pages` or a count is not an integer, `stats` is not a record, or a
    // record's `id_empleado` is not an integer, its `salario_base` not a figure or its `activo`
    // and `tiene_acceso` not booleans (each may be missing or null).
    static std::optional<PaginaEmpleados> leer(const Json &respuesta);
    // The same, taking the answer apart instead of copying its list.
    static std::optional<PaginaEmpleados> tomar(Json &&respuesta);
};

class ORVANE_APP_EXPORT EmpleadoService {
public:
    EmpleadoService() = delete;

    struct Consulta {
        int page = 1;
        QString search;     // as typed; empty: not sent
        QString sortBy;     // empty: not sent
        std::optional<bool> ascending;  // nothing: no "order" sent
    };

    // GET /api/empleados/{negocio}?page=&limit=[&search=][&sort_by=][&order=][&estado=] (values
    // percent-encoded): the answer object on 200; anything else is a failure. `estado` is
    // "TODOS", "ACTIVOS" or "INACTIVOS", empty: not sent.
    static QCoro::Task<Resultado<Json>> fetchEmpleados(qint64 idNegocio, QString estado, int limite,
                                                       Consulta consulta);
    // The active employees a picker offers (a waiter, a delivery person, a technician, an account's
    // link): the first 200 of fetchEmpleados with `sortBy` (empty: not sent), as the answer's
    // `empleados` list. An answer without that list cannot be read: staff that could not be had
    // is never a business without staff.
    static QCoro::Task<Resultado<Json>> fetchActivos(qint64 idNegocio, QString sortBy = {});
    // The same read as a page of the register, on the thread pool. With `fila`, each record is
    // handed to it as soon as it is read (and checked) and only what it gives is kept (the
    // register's typed rows, filas_de_pagina.h): a long page never stands whole in memory.
    static QCoro::Task<Resultado<PaginaEmpleados>> fetchPagina(qint64 idNegocio, QString estado, int limite,
                                                               Consulta consulta, FilaDeRegistro fila = {});
    // POST /api/empleados/ with the dialog's body. Success on 200 or 201 ("Operación exitosa"
    // when the answer says nothing); a refusal carries the answer's "message", else its "error",
    // else no text. A new employee (no `id_empleado`) goes as a document: the same
    // Idempotency-Key again when the same body is sent after its answer never came.
    static QCoro::Task<Resultado<Json>> saveEmpleado(Json body);
    // Whether the employee may be deleted (`nombre`, `bloqueado`, `puede_eliminar`, `motivo`); a
    // `success` of the answer decides over the status.
    static QCoro::Task<Resultado<Json>> checkEliminable(qint64 idEmpleado);
    // Deletes or deactivates, as the server decides. Success on 200 (an empty answer included);
    // a refusal without a text of the server's reads "Error al eliminar".
    static QCoro::Task<Resultado<Json>> deleteEmpleado(qint64 idEmpleado);

private:
    static QString rutaPagina(qint64 idNegocio, const QString &estado, int limite, const Consulta &consulta);
};
