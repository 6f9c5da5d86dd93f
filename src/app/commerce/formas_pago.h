#pragma once
// How a charge is paid: one record per payment of a split (part in cash, part by transfer, part
// by card terminal; or the initial payment of a credit sale), the vocabulary of payment methods,
// and the rules with which every charge screen checks a split, finds what is missing, splits a
// total into equal parts, finds the cash part, words a customer's credit line and turns the
// split into the payment keys of a sale request.
//
// Sums and differences of payments are compared in whole cents.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

// One payment of a split.
struct ORVANE_APP_EXPORT FormaPago {
    QString metodo;
    Dinero monto;
    // Voucher or transfer number; meaningful only for a method that is not cash.
    std::optional<QString> referencia;

    // A copy with the given fields replaced; a field not given keeps its value (so a reference
    // cannot be cleared through it).
    FormaPago copyWith(std::optional<QString> nuevoMetodo = std::nullopt, std::optional<Dinero> nuevoMonto = std::nullopt,
                       std::optional<QString> nuevaReferencia = std::nullopt) const;
    // {"metodo", "monto", "referencia"}: the reference trimmed, and only when something is left.
    Json toJson() const;

    bool operator==(const FormaPago &) const = default;
};

namespace formas_pago {

// The methods every picker offers and `validarPagos` accepts, in this order.
inline constexpr QStringView kEfectivo = u"Efectivo";
inline constexpr QStringView kTransferencia = u"Transferencia";
inline constexpr QStringView kDatafono = u"Datáfono";
// Header methods only: several different methods, and a credit sale.
inline constexpr QStringView kMixto = u"Mixto";
inline constexpr QStringView kCredito = u"Crédito";

ORVANE_APP_EXPORT QStringList metodos();

// The plain sum of the amounts.
ORVANE_APP_EXPORT Dinero sumaPagos(const QList<FormaPago> &pagos);
// total − the sum, in whole cents: positive when something is missing, negative when the
// payments exceed the total.
ORVANE_APP_EXPORT Dinero faltantePara(const QList<FormaPago> &pagos, Dinero total);
// "Efectivo" for no payments, the method when all share one, else "Mixto".
ORVANE_APP_EXPORT QString metodoCabecera(const QList<FormaPago> &pagos);
// "efectivo", "contado" or "cash", trimmed and in any case.
ORVANE_APP_EXPORT bool esEfectivo(const QString &metodo);
// The cash part of the split, in whole cents.
ORVANE_APP_EXPORT Dinero efectivoDe(const QList<FormaPago> &pagos);

// The change to hand back when `recibido` is the cash handed over: that cash minus the cash part
// of the split, in whole cents. Negative when the cash does not cover its part.
ORVANE_APP_EXPORT Dinero vuelto(Dinero recibido, const QList<FormaPago> &pagos);

// The first problem of the split as the message to show, or nothing when it is acceptable. A
// credit sale must leave something owed; a cash sale must be covered exactly (change is not a
// payment).
ORVANE_APP_EXPORT std::optional<QString> validarPagos(const QList<FormaPago> &pagos, bool credito, Dinero total);

// `partes` amounts adding up to `total` exactly: equal to the cent, the remainder cents on the
// last one. Empty for fewer than one part.
ORVANE_APP_EXPORT QList<Dinero> dividirEnPartesIguales(int partes, Dinero total);

// One line on the customer's credit line ("cupo_credito", "saldo_pendiente"); `cliente` may be
// null for no customer.
ORVANE_APP_EXPORT QString textoCupoCredito(const Json &cliente, QString (*formato)(Dinero));

// The payment keys of a sale request: {"metodo_pago"} and, whenever the split tells more than
// one method name can (two or more payments, a single one that does not cover the total, the
// initial payment of a credit sale), "pagos".
ORVANE_APP_EXPORT Json camposPagoParaBody(const QList<FormaPago> &pagos, bool credito, Dinero total);

} // namespace formas_pago
