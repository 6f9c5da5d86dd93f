#pragma once
// A withholding certificate as the server computes it: who withheld (this business), from whom
// (the document's customer, or a supplier over a period), one entry per withholding applied, the
// totals per type and the total withheld. Read once at the service boundary: an amount of the
// wrong kind or beyond 2^53, a missing total, or a list or record of the wrong kind makes the
// certificate unreadable (the dialog needs a number in each figure it shows); missing texts and
// lists keep their empty defaults.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The documents a certificate can be asked for, with the kind the request names them by.
enum class DocumentoConRetencion { venta, cotizacion, ordenServicio };

// "venta", "cotizacion" or "orden_servicio".
ORVANE_APP_EXPORT QString tipoDocumentoRetencion(DocumentoConRetencion tipo);

// "Retención en la fuente" ("fuente"), "ReteIVA" ("iva"), "ReteICA" ("ica"); any other type as it came.
ORVANE_APP_EXPORT QString etiquetaTipoRetencion(const QString &tipo);

// One withholding applied.
struct ORVANE_APP_EXPORT RetencionAplicada {
    QString tipo;                   // "fuente" when missing
    std::optional<QString> concepto;
    Dinero base;
    double tarifaPct = 0;           // the rate in percent
    Dinero valor;                   // the amount withheld

    bool operator==(const RetencionAplicada &) const = default;
};

struct ORVANE_APP_EXPORT TotalPorTipo {
    QString tipo;
    Dinero total;

    bool operator==(const TotalPorTipo &) const = default;
};

struct ORVANE_APP_EXPORT CertificadoRetencion {
    std::optional<QString> codigo;
    std::optional<QString> retenedorNombre;
    std::optional<QString> retenedorNit;
    std::optional<QString> retenedorDv;  // the NIT's check digit
    std::optional<QString> retenidoNombre;
    std::optional<QString> retenidoIdentificacion;
    QList<RetencionAplicada> desglose;
    QList<TotalPorTipo> totalesPorTipo;  // in the server's order
    Dinero totalRetenido;

    bool operator==(const CertificadoRetencion &) const = default;

    static std::optional<CertificadoRetencion> leer(const Json &certificado);
};
