/*
 * Sends the sale, preview, history and receivable requests and turns each answer into a typed
 * value. The coroutines await `ApiClient` and pass the answer to a reader that checks its shape
 * and figures before anything reaches the caller. Previews answer an empty optional on failure,
 * while history, receivables and payments answer a `Resultado` that says what kind of failure it
 * was. Registering a sale and forgetting an unanswered one share one route, because the
 * idempotency key is dropped by route.
 */
#include "venta_service.h"

#include "core/api_client.h"
#include "core/idempotencia.h"
#include "core/query_string.h"
#include "core/segundo_plano.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shared by both public previews. A transport failure, a status other than 200, a body that is not
// JSON and an unreadable figure all end as nothing, so the caller cannot tell them apart. The
// parameters are taken by value because a coroutine outlives the call that started it.
QCoro::Task<std::optional<VistaPreviaCobro>> previsualizar(QString path, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::post(std::move(path), std::move(body));
    if (!respuesta.ok() || respuesta.statusCode != 200)
        co_return std::nullopt;
    const auto cuerpo = respuesta.json();
    if (!cuerpo)
        co_return std::nullopt;
    co_return VistaPreviaCobro::leer(*cuerpo);
}

// Reads the records first and today's summary second, since the summary is taken from what the
// record reader leaves in `respuesta`.
Resultado<PaginaVentas> leerHistorial(const ApiResponse &respuesta, int page, const FilaDeRegistro &fila)
{
    // An empty `fila` chooses the plain page reader; otherwise the rows pass through `fila` while
    // they are read.
    Resultado<PaginaRegistros> registros =
        fila ? tomarPaginaPorRegistros(respuesta, fila, "items", page) : tomarPagina(respuesta, "items", page);
    if (!registros)
        return Resultado<PaginaVentas>::falloDe(registros);
    const auto hoy = ResumenHoy::leer(registros.valor().respuesta);
    // An unreadable summary fails the whole page, even when its records were read well. The
    // failure counts as a network one but keeps the HTTP status of the answer.
    if (!hoy)
        return Resultado<PaginaVentas>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, respuesta.statusCode);
    // The body is taken before the next statement moves the page out of `registros`.
    Json resto = registros.cuerpo();
    return Resultado<PaginaVentas>::exito(PaginaVentas{std::move(registros.valor()), hoy->ventas, hoy->vendido}, {},
                                          std::move(resto), respuesta.statusCode);
}

// Just the open balance is checked, so other fields of a receivable reach the caller unverified.
bool cuentasLegibles(const Json &lista)
{
    return json::registrosLegibles(lista, {"saldo_pendiente"});
}

// The order of the checks matters: uncertain outcome, then no answer, then unreadable body, then
// the server's verdict.
Resultado<Json> resultadoAbono(const ApiResponse &respuesta)
{
    const QString sinAbono = u"No se pudo registrar el abono"_s;
    // Asked before `ok()` because the payment may already be recorded. Reported as a plain
    // connection error, it would look like a payment that did not happen.
    if (respuesta.desenlaceIncierto)
        return Resultado<Json>::incierto();
    if (!respuesta.ok())
        return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const auto leido = resultado::cuerpoObjeto(respuesta);
    if (!leido)
        return resultado::cuerpoIlegible(respuesta);
    const Json &cuerpo = *leido;
    // Both conditions are needed: 200 with `{"success": true, "nuevo_saldo": 1500}` yields the
    // value 1500, while 201 with the same body, or 200 with `"success": false`, falls through to
    // the refusal below.
    if (respuesta.statusCode == 200 && json::isTrue(cuerpo, "success")) {
        // A missing balance does not undo the success: the value is then a null JSON, which the
        // caller must expect.
        const Json *saldo = json::find(cuerpo, "nuevo_saldo");
        return Resultado<Json>::exito(saldo ? *saldo : Json(),
                                      resultado::primerTexto(cuerpo, {"mensaje"}, u"Abono registrado con éxito"_s),
                                      cuerpo, respuesta.statusCode);
    }
    return Resultado<Json>::fallo(resultado::primerTexto(cuerpo, {"error"}, sinAbono), TipoFallo::Servidor,
                                  respuesta.statusCode, cuerpo);
}

} // namespace

// Two levels of "nothing" are kept apart: an empty return means a malformed summary, which makes
// `leerHistorial` fail the page, while a returned value with empty members means the server sent
// no figures.
std::optional<ResumenHoy> ResumenHoy::leer(const Json &respuesta)
{
    ResumenHoy hoy;
    const Json *resumen = json::find(respuesta, "resumen_hoy");
    if (!resumen || resumen->is_null())
        return hoy;
    if (!resumen->is_object())
        return std::nullopt;
    const auto cantidad = json::leerNumero(*resumen, "cantidad");
    const auto total = Dinero::leer(*resumen, "total");
    // The bound lies just under 2^53 (about 9.007e15), so whole counts within it are held exactly
    // by a double and fit a `qint64`. Converting a double beyond the integer's range would be
    // undefined behaviour.
    if (!cantidad || !total || std::fabs(*cantidad) >= 9.0e15)
        return std::nullopt;
    // The key is looked up again so that a missing or null count leaves `ventas` empty instead of
    // passing for a real figure. A count of 12.7 is stored as 12.
    if (const Json *v = json::find(*resumen, "cantidad"); v && !v->is_null())
        hoy.ventas = qint64(std::trunc(*cantidad));
    if (const Json *v = json::find(*resumen, "total"); v && !v->is_null())
        hoy.vendido = *total;
    return hoy;
}

// One unreadable amount voids the whole preview, so the dialog does not get a total from the
// server beside a withholding that could not be read.
std::optional<VistaPreviaCobro> VistaPreviaCobro::leer(const Json &respuesta)
{
    if (!respuesta.is_object())
        return std::nullopt;
    const auto total = Dinero::leer(respuesta, "total_final");
    const auto retencion = Dinero::leer(respuesta, "valor_retencion");
    const auto reteiva = Dinero::leer(respuesta, "valor_reteiva");
    const auto reteica = Dinero::leer(respuesta, "valor_reteica");
    if (!total || !retencion || !reteiva || !reteica)
        return std::nullopt;
    VistaPreviaCobro v;
    // `totalFinal` is set just when the server sent it, because an empty one tells the caller to
    // use its own total. The three withholdings have no such state and take what the reader gave.
    if (const Json *t = json::find(respuesta, "total_final"); t && !t->is_null())
        v.totalFinal = *total;
    v.valorRetencion = *retencion;
    v.valorReteiva = *reteiva;
    v.valorReteica = *reteica;
    // A missing list, or one of another type, leaves the concept empty without failing the
    // preview.
    if (const Json *lista = json::find(respuesta, "retenciones"); lista && lista->is_array()) {
        for (const Json &r : *lista) {
            const Json *concepto = json::find(r, "concepto");
            // Entries are passed over until one has both parts. With `{"tipo": "ica", "concepto":
            // "A"}`, `{"tipo": "fuente", "concepto": null}` and `{"tipo": "fuente", "concepto":
            // "B"}`, the result is "B".
            if (r.is_object() && json::str(r, "tipo") == u"fuente"_s && concepto && !concepto->is_null()) {
                v.conceptoFuente = json::text(*concepto);
                break;
            }
        }
    }
    return v;
}

QCoro::Task<std::optional<VistaPreviaCobro>> VentaService::previsualizarVenta(Json body)
{
    co_return co_await previsualizar(u"/api/ventas/previsualizar"_s, std::move(body));
}

QCoro::Task<std::optional<VistaPreviaCobro>> VentaService::previsualizarRuta(QString path, Json body)
{
    co_return co_await previsualizar(std::move(path), std::move(body));
}

namespace {

// Registering and forgetting must name the same route. If they differed,
// `olvidarVentaSinRespuesta` would leave the unanswered sale's key in place, and an equal cart
// charged later could be taken for that sale.
const QString kRutaRegistro = QStringLiteral("/api/ventas/registrar");

} // namespace

// The answer goes to `ResultadoVenta::leer` whatever its status, so failures are interpreted there
// and not here.
QCoro::Task<ResultadoVenta> VentaService::registrarVenta(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRutaRegistro, std::move(body));
    co_return ResultadoVenta::leer(respuesta);
}

void VentaService::olvidarVentaSinRespuesta()
{
    ClavesIdempotencia::olvidarRuta(kRutaRegistro);
}

// The business goes in the path, the paging, search and order in the query. When `fila` is given
// it runs on a pool thread, so it must not touch widgets or unguarded data of the GUI thread.
QCoro::Task<Resultado<PaginaVentas>> VentaService::fetchHistorialVentasPaginado(qint64 idNegocio, int page,
                                                                                QString search, QString sortBy,
                                                                                bool ascending,
                                                                                FilaDeRegistro fila)
{
    QueryString query;
    query.add(u"page"_s, page)
        .add(u"per_page"_s, kVentasPorPagina)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, sortBy)
        .add(u"ascending"_s, ascending);
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/ventas/historial/"_s + QString::number(idNegocio)
                                                          + u'?' + query.toString());
    // A page may hold thousands of sales: it is decoded on the thread pool while the window paints.
    auto decodificar = [respuesta, page, fila = std::move(fila)] { return leerHistorial(respuesta, page, fila); };
    // The job holds its own copy of the answer and of `fila`, so it does not depend on this
    // coroutine's variables while it runs on another thread.
    co_return co_await enSegundoPlano(std::move(decodificar));
}

QCoro::Task<Resultado<Json>> VentaService::fetchCuentasPorCobrar(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/ventas/cxc/"_s + QString::number(idNegocio));
    Resultado<Json> lista = resultado::lista(respuesta, {});
    // A list that already failed keeps its own error; this check replaces a successful one whose
    // balances cannot be read.
    if (lista && !cuentasLegibles(lista.valor()))
        co_return Resultado<Json>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, respuesta.statusCode);
    co_return lista;
}

// Sent with `postDocumento` because it creates a payment: repeating it after a lost answer must
// carry the same key, or the customer could be credited twice.
QCoro::Task<Resultado<Json>> VentaService::registrarAbono(qint64 idCxc, QString metodo, Dinero monto)
{
    Json body = Json::object();
    body["id_cxc"] = idCxc;
    body["monto"] = monto.aJson();
    body["metodo_pago"] = json::toStd(metodo);
    const ApiResponse respuesta = co_await ApiClient::postDocumento(u"/api/ventas/cobrar"_s, std::move(body));
    co_return resultadoAbono(respuesta);
}

QCoro::Task<Resultado<Json>> VentaService::fetchHistorialAbonos(qint64 idCxc)
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/ventas/cxc/abonos/"_s + QString::number(idCxc));
    Resultado<Json> lista = resultado::lista(respuesta, {});
    // One unreadable amount refuses the whole list. Dropping just that row would understate what
    // the customer has paid.
    if (lista && !json::registrosLegibles(lista.valor(), {"monto"}))
        co_return Resultado<Json>::ilegible(respuesta.statusCode);
    co_return lista;
}
