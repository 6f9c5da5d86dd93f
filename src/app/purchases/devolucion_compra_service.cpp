/*
 * Works out what a purchase can still return and what that is worth, and carries the return
 * requests to the server. The map of packages already returned, read and checked by
 * `fetchDeCompra`, is the kind of map `lineasDevolvibles` takes off the bought quantities. A
 * line's `base` then gives the net cost of a chosen quantity, and `totalADevolver` scales that to
 * the purchase's final total. `DevolucionCompra::cuerpo` builds what `crear` posts. Answers that
 * do not read become failures instead of empty data.
 */
#include "devolucion_compra_service.h"

#include "commerce/documento_service.h"
#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"
#include "core/respuesta_emision.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaDevoluciones = u"/api/devoluciones-compra/"_s;
// Quantities at or below this are nothing left (what remains of decimal arithmetic).
constexpr double kMinimo = 1e-6;

// Packages returned before of one product: its id as text, else as a number.
std::optional<double> devueltoDe(const Json &devuelto, qint64 id)
{
    // A missing map arrives as a non-object and means that nothing went back. Other wrong shapes
    // would also count as zero here, so the map has to be checked beforehand, as `fetchDeCompra`
    // does.
    if (!devuelto.is_object())
        return 0.0;
    const std::string clave = std::to_string(id);
    // A null entry counts as zero, but one that `leerNumero` cannot read is passed on as nothing,
    // which makes `lineasDevolvibles` give up on the whole purchase.
    if (const Json *v = json::find(devuelto, clave); v && !v->is_null())
        return json::leerNumero(devuelto, clave);
    // JSON keys are always text: an id sent as a number arrives as its digits.
    return 0.0;
}

resultado::Regla reglaCrear()
{
    resultado::Regla r;
    r.exitos = {200, 201};
    r.exigeSuccessTrue = true;
    r.clavesMensaje = {"mensaje", "error"};
    r.textoFallo = u"No se pudo registrar la devolución"_s;
    return r;
}

} // namespace

// The match is exact, so an issued note or an unknown state is not offered again.
// `reintentarAjuste` does not ask this itself; the caller has to.
bool NotaAjusteDevolucion::reintentable() const
{
    return estadoDian == u"rechazada"_s || estadoDian == u"pendiente"_s;
}

std::optional<DevolucionRegistrada> DevolucionRegistrada::leer(const Json &registro)
{
    // The reader keeps track of failed reads and is asked once, at the end. A new required field
    // must be read before that check, or its failure would go unnoticed.
    LectorRegistro l(registro);
    DevolucionRegistrada d;
    d.id = l.id("id_devolucion");
    d.codigo = l.textoSiHay("codigo_comercial");
    d.fecha = l.texto("fecha");
    d.codigoCompra = l.textoSiHay("codigo_compra");
    d.proveedor = l.textoSiHay("nombre_proveedor");
    d.numeroFactura = l.textoSiHay("numero_factura");
    d.tipo = l.texto("tipo");
    d.total = l.dinero("total");
    d.subtotal = l.dinero("subtotal");
    d.descuento = l.dinero("descuento");
    d.flete = l.dinero("flete");
    d.iva = l.dinero("iva");
    d.retencion = l.dinero("retencion_fuente");
    d.motivoNombre = l.textoSiHay("motivo_nombre");
    d.motivoDescripcion = l.textoSiHay("motivo_descripcion");
    // Each line has its own reader, so a failure in it is unknown to the outer one until the
    // lambda hands back nothing.
    d.lineas = l.registros<LineaDevuelta>("detalles", [](const Json &j) -> std::optional<LineaDevuelta> {
        LectorRegistro lin(j);
        LineaDevuelta linea{lin.texto("nombre"), lin.cifra("cantidad"), lin.dinero("subtotal")};
        if (!lin.legible())
            return std::nullopt;
        return linea;
    });
    if (const Json *nota = json::find(registro, "nota_ajuste_soporte"); nota && nota->is_object()) {
        LectorRegistro n(*nota);
        d.nota = NotaAjusteDevolucion{n.texto("estado_dian"), n.textoSiHay("codigo_comercial"), n.textoSiHay("dian_mensaje")};
    }
    if (!l.legible())
        return std::nullopt;
    return d;
}

// Example: 4 packages at 1000 and 6 at 2000 cost 16000 for 10, so returning 5 gives 16000 × 0.5 =
// 8000. `cantidad` is not held to `disponible` here; the caller must do that.
Dinero LineaDevolvible::base(double cantidad) const
{
    // Avoids dividing by zero; written as a negation, it also catches a quantity that is not a
    // number.
    if (!(comprado > 0))
        return {};
    return costoComprado.por(cantidad / comprado);
}

// Works in two passes, because earlier returns are counted per product and not per line: lines of
// 4 and 6 with 7 returned leave 3. Subtracting while still adding up lines would take the 7 off
// too early or twice.
std::optional<QList<LineaDevolvible>> lineasDevolvibles(const Json &compra, const Json &devueltoPorProducto)
{
    QList<LineaDevolvible> productos;
    const Json *detalles = json::find(compra, "detalles");
    // Missing or null details give an empty list, while details of another kind give nothing, so
    // callers can tell "no products" from "unreadable".
    if (detalles && !detalles->is_null() && !detalles->is_array())
        return std::nullopt;
    if (detalles && detalles->is_array()) {
        for (const Json &linea : *detalles) {
            const std::optional<qint64> id = json::intId(linea, "id_producto");
            const std::optional<double> cantidad = json::leerNumero(linea, "cantidad_paquetes");
            const std::optional<Dinero> costo = Dinero::leer(linea, "costo_unitario_paquete");
            if (!id || !cantidad || !costo)
                return std::nullopt;
            // Two lines of one product are one product to return: what was bought adds up.
            auto it = std::find_if(productos.begin(), productos.end(),
                                   [&](const LineaDevolvible &p) { return p.idProducto == *id; });
            if (it == productos.end()) {
                LineaDevolvible p;
                p.idProducto = *id;
                p.nombre = json::str(linea, "nombre_producto", json::str(linea, "nombre", u"Producto"_s));
                productos.append(p);
                // Appending may move the list's storage, so the iterator is taken again before the
                // sums below use it.
                it = productos.end() - 1;
            }
            it->comprado += *cantidad;
            it->costoComprado += costo->por(*cantidad);
        }
    }
    QList<LineaDevolvible> quedan;
    for (LineaDevolvible &p : productos) {
        const std::optional<double> devuelto = devueltoDe(devueltoPorProducto, p.idProducto);
        if (!devuelto)
            return std::nullopt;
        p.disponible = p.comprado - *devuelto;
        // Example: 0.1 and 0.2 bought less 0.3 returned leaves about 5.6e-17, which must not be
        // listed. A product returned beyond what was bought is dropped too.
        if (p.disponible > kMinimo)
            quedan.append(p);
    }
    return quedan;
}

Dinero totalADevolver(const Json &compra, Dinero base)
{
    const Dinero subtotal = Dinero::de(compra, "total_compra");
    // Example: with a subtotal of 100000 and a final total of 119000, a base of 25000 is a quarter
    // and returns 29750. Whatever separates the two totals is thus shared in the same proportion.
    // A zero or negative subtotal has no usable ratio and gives zero.
    if (!subtotal.esPositivo())
        return {};
    return Dinero::de(compra, "total_final").por(base / subtotal);
}

Json DevolucionCompra::cuerpo() const
{
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["id_compra"] = idCompra;
    // The type comes from the flag and is not derived from `items`, so the caller must keep both
    // in agreement.
    b["tipo"] = total ? "total" : "parcial";
    b["motivo_codigo"] = json::toStd(motivoCodigo);
    b["motivo_descripcion"] = json::toStd(observacion.trimmed());
    b["reducir_inventario"] = reducirInventario;
    if (metodoReembolso)
        b["metodo_reembolso"] = json::toStd(*metodoReembolso);
    Json lista = Json::array();
    for (const ItemDevolucion &i : items)
        lista.push_back(Json{{"id_producto", i.idProducto}, {"cantidad", i.cantidad}});
    b["items"] = std::move(lista);
    return b;
}

QCoro::Task<Resultado<Json>> DevolucionCompraService::crear(DevolucionCompra devolucion)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRutaDevoluciones + u"crear"_s, devolucion.cuerpo());
    co_return resultado::escritura(respuesta, reglaCrear());
}

QCoro::Task<Resultado<Json>> DevolucionCompraService::fetchDeCompra(qint64 idCompra)
{
    const ApiResponse respuesta = co_await ApiClient::get(kRutaDevoluciones + u"compra/"_s + QString::number(idCompra));
    Resultado<Json> r = resultado::objeto(respuesta, u"No se pudieron leer las devoluciones de la compra"_s);
    // What was returned must read, or the dialog would offer again what already went back.
    if (r) {
        const Json *devuelto = json::find(r.valor(), "devuelto_por_producto");
        // A missing map and null entries pass, since `devueltoDe` reads them as zero. A quantity
        // sent as text, such as "3", makes the answer unreadable.
        if (devuelto && !devuelto->is_null()
            && (!devuelto->is_object() || std::any_of(devuelto->begin(), devuelto->end(), [](const Json &v) {
                    return !v.is_null() && !v.is_number();
                })))
            co_return Resultado<Json>::ilegible(respuesta.statusCode);
    }
    co_return r;
}

QCoro::Task<Resultado<Json>> DevolucionCompraService::fetchMotivos()
{
    const ApiResponse respuesta = co_await ApiClient::get(kRutaDevoluciones + u"motivos"_s);
    resultado::Regla r;
    r.exitos = {200};
    r.textoFallo = u"No se pudieron leer los motivos"_s;
    co_return resultado::listaEn(respuesta, "motivos", r);
}

QCoro::Task<Resultado<PaginaDevoluciones>> DevolucionCompraService::fetchPaginado(qint64 idNegocio, int page,
                                                                                 QString search)
{
    QueryString q;
    q.add(u"page"_s, page).add(u"per_page"_s, kPorPagina).add(u"search"_s, search);
    const ApiResponse respuesta = co_await ApiClient::get(kRutaDevoluciones + QString::number(idNegocio) + u'?' + q.toString());
    // This list has no summary, so the summary reader ignores the answer and always succeeds.
    co_return leerHistorial<DevolucionRegistrada, listas::SinResumen>(
        respuesta, page, DevolucionRegistrada::leer,
        [](const Json &) { return std::optional<listas::SinResumen>(listas::SinResumen{}); });
}

QCoro::Task<Resultado<Json>> DevolucionCompraService::reintentarAjuste(qint64 idNegocio, qint64 idDevolucion)
{
    const ApiResponse respuesta = co_await ApiClient::post(
        kRutaDevoluciones + QString::number(idNegocio) + u"/emitir-ajuste/"_s + QString::number(idDevolucion), Json::object());
    if (!respuesta.ok())
        co_return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const std::optional<RespuestaEmision> leida = RespuestaEmision::leer(respuesta);
    if (!leida)
        co_return resultado::cuerpoIlegible(respuesta);
    // Settled before the fallback text below, so an empty answer succeeds with an empty message
    // and not with "Sin respuesta".
    if (leida->vacia)
        co_return Resultado<Json>::exito(leida->cuerpo, {}, leida->cuerpo, respuesta.statusCode);
    QString mensaje = leida->mensaje.value_or(QString());
    if (mensaje.isEmpty())
        mensaje = u"Sin respuesta"_s;
    // The body goes along with the failure too, so the caller can still look into it.
    if (!leida->ok)
        co_return Resultado<Json>::fallo(mensaje, TipoFallo::Servidor, respuesta.statusCode, leida->cuerpo);
    co_return Resultado<Json>::exito(leida->cuerpo, mensaje, leida->cuerpo, respuesta.statusCode);
}
