#pragma once
// A document to print. Qt cannot render PDF bytes here, so App hands the printing service the
// routine that paints the document; the service paints it on the printer the user picked.
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QPageLayout>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace host {

struct PrintJob {
    QString name;               // job name shown by the print system
    QPageLayout layout;         // page size, orientation and margins the document was laid out for
    // Paints every page on `device` (calling newPage() between pages). Returns false on failure.
    std::function<bool(QPagedPaintDevice *device)> render;
};

using PrintJobPtr = std::shared_ptr<PrintJob>;

} // namespace host

Q_DECLARE_METATYPE(host::PrintJobPtr)
