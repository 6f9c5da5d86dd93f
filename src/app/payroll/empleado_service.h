#pragma once
// The "/api/empleados" reads the other areas choose people from (waiters, delivery people).
// Stateless; no operation raises.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT EmpleadoService {
public:
    EmpleadoService() = delete;

    struct Consulta {
        int page = 1;
        QString search;     // empty: not sent
        QString sortBy;     // empty: not sent
        bool ascending = true;
    };

    // GET /api/empleados/{negocio}?page=&limit=[&search=][&sort_by=&order=][&estado=]: the answer
    // object on 200 (its "empleados" lists id_empleado, nombre_completo, nombres, apellidos);
    // anything else is a failure.
    static QCoro::Task<Resultado<Json>> fetchEmpleados(qint64 idNegocio, QString estado, int limite,
                                                       Consulta consulta);
};
