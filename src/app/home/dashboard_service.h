#pragma once
// "/api/dashboard": the indicators of the home panel. Unlike the other services its load raises
// its failure to the panel, which shows the failure's text in its error view.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <exception>

// A failed dashboard load and the text the panel shows for it.
class ORVANE_APP_EXPORT DashboardError : public std::exception {
public:
    explicit DashboardError(QString texto);

    const QString &texto() const { return _texto; }
    const char *what() const noexcept override { return _utf8.constData(); }

    // The text of an answer with an unexpected status: "Error 404: " followed by the body's
    // `error`, else its `message`, else the whole body text ("Error 404" alone without one).
    static DashboardError porEstado(const ApiResponse &response);
    // The answer came but cannot be shown (not an object, or its parts of the wrong kind).
    static DashboardError respuestaInvalida();

private:
    QString _texto;
    QByteArray _utf8;
};

class ORVANE_APP_EXPORT DashboardService {
public:
    DashboardService() = delete;

    // GET "/api/dashboard/<id>": the answer object on status 200. Raises DashboardError for any
    // other status, an answer that is not an object or lacks what the panel needs, and for a
    // failure without an answer ("Error de conexión: " and the client's text).
    static QCoro::Task<Json> fetchDashboard(qint64 idNegocio);

    // Whether an answer can be shown: `kpis` an object, `ultimas_ventas` and `cxp_proximas`
    // lists, and every optional part, when present, of its kind.
    static bool respuestaValida(const Json &data);
};
