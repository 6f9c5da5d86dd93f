#pragma once
// The dialog "Tarifas de ICA": the business's rates, one per municipality and economic activity,
// listed with their state; a form creates or edits one (the municipality found through the
// national search), and a confirmation deletes one.
#include "app_export.h"

#include "core/json.h"
#include "tax/tarifas_ica_service.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>
#include <variant>

// What the rate form holds, and the body a save sends.
struct ORVANE_APP_EXPORT FormularioTarifaIca {
    std::optional<TarifaIca> tarifa;   // the rate being edited; none for a new one
    std::optional<qint64> municipio;   // DANE code
    QString codigoActividad;
    QString nombreActividad;
    QString tarifaPorMil;              // as typed

    static FormularioTarifaIca desde(const std::optional<TarifaIca> &tarifa);
    bool editando() const { return tarifa.has_value(); }

    // The body, in this order: "municipality_id", "codigo_actividad" and "nombre_actividad"
    // (trimmed), "tarifa_por_mil" (a number) and, for a new rate, "id_negocio"; or the message
    // that stops the save when a municipality, the activity or a readable rate is missing.
    std::variant<Json, QString> cuerpo(qint64 idNegocio) const;
};

namespace tarifas_ica {
// A rate per thousand as typed: a decimal number with "." or "," before its decimals (the
// municipal agreements write "13,8"); nothing for anything else.
ORVANE_APP_EXPORT std::optional<double> leerTarifa(const QString &texto);
// A rate in the form's field: its shortest decimal form, with the decimal comma and no grouping,
// without a fraction when whole ("7", "7,5").
ORVANE_APP_EXPORT QString textoTarifa(double tarifa);
// The DANE code of a municipality search item ("codigo" read as an integer: "05001" is 5001);
// nothing when it does not read as one.
ORVANE_APP_EXPORT std::optional<qint64> codigoMunicipio(const Json &item);
} // namespace tarifas_ica

class ORVANE_APP_EXPORT TarifasIcaModal {
public:
    TarifasIcaModal() = delete;

    // Opens the dialog over the window of `context` and returns at once.
    static void show(QWidget *context, qint64 idNegocio);
};
