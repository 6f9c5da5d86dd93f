/*
 * Works out, in memory and without any request, what a credit note can take from a sale.
 * VentaAcreditable::leer folds the sale's lines into one entry per item; disponibles then
 * subtracts what earlier notes took and drops what is used up. The amounts chosen on those entries
 * go through montoLinea for their worth, retencionesDeLaNota for the withholdings' share, and
 * items for the request. All of them identify an item by the same signed key, so the sign has to
 * survive from one step to the next.
 */
#include "nota_credito_neto.h"

#include "core/lector_registro.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Below this a quantity is nothing: what is left of 3 − 2.9999999 is not a line.
constexpr double kNada = 0.000001;

} // namespace

std::optional<VentaAcreditable> VentaAcreditable::leer(const Json &venta)
{
    LectorRegistro l(venta);
    VentaAcreditable v;
    QHash<qint64, qsizetype> indice;
    for (const Json &linea : l.lista("detalles")) {
        LectorRegistro d(linea);
        const bool tieneProducto = d.hay("id_producto");
        const QString tipo = d.texto("tipo_item", tieneProducto ? u"producto"_s : u"servicio"_s);
        const std::optional<qint64> id = d.id(tipo == u"servicio"_s ? "id_servicio" : "id_producto");
        const double cantidad = d.cifra("cantidad", 0);
        const std::optional<Dinero> subtotal = d.dineroSiHay("subtotal");
        const Dinero precio = d.dinero("precio_unitario");
        const QString nombre = d.texto("nombre");
        if (!d.legible())
            return std::nullopt;
        // Added before the id is checked, so a line with no id, which cannot be credited, still
        // counts in the base that withholdings are shared over.
        v.baseLineas += subtotal.value_or(Dinero());
        if (!id)
            continue;
        // Product 7 is kept under 7 and service 7 under -7; disponibles and items read the sign
        // back to tell them apart.
        const qint64 clave = tipo == u"servicio"_s ? -*id : *id;
        // A line without its subtotal is worth its price times its quantity (1 when it has none).
        const double q = d.hay("cantidad") ? cantidad : 1;
        const Dinero monto = subtotal ? *subtotal : precio.por(q);
        auto it = indice.find(clave);
        if (it == indice.end()) {
            it = indice.insert(clave, v.lineas.size());
            v.lineas.append({clave, nombre.isEmpty() ? u"Producto"_s : nombre, 0, 0, Dinero()});
        }
        LineaAcreditable &a = v.lineas[*it];
        a.vendida += cantidad;
        a.monto += monto;
    }
    v.retenciones = l.dinero("valor_retencion") + l.dinero("valor_reteiva") + l.dinero("valor_reteica");
    const bool aCredito = l.texto("tipo_venta").toLower().startsWith(u"cr"_s);
    const Dinero total = l.dinero("total");
    const std::optional<Dinero> saldo = l.dineroSiHay("saldo_por_cobrar");
    if (aCredito && saldo) {
        // A total of 100.000 with 40.000 still owed gives 60.000 already paid.
        const Dinero pagado = total - *saldo;
        // Half a peso or less is rounding, not a payment.
        if (pagado > Dinero::centavos(50))
            v.yaAbonado = pagado;
    }
    if (!l.legible())
        return std::nullopt;
    return v;
}

QList<LineaAcreditable> nota_credito::disponibles(const VentaAcreditable &venta, const Acreditado &acreditado)
{
    QList<LineaAcreditable> salida;
    for (LineaAcreditable linea : venta.lineas) {
        const auto &tomado = linea.clave >= 0 ? acreditado.porProducto : acreditado.porServicio;
        // The earlier quantities are stored under plain ids, hence the abs: with 3 sold and 1
        // taken back, 2 remain.
        linea.disponible = linea.vendida - tomado.value(std::abs(linea.clave), 0);
        if (linea.disponible > kNada)
            salida.append(linea);
    }
    return salida;
}

Dinero nota_credito::montoLinea(const LineaAcreditable &linea, double elegida)
{
    // Nothing sold would divide by zero, so 1 stands in. Choosing 2 of 3 units worth 30.000 gives
    // 20.000.
    const double vendida = linea.vendida > 0 ? linea.vendida : 1;
    return linea.monto.por(elegida / vendida, Dinero::Unidad::peso);
}

Dinero nota_credito::retencionesDeLaNota(const VentaAcreditable &venta, Dinero valorNota)
{
    if (venta.retenciones <= Dinero() || valorNota <= Dinero() || venta.baseLineas <= Dinero())
        return {};
    // With lines of 100.000 and withholdings of 2.500, a note of 25.000 has a share of 0,25 and
    // keeps back 625.
    const double parte = std::min(1.0, valorNota / venta.baseLineas);
    return venta.retenciones.por(parte, Dinero::Unidad::centavo);
}

Json nota_credito::items(const QList<LineaAcreditable> &lineas, const QHash<qint64, double> &elegidas)
{
    Json salida = Json::array();
    for (const LineaAcreditable &l : lineas) {
        const double cantidad = elegidas.value(l.clave, 0);
        if (cantidad <= kNada)
            continue;
        if (l.clave >= 0)
            salida.push_back(Json{{"tipo_item", "producto"}, {"id_producto", l.clave}, {"cantidad", cantidad}});
        else
            salida.push_back(Json{{"tipo_item", "servicio"}, {"id_servicio", -l.clave}, {"cantidad", cantidad}});
    }
    return salida;
}
