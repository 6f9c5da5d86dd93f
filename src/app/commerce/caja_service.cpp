/*
 * Turns each register operation into one HTTP request and its answer into a typed Resultado.
 * Writes build a JSON body and share a helper that takes the one status counted as success; reads
 * demand a 200 and then check the content. An answer that arrives but cannot be understood becomes
 * an unreadable result, kept apart from an empty one. Nothing is stored between calls, so whatever
 * has to be remembered lives in the caller, such as CajaNotifier.
 */
#include "caja_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The id is a business in some paths and a cash session in others: base(7) + "/actual" asks about
// business 7, while base(7) + "/cerrar" closes session 7. Both are plain qint64, so the compiler
// does not notice a swap.
QString base(qint64 id)
{
    return u"/api/caja/"_s + QString::number(id);
}

// The register family's rule: the server's `error`, the family's own connection text.
resultado::Regla reglaCaja(QList<int> exitos, QString textoExito = {}, QString textoFallo = {})
{
    // Designated initialisers have to follow the order in which Regla declares its fields.
    return {.exitos = std::move(exitos),
            .clavesMensaje = {"error"},
            .textoExito = std::move(textoExito),
            .textoFallo = std::move(textoFallo),
            .prefijoConexion = CajaService::kSinConexion,
            .conTextoTransporte = false};
}

// A write, successful exactly on `exito`: without a text of the server's, a failure reads
// "Error" (the dialogs' own).
QCoro::Task<Resultado<Json>> postEscritura(QString path, Json body, int exito, QString textoExito)
{
    const ApiResponse response = co_await ApiClient::postDocumento(std::move(path), std::move(body));
    co_return resultado::escritura(response, reglaCaja({exito}, std::move(textoExito), u"Error"_s));
}

// The object under `clave` of a 200 answer: none when missing or null, unreadable when of
// another kind or when one of its `cifras` is not a figure.
Resultado<std::optional<Json>> objetoOpcional(const ApiResponse &response, std::string_view clave,
                                              std::initializer_list<std::string_view> cifras = {})
{
    using R = Resultado<std::optional<Json>>;
    const Resultado<Json> leido = resultado::objetoSegun(response, reglaCaja({200}));
    if (!leido)
        return R::falloDe(leido);
    const Json *v = json::find(leido.valor(), clave);
    // No object is a success without a value, which lets CajaNotifier clear what it held. Reported
    // as a failure, it would make the notifier keep the old session and mark an error.
    if (!v || v->is_null())
        return R::exito(std::nullopt, {}, leido.cuerpo(), leido.status());
    // One bad figure rejects the whole object, so a session with an amount that cannot be read is
    // not handed on as if it were complete.
    if (!json::cifrasLegibles(*v, cifras))
        return R::ilegible(leido.status());
    return R::exito(*v, {}, leido.cuerpo(), leido.status());
}

Resultado<ReporteData> reporteDe(const Resultado<Json> &leido)
{
    if (!leido)
        return Resultado<ReporteData>::falloDe(leido);
    // Only ReporteInvalido becomes a result; another exception would leave through the coroutine
    // to whoever awaits it.
    try {
        return Resultado<ReporteData>::exito(ReporteData::fromJson(leido.valor()));
    } catch (const ReporteInvalido &) {
        return Resultado<ReporteData>::ilegible(leido.status());
    }
}

} // namespace

QCoro::Task<Resultado<std::optional<Json>>> CajaService::cajaActual(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(base(idNegocio) + u"/actual"_s);
    // These amounts are checked on arrival because the cash views calculate with them;
    // esperadoEnCaja, for one, starts from `saldo_esperado_actual` and falls back to
    // `base_inicial`.
    co_return objetoOpcional(response, "caja",
                             {"base_inicial", "total_entradas", "total_salidas", "saldo_esperado_actual"});
}

QCoro::Task<Resultado<std::optional<Json>>> CajaService::mesPendiente(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(base(idNegocio) + u"/mes-pendiente"_s);
    co_return objetoOpcional(response, "pendiente");
}

QCoro::Task<Resultado<BaseSugerida>> CajaService::baseSugerida(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(base(idNegocio) + u"/base-sugerida"_s);
    const Resultado<Json> leido = resultado::objetoSegun(response, reglaCaja({200}));
    if (!leido)
        co_return Resultado<BaseSugerida>::falloDe(leido);
    // The amount is required and makes the answer unreadable without it. The origin is optional:
    // when missing or not a string, it stays at its default and the suggestion still counts.
    const auto monto = Dinero::leer(leido.valor(), "base_sugerida");
    if (!monto)
        co_return Resultado<BaseSugerida>::ilegible(leido.status());
    BaseSugerida r;
    r.monto = *monto;
    if (const Json *origen = json::find(leido.valor(), "origen"); origen && origen->is_string())
        r.origen = json::text(*origen);
    co_return Resultado<BaseSugerida>::exito(std::move(r));
}

QCoro::Task<Resultado<Json>> CajaService::abrir(qint64 idNegocio, std::optional<qint64> idSede, QString notas,
                                                Dinero baseInicial)
{
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["base_inicial"] = baseInicial;
    // Empty notes and an absent site are left out of the body instead of being sent as an empty
    // text or null.
    if (!notas.isEmpty())
        body["notas"] = json::toStd(notas);
    if (idSede)
        body["id_sede"] = *idSede;
    co_return co_await postEscritura(u"/api/caja/abrir"_s, std::move(body), 201, u"Caja abierta"_s);
}

QCoro::Task<Resultado<Json>> CajaService::registrarMovimiento(qint64 idCajaSesion, QString categoria,
                                                              QString concepto, QString tipo, Dinero monto)
{
    Json body = Json::object();
    body["tipo"] = json::toStd(tipo);
    body["categoria"] = json::toStd(categoria);
    body["concepto"] = json::toStd(concepto);
    body["monto"] = monto;
    co_return co_await postEscritura(base(idCajaSesion) + u"/movimiento"_s, std::move(body),
                                     201, u"Movimiento registrado"_s);
}

QCoro::Task<Resultado<Json>> CajaService::cerrar(qint64 idCajaSesion, QString notas, Dinero saldoContado)
{
    Json body = Json::object();
    body["saldo_contado"] = saldoContado;
    if (!notas.isEmpty())
        body["notas"] = json::toStd(notas);
    // Closing succeeds on 200, whereas opening, movements and the monthly close expect 201.
    co_return co_await postEscritura(base(idCajaSesion) + u"/cerrar"_s, std::move(body),
                                     200, u"Caja cerrada"_s);
}

QCoro::Task<Resultado<Json>> CajaService::cerrarMes(qint64 idNegocio, int anio, int mes, QString notas)
{
    Json body = Json::object();
    body["anio"] = anio;
    body["mes"] = mes;
    if (!notas.isEmpty())
        body["notas"] = json::toStd(notas);
    // The path takes the business, not a session: the month and year in the body pick what is
    // closed.
    co_return co_await postEscritura(base(idNegocio) + u"/cierre-mensual"_s, std::move(body),
                                     201, u"Mes cerrado"_s);
}

QCoro::Task<Resultado<ReporteData>> CajaService::detalle(qint64 idCajaSesion)
{
    const ApiResponse response = co_await ApiClient::get(base(idCajaSesion) + u"/detalle"_s);
    co_return reporteDe(resultado::objetoSegun(response, reglaCaja({200})));
}

QCoro::Task<Resultado<ReporteData>> CajaService::previewCierreMensual(qint64 idNegocio, int anio, int mes)
{
    QueryString query;
    query.add(u"anio"_s, anio).add(u"mes"_s, mes);
    const ApiResponse response =
        co_await ApiClient::get(base(idNegocio) + u"/cierre-mensual/preview?"_s + query.toString());
    co_return reporteDe(
        resultado::objetoSegun(response, reglaCaja({200}, {}, u"No se pudo generar la vista previa"_s)));
}
