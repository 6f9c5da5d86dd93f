#pragma once
// The cash-register dialogs: opening a register with its base (and its site in a multi-site
// business) and closing it with a count of the cash, plus the small routines the cash views
// share. The dialogs act through the app-wide register state and report with a toast.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;

// Opens the opening dialog over the window of `context`: a suggested base, the shift's site in
// a multi-site business, notes; "Abrir" opens the register through the app-wide register state.
// Completes once the dialog has closed and any opening request it sent has finished, so a
// caller can read the register state right after it.
ORVANE_APP_EXPORT QCoro::Task<> abrirCajaModal(QWidget *context, AppState &state);

// Opens the close dialog (the cash count) for the open session `caja` and its expected cash,
// and returns at once.
ORVANE_APP_EXPORT void cerrarCajaModal(QWidget *context, AppState &state, Json caja, Dinero esperado);

// Opens the movement dialog for the open session `idCajaSesion`: a manual entry or exit of
// cash with its amount and concept. Completes once the dialog has closed and any request it sent
// has finished (on success the register state has been reloaded by then).
ORVANE_APP_EXPORT QCoro::Task<> movimientoModal(QWidget *context, AppState &state, qint64 idCajaSesion);

// The cash that should be in the drawer of an open session: `saldo_esperado_actual`, else its
// `base_inicial`, else 0.
ORVANE_APP_EXPORT Dinero esperadoEnCaja(const Json &caja);

// A success toast, or an error toast; without a message "Listo" or "Error".
ORVANE_APP_EXPORT void mostrarSnackCaja(QWidget *context, const std::optional<QString> &mensaje, bool exito);

// A summary line of the cash dialogs: the label on the left and the amount in the line's colour
// on the right ("Pendiente" without an amount), on a box tinted with that colour.
class ORVANE_APP_EXPORT ResumenLineaCaja : public QWidget {
    Q_OBJECT
public:
    ResumenLineaCaja(QString label, std::optional<Dinero> monto, OrvaneColors::Slot color, QWidget *parent = nullptr);

    QString label() const { return _label; }
    QString montoTexto() const;
    OrvaneColors::Slot color() const { return _color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString _label;
    std::optional<Dinero> _monto;
    OrvaneColors::Slot _color;
};

// A date-time for display, "dd/MM/yyyy HH:mm" in local time; "-" for no value; a text that is
// not a date-time comes back unchanged.
ORVANE_APP_EXPORT QString formatearFechaHora(const Json &value);

// What the dialogs derive from their inputs, kept apart so it can be tested as tables.
namespace caja_acciones {

enum class Tono { Text2, Accent, Info, Success, Warning, Danger };

// The opening dialog's subtitle, by where the suggested base comes from.
ORVANE_APP_EXPORT QString subtituloApertura(Dinero monto, const std::optional<QString> &origen);
// The base field's first text: the suggestion in whole pesos, plain digits; empty without one.
ORVANE_APP_EXPORT QString textoBaseSugerida(Dinero monto);
// The site a shift starts at: the user's own, else the first active site's, else none.
ORVANE_APP_EXPORT std::optional<qint64> sedeInicial(std::optional<qint64> sedeUsuario, const QList<Json> &activas);

// The difference line of the close dialog: counted minus expected, with its label and colour;
// nothing while the count is empty (a typed 0 is a count).
struct ORVANE_APP_EXPORT Diferencia {
    QString label;
    Dinero monto;
    Tono tono = Tono::Success;
    bool operator==(const Diferencia &) const = default;
};
ORVANE_APP_EXPORT std::optional<Diferencia> diferenciaArqueo(std::optional<Dinero> contado, Dinero esperado);

// A manual movement needs a positive amount and a concept that is not blank.
ORVANE_APP_EXPORT bool movimientoValido(Dinero monto, const QString &concepto);

// The toast text of an outcome: the message, else "Listo" for a success and "Error" otherwise.
ORVANE_APP_EXPORT QString textoSnack(const std::optional<QString> &mensaje, bool exito);

} // namespace caja_acciones
