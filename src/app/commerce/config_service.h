#pragma once
// The national withholding-tax catalogue: the concepts of "retención en la fuente" and the tax
// unit value, the same for every business. The first good read is kept for the rest of the
// run (not reset by sign-out or a change of business); a failed read keeps nothing, so the
// next call asks the server again.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// One withholding concept: its code (stored on documents), its label, the minimum base in tax
// units and in pesos, and the rates for declarants and non-declarants.
class ORVANE_APP_EXPORT ConceptoRetencion {
public:
    ConceptoRetencion(QString codigo, QString nombre, double baseUvt, Dinero basePesos, double rateDeclarante,
                      double rateNoDeclarante);

    // Nothing when `codigo` or `nombre` is not a text, or a base or rate is neither a number
    // nor missing/null (those read as 0).
    static std::optional<ConceptoRetencion> fromJson(const Json &value);

    const QString &codigo() const { return _codigo; }
    const QString &nombre() const { return _nombre; }
    double baseUvt() const { return _baseUvt; }
    Dinero basePesos() const { return _basePesos; }
    double rateDeclarante() const { return _rateDeclarante; }
    double rateNoDeclarante() const { return _rateNoDeclarante; }

private:
    QString _codigo;
    QString _nombre;
    double _baseUvt;
    Dinero _basePesos;
    double _rateDeclarante;
    double _rateNoDeclarante;
};

class ORVANE_APP_EXPORT ConfigTributaria {
public:
    ConfigTributaria(qint64 uvt, double ivaRate, QList<ConceptoRetencion> conceptos);

    // Nothing unless `uvt` is a JSON integer, `iva_rate` a number or missing/null (0.19) and
    // `conceptos` a list of concepts that all read: there is no partial catalogue.
    static std::optional<ConfigTributaria> fromJson(const Json &value);

    qint64 uvt() const { return _uvt; }
    double ivaRate() const { return _ivaRate; }
    // In the server's order.
    const QList<ConceptoRetencion> &conceptos() const { return _conceptos; }

private:
    qint64 _uvt;
    double _ivaRate;
    QList<ConceptoRetencion> _conceptos;
};

class ORVANE_APP_EXPORT ConfigService {
public:
    ConfigService() = delete;

    // The cached catalogue without a request; else GET "/api/config/retenciones" and, on a 200
    // that reads, the catalogue (kept from then on). A failure keeps nothing.
    static QCoro::Task<Resultado<ConfigTributaria>> fetchRetenciones();

    // Empties the cache (each test starts from a fresh run).
    static void resetForTesting();
};
