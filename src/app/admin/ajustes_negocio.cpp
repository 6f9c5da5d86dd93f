/*
 * Turns a business's config map into the Spanish text of the settings screen and its dialogs.
 * resumenes() drives most of it: it resolves the mode once with modo(), passes it to
 * tipoNegocio(), and reads the other keys with a default each, so an empty map still fills every
 * line except domicilio. Nothing here keeps state or changes the map, so the functions can be
 * called in any order.
 */
#include "ajustes_negocio.h"

#include "core/dinero.h"
#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ajustes_negocio {

QString modo(const Json &config)
{
    // Only the three modes that differ from the default are tested. The result is therefore one of
    // four fixed strings, and the functions below can treat their last return as comercio.
    const QString m = json::str(config, "negocio_modo");
    if (m == u"servicios"_s || m == u"comercio_servicios"_s || m == u"restaurante"_s)
        return m;
    return u"comercio"_s;
}

QString etiquetaModo(const QString &m)
{
    if (m == u"servicios"_s)
        return u"Servicios"_s;
    if (m == u"comercio_servicios"_s)
        return u"Comercio y servicios"_s;
    if (m == u"restaurante"_s)
        return u"Restaurante"_s;
    return u"Comercio"_s;
}

QString descripcionModo(const QString &m)
{
    if (m == u"servicios"_s)
        return u"Se prestan servicios. El menú esconde Compras, Inventario y Ajuste de Inventario."_s;
    if (m == u"comercio_servicios"_s)
        return u"Se venden productos y se prestan servicios. El menú muestra las dos ramas."_s;
    if (m == u"restaurante"_s)
        return u"Se atiende en salón por mesas. El menú muestra Salón y Cuentas de Mesa, y esconde Órdenes de "
               u"Servicio, Agenda y Contratos."_s;
    return u"Se venden productos de inventario. El menú esconde la rama de Servicios, Órdenes, Agenda y Contratos."_s;
}

QString ivaTexto(double tasa)
{
    if (tasa == 0)
        return u"Exento"_s;
    // Rounding absorbs binary noise in the product and drops decimals: 0.05 gives "5%", and 0.125
    // gives 12.5, which rounds to "13%".
    return QString::number(std::round(tasa * 100), 'f', 0) + u'%';
}

QString numeroComoTexto(const Json &valor)
{
    if (valor.is_number_float()) {
        // Format 'g' drops trailing zeros, so 0.19 stays "0.19" but 0.0 comes out as "0" and needs
        // the ".0" put back. Text with an exponent is left as it is.
        QString t = QString::number(valor.get<double>(), 'g', 15);
        if (!t.contains(u'.') && !t.contains(u'e'))
            t += u".0"_s;
        return t;
    }
    return json::text(valor);
}

namespace {

QString tipoNegocio(const QString &m)
{
    if (m == u"servicios"_s)
        return u"Servicios · el menú oculta Compras, Inventario y Ajuste de Inventario"_s;
    if (m == u"comercio_servicios"_s)
        return u"Comercio y servicios · el menú muestra las dos ramas"_s;
    if (m == u"restaurante"_s)
        return u"Restaurante · el menú muestra Salón y Cuentas de Mesa, y oculta Órdenes, Agenda y Contratos"_s;
    return u"Comercio · el menú esconde la rama de Servicios"_s;
}

// The ReteIVA rate as the summary writes it: the number its text holds, else 15.
QString tarifaReteIva(const Json &config)
{
    bool ok = false;
    // Qt parses "nan" and "inf" successfully, so ok alone is not enough and the value must also be
    // finite.
    const double v = json::str(config, "reteiva_tarifa", u"15"_s).trimmed().toDouble(&ok);
    return QString::number(ok && std::isfinite(v) ? v : 15.0, 'f', 0);
}

} // namespace

Resumenes resumenes(const Json &config)
{
    Resumenes r;
    const QString m = modo(config);
    r.tipoNegocio = tipoNegocio(m);
    // In the other modes domicilio stays unset. For a restaurant, a missing id and an id of 0 both
    // read as not configured.
    if (m == u"restaurante"_s)
        r.domicilio = json::integer(config, "restaurante_id_servicio_domicilio", 0) != 0
            ? u"Configurado · el cargo de envío se cobra con este servicio"_s
            : u"Sin configurar · un domicilio con envío no se podrá cobrar"_s;
    r.ventas = u"IVA "_s + ivaTexto(json::num(config, "venta_iva_rate_default", kIvaPorDefecto)) + u" · "_s
        + QString::number(json::integer(config, "venta_dias_credito_default", kDiasCreditoPorDefecto))
        + u" días crédito · "_s + json::str(config, "venta_metodo_pago_default", u"Efectivo"_s);
    // The ReteICA flag is stored as the text "1" or "0", not as a boolean, so it is compared as
    // text.
    r.retenciones = u"ReteIVA "_s + tarifaReteIva(config) + u"% del IVA · ReteICA "_s
        + (json::str(config, "reteica_transmitir_dian") == u"1"_s ? u"se transmite a la DIAN"_s
                                                                   : u"no se transmite a la DIAN todavía"_s);
    r.cotizaciones = QString::number(json::integer(config, "cotizacion_validez_dias", kValidezCotizacionPorDefecto))
        + u" días de vigencia · "_s
        + (json::str(config, "cotizacion_notas_default").trimmed().isEmpty() ? u"sin condiciones predefinidas"_s
                                                                             : u"con condiciones predefinidas"_s);
    // Any format other than "rollo" is summed up as A4.
    r.impresion = json::str(config, "doc_formato_default", u"a4"_s) == u"rollo"_s ? u"Formato rollo 80mm"_s
                                                                                 : u"Formato A4"_s;
    if (!json::str(config, "doc_pie_legal").isEmpty())
        r.impresion.append(u" · con pie legal"_s);
    r.inventario = json::isTrue(config, "inventario_permitir_negativo")
        ? u"Permite vender sin existencias · el stock puede quedar negativo"_s
        : u"La venta se detiene cuando no hay existencias"_s;
    r.caja = u"Base sugerida: "_s + moneda::formatoMoneda(Dinero::de(config, "caja_base_sugerida"));
    return r;
}

} // namespace ajustes_negocio
