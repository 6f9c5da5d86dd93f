#pragma once
// The "/api/negocio" family: the business's identity, its settings and its logo. The logo and
// the settings reads are here so far.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT NegocioService {
public:
    NegocioService() = delete;

    // GET "/api/negocio/<id>/logo": the stored logo as a data URI, or nothing when the business
    // has none. A status other than 200, or an answer that is not an object whose "logo" is text
    // or null, is a failure.
    static QCoro::Task<Resultado<std::optional<QString>>> fetchLogo(qint64 idNegocio);
    // GET "/api/negocio/<id>/config": the business settings, an object; any other status or
    // answer is a failure (the callers keep their defaults).
    static QCoro::Task<Resultado<Json>> fetchConfig(qint64 idNegocio);
};
