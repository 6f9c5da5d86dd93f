/*
 * Reads a business's logo and settings, turning each HTTP answer into a Resultado that holds
 * either the value or the failure.
 */
#include "negocio_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

QCoro::Task<Resultado<std::optional<QString>>> NegocioService::fetchLogo(qint64 idNegocio)
{
    using R = Resultado<std::optional<QString>>;
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/negocio/"_s + QString::number(idNegocio) + u"/logo"_s);
    const Resultado<Json> leido = resultado::objeto(respuesta, u"No se pudo cargar el logo"_s);
    if (!leido)
        co_return R::falloDe(leido);
    const Json *logo = json::find(leido.valor(), "logo");
    // Having no logo is a success with an empty optional, so callers can tell it from a failed
    // read.
    if (!logo || logo->is_null())
        co_return R::exito(std::nullopt);
    // A number or an object here is a failure that keeps the answer's HTTP status.
    if (!logo->is_string())
        co_return R::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, leido.status());
    co_return R::exito(json::toQString(logo->get<std::string>()));
}

QCoro::Task<Resultado<Json>> NegocioService::fetchConfig(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/negocio/"_s + QString::number(idNegocio) + u"/config"_s);
    co_return resultado::objeto(respuesta, u"No se pudo cargar la configuración del negocio"_s);
}
