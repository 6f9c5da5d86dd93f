/*
 * Turns the server's JSON into typed purchases, summary figures and payments, and derives from
 * them the balance owed, the date text and the badges. Each reader takes its fields through one
 * LectorRegistro and asks legible() after the last one, so a record is given whole or not at all.
 * SaldoCompra::de() and the badge functions work on the typed records and have no failure case.
 */
#include "compra_registrada.h"

#include "core/iso8601.h"
#include "core/lector_registro.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<LineaCompraRegistrada> leerLinea(const Json &j)
{
    LectorRegistro l(j);
    LineaCompraRegistrada linea{l.textoSiHay("nombre_producto"), l.cifra("cantidad_paquetes"),
                                l.dinero("costo_unitario_paquete"), l.dinero("subtotal")};
    // The fields are read first and judged together; asking earlier would miss a failure in a
    // later field.
    if (!l.legible())
        return std::nullopt;
    return linea;
}

} // namespace

std::optional<CompraRegistrada> CompraRegistrada::leer(const Json &registro)
{
    LectorRegistro l(registro);
    CompraRegistrada c;
    c.id = l.id("id_compra");
    c.codigo = l.textoSiHay("codigo_comercial");
    c.numeroFactura = l.textoSiHay("numero_factura");
    c.proveedor = l.textoSiHay("nombre_proveedor");
    c.fecha = l.texto("fecha");
    c.totalFinal = l.dinero("total_final");
    c.totalCompra = l.dinero("total_compra");
    c.iva = l.dinero("impuesto_iva");
    c.descuento = l.dinero("descuento");
    c.flete = l.dinero("flete");
    c.retencion = l.dinero("retencion_fuente");
    c.estadoPago = l.texto("estado_pago");
    c.estado = l.texto("estado", u"activa"_s);
    c.tipoDocumentoDian = l.texto("tipo_documento_dian");
    c.estadoDian = l.texto("estado_dian");
    c.numeroDian = l.textoSiHay("numero_dian");
    c.cude = l.textoSiHay("cude");
    c.dianMensaje = l.textoSiHay("dian_mensaje");
    // The payable is asked for by its id: one that is not an integer cannot be named.
    c.idCxp = l.id("id_cxp");
    // A missing payable is accepted and leaves idCxp empty; a present value that gives no id
    // rejects the whole purchase.
    if (l.hay("id_cxp") && !c.idCxp)
        l.rechazar();
    c.lineas = l.registros<LineaCompraRegistrada>("detalles", leerLinea);
    if (!l.legible())
        return std::nullopt;
    // Stored only once the purchase has read, so an unreadable one is not copied.
    c.original = registro;
    return c;
}

std::optional<ResumenCompras> ResumenCompras::leer(const Json &respuesta)
{
    const Json *stats = json::find(respuesta, "stats");
    // No `stats` at all means three zeros, while `stats` of another type, such as a list, makes
    // the answer unreadable.
    if (!stats || stats->is_null())
        return ResumenCompras{};
    if (!stats->is_object())
        return std::nullopt;
    LectorRegistro l(*stats);
    ResumenCompras r{l.dinero("total_compras"), l.dinero("total_iva"), l.dinero("total_pendiente")};
    if (!l.legible())
        return std::nullopt;
    return r;
}

std::optional<QList<PagoCompra>> leerPagosCompra(const Json &lista)
{
    return leerRegistros<PagoCompra>(lista, [](const Json &j) -> std::optional<PagoCompra> {
        LectorRegistro l(j);
        PagoCompra p{l.texto("fecha_pago"), l.texto("metodo_pago"), l.dinero("monto")};
        if (!l.legible())
            return std::nullopt;
        return p;
    });
}

SaldoCompra SaldoCompra::de(const CompraRegistrada &compra, const QList<PagoCompra> &pagos)
{
    SaldoCompra s;
    for (const PagoCompra &p : pagos)
        s.abonado += p.monto;
    // With a total of 100 and payments of 30 and 50, 80 is paid and 20 owed; payments of 120 leave
    // 0, not -20. A paid purchase owes 0 even when its payments add up to less.
    if (!compra.pagada()) {
        s.pendiente = compra.totalFinal - s.abonado;
        if (!s.pendiente.esPositivo())
            s.pendiente = {};
    }
    return s;
}

namespace compras {

QString fecha(const QString &texto)
{
    if (texto.isEmpty())
        return u"-"_s;
    return iso8601::mostrar(texto, u"dd/MM/yyyy"_s).value_or(texto);
}

listas::Insignia insigniaEstado(const CompraRegistrada &compra)
{
    if (compra.devueltaTotal())
        return {AppStatusBadge::Kind::error, u"Devuelta total"_s};
    if (compra.pagada())
        return {AppStatusBadge::Kind::success, u"Pagado"_s};
    return {AppStatusBadge::Kind::warning, u"Pendiente"_s};
}

std::optional<listas::Insignia> insigniaDian(const CompraRegistrada &compra)
{
    if (!compra.conDocumentoSoporte())
        return std::nullopt;
    using K = AppStatusBadge::Kind;
    // These states are compared with their case, unlike pagada(): "Emitida" gets no badge.
    if (compra.estadoDian == u"emitida"_s)
        return listas::Insignia{K::success, u"Emitida DIAN"_s};
    if (compra.estadoDian == u"rechazada"_s)
        return listas::Insignia{K::error, u"Rechazada DIAN"_s};
    if (compra.estadoDian == u"pendiente"_s)
        return listas::Insignia{K::warning, u"En cola DIAN"_s};
    return std::nullopt;
}

} // namespace compras
