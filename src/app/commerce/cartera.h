#pragma once
// The arithmetic and texts shared by the accounts receivable and payable: the three figures by
// due date, which account is overdue, the payment dialog's amount, tolerance and method text, and
// the date of a payment on the local clock.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <initializer_list>
#include <optional>

namespace cartera {

// An amount up to this much above the balance is still accepted (a balance with cents is
// offered rounded to whole pesos).
inline constexpr Dinero kTolerancia = Dinero::milesimas(900);

struct ORVANE_APP_EXPORT Resumen {
    Dinero total;      // every balance
    Dinero vencido;    // "Vencido / hoy": due before now or on today's date
    Dinero proximos;   // "Próximos 7 días"
};

// `saldo_pendiente`; 0 when absent.
ORVANE_APP_EXPORT Dinero saldo(const Json &cuenta);
// The due moment on the local clock (a date alone is its local midnight); nothing without one
// or when it is not ISO 8601.
ORVANE_APP_EXPORT std::optional<QDateTime> vencimiento(const Json &cuenta);
ORVANE_APP_EXPORT Resumen calcularResumen(const Json &cuentas, const QDateTime &ahora);
// When an account reads as overdue on its card.
enum class Vencida {
    antesDeHoy,    // its due date is a day before today: due today is not overdue yet
    antesDeAhora,  // its due moment has passed: due today at midnight is, due tonight is not
};
// Both count a due date of today under "Vencido / hoy"; only the card's mark differs.
ORVANE_APP_EXPORT bool vencida(const Json &cuenta, const QDateTime &ahora, Vencida regla = Vencida::antesDeHoy);
// The first of `claves` that holds a text, else `siFalta`.
ORVANE_APP_EXPORT QString primerTexto(const Json &cuenta, std::initializer_list<const char *> claves,
                                      const QString &siFalta);
// `codigo_venta`, else `numero_factura`, else `siFalta`.
ORVANE_APP_EXPORT QString codigoVenta(const Json &cuenta, const QString &siFalta);

// The amount the payment dialog starts with: the balance in whole pesos without the sign.
ORVANE_APP_EXPORT QString montoInicial(Dinero saldo);
ORVANE_APP_EXPORT bool excede(Dinero monto, Dinero saldo);
ORVANE_APP_EXPORT Dinero nuevoSaldo(Dinero saldo, Dinero monto);
// "Efectivo", "Transferencia", or "OTRO: " followed by the detail as typed ("Sin detalle" when
// empty).
ORVANE_APP_EXPORT QString textoMetodo(const QString &metodo, const QString &detalle);
// `fecha_pago` on the local clock as "dd/MM/yyyy — hh:mm a. m."; "-" without one; a text that is
// not ISO 8601 as it came.
ORVANE_APP_EXPORT QString fechaPago(const Json &abono);

} // namespace cartera
