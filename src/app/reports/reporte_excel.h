#pragma once
// A report as a workbook of one sheet, "Reporte": money, quantities and percentages go in as
// numbers, everything else as text; styles are only bold, italic and each column's alignment.
// Unlike the PDF and the web page it carries no business line, logo or footer.
#include "app_export.h"

#include "commerce/reporte_data.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT ReporteExcel {
public:
    ReporteExcel() = delete;

    // The workbook's bytes. Raises ReporteInvalido for a `meta` value of the wrong kind, and
    // documento::ErrorDocumento when the workbook cannot be written.
    static QByteArray construir(const ReporteData &reporte);
    // Saves it as "<slug of the title>_<date>_<time>.xlsx" and opens it; the path.
    static QCoro::Task<QString> exportar(ReporteData reporte);
};
