/*
 * Calls the super-administrator endpoints and turns each answer into a `Resultado` whose messages
 * follow one console rule. Sign-in stands apart: it goes through `SolicitudDirecta`, judges its
 * answer step by step and stores the tokens in `TokenService` before reporting success. The other
 * operations use `ApiClient` and leave the judging to the shared `resultado` readers, given the
 * expected status and, for writes, a failure text. Nothing is kept here between calls.
 */
#include "super_admin_service.h"

#include "core/api_client.h"
#include "core/token_service.h"

using namespace Qt::StringLiterals;

namespace {

Json texto(const QString &s)
{
    return json::toStd(s);
}

// The console's rule: the server's `mensaje`, else its `error`, else the operation's own
// failure text; the console's own text when no answer came.
resultado::Regla reglaConsola(int exito, QString textoFallo = {})
{
    // One exact status counts as success, so the caller must name the right one: creating an
    // operator expects 201, the other operations 200.
    return {.exitos = {exito},
            .clavesMensaje = {"mensaje", "error"},
            .textoFallo = std::move(textoFallo),
            .prefijoConexion = SuperAdminService::kSinConexion,
            .conTextoTransporte = false};
}

// The maps of the list under `clave` of a 200 answer.
Resultado<Json> mapasEn(const ApiResponse &response, std::string_view clave)
{
    // Items that are not objects are dropped without failing the list: `[{"a": 1}, null, 7]`
    // becomes `[{"a": 1}]`. Callers can therefore read each item as a map.
    return resultado::listaEn(response, clave, reglaConsola(200)).mapear([](const Json &lista) {
        Json mapas = Json::array();
        for (const Json &item : lista)
            if (item.is_object())
                mapas.push_back(item);
        return mapas;
    });
}

// The common base of the routes about one business; the password reset and the mode change append
// their own endings.
QString rutaNegocio(qint64 idNegocio)
{
    return u"/api/superadmin/negocios/"_s + QString::number(idNegocio);
}

} // namespace

// The checks run from the outside in: an answer at all, a JSON map, status 200, then a usable
// access token. A failure at any of them returns before a token is stored.
QCoro::Task<Resultado<Json>> SuperAdminService::superLogin(QString username, QString password)
{
    Json body = Json::object();
    body["username"] = texto(username);
    body["password"] = texto(password);
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/superlogin"_s, std::move(body));
    // Also used for answers that came but cannot be read, hence the status it carries. Capturing
    // by reference is sound because `response` lives in the coroutine frame as long as the lambda
    // does.
    const auto sinConexion = [&response] { return Resultado<Json>::fallo(kSinConexion, TipoFallo::Red, response.statusCode); };
    // The answer is read whatever its status; one that is not a JSON map cannot be read.
    std::optional<Json> answer = Json::object();
    // A blank body stands for an empty map. A 401 without a body is thus reported as "Credenciales
    // inválidas", while a 200 without one fails further down for lack of a token.
    if (response.ok() && !response.body.trimmed().isEmpty())
        answer = response.json();
    if (!response.ok() || !answer || !answer->is_object())
        co_return sinConexion();

    if (response.statusCode != 200)
        co_return Resultado<Json>::fallo(resultado::primerTexto(*answer, {"mensaje"}, u"Credenciales inválidas"_s),
                                         TipoFallo::Servidor, response.statusCode, *answer);
    // A 200 without a text token cannot open a session, so it is treated like an unreadable answer
    // and not like wrong credentials.
    const Json *access = json::find(*answer, "access_token");
    if (!access || !access->is_string())
        co_return sinConexion();
    // Optional: without a refresh token the sign-in still succeeds. The pointer stays valid across
    // the await because `answer` is kept in the coroutine frame and not changed.
    const Json *refresh = json::find(*answer, "refresh_token");
    co_await TokenService::saveSuperToken(json::text(*access));
    if (refresh && refresh->is_string())
        co_await TokenService::saveSuperRefreshToken(json::text(*refresh));
    // A missing user gives a null value, which `SuperAdminNotifier::login` turns into an empty
    // `superUsuario`.
    const Json *usuario = json::find(*answer, "usuario");
    // The tokens stay out of the result.
    co_return Resultado<Json>::exito(usuario ? *usuario : Json());
}

QCoro::Task<Resultado<Json>> SuperAdminService::fetchMetricas()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/metricas"_s);
    co_return resultado::objetoSegun(response, reglaConsola(200));
}

QCoro::Task<Resultado<Json>> SuperAdminService::fetchNegocios()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/negocios"_s);
    co_return mapasEn(response, "negocios");
}

QCoro::Task<Resultado<Json>> SuperAdminService::fetchNegocio(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(rutaNegocio(idNegocio));
    co_return resultado::objetoSegun(response, reglaConsola(200));
}

// Resets the password of one user of one business and returns the temporary password from the
// answer.
QCoro::Task<Resultado<QString>> SuperAdminService::resetearPasswordUsuario(qint64 idNegocio, qint64 idUsuario,
                                                                         QString passwordActual)
{
    Json body = Json::object();
    body["password_actual"] = texto(passwordActual);
    const QString path = rutaNegocio(idNegocio) + u"/usuarios/"_s + QString::number(idUsuario)
        + u"/resetear-password"_s;
    const ApiResponse response = co_await ApiClient::post(path, std::move(body));
    const Resultado<Json> escrito =
        resultado::escritura(response, reglaConsola(200, u"No se pudo restablecer la contraseña"_s));
    // The failure is rebuilt because the result type changes from `Json` to `QString`; message,
    // kind and status are carried over, the body is not.
    if (!escrito)
        co_return Resultado<QString>::fallo(escrito.mensaje(), escrito.tipoFallo(), escrito.status());
    // A missing or null temporary password still counts as success, with an empty text, so the
    // caller must check for one before showing it.
    const Json *temporal = json::find(escrito.valor(), "password_temporal");
    co_return Resultado<QString>::exito(temporal && !temporal->is_null() ? json::text(*temporal) : QString(),
                                        escrito.mensaje());
}

QCoro::Task<Resultado<Json>> SuperAdminService::fetchSuperusuarios()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/superusuarios"_s);
    co_return mapasEn(response, "superusuarios");
}

QCoro::Task<Resultado<Json>> SuperAdminService::crearSuperusuario(QString nombreCompleto, QString password,
                                                                  QString username)
{
    Json body = Json::object();
    body["username"] = texto(username);
    body["password"] = texto(password);
    // An empty name is left out of the body, not sent as an empty text. Username and password are
    // sent as they come.
    if (!nombreCompleto.isEmpty())
        body["nombre_completo"] = texto(nombreCompleto);
    // A creating request: the same account sent again after a lost answer keeps its key.
    const ApiResponse response = co_await ApiClient::postDocumento(u"/api/superadmin/superusuarios"_s, std::move(body));
    co_return resultado::escritura(response, reglaConsola(201, u"Error al crear superusuario"_s));
}

// A partial update: with username "ana" and the rest empty, the body is `{"username": "ana"}`. An
// empty text therefore cannot be used to clear a field, and three empty ones still send a request
// with an empty map.
QCoro::Task<Resultado<Json>> SuperAdminService::actualizarSuperusuario(qint64 idUsuario, QString nombreCompleto,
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
    co_return resultado::escritura(response, reglaConsola(200, u"Error al actualizar superusuario"_s));
}

QCoro::Task<Resultado<bool>> SuperAdminService::claveAccesoSuperConfigurada()
{
    const ApiResponse response = co_await ApiClient::get(u"/api/superadmin/configuracion"_s);
    // A missing flag, or one that is not true, reads as "not configured". A failed request stays a
    // failure, which lets `cargarConsola` keep the earlier value instead of showing false.
    co_return resultado::objetoSegun(response, reglaConsola(200)).mapear([](const Json &configuracion) {
        return json::isTrue(configuracion, "clave_secreta_configurada");
    });
}

// The word travels in the body, not in the path, and the result is the server's answer to the
// write; updating the console's flag is left to the notifier.
QCoro::Task<Resultado<Json>> SuperAdminService::actualizarClaveAccesoSuper(QString clave)
{
    Json body = Json::object();
    body["clave_secreta_super"] = texto(clave);
    const ApiResponse response = co_await ApiClient::put(u"/api/superadmin/configuracion"_s, std::move(body));
    co_return resultado::escritura(response, reglaConsola(200, u"Error al actualizar la palabra clave"_s));
}

// The mode is sent as given, without a check against known modes, so an unsuitable one is for the
// server to refuse.
QCoro::Task<Resultado<Json>> SuperAdminService::cambiarModoNegocio(qint64 idNegocio, QString modo)
{
    Json body = Json::object();
    body["modo"] = texto(modo);
    const ApiResponse response = co_await ApiClient::put(rutaNegocio(idNegocio) + u"/modo"_s, std::move(body));
    co_return resultado::escritura(response, reglaConsola(200, u"Error al cambiar el tipo de negocio"_s));
}
