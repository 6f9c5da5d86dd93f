/*
 * Builds the requests for the cash register and turns the replies into values a screen can show.
 * The reads check the status and the shape of the body, and give nothing or a default when either
 * is wrong. The four writes assemble a JSON body and go through postEscritura, which sends it and
 * lets escritura judge the reply against the one status that operation expects. The two report
 * reads hand the body to ReporteData and turn its exception into a plain failure.
 */
#include "caja_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

const char *const kSinConexion = "No se pudo conectar con el servidor";

// The number after the prefix is a business id for the reads of the current state and the monthly
// close, but a cash session id for movements, closing and the detail. Both are plain qint64, so
// the compiler will not notice a mix-up.
QString base(qint64 id)
{
    return u"/api/caja/"_s + QString::number(id);
}

// The decoded body of an answer; an empty body reads as an empty object so that the status
// alone decides. Nothing when the body is not a JSON object.
std::optional<Json> cuerpo(const ApiResponse &response)
{
    if (response.body.trimmed().isEmpty())
        return Json::object();
    auto parsed = response.json();
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

// An object under `key` of a 200 answer; nothing otherwise.
std::optional<Json> objetoDe(const ApiResponse &response, std::string_view key)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    const auto body = response.json();
    // The pointer leads into `body`, so `body` has to stay alive until the object has been copied
    // into the result.
    const Json *v = body ? json::find(*body, key) : nullptr;
    if (!v || !v->is_object())
        return std::nullopt;
    return *v;
}

// {success, message[, data]}: success exactly on the expected status; the server's `error`
// when it sends one, else the operation's own text on success and no text on failure, so the
// caller shows its own failure text.
Json escritura(const ApiResponse &response, int esperado, const char *textoExito, bool conData)
{
    if (!response.ok())
        return Json{{"success", false}, {"message", kSinConexion}};
    const auto body = cuerpo(response);
    // A body that is not a JSON object counts as a failure even on the expected status, and this
    // result carries no `data`.
    if (!body)
        return Json{{"success", false}, {"message", kSinConexion}};
    // The match is exact: a 200 for an operation that expects 201 is a failure.
    const bool success = response.statusCode == esperado;
    Json r = Json::object();
    r["success"] = success;
    // The server's text wins whatever the status. A 409 with {"error": "X"} gives success false
    // and message "X"; a 409 with an empty body gives success false and no `message` key, so
    // callers must allow for its absence.
    if (const Json *error = json::find(*body, "error"); error && !error->is_null())
        r["message"] = json::toStd(json::text(*error));
    else if (success)
        r["message"] = textoExito;
    // The whole body is attached, also when the status was not the expected one.
    if (conData)
        r["data"] = *body;
    return r;
}

// Parameters are taken by value because the coroutine outlives the caller's expression.
// `textoExito` is a bare pointer that is read after the request, so it must point to text that
// lasts, such as the string literals passed below.
QCoro::Task<Json> postEscritura(QString path, Json body, int esperado, const char *textoExito, bool conData)
{
    const ApiResponse response =
        co_await ApiClient::post(std::move(path), std::move(body), std::nullopt, ApiClient::nuevaClaveIdempotencia());
    co_return escritura(response, esperado, textoExito, conData);
}

} // namespace

QCoro::Task<std::optional<Json>> CajaService::cajaActual(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(base(idNegocio) + u"/actual"_s);
    co_return objetoDe(response, "caja");
}

QCoro::Task<std::optional<Json>> CajaService::mesPendiente(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(base(idNegocio) + u"/mes-pendiente"_s);
    co_return objetoDe(response, "pendiente");
}

QCoro::Task<BaseSugerida> CajaService::baseSugerida(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(base(idNegocio) + u"/base-sugerida"_s);
    // The early returns hand back this default, so a failed read looks the same to the caller as a
    // suggested base of 0 with no origin.
    BaseSugerida r;
    if (!response.ok() || response.statusCode != 200)
        co_return r;
    const auto body = response.json();
    if (!body || !body->is_object())
        co_return r;
    r.monto = json::num(*body, "base_sugerida", 0);
    if (const Json *origen = json::find(*body, "origen"); origen && origen->is_string())
        r.origen = json::text(*origen);
    co_return r;
}

QCoro::Task<Json> CajaService::abrir(qint64 idNegocio, std::optional<qint64> idSede, QString notas, double baseInicial)
{
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["base_inicial"] = baseInicial;
    // Empty notes and a missing branch leave their keys out of the body instead of sending an
    // empty text or null.
    if (!notas.isEmpty())
        body["notas"] = json::toStd(notas);
    if (idSede)
        body["id_sede"] = *idSede;
    co_return co_await postEscritura(u"/api/caja/abrir"_s, std::move(body), 201, "Caja abierta", true);
}

QCoro::Task<Json> CajaService::registrarMovimiento(qint64 idCajaSesion, QString categoria, QString concepto,
                                                   QString tipo, double monto)
{
    Json body = Json::object();
    body["tipo"] = json::toStd(tipo);
    body["categoria"] = json::toStd(categoria);
    body["concepto"] = json::toStd(concepto);
    body["monto"] = monto;
    co_return co_await postEscritura(base(idCajaSesion) + u"/movimiento"_s, std::move(body), 201,
                                     "Movimiento registrado", false);
}

QCoro::Task<Json> CajaService::cerrar(qint64 idCajaSesion, QString notas, double saldoContado)
{
    Json body = Json::object();
    body["saldo_contado"] = saldoContado;
    if (!notas.isEmpty())
        body["notas"] = json::toStd(notas);
    // Closing expects 200, while the other three writes expect 201.
    co_return co_await postEscritura(base(idCajaSesion) + u"/cerrar"_s, std::move(body), 200, "Caja cerrada", true);
}

QCoro::Task<Json> CajaService::cerrarMes(qint64 idNegocio, int anio, int mes, QString notas)
{
    Json body = Json::object();
    body["anio"] = anio;
    body["mes"] = mes;
    if (!notas.isEmpty())
        body["notas"] = json::toStd(notas);
    co_return co_await postEscritura(base(idNegocio) + u"/cierre-mensual"_s, std::move(body), 201, "Mes cerrado", false);
}

QCoro::Task<std::optional<ReporteData>> CajaService::detalle(qint64 idCajaSesion)
{
    const ApiResponse response = co_await ApiClient::get(base(idCajaSesion) + u"/detalle"_s);
    if (!response.ok() || response.statusCode != 200)
        co_return std::nullopt;
    const auto body = response.json();
    if (!body || !body->is_object())
        co_return std::nullopt;
    // A report that cannot be built from the body becomes the same empty result as a failed
    // request.
    try {
        co_return ReporteData::fromJson(*body);
    } catch (const ReporteInvalido &) {
        co_return std::nullopt;
    }
}

QCoro::Task<PreviewCierreMensual> CajaService::previewCierreMensual(qint64 idNegocio, int anio, int mes)
{
    QueryString query;
    query.add(u"anio"_s, anio).add(u"mes"_s, mes);
    const ApiResponse response =
        co_await ApiClient::get(base(idNegocio) + u"/cierre-mensual/preview?"_s + query.toString());
    PreviewCierreMensual r;
    // The result starts out as a failure with the connection text, so an early return needs no
    // setup of its own; success is set only at the very end.
    r.message = QString::fromUtf8(kSinConexion);
    if (!response.ok())
        co_return r;
    const auto body = cuerpo(response);
    if (!body)
        co_return r;
    // An empty body was read as an empty object, so an error status without a body ends up here
    // with the general preview text and not the connection text.
    if (response.statusCode != 200) {
        const Json *error = json::find(*body, "error");
        r.message = error && !error->is_null() ? json::text(*error) : u"No se pudo generar la vista previa"_s;
        co_return r;
    }
    try {
        r.reporte = ReporteData::fromJson(*body);
    } catch (const ReporteInvalido &) {
        // A 200 whose report is invalid keeps the connection text set at the start.
        co_return r;
    }
    r.success = true;
    r.message.clear();
    co_return r;
}
