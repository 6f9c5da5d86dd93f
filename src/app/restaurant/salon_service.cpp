/*
 * Turns each dining-room operation into one HTTP request and its answer into a typed result. Each
 * request method builds its path with the small helpers at the top, awaits ApiClient, and hands
 * the answer to a reader: listaEnClave or objetoEnClave for JSON reads, a background decoder for
 * the map, orders and kitchen, and escrituraSalon for writes. Paged accounts and charges have
 * readers of their own. Nothing is kept between calls, so the order of operations is up to the
 * caller. Zones, tables and stations share three generic coroutines that differ only in path
 * segment and success text.
 */
#include "salon_service.h"

#include "core/api_client.h"
#include "core/lectura_en_segundo_plano.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The id comes before the resource here: business 7 with "mapa" gives "/api/salon/7/mapa".
// rutaRegistro uses the opposite order, so the two are not interchangeable.
QString rutaNegocio(qint64 idNegocio, const char *recurso)
{
    return u"/api/salon/"_s + QString::number(idNegocio) + u'/' + QString::fromLatin1(recurso);
}

// Without an action the path names the account itself, as fetchCuenta needs: 42 gives
// "/api/salon/cuentas/42", and 42 with "cobrar" gives "/api/salon/cuentas/42/cobrar". The action
// is appended without escaping, so it must already be fit for a URL.
QString rutaCuenta(qint64 idCuenta, const char *accion = nullptr)
{
    QString ruta = u"/api/salon/cuentas/"_s + QString::number(idCuenta);
    if (accion)
        ruta += u'/' + QString::fromLatin1(accion);
    return ruta;
}

// Takes the id of an order line, not of its account: eliminarLinea and actualizarLinea use the
// bare path and tell themselves apart by the HTTP verb alone.
QString rutaLinea(qint64 idLinea, const char *accion = nullptr)
{
    QString ruta = u"/api/salon/lineas/"_s + QString::number(idLinea);
    if (accion)
        ruta += u'/' + QString::fromLatin1(accion);
    return ruta;
}

// Here the resource comes first: "zonas" with 7 gives "/api/salon/zonas/7", the zone whose id is
// 7, while rutaNegocio(7, "zonas") gives the list of zones of business 7.
QString rutaRegistro(const char *recurso, qint64 id)
{
    return u"/api/salon/"_s + QString::fromLatin1(recurso) + u'/' + QString::number(id);
}

// Appends its own "?", so the path passed in must not have a query yet. When the flag is false the
// parameter is left out altogether instead of being sent as 0.
QString conInactivas(QString ruta, bool incluirInactivas)
{
    if (incluirInactivas)
        ruta += u"?incluir_inactivas=1"_s;
    return ruta;
}

Resultado<Json> listaEnClave(const ApiResponse &respuesta, std::string_view clave)
{
    resultado::Regla regla;
    regla.exitos = {200};
    return resultado::listaEn(respuesta, clave, regla, false);
}

// The object under `clave` of a 200 answer; a missing key or another kind is unreadable.
Resultado<Json> objetoEnClave(const ApiResponse &respuesta, std::string_view clave)
{
    const Resultado<Json> cuerpo = resultado::objeto(respuesta, {});
    if (!cuerpo)
        return cuerpo;
    // The pointer refers into the body held by `cuerpo`, so it can be used only while that result
    // lives; the function hands on the object itself, not the pointer.
    const Json *valor = json::find(cuerpo.valor(), clave);
    if (!valor || !valor->is_object())
        return Resultado<Json>::ilegible(cuerpo.status());
    // The value is narrowed to the object under the key, while the whole body and the status
    // travel along with it.
    return Resultado<Json>::exito(*valor, {}, cuerpo.cuerpo(), cuerpo.status());
}

// Every write: success only on the expected status; the operation's own text only on success.
Resultado<Json> escrituraSalon(const ApiResponse &respuesta, int esperado, const QString &textoExito)
{
    resultado::Regla regla;
    // Exactly one status is accepted. With 201 expected, an answer of 200 is a refusal, so the
    // number given by each caller must follow what the server answers for that operation.
    regla.exitos = {esperado};
    regla.textoExito = textoExito;
    return resultado::escritura(respuesta, regla);
}

// The writes of the records set up once (zones, tables, stations), the same for each kind: create
// (201, under the key of its document, like every creating request), update and delete (200), each
// with its own text.
QCoro::Task<Resultado<Json>> crearRegistro(const char *recurso, Json body, QString textoExito)
{
    const ApiResponse r =
        co_await ApiClient::postDocumento(u"/api/salon/"_s + QString::fromLatin1(recurso), std::move(body));
    co_return escrituraSalon(r, 201, textoExito);
}

// `recurso` is kept as a bare pointer across the await, so it must outlive the request; the
// callers pass string literals, which do. The body and the text are taken by value for the same
// reason.
QCoro::Task<Resultado<Json>> actualizarRegistro(const char *recurso, qint64 id, Json body, QString textoExito)
{
    const ApiResponse r = co_await ApiClient::put(rutaRegistro(recurso, id), std::move(body));
    co_return escrituraSalon(r, 200, textoExito);
}

QCoro::Task<Resultado<Json>> eliminarRegistro(const char *recurso, qint64 id, QString textoExito)
{
    const ApiResponse r = co_await ApiClient::del(rutaRegistro(recurso, id));
    co_return escrituraSalon(r, 200, textoExito);
}

// Starts from an explicit array so that an empty list is sent as [] and not as null. Order and
// duplicates are kept: 4, 9, 4 becomes [4,9,4].
Json listaIds(const QList<qint64> &ids)
{
    Json lista = Json::array();
    for (qint64 id : ids)
        lista.push_back(id);
    return lista;
}

} // namespace

QCoro::Task<Resultado<QList<ZonaMapa>>> SalonService::fetchMapa(qint64 idNegocio)
{
    // Not const, because the answer is moved into the background decoder; `r` must not be read
    // after that.
    ApiResponse r = co_await ApiClient::get(rutaNegocio(idNegocio, "mapa"));
    co_return co_await leerEnSegundoPlano<QList<ZonaMapa>>(std::move(r), salon_registros::leerMapa);
}

QCoro::Task<Resultado<Json>> SalonService::fetchZonas(qint64 idNegocio, bool incluirInactivas)
{
    const ApiResponse r = co_await ApiClient::get(conInactivas(rutaNegocio(idNegocio, "zonas"), incluirInactivas));
    co_return listaEnClave(r, "zonas");
}

QCoro::Task<Resultado<QList<PedidoAbierto>>> SalonService::fetchPedidos(qint64 idNegocio)
{
    ApiResponse r = co_await ApiClient::get(rutaNegocio(idNegocio, "pedidos"));
    co_return co_await leerEnSegundoPlano<QList<PedidoAbierto>>(std::move(r), salon_registros::leerPedidos);
}

QCoro::Task<Resultado<PaginaRegistros>> SalonService::fetchCuentas(qint64 idNegocio, QString estado, int page,
                                                                   int perPage)
{
    QueryString q;
    q.add(u"page"_s, page).add(u"per_page"_s, perPage);
    // An empty state means no filter: the key is omitted, so the query holds only the page and its
    // size.
    if (!estado.isEmpty())
        q.add(u"estado"_s, estado);
    const ApiResponse r = co_await ApiClient::get(rutaNegocio(idNegocio, "cuentas") + u'?' + q.toString());
    // The requested page number is passed to the reader as well as to the server, and the records
    // are taken from "items".
    co_return leerPagina(r, {}, "items", page);
}

QCoro::Task<Resultado<QList<EstacionCocina>>> SalonService::fetchCocina(qint64 idNegocio)
{
    ApiResponse r = co_await ApiClient::get(rutaNegocio(idNegocio, "cocina"));
    co_return co_await leerEnSegundoPlano<QList<EstacionCocina>>(std::move(r), salon_registros::leerCocina);
}

QCoro::Task<Resultado<Json>> SalonService::fetchEstaciones(qint64 idNegocio, bool incluirInactivas)
{
    const ApiResponse r = co_await ApiClient::get(conInactivas(rutaNegocio(idNegocio, "estaciones"), incluirInactivas));
    co_return listaEnClave(r, "estaciones");
}

QCoro::Task<Resultado<Json>> SalonService::fetchCuenta(qint64 idCuenta)
{
    const ApiResponse r = co_await ApiClient::get(rutaCuenta(idCuenta));
    co_return objetoEnClave(r, "cuenta");
}

QCoro::Task<Resultado<Json>> SalonService::fetchTanda(qint64 idCuenta, qint64 numero)
{
    // The batch number goes after the action: account 42, batch 3 gives
    // "/api/salon/cuentas/42/tandas/3".
    const ApiResponse r = co_await ApiClient::get(rutaCuenta(idCuenta, "tandas") + u'/' + QString::number(numero));
    co_return objetoEnClave(r, "tanda");
}

// Opening an account or an order, adding a batch of dishes and sending one to the kitchen (which
// makes the batch and prints its tickets) create something: each carries the key of its document,
// so the same press after a lost answer opens the account, adds the dishes or sends them, once.
QCoro::Task<Resultado<Json>> SalonService::abrirCuenta(Json body)
{
    const ApiResponse r = co_await ApiClient::postDocumento(u"/api/salon/cuentas"_s, std::move(body));
    co_return escrituraSalon(r, 201, u"Cuenta abierta"_s);
}

QCoro::Task<Resultado<Json>> SalonService::agregarLineas(qint64 idCuenta, Json entradas)
{
    Json body{{"items", std::move(entradas)}};
    const ApiResponse r = co_await ApiClient::postDocumento(rutaCuenta(idCuenta, "lineas"), std::move(body));
    co_return escrituraSalon(r, 201, u"Líneas agregadas"_s);
}

QCoro::Task<Resultado<Json>> SalonService::enviarACocina(qint64 idCuenta, QList<qint64> lineas)
{
    Json body{{"lineas", listaIds(lineas)}};
    const ApiResponse r = co_await ApiClient::postDocumento(rutaCuenta(idCuenta, "enviar-cocina"), std::move(body));
    // Sent with postDocumento like the creations, yet it expects 200. Changing this to 201 to
    // match them would report a batch the server accepted as a refusal.
    co_return escrituraSalon(r, 200, u"Enviado a cocina"_s);
}

QCoro::Task<Resultado<Json>> SalonService::servir(qint64 idCuenta, QList<qint64> lineas)
{
    Json body{{"lineas", listaIds(lineas)}};
    // A plain post, without the document key that enviarACocina sends, although both bodies have
    // the same shape.
    const ApiResponse r = co_await ApiClient::post(rutaCuenta(idCuenta, "servir"), std::move(body));
    co_return escrituraSalon(r, 200, u"Servido"_s);
}

QCoro::Task<Resultado<Json>> SalonService::cambiarEstadoLinea(qint64 idLinea, QString estado)
{
    Json body{{"estado", json::toStd(estado)}};
    const ApiResponse r = co_await ApiClient::post(rutaLinea(idLinea, "estado"), std::move(body));
    co_return escrituraSalon(r, 200, u"Estado actualizado"_s);
}

QCoro::Task<Resultado<Json>> SalonService::anularLinea(qint64 idLinea, QString motivo)
{
    Json body{{"motivo", json::toStd(motivo)}};
    const ApiResponse r = co_await ApiClient::post(rutaLinea(idLinea, "anular"), std::move(body));
    co_return escrituraSalon(r, 200, u"Línea anulada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::eliminarLinea(qint64 idLinea)
{
    const ApiResponse r = co_await ApiClient::del(rutaLinea(idLinea));
    co_return escrituraSalon(r, 200, u"Línea eliminada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::actualizarLinea(qint64 idLinea, Json body)
{
    const ApiResponse r = co_await ApiClient::put(rutaLinea(idLinea), std::move(body));
    co_return escrituraSalon(r, 200, u"Línea actualizada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::anularCuenta(qint64 idCuenta, QString motivo)
{
    Json body{{"motivo", json::toStd(motivo)}};
    const ApiResponse r = co_await ApiClient::post(rutaCuenta(idCuenta, "anular"), std::move(body));
    co_return escrituraSalon(r, 200, u"Cuenta anulada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::dividirCuenta(qint64 idCuenta, QList<qint64> lineas,
                                                         std::optional<qint64> idMesaDestino)
{
    Json body{{"lineas", listaIds(lineas)}};
    // Without a target table the key is absent from the body, not null, so the server can tell
    // that none was chosen.
    if (idMesaDestino)
        body["id_mesa_destino"] = *idMesaDestino;
    // Splitting opens a new account: a creating request.
    const ApiResponse r = co_await ApiClient::postDocumento(rutaCuenta(idCuenta, "dividir"), std::move(body));
    co_return escrituraSalon(r, 201, u"Cuenta dividida"_s);
}

QCoro::Task<Resultado<Json>> SalonService::unirCuentas(qint64 idCuenta, qint64 idCuentaOrigen)
{
    // The account in the path and the one in the body are both qint64, so swapped arguments would
    // compile and merge the wrong way round. `idCuenta` goes in the path and the origin in the
    // body.
    Json body{{"id_cuenta_origen", idCuentaOrigen}};
    const ApiResponse r = co_await ApiClient::post(rutaCuenta(idCuenta, "unir"), std::move(body));
    co_return escrituraSalon(r, 200, u"Cuentas unidas"_s);
}

QCoro::Task<Resultado<Json>> SalonService::moverCuenta(qint64 idCuenta, qint64 idMesaDestino)
{
    Json body{{"id_mesa_destino", idMesaDestino}};
    const ApiResponse r = co_await ApiClient::post(rutaCuenta(idCuenta, "mover"), std::move(body));
    co_return escrituraSalon(r, 200, u"Cuenta movida"_s);
}

QCoro::Task<Resultado<Json>> SalonService::actualizarEntrega(qint64 idCuenta, Json body)
{
    const ApiResponse r = co_await ApiClient::put(rutaCuenta(idCuenta, "entrega"), std::move(body));
    co_return escrituraSalon(r, 200, u"Entrega actualizada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::crearZona(Json body)
{
    // Not a coroutine itself: it returns the helper's task directly. That is sound because the
    // body is moved into the helper's own parameter, and nothing local to this function is
    // referred to after it returns.
    return crearRegistro("zonas", std::move(body), u"Zona creada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::actualizarZona(qint64 idZona, Json body)
{
    return actualizarRegistro("zonas", idZona, std::move(body), u"Zona actualizada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::eliminarZona(qint64 idZona)
{
    return eliminarRegistro("zonas", idZona, u"Zona eliminada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::crearMesa(Json body)
{
    return crearRegistro("mesas", std::move(body), u"Mesa creada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::actualizarMesa(qint64 idMesa, Json body)
{
    return actualizarRegistro("mesas", idMesa, std::move(body), u"Mesa actualizada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::eliminarMesa(qint64 idMesa)
{
    return eliminarRegistro("mesas", idMesa, u"Mesa eliminada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::crearEstacion(Json body)
{
    return crearRegistro("estaciones", std::move(body), u"Estación creada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::actualizarEstacion(qint64 idEstacion, Json body)
{
    return actualizarRegistro("estaciones", idEstacion, std::move(body), u"Estación actualizada"_s);
}

QCoro::Task<Resultado<Json>> SalonService::eliminarEstacion(qint64 idEstacion)
{
    return eliminarRegistro("estaciones", idEstacion, u"Estación eliminada"_s);
}

QCoro::Task<ResultadoVenta> SalonService::cobrarCuenta(qint64 idCuenta, Json body)
{
    // Does not go through escrituraSalon, which accepts a single status and yields plain JSON; a
    // charge has two success statuses and a result type of its own.
    const ApiResponse r = co_await ApiClient::postDocumento(rutaCuenta(idCuenta, "cobrar"), std::move(body));
    co_return ResultadoVenta::leer(r);
}

QString SalonService::rutaPrevisualizar(qint64 idCuenta)
{
    // Only builds the path and sends nothing, which is why it returns a plain string and not a
    // task.
    return rutaCuenta(idCuenta, "previsualizar");
}
