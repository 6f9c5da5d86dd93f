#include "super_admin_service.h"

#include "core/api_client.h"
#include "core/token_service.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

Json texto(const QString &s)
{
    return json::toStd(s);
}

// The answer's body as a map. An empty body reads as an empty map, so the status alone speaks;
// a body that is not a JSON map cannot be read.
std::optional<Json> cuerpo(const ApiResponse &response)
{
    if (response.body.trimmed().isEmpty())
        return Json::object();
    auto body = response.json();
    if (!body || !body->is_object())
        return std::nullopt;
    return body;
}

// The server's own message (`mensaje`, else `error`), or none.
std::optional<QString> mensajeDelServidor(const Json &body)
{
    for (const std::string_view key : {std::string_view("mensaje"), std::string_view("error")}) {
        const Json *v = json::find(body, key);
        if (v && !v->is_null())
            return json::text(*v);
    }
    return std::nullopt;
}

// The result of a write: `success` from the status alone, the server's message else the fixed
// text, and optionally the decoded body under `data`. A success without a message of the
// server's carries an empty one: the fixed texts tell of failures.
Json resultadoDeEscritura(const ApiResponse &response, int esperado, const QString &fallo, bool conData)
{
    const auto body = response.ok() ? cuerpo(response) : std::nullopt;
    if (!body)
        return Json{{"success", false}, {"message", texto(SuperAdminService::kSinConexion)}};
    const bool success = response.statusCode == esperado;
    const QString message = mensajeDelServidor(*body).value_or(success ? QString() : fallo);
    Json result = Json::object();
    result["success"] = success;
    if (conData)
        result["data"] = *body;
    result["message"] = texto(message);
    return result;
}

// The list under `key` of a 200 answer, keeping its maps; empty on anything else.
Json listaConsolaDe(const ApiResponse &response, std::string_view key)
{
    Json lista = Json::array();
    if (!response.ok() || response.statusCode != 200)
        return lista;
    const auto body = response.json();
    const Json *items = body ? json::find(*body, key) : nullptr;
    if (!items || !items->is_array())
        return lista;
    for (const Json &item : *items)
        if (item.is_object())
            lista.push_back(item);
    return lista;
}

std::optional<Json> mapaDe(const ApiResponse &response)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    auto body = response.json();
    if (!body || !body->is_object())
        return std::nullopt;
    return body;
}

QString rutaNegocio(qint64 idNegocio)
{
    return u"/api/superadmin/negocios/"_s + QString::number(idNegocio);
}

} // namespace

QCoro::Task<Json> SuperAdminService::superLogin(QString username, QString password)
{
    Json body = Json::object();
    body["username"] = texto(username);
    body["password"] = texto(password);
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/superlogin"_s, std::move(body));
    const Json sinConexion{{"success", false}, {"mensaje", texto(kSinConexion)}};
    const auto answer = response.ok() ? cuerpo(response) : std::nullopt;
    if (!answer)
        co_return sinConexion;

    if (response.statusCode != 200) {
        const Json *mensaje = json::find(*answer, "mensaje");
        const QString texto_ = mensaje && !mensaje->is_null() ? json::text(*mensaje) : u"Credenciales inválidas"_s;
        co_return Json{{"success", false}, {"mensaje", texto(texto_)}};
    }
    const Json *access = json::find(*answer, "access_token");
    if (!access || !access->is_string())
        co_return sinConexion;
    const Json *refresh = json::find(*answer, "refresh_token");
    co_await TokenService::saveSuperToken(json::text(*access));
    if (refresh && refresh->is_string())
        co_await TokenService::saveSuperRefreshToken(json::text(*refresh));
    const Json *usuario = json::find(*answer, "usuario");
    co_return Json{{"success", true}, {"data", usuario ? *usuario : Json()}};
}

QCoro::Task<std::optional<Json>> SuperAdminService::fetchMetricas()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/metricas"_s);
    co_return mapaDe(response);
}

QCoro::Task<Json> SuperAdminService::fetchNegocios()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/negocios"_s);
    co_return listaConsolaDe(response, "negocios");
}

QCoro::Task<std::optional<Json>> SuperAdminService::fetchNegocio(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(rutaNegocio(idNegocio));
    co_return mapaDe(response);
}

QCoro::Task<Json> SuperAdminService::resetearPasswordUsuario(qint64 idNegocio, qint64 idUsuario,
                                                             QString passwordActual)
{
    Json body = Json::object();
    body["password_actual"] = texto(passwordActual);
    const QString path = rutaNegocio(idNegocio) + u"/usuarios/"_s + QString::number(idUsuario)
        + u"/resetear-password"_s;
    const ApiResponse response = co_await ApiClient::post(path, std::move(body));
    const Json escrito = resultadoDeEscritura(response, 200, u"No se pudo restablecer la contraseña"_s, true);
    // The shape of every temporary-password result; the body itself is not passed on, so the
    // password lives only in this one value.
    Json result = Json::object();
    result["success"] = escrito.at("success");
    const Json *temporal = escrito.contains("data") ? json::find(escrito.at("data"), "password_temporal") : nullptr;
    result["password_temporal"] = temporal ? *temporal : Json();
    result["message"] = escrito.at("message");
    co_return result;
}

QCoro::Task<Json> SuperAdminService::fetchSuperusuarios()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/superusuarios"_s);
    co_return listaConsolaDe(response, "superusuarios");
}

QCoro::Task<Json> SuperAdminService::crearSuperusuario(QString nombreCompleto, QString password, QString username)
{
    Json body = Json::object();
    body["username"] = texto(username);
    body["password"] = texto(password);
    if (!nombreCompleto.isEmpty())
        body["nombre_completo"] = texto(nombreCompleto);
    const ApiResponse response = co_await ApiClient::post(u"/api/superadmin/superusuarios"_s, std::move(body));
    co_return resultadoDeEscritura(response, 201, u"Error al crear superusuario"_s, true);
}

QCoro::Task<Json> SuperAdminService::actualizarSuperusuario(qint64 idUsuario, QString nombreCompleto,
                                                            QString password, QString username)
{
    Json body = Json::object();
    if (!username.isEmpty())
        body["username"] = texto(username);
    if (!password.isEmpty())
        body["password"] = texto(password);
    if (!nombreCompleto.isEmpty())
        body["nombre_completo"] = texto(nombreCompleto);
    const ApiResponse response =
        co_await ApiClient::put(u"/api/superadmin/superusuarios/"_s + QString::number(idUsuario), std::move(body));
    co_return resultadoDeEscritura(response, 200, u"Error al actualizar superusuario"_s, true);
}

QCoro::Task<bool> SuperAdminService::claveAccesoSuperConfigurada()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/configuracion"_s);
    const auto body = mapaDe(response);
    co_return body && json::isTrue(*body, "clave_secreta_configurada");
}

QCoro::Task<Json> SuperAdminService::actualizarClaveAccesoSuper(QString clave)
{
    Json body = Json::object();
    body["clave_secreta_super"] = texto(clave);
    const ApiResponse response = co_await ApiClient::put(u"/api/superadmin/configuracion"_s, std::move(body));
    co_return resultadoDeEscritura(response, 200, u"Error al actualizar la palabra clave"_s, false);
}

QCoro::Task<Json> SuperAdminService::cambiarModoNegocio(qint64 idNegocio, QString modo)
{
    Json body = Json::object();
    body["modo"] = texto(modo);
    const ApiResponse response = co_await ApiClient::put(rutaNegocio(idNegocio) + u"/modo"_s, std::move(body));
    co_return resultadoDeEscritura(response, 200, u"Error al cambiar el tipo de negocio"_s, true);
}
