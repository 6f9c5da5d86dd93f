#pragma once
// The "/api/facturacion-electronica" family: the business's electronic invoicing through its own
// account with the provider (Factus), which the service holds and talks to. The selling screens
// read the configuration to know whether electronic invoicing is offered; the settings dialog
// reads and saves it, reads the provider's numbering ranges, asks for a refresh of them, a
// connection test and the registration of a DIAN resolution; the sales history asks for a sale's
// invoice again. Stateless; no operation raises. Registering a resolution creates a record: it
// carries the key of its document (ApiClient::postDocumento); the other requests go without one.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

// The id of a numbering range: the provider gives a number or a text, and the two are told
// apart (the text "12" is not the range 12), in comparisons and in what is saved back.
using IdRango = std::variant<qint64, QString>;

namespace id_rango {
ORVANE_APP_EXPORT QString texto(const IdRango &id);
ORVANE_APP_EXPORT Json aJson(const IdRango &id);
// As a drop-down value (a qlonglong or a QString) and back; nothing for any other value.
ORVANE_APP_EXPORT QVariant aVariant(const IdRango &id);
ORVANE_APP_EXPORT std::optional<IdRango> deVariant(const QVariant &valor);
} // namespace id_rango

// The business's e-invoicing configuration as read. Secrets (the account's password and client
// secret) are written only: the service never sends them and nothing here holds them.
struct ORVANE_APP_EXPORT ConfiguracionFe {
    // The configuration keys of the ranges, one per kind of electronic document, in the order
    // the settings list them: sales invoice, credit note, debit note, support document, the
    // support document's adjustment note, electronic payroll.
    static const QStringList kClavesRango;

    bool activa = false;                 // "fe_activa" JSON true
    QString ambiente = QStringLiteral("sandbox");  // "fe_ambiente"; missing or empty: sandbox
    QString email;                       // "fe_email"
    QString clientId;                    // "fe_client_id"
    bool credencialesCompletas = false;  // "fe_credenciales_completas" JSON true
    QString municipioDefecto;            // "fe_municipio_defecto"; empty: none
    // The chosen range of each kind; a kind without one is absent. A stored number counts by
    // its whole part, a text trimmed; 0, "0", an empty text and nothing mean none.
    QMap<QString, IdRango> rangos;

    // Nothing when a stored range number is past ±2^53 (no provider gives such an id).
    static std::optional<ConfiguracionFe> leer(const Json &config);
    std::optional<IdRango> rango(const QString &clave) const;
};

// One numbering range of the provider's catalogues, as the service relays it.
struct ORVANE_APP_EXPORT RangoNumeracion {
    std::optional<IdRango> id;               // "id": a number by its whole part, else its text
    QString documento;                       // "document": the document kind in words
    // The values the range's text is made of, written out; nothing when missing or null.
    std::optional<QString> prefijo, numeroResolucion, desde, hasta, actual, vence;
    bool inactivo = false;                   // "is_active" is JSON false
    bool vencido = false;                    // "is_expired" is JSON true

    // Nothing for an element that is not a record, or an id past ±2^53.
    static std::optional<RangoNumeracion> leer(const Json &registro);
};

class ORVANE_APP_EXPORT FacturacionElectronicaService {
public:
    FacturacionElectronicaService() = delete;

    // The two catalogues of ranges: every document kind but payroll, and payroll.
    static inline const QString kCatalogoRangos = QStringLiteral("numbering_ranges");
    static inline const QString kCatalogoRangosNomina = QStringLiteral("numbering_ranges_nomina");
    // The synchronisation with the provider is the one request allowed to wait this long.
    static constexpr std::chrono::milliseconds kEsperaSincronizacion{120000};
    static inline const QString kTextoSincronizacionLenta = QStringLiteral(
        "Factus está tardando en responder. La sincronización puede seguir en curso: espera un momento y "
        "vuelve a abrir este cuadro para ver tus resoluciones.");

    // The configuration: the object on 200; any other status, an answer that is not an object
    // or no answer is a failure, which the selling screens record as an unknown availability.
    static QCoro::Task<Resultado<ConfiguracionFe>> fetchConfig(qint64 idNegocio);
    // Whether a configuration offers electronic invoicing: switched on and with the credentials
    // the service found complete.
    static bool disponible(const ConfiguracionFe &config);

    // A catalogue of ranges by its name (written into the path as it is). A missing or null
    // "items" is an empty catalogue; elements that are not records are left out. Any other
    // status, an "items" that is not a list or no answer is a failure.
    static QCoro::Task<Resultado<QList<RangoNumeracion>>> catalogo(qint64 idNegocio, QString nombre);

    // Saves the configuration body. Success is status 200 alone; the value is the answer's
    // "config". The message is the answer's "mensaje", else its "error"; a refusal without
    // either reads "Error al guardar", an acceptance "Configuración guardada".
    static QCoro::Task<Resultado<Json>> guardarConfig(qint64 idNegocio, Json config);

    // The operations below take their success from the answer's "ok" being JSON true, whatever
    // the status, or from a success status with an empty body (then the success text below, no
    // value); a readable refusal carries the service's message.
    //
    // Refreshes the catalogues from the provider, waiting up to kEsperaSincronizacion. The value
    // is the answer's "resumen". The message is "mensaje", else "detalle" written out, else
    // "Sin respuesta" (on success "Catálogos sincronizados"). Running out of time gives
    // kTextoSincronizacionLenta: the refresh may still finish on the service.
    static QCoro::Task<Resultado<Json>> sincronizarCatalogos(qint64 idNegocio);
    // Tests the connection with the stored credentials. The message is "mensaje", else
    // "Sin respuesta" (on success "Conexión verificada").
    static QCoro::Task<Resultado<Json>> probarConexion(qint64 idNegocio);
    // Registers a DIAN numbering with the provider: `documento` is a type key ("factura"...),
    // `consecutivo` the next number as the digits typed (sent as text), `resolucion` the DIAN
    // resolution number, sent only when given and not empty. The value is the answer's
    // "resolucion"; the message "mensaje", else "No se pudo registrar la resolución" (on success
    // "Resolución registrada"). An answer that never came may have registered it: the unknown
    // outcome's text, and the same resolution sent again goes under the same key.
    static QCoro::Task<Resultado<Json>> registrarResolucion(qint64 idNegocio, QString documento, QString prefijo,
                                                            QString consecutivo, std::optional<QString> resolucion);

    // Asks the service to emit a sale's electronic invoice again (a queued or rejected one):
    // done when the answer's "ok" is true, whatever the status, or when a success status comes
    // with an empty body. The message is the "mensaje" of the answer's "resultado", else its "error"; a failure
    // without either reads "Sin respuesta".
    static QCoro::Task<Resultado<Json>> reintentarFactura(qint64 idNegocio, qint64 idVenta);
};
