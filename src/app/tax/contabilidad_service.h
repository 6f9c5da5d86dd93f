#pragma once
// The accounting-account mapping of the business: for each kind of movement (a concept), the
// account of the chart of accounts (PUC) that the auxiliary ledger and the daily journal book it
// to. The service brings a standard code for every concept; the business may name its own. Only
// the accounts' codes and names change, never the amounts.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

// A concept the client knows, with its label.
struct ORVANE_APP_EXPORT ConceptoContable {
    QString clave;
    QString etiqueta;
};

// An account of the mapping; a missing code or name reads as empty.
struct ORVANE_APP_EXPORT CuentaContable {
    QString codigo;
    QString nombre;
};

// The mapping as read.
struct ORVANE_APP_EXPORT MapeoCuentas {
    std::optional<QStringList> conceptos;  // "conceptos": the concepts to show, in order
    QMap<QString, CuentaContable> cuentas;  // "cuentas", by concept

    // Nothing when "conceptos" is not a list of texts, "cuentas" not a record of records, or a
    // code or name neither a text nor a number.
    static std::optional<MapeoCuentas> leer(const Json &respuesta);
};

// One line of the dialog: a concept with its label and its account.
struct ORVANE_APP_EXPORT FilaCuenta {
    QString concepto;
    QString etiqueta;
    CuentaContable cuenta;
};

class ORVANE_APP_EXPORT ContabilidadService {
public:
    ContabilidadService() = delete;

    // The nineteen concepts the client knows, in the order it shows them when the service names
    // none.
    static const QList<ConceptoContable> &conceptos();
    // The label of a concept; the key itself for one the client does not know.
    static QString etiqueta(const QString &concepto);
    // The lines of a mapping: its concepts, else the known ones, each with its account (empty
    // fields where it has none). No mapping gives the known concepts with empty fields.
    static QList<FilaCuenta> filas(const std::optional<MapeoCuentas> &mapeo);
    // The body of a save: {"cuentas": {concept: {"codigo", "nombre"}, …}} in line order, trimmed.
    static Json cuerpo(const QList<FilaCuenta> &filas);

    // The mapping; a failure on any status but 200, an answer that is not an object or none.
    static QCoro::Task<Resultado<MapeoCuentas>> fetchCuentas(qint64 idNegocio);
    // Saves the accounts (the "cuentas" of cuerpo()). Success is status 200 alone; the message is
    // the answer's "mensaje", else its "error"; a refusal without either reads "Error al guardar",
    // an acceptance "Cuentas guardadas".
    static QCoro::Task<Resultado<Json>> guardarCuentas(qint64 idNegocio, Json cuentas);
};
