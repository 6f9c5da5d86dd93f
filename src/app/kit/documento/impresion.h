#pragma once
// Sending a laid-out document to the system print dialog. Qt cannot print PDF bytes here, so the
// print service is handed the layout itself and paints it on the printer the user picked: the
// printed copy is the saved one, page for page.
#include "app_export.h"

#include "kit/documento/documento.h"

#include <QtCore/QString>
#include <QtGui/QPageLayout>
#include <qcoro/qcorotask.h>

namespace documento {

// The paper to offer to the print dialog: the first page's, which for a roll is already its
// measured height; A4 portrait with 2 cm margins for a document without pages.
ORVANE_APP_EXPORT QPageLayout formatoImprimible(const Maquetado &documento);

// Opens the print dialog for `documento` under the job name `nombreTrabajo` and completes when
// the dialog is done (printed or cancelled: the answer is not used). A failure of the print
// service, or of painting on the printer, raises a PlatformError for the caller to report.
ORVANE_APP_EXPORT QCoro::Task<> imprimirDocumento(Maquetado documento, QString nombreTrabajo);

} // namespace documento
