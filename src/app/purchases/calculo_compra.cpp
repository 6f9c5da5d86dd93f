/*
 * Works out the amounts of a purchase from its lines and ties a line's cost, margin and sale price
 * together. Each line gives its net cost, the net costs and their VAT are summed, and only then
 * are the charges rounded and derived from one another. The margin functions work from cost to
 * price and back. No state is kept between calls.
 */
#include "calculo_compra.h"

#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

Dinero LineaCompra::costoNeto() const
{
    return llevaIva() ? costo.entre(1 + ivaRate) : costo;
}

Dinero LineaCompra::total() const
{
    return costo.por(cantidad);
}

Json LineaCompra::aProductoRegistro() const
{
    Json p = Json::object();
    p["id_producto"] = idProducto;
    p["cantidad"] = cantidad;
    p["costo_unitario"] = costo;
    p["precio_venta_sugerido"] = pvpNuevo;
    p["margen_real"] = margen;
    p["aplica_iva"] = aplicaIva;
    p["iva_rate"] = ivaRate;
    return p;
}

TotalesCompra calcularTotalesCompra(const QList<LineaCompra> &lineas, Dinero descuento, Dinero flete,
                                    bool retefuente, double porcentajeRetencion)
{
    Dinero subtotal;
    Dinero ivaLineas;
    for (const LineaCompra &l : lineas) {
        const Dinero base = l.costoNeto().por(l.cantidad);
        subtotal += base;
        if (l.llevaIva())
            ivaLineas += base.por(l.ivaRate);
    }
    // Every figure is kept to the centavo the panel shows, and the total is the sum of the shown
    // figures: the registration sends exactly what the user saw.
    constexpr auto centavo = Dinero::Unidad::centavo;
    TotalesCompra t;
    t.subtotal = subtotal.redondeado(centavo);
    t.descuento = descuento.redondeado(centavo);
    t.flete = flete.redondeado(centavo);
    // With a subtotal of 1000, VAT of 190, a discount of 100 and 2.5 % withholding, the base is
    // 900, the VAT 190 × 0.9 = 171, the withholding 22.5 and the total 1048.5. A discount above
    // the subtotal leaves only the freight to pay.
    const Dinero baseNeta = std::max(t.subtotal - t.descuento, Dinero());
    // The subtotal is the divisor, so an empty purchase takes the zero branch.
    t.iva = t.subtotal.esPositivo() ? ivaLineas.por(baseNeta / t.subtotal, centavo) : Dinero();
    t.retencion = retefuente ? baseNeta.por(porcentajeRetencion / 100, centavo) : Dinero();
    t.total = baseNeta + t.iva + t.flete - t.retencion;
    return t;
}

namespace margen_compra {

Dinero costoParaMargen(Dinero costoBase, bool itemConInc, bool aplicaIva, double tasaCompra)
{
    if (itemConInc && aplicaIva && tasaCompra > 0)
        return costoBase.por(1 + tasaCompra);
    return costoBase;
}

std::optional<double> margenDesdePrecio(Dinero costo, Dinero precio, double tasaVenta)
{
    if (!costo.esPositivo() || !precio.esPositivo())
        return std::nullopt;
    // A price of 1785 with a 0.19 tax is 1500 net; against a cost of 1000 the margin is 500 /
    // 1500, 33.33 %.
    const Dinero sinImpuesto = tasaVenta > 0 ? precio.entre(1 + tasaVenta) : precio;
    if (!sinImpuesto.esPositivo())
        return std::nullopt;
    return (sinImpuesto - costo).aReal() / sinImpuesto.aReal() * 100;
}

std::optional<Dinero> precioDesdeMargen(Dinero costo, double margen, double tasaVenta)
{
    if (!costo.esPositivo() || !(margen < 100) || !std::isfinite(margen))
        return std::nullopt;
    // A cost of 1000 at 50 % gives 2000 net, 2380 with a 0.19 tax. A margin of 100 would divide by
    // zero here.
    const Dinero sinImpuesto = costo.entre(1 - margen / 100);
    const Dinero precio = tasaVenta > 0 ? sinImpuesto.por(1 + tasaVenta) : sinImpuesto;
    return precio.redondeado(Dinero::Unidad::peso);
}

QString textoMargen(double margen)
{
    // A margin that rounds to zero reads "0,00", never "-0,00".
    return moneda::formatoNumero(margen, 2, 2);
}

double leerMargen(const QString &texto)
{
    return moneda::parsePorcentaje(texto).value_or(0);
}

} // namespace margen_compra
