/*
 * Chooses the paper for the print dialog and hands the print service a job whose callback paints
 * the existing layout.
 */
#include "impresion.h"

#include "host/print_job.h"
#include "platform/platform_channels.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace documento {

QPageLayout formatoImprimible(const Maquetado &documento)
{
    if (!documento.vacio()) {
        const QPageLayout &primera = documento.hojas().first().formato;
        const QSizeF tamano = primera.fullRectPoints().size();
        // An unbounded or empty page size cannot be offered as paper, so it falls through to A4.
        if (std::isfinite(tamano.width()) && std::isfinite(tamano.height()) && !tamano.isEmpty())
            return primera;
    }
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

QCoro::Task<> imprimirDocumento(Maquetado documento, QString nombreTrabajo)
{
    auto trabajo = std::make_shared<host::PrintJob>();
    trabajo->name = nombreTrabajo;
    trabajo->layout = formatoImprimible(documento);
    // Captures its own copy of the layout, so the job does not depend on this coroutine's frame
    // when it paints.
    trabajo->render = [documento](QPagedPaintDevice *dispositivo) { return documento.pintar(dispositivo, true); };
    QVariantMap args;
    args.insert(u"job"_s, QVariant::fromValue(host::PrintJobPtr(trabajo)));
    co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kPrinting), u"print"_s, args);
}

} // namespace documento
