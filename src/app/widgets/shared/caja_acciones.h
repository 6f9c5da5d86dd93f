#pragma once
// The cash-register dialogs: opening a register with its base (and its site in a multi-site
// business) and closing it with a count of the cash, plus the small routines the cash views
// share. The dialogs act through the app-wide register state and report with a toast.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class AppState;

// A date-time for display, "dd/MM/yyyy HH:mm" in local time; "-" for no value; a text that is
// not a date-time comes back unchanged.
ORVANE_APP_EXPORT QString formatearFechaHora(const Json &value);

// The signed-in business: the session's `id_negocio`, 0 without a session or a readable id.
ORVANE_APP_EXPORT qint64 idNegocioDe(AppState &state);

// What the dialogs derive from their inputs, kept apart so it can be tested as tables.
namespace caja_acciones {

enum class Tono { Text2, Accent, Info, Success, Warning, Danger };

// The opening dialog's subtitle, by where the suggested base comes from.
ORVANE_APP_EXPORT QString subtituloApertura(double monto, const std::optional<QString> &origen);
// The base field's first text: the suggestion in whole pesos, plain digits; empty without one.
ORVANE_APP_EXPORT QString textoBaseSugerida(double monto);
// The site a shift starts at: the user's own, else the first active site's, else none.
ORVANE_APP_EXPORT std::optional<qint64> sedeInicial(std::optional<qint64> sedeUsuario, const QList<Json> &activas);

// The difference line of the close dialog: counted minus expected, with its label and colour;
// nothing while the count is empty (a typed 0 is a count).
struct ORVANE_APP_EXPORT Diferencia {
    QString label;
    double monto = 0;
    Tono tono = Tono::Success;
    bool operator==(const Diferencia &) const = default;
};
ORVANE_APP_EXPORT std::optional<Diferencia> diferenciaArqueo(std::optional<double> contado, double esperado);

// The toast text of an outcome: the message, else "Listo" for a success and "Error" otherwise.
ORVANE_APP_EXPORT QString textoSnack(const std::optional<QString> &mensaje, bool exito);

} // namespace caja_acciones
