#pragma once
// A support document as the client reads it, the withholding catalogue the generation form
// offers, and the pure rules both support-document screens share: which actions a document
// allows, its badge, payment and concept texts, its tooltip, the withholding estimate and the
// expense type a withholding concept suggests. Records are read strictly once, here.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The DIAN adjustment note that cancels an accepted document after its annulment.
struct ORVANE_APP_EXPORT NotaAjusteSoporte {
    std::optional<qint64> idNotaAjuste;
    std::optional<QString> estadoDian;  // nothing: the server sent no state
    QString dianMensaje;
};

struct ORVANE_APP_EXPORT DocumentoSoporte {
    std::optional<qint64> id;  // `id_documento_soporte`
    QString codigoComercial;  // empty when absent
    Json fecha;               // as it came, for formatearFechaHora
    QString nombreProveedor;
    QString observacion;
    QStringList descripciones;  // of its lines, in order
    Dinero total;
    Dinero saldoPendiente;
    QString metodoPago;  // "efectivo", "credito"; anything else is a transfer
    bool pagadoConCaja = false;
    Dinero totalPagado;
    std::optional<qint64> idCxp;
    bool anulado = false;
    QString estadoDian;  // "pendiente", "emitida", "rechazada" or anything the server adds
    QString dianMensaje;
    std::optional<QString> motivoAnulacion;
    std::optional<NotaAjusteSoporte> notaAjuste;

    // Nothing when the record is not an object or an amount, id or list is of the wrong kind.
    static std::optional<DocumentoSoporte> leer(const Json &registro);
};

// One concept of the withholding catalogue.
struct ORVANE_APP_EXPORT ConceptoRetencionSoporte {
    QString codigo;
    QString nombre;
    double rateDeclarante = 0;     // percent, for a payee who files income-tax returns
    double rateNoDeclarante = 0;   // percent, for one who does not
    Dinero basePesos;              // the concept applies from this base on

    static std::optional<ConceptoRetencionSoporte> leer(const Json &registro);
};

struct ORVANE_APP_EXPORT CatalogoRetencion {
    QList<ConceptoRetencionSoporte> conceptos;  // in the server's order
    Dinero uvt;                          // one UVT in pesos; 0 when the server gives none

    // Nothing when the answer is not an object, `conceptos` is not a list of readable concepts
    // or `uvt` is not a number.
    static std::optional<CatalogoRetencion> leer(const Json &respuesta);
};

// An action of a support document: its code ("reintentar", "abonar", "nota", "anular") and label.
struct ORVANE_APP_EXPORT AccionSoporte {
    QString codigo;
    QString etiqueta;
    bool operator==(const AccionSoporte &) const = default;
};

// The actions a document allows, in the order its menu lists them.
ORVANE_APP_EXPORT QList<AccionSoporte> accionesDocumentoSoporte(const DocumentoSoporte &d);
// Its state badge.
ORVANE_APP_EXPORT listas::Insignia badgeDocumentoSoporte(const DocumentoSoporte &d);
// "Caja", "Efectivo", "Crédito" or "Transferencia".
ORVANE_APP_EXPORT QString pagoDocumentoSoporte(const DocumentoSoporte &d);
// The observation, else its lines' descriptions joined with ", ".
ORVANE_APP_EXPORT QString conceptoDocumentoSoporte(const DocumentoSoporte &d);
// The annulment motive and the DIAN's messages, one per line; empty when there is none.
ORVANE_APP_EXPORT QString mensajeDocumentoSoporte(const DocumentoSoporte &d);

// The withholding the server will book, shown before sending: the concept's rate for the payee
// (declarant or not) on the whole base, rounded to cents, once the base reaches the concept's
// minimum; 0 without a concept or below the minimum.
ORVANE_APP_EXPORT Dinero retencionEstimada(const ConceptoRetencionSoporte *concepto, bool declarante, Dinero base);

// The expense types the server books to, with the labels the form shows.
struct ORVANE_APP_EXPORT TipoGasto {
    QString clave;
    QString etiqueta;
};
ORVANE_APP_EXPORT const QList<TipoGasto> &tiposGasto();
// The expense type that usually goes with a withholding concept; "otro" for any other or none.
ORVANE_APP_EXPORT QString tipoGastoSugerido(const QString &codigoConcepto);
