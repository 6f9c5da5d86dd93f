#pragma once
// The "/api/salon" requests of the restaurant. Reads accept only status 200 and give the value
// under the answer's key; no operation raises or keeps state.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT SalonService {
public:
    SalonService() = delete;

    // The business's kitchen stations (`id_estacion`, `nombre`, `orden`, `activa`) as a JSON
    // list; the inactive ones too when asked. An answer without a list under `estaciones` is
    // unreadable.
    static QCoro::Task<Resultado<Json>> fetchEstaciones(qint64 idNegocio, bool incluirInactivas = false);
};
