#pragma once
// A report as one self-contained web page: the stylesheet is embedded, the logo too (as a data
// URI), and nothing is loaded from elsewhere. The same blocks in the same order as the PDF:
// header, main table with each row's breakdown, extra table, cash count, summary boxes, footer.
// Every text from the report, the business line included, is escaped.
#include "app_export.h"

#include "commerce/reporte_data.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT ReporteHtml {
public:
    ReporteHtml() = delete;

    // The page. Raises ReporteInvalido for a `meta` value of the wrong kind.
    static QString construir(const ReporteData &reporte, const QByteArray &logo, const QString &lineaNegocio);
    // Saves the page as "<slug of the title>_<date>_<time>.html" and opens it; the path.
    static QCoro::Task<QString> exportar(ReporteData reporte, QByteArray logo, QString lineaNegocio);

    // "&", "<", ">" and the double quote as entities; the apostrophe stays.
    static QString escapar(const QString &texto);
};
