#pragma once
// The business's master of municipal ICA rates (one per municipality and economic activity,
// per thousand as the municipal agreements write them), and the national municipality search
// used wherever an official municipality code is needed.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// One ICA rate as the service keeps it.
struct ORVANE_APP_EXPORT TarifaIca {
    std::optional<qint64> id;          // "id_tarifa_ica", only a JSON integer (it goes into paths)
    std::optional<qint64> municipio;   // "municipality_id": the DANE code as an integer
    QString codigoActividad;           // "codigo_actividad": the CIIU code
    std::optional<QString> nombreActividad;  // "nombre_actividad"
    std::optional<double> tarifaPorMil;      // "tarifa_por_mil": 7 is 7 ‰
    bool activa = false;               // "activa" JSON true
    // The DANE code and the rate as they came, for the list (which writes the rate's decimals
    // after a comma).
    QString municipioTexto;
    QString tarifaTexto;

    // Nothing when the record is not an object, or its code or rate is not a number of the
    // right kind.
    static std::optional<TarifaIca> leer(const Json &registro);
};

class ORVANE_APP_EXPORT TarifasIcaService {
public:
    TarifasIcaService() = delete;

    // The business's rates, in the service's order. A missing "items" is none; any other status,
    // an "items" that is not a list of rates, or no answer is a failure.
    static QCoro::Task<Resultado<QList<TarifaIca>>> fetchTarifas(qint64 idNegocio);
    // A new rate (its body as the form builds it). Success is 201 alone, with the answer's
    // "tarifa_ica" as the value; the message is "mensaje", else "error", else "No se pudo crear
    // la tarifa". It carries the Idempotency-Key of its document: a new one each time, the same
    // one when the unchanged rate goes again after its answer was lost.
    static QCoro::Task<Resultado<Json>> crear(Json tarifa);
    // Success is 200 alone; fallbacks "No se pudo actualizar la tarifa" and "No se pudo
    // eliminar la tarifa".
    static QCoro::Task<Resultado<Json>> actualizar(qint64 idTarifa, Json tarifa);
    static QCoro::Task<Resultado<Json>> eliminar(qint64 idTarifa);

    // Up to 30 municipalities matching the text (all of them when it is blank), each a map with
    // at least `codigo` (DANE code), `municipio` and `departamento`. A missing `items` is no
    // match; a list that is not made of records is unreadable as a whole.
    static QCoro::Task<Resultado<QList<Json>>> fetchMunicipios(QString texto);
};
