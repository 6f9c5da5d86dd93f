/*
 * Sums, checks and words the payments of a charge, and turns them into JSON. Amounts flow through
 * sumaPagos() into faltantePara(), whose rounded sign decides both the verdict of validarPagos()
 * and the shape camposPagoParaBody() gives the request. The functions share no state, and building
 * the body does not validate, so a caller has to run validarPagos() first.
 */
#include "formas_pago.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

FormaPago FormaPago::copyWith(std::optional<QString> nuevoMetodo, std::optional<Dinero> nuevoMonto,
                              std::optional<QString> nuevaReferencia) const
{
    FormaPago copia = *this;
    if (nuevoMetodo)
        copia.metodo = std::move(*nuevoMetodo);
    if (nuevoMonto)
        copia.monto = *nuevoMonto;
    if (nuevaReferencia)
        copia.referencia = std::move(nuevaReferencia);
    return copia;
}

Json FormaPago::toJson() const
{
    Json pago = Json::object();
    pago["metodo"] = json::toStd(metodo);
    pago["monto"] = monto.aJson();
    // A reference made of spaces trims to nothing, so the key is left out instead of being sent
    // empty.
    if (referencia) {
        if (const QString ref = referencia->trimmed(); !ref.isEmpty())
            pago["referencia"] = json::toStd(ref);
    }
    return pago;
}

namespace formas_pago {

QStringList metodos()
{
    return {kEfectivo.toString(), kTransferencia.toString(), kDatafono.toString()};
}

Dinero sumaPagos(const QList<FormaPago> &pagos)
{
    Dinero suma;
    for (const FormaPago &p : pagos)
        suma += p.monto;
    return suma;
}

Dinero faltantePara(const QList<FormaPago> &pagos, Dinero total)
{
    // Rounding to cents lets the callers test for exactly zero: 10000 against payments of 6000 and
    // 4000 gives 0, and against 6000 alone gives 4000 missing.
    return (total - sumaPagos(pagos)).redondeado(Dinero::Unidad::centavo);
}

QString metodoCabecera(const QList<FormaPago> &pagos)
{
    if (pagos.isEmpty())
        return kEfectivo.toString();
    // Names are compared exactly, unlike in esEfectivo(): "Efectivo" and "efectivo" in one split
    // count as different methods and give "Mixto".
    for (const FormaPago &p : pagos) {
        if (p.metodo != pagos.first().metodo)
            return kMixto.toString();
    }
    return pagos.first().metodo;
}

bool esEfectivo(const QString &metodo)
{
    const QString m = metodo.trimmed().toLower();
    return m == u"efectivo"_s || m == u"contado"_s || m == u"cash"_s;
}

Dinero efectivoDe(const QList<FormaPago> &pagos)
{
    Dinero suma;
    for (const FormaPago &p : pagos) {
        if (esEfectivo(p.metodo))
            suma += p.monto;
    }
    return suma.redondeado(Dinero::Unidad::centavo);
}

Dinero vuelto(Dinero recibido, const QList<FormaPago> &pagos)
{
    return (recibido - efectivoDe(pagos)).redondeado(Dinero::Unidad::centavo);
}

std::optional<QString> validarPagos(const QList<FormaPago> &pagos, bool credito, Dinero total)
{
    // A split with no payments is accepted without looking at the total; camposPagoParaBody() then
    // names cash or credit by itself.
    if (pagos.isEmpty())
        return std::nullopt;
    const QStringList aceptados = metodos();
    for (const FormaPago &p : pagos) {
        if (!aceptados.contains(p.metodo))
            return u"Forma de pago no reconocida: "_s + p.metodo + u"."_s;
        if (!p.monto.esPositivo())
            return u"Cada forma de pago debe tener un monto mayor que cero."_s;
    }
    // The sign settles the rest. Too much is refused for cash and credit alike, a shortfall only
    // for cash, and an exact cover only for credit, since a credit sale must leave a debt.
    const Dinero faltante = faltantePara(pagos, total);
    if (faltante.esNegativo())
        return u"Las formas de pago se pasan del total. El vuelto no se registra como pago."_s;
    if (faltante.esPositivo() && !credito) {
        // Whole pesos, no grouping: "Falta cubrir 10000 del total."
        return u"Falta cubrir "_s + QString::number(faltante.enPesos())
            + u" del total. Si el cliente queda debiendo, la venta es a crédito."_s;
    }
    if (faltante.esCero() && credito)
        return u"No queda saldo por deber: esta venta es de contado."_s;
    return std::nullopt;
}

QList<Dinero> dividirEnPartesIguales(int partes, Dinero total)
{
    // For example, 100.00 in 3 parts gives 33.33, 33.33 and 33.34.
    return total.repartir(partes, Dinero::Unidad::centavo);
}

QString textoCupoCredito(const Json &cliente, QString (*formato)(Dinero))
{
    const Dinero cupo = Dinero::de(cliente, "cupo_credito");
    if (!cupo.esPositivo())
        return u"Este cliente no tiene cupo de crédito definido."_s;
    const Dinero deuda = Dinero::de(cliente, "saldo_pendiente");
    // A debt above the limit shows 0 available, not a negative amount: a limit of 500 with 700
    // owed gives 0, while the text still states both figures.
    const Dinero disponible = std::max(Dinero(), cupo - deuda);
    return u"Cupo disponible: "_s + formato(disponible) + u" (cupo "_s + formato(cupo) + u", ya debe "_s
        + formato(deuda) + u")"_s;
}

Json camposPagoParaBody(const QList<FormaPago> &pagos, bool credito, Dinero total)
{
    // One payment that covers the total says nothing beyond its method, so it travels without a
    // list. A single 4000 towards 10000 does need the list, or its amount would be lost.
    const bool unicoExacto = pagos.size() == 1 && faltantePara(pagos, total).esCero();
    Json campos = Json::object();
    if (!pagos.isEmpty() && !unicoExacto) {
        campos["metodo_pago"] = json::toStd(credito ? kCredito.toString() : metodoCabecera(pagos));
        Json lista = Json::array();
        for (const FormaPago &p : pagos)
            lista.push_back(p.toJson());
        campos["pagos"] = std::move(lista);
        return campos;
    }
    // Reached with no payments or with one exact payment. Credit is tested first, so a credit sale
    // without an initial payment is not labelled as cash.
    if (credito)
        campos["metodo_pago"] = json::toStd(kCredito.toString());
    else if (pagos.isEmpty())
        campos["metodo_pago"] = json::toStd(kEfectivo.toString());
    else
        campos["metodo_pago"] = json::toStd(pagos.first().metodo);
    return campos;
}

} // namespace formas_pago
