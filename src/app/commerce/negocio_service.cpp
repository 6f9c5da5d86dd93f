/*
 * Talks to the server about one business: its record, its settings map and its logo, with every
 * path built on the same base route. Reads go through `resultado::objeto` and then extra checks
 * where the shape matters, so callers get either a usable value or a failure. Writes pass through
 * one shared rule that decides success and the message to show. The class keeps no state, so calls
 * need no particular order.
 */
#include "negocio_service.h"

#include "core/api_client.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString rutaNegocio(qint64 idNegocio)
{
    return u"/api/negocio/"_s + QString::number(idNegocio);
}

const resultado::Regla &reglaGuardar()
{
    // A function-local static is built on first use and lives until the program ends, so handing
    // out a reference is fine.
    static const resultado::Regla regla{
        .exitos = {200}, .clavesMensaje = {"mensaje", "error"}, .textoFallo = u"Error al guardar"_s};
    return regla;
}

Json textoONulo(const std::optional<QString> &texto)
{
    // Nothing becomes an explicit JSON null, while an empty text stays an empty text; the two are
    // different values in the body.
    return texto ? Json(json::toStd(*texto)) : Json(nullptr);
}

} // namespace

bool NegocioService::configLegible(const Json &config)
{
    for (std::string_view clave : {"venta_iva_rate_default", "venta_dias_credito_default", "cotizacion_validez_dias",
                                   "caja_base_sugerida", "restaurante_id_servicio_domicilio", "reteiva_tarifa"}) {
        // The one key whose non-numeric content is tolerated; the two tests below let it through
        // where the others are refused.
        const bool soloTexto = clave == "reteiva_tarifa";
        const Json *v = json::find(config, clave);
        // Absent, null and real JSON numbers need no parsing, so just text and odd kinds go on.
        if (!v || v->is_null() || v->is_number())
            continue;
        if (!v->is_string()) {
            if (soloTexto)
                continue;
            return false;
        }
        const std::optional<double> d = json::numeroDeTexto(v->get_ref<const std::string &>());
        // Two cases in one test. Text that parsed is refused when its size exceeds the limit; the
        // negated `<=` would refuse a NaN too, which a plain `>` would let pass. Text that did not
        // parse is refused unless the key is the rate. So "15" passes, "abc" fails for
        // `caja_base_sugerida` and passes for `reteiva_tarifa`.
        if (d ? !(std::fabs(*d) <= json::kMayorCifra) : !soloTexto)
            return false;
    }
    return true;
}

QCoro::Task<Resultado<Json>> NegocioService::fetchNegocio(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaNegocio(idNegocio));
    co_return resultado::objeto(respuesta, u"No se pudo cargar la información del negocio"_s);
}

QCoro::Task<Resultado<Json>> NegocioService::actualizarNegocio(qint64 idNegocio, Json cambios)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaNegocio(idNegocio), std::move(cambios));
    co_return resultado::escritura(respuesta, reglaGuardar());
}

QCoro::Task<Resultado<Json>> NegocioService::fetchConfig(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaNegocio(idNegocio) + u"/config"_s);
    Resultado<Json> config = resultado::objeto(respuesta, u"No se pudo cargar la configuración del negocio"_s);
    // The check runs on a successful read alone; a failed one falls through and keeps its own
    // message and kind.
    if (config && !configLegible(config.valor()))
        co_return Resultado<Json>::ilegible(respuesta.statusCode);
    co_return config;
}

QCoro::Task<Resultado<Json>> NegocioService::actualizarConfig(qint64 idNegocio, Json cambios)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaNegocio(idNegocio) + u"/config"_s, std::move(cambios));
    co_return resultado::escritura(respuesta, reglaGuardar());
}

QCoro::Task<Resultado<std::optional<QString>>> NegocioService::fetchLogo(qint64 idNegocio)
{
    using R = Resultado<std::optional<QString>>;
    const ApiResponse respuesta = co_await ApiClient::get(rutaNegocio(idNegocio) + u"/logo"_s);
    const Resultado<Json> leido = resultado::objeto(respuesta, u"No se pudo cargar el logo"_s);
    // The failure is carried over into a result of another value type, since the read gives Json
    // and the caller expects an optional text.
    if (!leido)
        co_return R::falloDe(leido);
    const Json *logo = json::find(leido.valor(), "logo");
    // No logo is a success with an empty value, so callers can tell it from a read that failed.
    if (!logo || logo->is_null())
        co_return R::exito(std::nullopt);
    if (!logo->is_string())
        co_return R::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, leido.status());
    co_return R::exito(json::toQString(logo->get<std::string>()));
}

QCoro::Task<Resultado<Json>> NegocioService::guardarLogo(qint64 idNegocio, std::optional<QString> logo)
{
    Json cuerpo = Json::object();
    // The key is present even when removing, because null is what asks for the removal.
    cuerpo["logo"] = textoONulo(logo);
    const ApiResponse respuesta = co_await ApiClient::put(rutaNegocio(idNegocio) + u"/logo"_s, std::move(cuerpo));
    co_return resultado::escritura(respuesta, reglaGuardar());
}

Json NegocioService::cuerpoIdentidad(const Identidad &datos)
{
    Json cuerpo = Json::object();
    cuerpo["nombre_negocio"] = json::toStd(datos.nombre.trimmed());
    cuerpo["tipo_persona"] = json::toStd(datos.tipoPersona);
    cuerpo["sector"] = json::toStd(datos.sector);
    cuerpo["email_negocio"] = json::toStd(datos.email.trimmed());
    cuerpo["telefono_negocio"] = json::toStd(datos.telefono.trimmed());
    // These two may be unset and then go as null; the other fields go as text, even when empty.
    cuerpo["departamento"] = textoONulo(datos.departamento);
    cuerpo["ciudad"] = textoONulo(datos.ciudad);
    cuerpo["direccion"] = json::toStd(datos.direccion.trimmed());
    return cuerpo;
}
