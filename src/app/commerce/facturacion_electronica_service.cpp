/*
 * Sends the electronic invoicing requests and turns each answer into a typed result. Paths come
 * from rutaFe(), and configuration and range answers are read into ConfiguracionFe and
 * RangoNumeracion, whose ids stay a number or a text throughout. Synchronising, testing the
 * connection and registering a resolution share resultadoOk(), which judges by the body's "ok";
 * the other requests use the `resultado` helpers or RespuestaEmision. The requests are coroutines
 * that take their arguments by value, so a caller's temporaries may be gone before the answer
 * comes.
 */
#include "facturacion_electronica_service.h"

#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/respuesta_emision.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString id_rango::texto(const IdRango &id)
{
    if (const qint64 *n = std::get_if<qint64>(&id))
        return QString::number(*n);
    // IdRango has two alternatives, so once the number is ruled out the text is the one held and
    // std::get does not throw.
    return std::get<QString>(id);
}

Json id_rango::aJson(const IdRango &id)
{
    if (const qint64 *n = std::get_if<qint64>(&id))
        return Json(*n);
    // A text stays a JSON string even when it is all digits: "12" is written as "12", not as 12.
    return Json(json::toStd(std::get<QString>(id)));
}

QVariant id_rango::aVariant(const IdRango &id)
{
    // deVariant() accepts exactly this integer type, so the two functions must change together.
    if (const qint64 *n = std::get_if<qint64>(&id))
        return QVariant(qlonglong(*n));
    return QVariant(std::get<QString>(id));
}

std::optional<IdRango> id_rango::deVariant(const QVariant &valor)
{
    // The exact type is compared instead of asking for a conversion, since QVariant would readily
    // turn the text "12" into the number 12. A plain int is refused as well.
    if (valor.metaType() == QMetaType::fromType<qlonglong>())
        return IdRango(qint64(valor.toLongLong()));
    if (valor.metaType() == QMetaType::fromType<QString>())
        return IdRango(valor.toString());
    return std::nullopt;
}

namespace {

// The whole part of a JSON number as an id; nothing past ±2^53 (it would not be the provider's
// id any more).
std::optional<qint64> parteEntera(const Json &numero)
{
    if (numero.is_number_integer() || numero.is_number_unsigned()) {
        // The limit is tested on the double before the cast, so an unsigned value too large for
        // qint64 is refused before it could turn negative.
        const double d = numero.get<double>();
        if (std::fabs(d) > json::kMayorCifra)
            return std::nullopt;
        return numero.is_number_unsigned() ? qint64(numero.get<std::uint64_t>()) : numero.get<qint64>();
    }
    // The fraction is dropped toward zero: 7.9 gives 7 and -7.9 gives -7. Infinity and NaN must be
    // refused before the cast, which is undefined for them.
    const double d = std::trunc(numero.get<double>());
    if (!std::isfinite(d) || std::fabs(d) > json::kMayorCifra)
        return std::nullopt;
    return qint64(d);
}

// A stored range: missing, 0, "0" and empty text are none; `legible` goes false for a number
// that cannot be an id.
std::optional<IdRango> rangoGuardado(const Json &config, const QString &clave, bool &legible)
{
    const Json *v = json::find(config, json::toStd(clave));
    if (!v)
        return std::nullopt;
    if (v->is_number()) {
        const auto n = parteEntera(*v);
        if (!n) {
            // The flag is lowered here and not raised again, so one bad range still shows after
            // the caller has gone through the others. The empty result alone would look like a
            // range not chosen.
            legible = false;
            return std::nullopt;
        }
        // The test is on the whole part, so a stored 0.4 also means no range.
        return *n != 0 ? std::optional<IdRango>(*n) : std::nullopt;
    }
    const QString t = json::text(*v).trimmed();
    // After trimming, " 0 " means none, but "00" stays an id, since the comparison is with the
    // exact text "0".
    if (t.isEmpty() || t == u"0"_s)
        return std::nullopt;
    return IdRango(t);
}

QString rutaFe(qint64 idNegocio, const QString &resto)
{
    // `resto` must bring its own leading slash: 7 and "/config" end the path in "/7/config".
    return u"/api/facturacion-electronica/"_s + QString::number(idNegocio) + resto;
}

// The first of `claves` the body holds with a non-null value (an empty text counts), written
// out: texts as they are, numbers and flags as JSON writes them, records and lists in JSON.
std::optional<QString> primerValor(const Json &cuerpo, const QList<const char *> &claves)
{
    for (const char *clave : claves) {
        const Json *v = json::find(cuerpo, clave);
        // The order of `claves` is their priority. A null passes the turn to the next key, while
        // an empty text ends the search and so keeps the caller's fixed text from being used.
        if (!v || v->is_null())
            continue;
        if (v->is_object() || v->is_array())
            return json::toQString(v->dump());
        return json::text(*v);
    }
    return std::nullopt;
}

// The rule of the operations that judge by the answer's "ok", whatever the status: no answer, or
// one that is not a JSON object, is the connection side; a success status with an empty body is
// done (the service had nothing to add); otherwise "ok" decides, the message is the one the rule
// finds, else the fixed text of that side.
struct ReglaOk {
    QList<const char *> clavesMensaje;
    QString textoExito;
    QString textoFallo;
    const char *clavePayload = nullptr;  // the value's key; none: no value
};

Resultado<Json> resultadoOk(const ApiResponse &respuesta, const ReglaOk &regla)
{
    // Comes before the other checks, so a request that may have taken effect is not reported as a
    // plain connection error.
    if (respuesta.desenlaceIncierto)
        return Resultado<Json>::incierto();
    if (!respuesta.ok())
        return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const auto leido = resultado::cuerpoObjeto(respuesta);
    if (!leido)
        return resultado::cuerpoIlegible(respuesta);
    const Json &cuerpo = *leido;
    // An empty body holds no "ok" and would be judged a refusal further down, so a success status
    // without a body has to be settled here. A 204 is done; a 500 without a body is not accepted
    // by this branch.
    if (respuesta.body.trimmed().isEmpty() && respuesta.statusCode >= 200 && respuesta.statusCode < 300)
        return Resultado<Json>::exito(Json(), regla.textoExito, cuerpo, respuesta.statusCode);
    const auto mensaje = primerValor(cuerpo, regla.clavesMensaje);
    // The status plays no part from here on: a 422 with "ok" true is a success, and a 200 with
    // "ok" false or missing is a refusal.
    if (!json::isTrue(cuerpo, "ok"))
        return Resultado<Json>::fallo(mensaje.value_or(regla.textoFallo), TipoFallo::Servidor, respuesta.statusCode,
                                      cuerpo);
    // Stays null when the rule names no key or the body lacks it; neither turns the success into a
    // failure.
    Json valor;
    if (regla.clavePayload)
        if (const Json *p = json::find(cuerpo, regla.clavePayload))
            valor = *p;
    return Resultado<Json>::exito(std::move(valor), mensaje.value_or(regla.textoExito), cuerpo, respuesta.statusCode);
}

} // namespace

// ConfiguracionFe::leer() looks up exactly these keys, so a range key missing from this list would
// not reach `rangos`.
const QStringList ConfiguracionFe::kClavesRango{
    u"fe_numbering_range_id"_s, u"fe_numbering_range_nc"_s,  u"fe_numbering_range_nd"_s,
    u"fe_numbering_range_ds"_s, u"fe_numbering_range_nas"_s, u"fe_numbering_range_nomina"_s,
};

std::optional<ConfiguracionFe> ConfiguracionFe::leer(const Json &config)
{
    if (!config.is_object())
        return std::nullopt;
    ConfiguracionFe c;
    c.activa = json::isTrue(config, "fe_activa");
    if (const QString ambiente = json::str(config, "fe_ambiente"); !ambiente.isEmpty())
        c.ambiente = ambiente;
    c.email = json::str(config, "fe_email");
    c.clientId = json::str(config, "fe_client_id");
    c.credencialesCompletas = json::isTrue(config, "fe_credenciales_completas");
    c.municipioDefecto = json::str(config, "fe_municipio_defecto");
    bool legible = true;
    for (const QString &clave : kClavesRango)
        if (auto id = rangoGuardado(config, clave, legible))
            c.rangos.insert(clave, std::move(*id));
    // One unusable number gives up the whole configuration: leaving out just that range would show
    // it as not chosen.
    if (!legible)
        return std::nullopt;
    return c;
}

std::optional<IdRango> ConfiguracionFe::rango(const QString &clave) const
{
    const auto it = rangos.constFind(clave);
    // An absent key must give nothing, not a default IdRango, which would hold the number 0 and
    // pass for an id.
    return it == rangos.constEnd() ? std::nullopt : std::optional<IdRango>(*it);
}

std::optional<RangoNumeracion> RangoNumeracion::leer(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    RangoNumeracion r;
    // A missing or null id leaves `id` empty and the rest of the range is still read; a number
    // past the limit refuses the whole record.
    if (const Json *id = json::find(registro, "id"); id && !id->is_null()) {
        if (id->is_number()) {
            const auto n = parteEntera(*id);
            if (!n)
                return std::nullopt;
            // A 0 is kept as an id here, unlike in rangoGuardado(), where it stands for no choice.
            r.id = *n;
        } else {
            r.id = json::text(*id);
        }
    }
    const LectorRegistro l(registro);
    r.documento = l.texto("document");
    r.prefijo = l.textoSiHay("prefix");
    r.numeroResolucion = l.textoSiHay("resolution_number");
    r.desde = l.textoSiHay("from");
    r.hasta = l.textoSiHay("to");
    r.actual = l.textoSiHay("current");
    r.vence = l.textoSiHay("end_date");
    const Json *activo = json::find(registro, "is_active");
    // A missing or non-boolean flag does not make the range inactive; it takes an explicit false.
    r.inactivo = activo && activo->is_boolean() && !activo->get<bool>();
    r.vencido = json::isTrue(registro, "is_expired");
    return r;
}

QCoro::Task<Resultado<ConfiguracionFe>> FacturacionElectronicaService::fetchConfig(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaFe(idNegocio, u"/config"_s));
    const Resultado<Json> leido = resultado::objeto(respuesta, {});
    if (!leido)
        co_return Resultado<ConfiguracionFe>::falloDe(leido);
    auto config = ConfiguracionFe::leer(leido.valor());
    // An answer can be a proper object and still be refused, when a range number in it cannot be
    // an id. That counts as unreadable and keeps the status.
    if (!config)
        co_return Resultado<ConfiguracionFe>::ilegible(leido.status());
    // The body goes along with the typed value, so keys that ConfiguracionFe does not hold can
    // still be read from the result.
    co_return Resultado<ConfiguracionFe>::exito(std::move(*config), {}, leido.cuerpo(), leido.status());
}

bool FacturacionElectronicaService::disponible(const ConfiguracionFe &config)
{
    return config.activa && config.credencialesCompletas;
}

QCoro::Task<Resultado<QList<RangoNumeracion>>> FacturacionElectronicaService::catalogo(qint64 idNegocio,
                                                                                       QString nombre)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaFe(idNegocio, u"/catalogos/"_s + nombre));
    const Resultado<Json> items = resultado::listaEn(respuesta, "items", {.exitos = {200}});
    if (!items)
        co_return Resultado<QList<RangoNumeracion>>::falloDe(items);
    QList<RangoNumeracion> rangos;
    for (const Json &item : items.valor()) {
        if (!item.is_object())
            continue;
        // Elements that are not records were skipped above, but a record with an unusable id fails
        // the whole catalogue, since a list short of one range would look complete.
        auto rango = RangoNumeracion::leer(item);
        if (!rango)
            co_return Resultado<QList<RangoNumeracion>>::ilegible(items.status());
        rangos.append(std::move(*rango));
    }
    co_return Resultado<QList<RangoNumeracion>>::exito(std::move(rangos));
}

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::guardarConfig(qint64 idNegocio, Json config)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaFe(idNegocio, u"/config"_s), std::move(config));
    Resultado<Json> r = resultado::escritura(respuesta, {.exitos = {200},
                                                         .clavesMensaje = {"mensaje", "error"},
                                                         .textoExito = u"Configuración guardada"_s,
                                                         .textoFallo = u"Error al guardar"_s});
    // Narrows the value to the saved configuration; an accepted answer without "config" gives a
    // null value and remains a success.
    co_return r.mapear([](const Json &cuerpo) {
        const Json *c = json::find(cuerpo, "config");
        return c ? *c : Json();
    });
}

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::sincronizarCatalogos(qint64 idNegocio)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(rutaFe(idNegocio, u"/sincronizar"_s), Json::object(), kEsperaSincronizacion);
    // Tested before resultadoOk(), which has no wording of its own for a time-out and would not
    // tell the user that the refresh may still be running.
    if (respuesta.timedOut)
        co_return Resultado<Json>::fallo(kTextoSincronizacionLenta, TipoFallo::Red);
    // The rule is filled by position: message keys, success text, failure text, value key.
    // Swapping the two texts would still compile.
    co_return resultadoOk(respuesta, {{"mensaje", "detalle"}, u"Catálogos sincronizados"_s, u"Sin respuesta"_s,
                                      "resumen"});
}

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::probarConexion(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::post(rutaFe(idNegocio, u"/probar"_s), Json::object());
    // No value key is given, so the value stays null and the outcome is in the success flag and
    // the message.
    co_return resultadoOk(respuesta, {{"mensaje"}, u"Conexión verificada"_s, u"Sin respuesta"_s});
}

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::registrarResolucion(qint64 idNegocio, QString documento,
                                                                                QString prefijo, QString consecutivo,
                                                                                std::optional<QString> resolucion)
{
    Json cuerpo = Json::object();
    cuerpo["documento"] = json::toStd(documento);
    cuerpo["prefijo"] = json::toStd(prefijo);
    // As text the digits go out just as typed, so "0012" keeps its zeros.
    cuerpo["consecutivo"] = json::toStd(consecutivo);
    // An empty resolution leaves the key out, so the service is not sent an empty text as if it
    // were a number.
    if (resolucion && !resolucion->isEmpty())
        cuerpo["resolucion"] = json::toStd(*resolucion);
    const ApiResponse respuesta = co_await ApiClient::postDocumento(rutaFe(idNegocio, u"/resoluciones"_s), std::move(cuerpo));
    co_return resultadoOk(respuesta, {{"mensaje"}, u"Resolución registrada"_s, u"No se pudo registrar la resolución"_s,
                                      "resolucion"});
}

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::reintentarFactura(qint64 idNegocio, qint64 idVenta)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(rutaFe(idNegocio, u"/emitir/"_s + QString::number(idVenta)), Json::object());
    // The message of this answer sits inside its "resultado", which RespuestaEmision reads, so
    // resultadoOk() is not used and the missing answer has to be handled here before any body is
    // read.
    if (!respuesta.ok())
        co_return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const std::optional<RespuestaEmision> leida = RespuestaEmision::leer(respuesta);
    if (!leida)
        co_return resultado::cuerpoIlegible(respuesta);
    if (!leida->ok)
        co_return Resultado<Json>::fallo(leida->mensaje.value_or(u"Sin respuesta"_s), TipoFallo::Servidor,
                                         respuesta.statusCode, leida->cuerpo);
    // The value is the whole answer, not one key of it. An acceptance without a message carries an
    // empty text, so a caller that wants to show something must bring its own words.
    co_return Resultado<Json>::exito(leida->cuerpo, leida->mensaje.value_or(QString()), leida->cuerpo,
                                     respuesta.statusCode);
}
