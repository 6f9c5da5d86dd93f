/*
 * Works out balances, due dates and display texts from account and payment records, with no state
 * of its own. The summary and the overdue mark both rest on `vencimiento`, and the caller passes
 * in the current moment, so one `ahora` can serve a whole list.
 */
#include "cartera.h"

#include "core/iso8601.h"
#include "kit/format/moneda.h"

#include <QtCore/QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cartera {

Dinero saldo(const Json &cuenta)
{
    return Dinero::de(cuenta, "saldo_pendiente");
}

std::optional<QDateTime> vencimiento(const Json &cuenta)
{
    const Json *v = json::find(cuenta, "fecha_vencimiento");
    if (!v || !v->is_string())
        return std::nullopt;
    return iso8601::parse(json::text(*v));
}

Resumen calcularResumen(const Json &cuentas, const QDateTime &ahora)
{
    const QDateTime local = ahora.toLocalTime();
    // Seven days of 86.400 seconds counted from this moment, not from midnight. At 15:00 on the
    // 10th the limit is 15:00 on the 17th, so a date-only due day of the 17th is inside and the
    // 18th is not.
    const QDateTime limite = local.addSecs(604800);
    Resumen r;
    if (cuentas.is_array()) {
        for (const Json &c : cuentas) {
            const Dinero s = saldo(c);
            // Added before the due date is looked at, so an account without one still counts in
            // the total.
            r.total += s;
            const auto vence = vencimiento(c);
            if (!vence)
                continue;
            // The date test catches what is due later today: at 15:00, a due time of 20:00 already
            // counts here.
            if (*vence < local || vence->date() == local.date())
                r.vencido += s;
            else if (*vence < limite)
                r.proximos += s;
        }
    }
    return r;
}

bool vencida(const Json &cuenta, const QDateTime &ahora, Vencida regla)
{
    const auto vence = vencimiento(cuenta);
    if (!vence)
        return false;
    const QDateTime local = ahora.toLocalTime();
    return regla == Vencida::antesDeAhora ? *vence < local : vence->date() < local.date();
}

QString primerTexto(const Json &cuenta, std::initializer_list<const char *> claves, const QString &siFalta)
{
    for (const char *clave : claves) {
        const Json *v = json::find(cuenta, clave);
        if (v && !v->is_null() && !json::text(*v).isEmpty())
            return json::text(*v);
    }
    return siFalta;
}

QString codigoVenta(const Json &cuenta, const QString &siFalta)
{
    return primerTexto(cuenta, {"codigo_venta", "numero_factura"}, siFalta);
}

QString montoInicial(Dinero s)
{
    QString t = moneda::formatoMoneda(s);
    t.remove(u'$');
    return t.trimmed();
}

bool excede(Dinero monto, Dinero s)
{
    // The limit itself passes: on a balance of 10.000, paying 10.000,90 is accepted and 10.000,91
    // is not.
    return monto - s > kTolerancia;
}

Dinero nuevoSaldo(Dinero s, Dinero monto)
{
    // An amount accepted within the tolerance can be above the balance; the floor shows 0 instead
    // of a negative figure.
    return std::max(s - monto, Dinero());
}

QString textoMetodo(const QString &metodo, const QString &detalle)
{
    if (metodo != u"Otro"_s)
        return metodo;
    return u"OTRO: "_s + (detalle.isEmpty() ? u"Sin detalle"_s : detalle);
}

QString fechaPago(const Json &abono)
{
    const Json *v = json::find(abono, "fecha_pago");
    if (!v || v->is_null())
        return u"-"_s;
    const QString texto = json::text(*v);
    const auto fecha = iso8601::parse(texto);
    if (!fecha)
        return texto;
    // The locale is fixed, so the text does not depend on the system's language.
    return QLocale(QLocale::Spanish, QLocale::Colombia).toString(*fecha, u"dd/MM/yyyy — hh:mm ap"_s);
}

} // namespace cartera
