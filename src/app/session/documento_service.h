#pragma once
// The service's published legal documents, readable by anyone, also before signing in: fetched
// directly, without token, time-out or refresh.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>


class ORVANE_APP_EXPORT DocumentoService {
public:
    DocumentoService() = delete;

    // The document object ({contenido, version}) on 200.
    static QCoro::Task<Resultado<Json>> fetchDocumento(QString slug);
};
