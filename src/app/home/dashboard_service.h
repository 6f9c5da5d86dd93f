#pragma once
// "/api/dashboard": the indicators of the home panel. A failed load carries the text the panel
// shows in its error view.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT DashboardService {
public:
    DashboardService() = delete;

    // GET "/api/dashboard/<id>": the answer object on status 200. A failure's text: for another
    // status "Error 404: " followed by the body's `error`, else its `message`, else the whole body
    // text ("Error 404" alone without one); for an answer that cannot be shown, the text of an
    // unreadable answer; for no answer, "Error de conexión: " and the client's text.
    static QCoro::Task<Resultado<Json>> fetchDashboard(qint64 idNegocio);

    // Whether an answer can be shown: `kpis` an object, `ultimas_ventas` and `cxp_proximas`
    // lists, and every optional part, when present, of its kind.
    static bool respuestaValida(const Json &data);
};
