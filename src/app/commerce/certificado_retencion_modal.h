#pragma once
// The withholding certificate of a sale, quote or service order, or of what the business withheld
// from a supplier over a period: whether a document offers it, the button that opens it, and the
// dialog that fetches and shows it. The server computes the certificate; the agent's and the
// withheld party's data come from it, never from the session.
#include "app_export.h"

#include "commerce/certificado_retencion.h"
#include "commerce/documento_comercial.h"
#include "commerce/reporte_service.h"
#include "commerce/tipo_lista.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class AppButton;
class QWidget;

// Whether a document carries withholdings ("valor_retencion", "valor_reteiva" or
// "valor_reteica" above 0; a missing or unreadable one counts as 0), and so offers its certificate.
ORVANE_APP_EXPORT bool tieneRetencionesPracticadas(const Json &documento);
ORVANE_APP_EXPORT bool tieneRetencionesPracticadas(const DocumentoComercial &documento);

class ORVANE_APP_EXPORT BotonCertificadoRetencion {
public:
    BotonCertificadoRetencion() = delete;

    static const QString &texto();  // "Ver certificado de retención"

    // The small ghost button that opens the certificate of the document over the window it is in.
    // It ignores presses while its certificate is loading or shown.
    static AppButton *crear(DocumentoConRetencion tipo, qint64 idDocumento, QWidget *parent = nullptr);
};

class ORVANE_APP_EXPORT CertificadoRetencionModal {
public:
    CertificadoRetencionModal() = delete;

    // Asks for the document's certificate and shows it ("RETENIDO (el cliente)"); without one,
    // the error toast. Completes when the dialog closes; nothing is shown once `contexto` is gone
    // or no longer on screen (sigueEnPantalla).
    static QCoro::Task<> show(QWidget *contexto, qint64 idDocumento, DocumentoConRetencion tipo);
    // The same for a supplier over a period ("RETENIDO (el proveedor)").
    static QCoro::Task<> showProveedor(QWidget *contexto, PeriodoReporte periodo, qint64 idNegocio,
                                       qint64 idProveedor);

    // The dialog's body for a certificate, with the caption of the withheld party.
    static QWidget *cuerpo(const CertificadoRetencion &certificado, const QString &etiquetaRetenido);

private:
    static QCoro::Task<> mostrar(QWidget *contexto, CertificadoRetencion certificado, QString etiquetaRetenido);
};

namespace documentos {

// The certificate's button in a document's detail: offered when the document has an id and
// carries withholdings; the detail stays open under the certificate.
template <typename R>
listas::Accion<R> certificadoRetencion(DocumentoConRetencion tipo)
{
    listas::Accion<R> a;
    a.etiqueta = BotonCertificadoRetencion::texto();
    a.nombre = QStringLiteral("certificadoRetencion");
    a.boton = listas::Boton::fantasma;
    a.ofrecer = [](const R &r) { return r.id.has_value() && tieneRetencionesPracticadas(r); };
    a.propio = [tipo](const R &r) -> QWidget * { return BotonCertificadoRetencion::crear(tipo, r.id.value_or(0)); };
    a.dejarAbierto = true;
    return a;
}

} // namespace documentos
