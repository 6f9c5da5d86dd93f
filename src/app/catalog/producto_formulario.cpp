/*
 * Converts between a product record and the texts and choices of its dialog. `desde` fills the
 * form from a record, or leaves the defaults when it is given no object; `cuerpo` trims and parses
 * the same fields back into a request body. The dialog changes the fields in between.
 */
#include "producto_formulario.h"

#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

const QStringList &ProductoFormulario::unidadesDeVenta()
{
    static const QStringList unidades{u"Unidad"_s, u"Kilo"_s,  u"Gramo"_s,   u"Litro"_s, u"Galón"_s, u"Cuñete"_s,
                                      u"Metro"_s,  u"Caja"_s,  u"Paquete"_s, u"Bulto"_s, u"Par"_s};
    return unidades;
}

ProductoFormulario ProductoFormulario::desde(const Json &producto, const QString &modoNegocio)
{
    ProductoFormulario f;
    if (producto.is_object()) {
        f.producto = producto;
        f.referencia = json::str(producto, "referencia");
        f.codigoBarras = json::str(producto, "codigo_barras");
        f.nombre = json::str(producto, "nombre");
        // The price is rounded to whole pesos before it becomes text, and `cuerpo` parses that
        // text back, so a saved price comes from what the field shows.
        f.precio = moneda::formatoMiles(Dinero::de(producto, "precio_venta").redondeado(Dinero::Unidad::peso));
        f.divisiones = json::str(producto, "unidades_por_empaque", u"1"_s);
        f.unidad = json::str(producto, "unidad_medida", u"Unidad"_s);
        // A stored unit outside the standard list is added to this form's own copy, so the
        // drop-down has an entry for it.
        if (!f.unidades.contains(f.unidad))
            f.unidades.append(f.unidad);
        f.menudeo = json::flag(producto, "permite_menudeo", false);
        f.tarifa = tarifas::tarifaDe(producto);
        f.tarifaCompra = tarifas::tarifaCompraDe(producto);
    }
    // Has to come after the rate is read, because pideIvaCompra looks at `tarifa`.
    f.opcionesTarifa = tarifas::opcionesTarifa(modoNegocio == u"restaurante"_s || f.pideIvaCompra());
    return f;
}

void ProductoFormulario::setMenudeo(bool on)
{
    menudeo = on;
    if (!on)
        divisiones = u"1"_s;
}

bool ProductoFormulario::completo() const
{
    return !nombre.trimmed().isEmpty() && !precio.trimmed().isEmpty();
}

Json ProductoFormulario::cuerpo(const Json &idNegocio) const
{
    bool ok = false;
    const qint64 partes = divisiones.trimmed().toLongLong(&ok);
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["referencia"] = json::toStd(referencia.trimmed());
    b["codigo_barras"] = json::toStd(codigoBarras.trimmed());
    b["nombre"] = json::toStd(nombre.trimmed());
    b["unidad_medida"] = json::toStd(unidad);
    b["precio_venta"] = moneda::parseDineroOCero(precio);
    b["permite_menudeo"] = menudeo;
    // Only text that fails to parse is replaced: "12" gives 12, while "" or "2,5" gives 1.
    b["unidades_por_empaque"] = ok ? partes : 1;
    b["iva_rate"] = tarifas::tasaDeTarifa(tarifa);
    b["tribute_id"] = tarifas::tributeIdDeTarifa(tarifa);
    // Null is sent whenever the sale rate is not the consumption tax, even though `tarifaCompra`
    // still holds a choice.
    b["iva_compra_rate"] = pideIvaCompra() ? Json(tarifas::tasaDeTarifa(tarifaCompra)) : Json(nullptr);
    if (producto) {
        const Json *id = json::find(*producto, "id_producto");
        b["id_producto"] = id ? *id : Json(nullptr);
    }
    return b;
}
