#pragma once
// A report as a PDF in one of two layouts: an A4 sheet that flows over as many pages as the
// report needs (the PDF export and printing on a sheet), or one page 80 mm wide and as tall as
// its content (printing on a receipt roll), where every table becomes stacked label/value
// blocks. The business line heads the document; the footer names the client's version.
//
// A report whose `meta` holds a value of the wrong kind raises ReporteInvalido before anything
// is saved or printed.
#include "app_export.h"

#include "commerce/reporte_data.h"
#include "kit/documento/documento.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT ReportePdf {
public:
    ReportePdf() = delete;

    // The document. Its rows, whole or packed as the viewer keeps a long report's (fila_compacta),
    // are read and laid out a page at a time as the document is written or laid out.
    static documento::Documento documento(const ReporteData &reporte, const QByteArray &logo,
                                          const QString &lineaNegocio, bool rollo);
    // The A4 document's bytes, written page by page.
    static QByteArray construir(const ReporteData &reporte, const QByteArray &logo, const QString &lineaNegocio);
    // Saves the A4 document as "<slug of the title>_<date>_<time>.pdf" and opens it; the path.
    static QCoro::Task<QString> exportar(ReporteData reporte, QByteArray logo, QString lineaNegocio);
    // The print dialog for the A4 sheet or the roll, under the report's title as job name.
    static QCoro::Task<> imprimir(ReporteData reporte, QByteArray logo, QString lineaNegocio, bool rollo);

    // How wide a column is drawn relative to the others: its label's length, or the longest text
    // it shows (weighted by kind), clamped to 4…34, plus 2.6.
    static double pesoColumna(const ReporteColumna &columna, const QList<Json> &filas);
};
