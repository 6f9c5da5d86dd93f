#pragma once
// The "/api/negocio" family: the business's identity record, its settings map and its logo.
// Reads fail as a failed Resultado (the callers show their own error state); the three writes
// report the server's `mensaje`, else its `error`, else "Error al guardar".
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT NegocioService {
public:
    NegocioService() = delete;

    // GET "/api/negocio/<id>": the identity record (an object).
    static QCoro::Task<Resultado<Json>> fetchNegocio(qint64 idNegocio);
    // PUT "/api/negocio/<id>" with `cambios`; success on 200, the decoded answer as value (the
    // record as the server now holds it under "negocio").
    static QCoro::Task<Resultado<Json>> actualizarNegocio(qint64 idNegocio, Json cambios);

    // GET "/api/negocio/<id>/config": the business settings, an object; any other status or
    // answer is a failure (the callers keep their defaults), and so is a map configLegible refuses.
    static QCoro::Task<Resultado<Json>> fetchConfig(qint64 idNegocio);
    // Whether the settings' figures can be read. They may come as text ("15"), which is read as
    // the number it holds; text that holds no number, or a value of another kind, makes the map
    // unreadable rather than shown as the default or a 0 the business never set, and so does a
    // number past ±2^53 written as text. The ReteIVA rate is text by nature and shows its default
    // when it holds no number: only a figure too large to be one refuses it.
    static bool configLegible(const Json &config);
    // PUT "/api/negocio/<id>/config" with only the keys being changed; success on 200, the
    // decoded answer as value (the whole map after the change under "config").
    static QCoro::Task<Resultado<Json>> actualizarConfig(qint64 idNegocio, Json cambios);

    // GET "/api/negocio/<id>/logo": the stored logo as a data URI, or nothing when the business
    // has none. A status other than 200, or an answer that is not an object whose "logo" is text
    // or null, is a failure.
    static QCoro::Task<Resultado<std::optional<QString>>> fetchLogo(qint64 idNegocio);
    // PUT "/api/negocio/<id>/logo" with {"logo": the data URI}, or {"logo": null} to remove it.
    static QCoro::Task<Resultado<Json>> guardarLogo(qint64 idNegocio, std::optional<QString> logo);

    // The body of an identity update from the dialog's values: trimmed texts, the tax id left out.
    struct Identidad {
        QString nombre;
        QString tipoPersona;
        QString sector;
        QString email;
        QString telefono;
        std::optional<QString> departamento;
        std::optional<QString> ciudad;
        QString direccion;
    };
    static Json cuerpoIdentidad(const Identidad &datos);
};
