/*
 * Sends the purchase and payables requests and turns each answer into a Resultado. Writes go
 * through postDocumento() and are judged by a rule that names the accepted status, the message
 * keys and the fallback texts; lists are checked for shape before they are handed on.
 * RegistroCompra::cuerpo() builds the body that registrarCompra() posts, so a caller can keep that
 * body and compare or send it again. The service methods are static coroutines that keep nothing
 * between calls and take their arguments by value, since a caller's references might not outlive
 * the wait.
 */
#include "compra_service.h"

#include "commerce/documento_service.h"
#include "core/api_client.h"
#include "core/query_string.h"
#include "core/respuesta_emision.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRuta = u"/api/compras/"_s;

QString textoFechaLocal(const QDateTime &momento)
{
    // Local time without a zone designator; the milliseconds are the finest part a QDateTime
    // holds, so the microseconds are never other than zero.
    return momento.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

resultado::Regla reglaRegistro()
{
    resultado::Regla r;
    r.exitos = {201};
    r.clavesMensaje = {"mensaje"};
    r.clavesFallo = {"error"};
    r.textoExito = u"Compra registrada con éxito"_s;
    r.textoFallo = u"Error en el servidor"_s;
    return r;
}

resultado::Regla reglaPago()
{
    resultado::Regla r;
    r.exitos = {200};
    // A 200 whose `success` is not true is a refusal, so the status alone never confirms a
    // payment.
    r.exigeSuccessTrue = true;
    r.clavesMensaje = {"mensaje"};
    r.clavesFallo = {"error"};
    r.textoExito = u"Pago registrado con éxito"_s;
    r.textoFallo = u"No se pudo registrar el pago"_s;
    return r;
}

} // namespace

Json RegistroCompra::cuerpo() const
{
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["id_proveedor"] = idProveedor;
    b["numero_factura"] = json::toStd(numeroFactura.trimmed());
    // The amounts are the rounded figures of `totales`; they are not worked out again from the
    // lines here.
    b["subtotal"] = totales.subtotal;
    b["descuento"] = totales.descuento;
    b["flete"] = totales.flete;
    b["impuesto_iva"] = totales.iva;
    b["retencion_fuente"] = totales.retencion;
    b["total_final"] = totales.total;
    b["metodo_pago"] = credito ? "credito" : "contado";
    // A credit purchase drops the flag even if it is set, and the key is left out rather than sent
    // as false.
    if (!credito && pagadaConCaja)
        b["pagada_con_caja"] = true;
    if (idSede)
        b["id_sede"] = *idSede;
    b["estado_pago"] = credito ? "pendiente" : "pagado";
    // `vencimiento` may hold a date for a cash purchase too; `credito` alone decides whether it is
    // sent.
    b["fecha_vencimiento"] = credito ? Json(json::toStd(textoFechaLocal(vencimiento))) : Json(nullptr);
    Json productos = Json::array();
    for (const LineaCompra &l : lineas)
        productos.push_back(l.aProductoRegistro());
    b["productos"] = std::move(productos);
    return b;
}

QCoro::Task<Resultado<Json>> CompraService::registrarCompra(Json cuerpo)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRuta + u"registro"_s, std::move(cuerpo));
    co_return resultado::escritura(respuesta, reglaRegistro());
}

QCoro::Task<Resultado<PaginaCompras>> CompraService::fetchComprasPaginado(qint64 idNegocio, int page, QString search,
                                                                         QString sortBy, bool ascending)
{
    QueryString q;
    q.add(u"page"_s, page).add(u"per_page"_s, kPorPaginaHistorial).add(u"search"_s, search);
    q.add(u"sort_by"_s, sortBy).add(u"ascending"_s, ascending);
    const ApiResponse respuesta = co_await ApiClient::get(kRuta + QString::number(idNegocio) + u'?' + q.toString());
    co_return leerHistorial<CompraRegistrada, ResumenCompras>(respuesta, page, CompraRegistrada::leer, ResumenCompras::leer);
}

QCoro::Task<Resultado<Json>> CompraService::reintentarEmision(qint64 idNegocio, qint64 idCompra)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(kRuta + QString::number(idNegocio) + u"/emitir/"_s + QString::number(idCompra),
                                 Json::object());
    // Only a transport failure ends here. An error status goes on, because its body may still
    // carry the reason for the refusal.
    if (!respuesta.ok())
        co_return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const std::optional<RespuestaEmision> leida = RespuestaEmision::leer(respuesta);
    if (!leida)
        co_return resultado::cuerpoIlegible(respuesta);
    const Json &cuerpo = leida->cuerpo;
    // Checked before `ok`, so an answer with a malformed `resultado` counts neither as an emission
    // nor as a refusal.
    if (const Json *detalle = json::find(cuerpo, "resultado"); detalle && !detalle->is_null() && !detalle->is_object())
        co_return Resultado<Json>::ilegible(respuesta.statusCode);
    const QString mensaje = leida->mensaje.value_or(QString());
    if (!leida->ok)
        co_return Resultado<Json>::fallo(mensaje, TipoFallo::Servidor, respuesta.statusCode, cuerpo);
    const Json *compra = json::find(cuerpo, "compra");
    // Success does not depend on `compra`: without it the value is null JSON, and the caller must
    // allow for that.
    co_return Resultado<Json>::exito(compra ? *compra : Json(), mensaje, cuerpo, respuesta.statusCode);
}

QCoro::Task<Resultado<Json>> CompraService::fetchCuentasPorPagar(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(kRuta + u"cxp/"_s + QString::number(idNegocio));
    Resultado<Json> lista = resultado::lista(respuesta, {});
    // A balance that is not a number is not a zero debt.
    if (lista && !json::registrosLegibles(lista.valor(), {"saldo_pendiente"}))
        co_return Resultado<Json>::ilegible(respuesta.statusCode);
    co_return lista;
}

QCoro::Task<Resultado<Json>> CompraService::fetchHistorialPagos(qint64 idCxp)
{
    const ApiResponse respuesta = co_await ApiClient::get(kRuta + u"cxp/pagos/"_s + QString::number(idCxp));
    if (!respuesta.ok())
        co_return Resultado<Json>::fallo(respuesta.errorText, TipoFallo::Red);
    // The status is tested before the list is read, so that an error body gets this text with its
    // status, for instance HTTP 404, and not an unreadable-answer failure.
    if (respuesta.statusCode != 200)
        co_return Resultado<Json>::fallo(
            u"No se pudo obtener el historial de pagos (HTTP %1)"_s.arg(respuesta.statusCode), TipoFallo::Servidor,
            respuesta.statusCode);
    Resultado<Json> lista = resultado::lista(respuesta, {});
    // One unreadable `monto` rejects the whole list: SaldoCompra adds the payments up, and a
    // skipped one would make the debt look larger.
    if (lista && !json::registrosLegibles(lista.valor(), {"monto"}))
        co_return Resultado<Json>::ilegible(respuesta.statusCode);
    co_return lista;
}

QCoro::Task<Resultado<Json>> CompraService::registrarPago(qint64 idCxp, QString metodoPago, Dinero monto)
{
    Json cuerpo = Json::object();
    cuerpo["id_cxp"] = idCxp;
    // The amount goes as given; it is not compared with the balance here.
    cuerpo["monto"] = monto.aJson();
    cuerpo["metodo_pago"] = json::toStd(metodoPago);
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRuta + u"pagar"_s, std::move(cuerpo));
    co_return resultado::escritura(respuesta, reglaPago());
}
