/*
 * Talks to the server's authentication endpoints and turns each answer into a `Resultado`, with
 * messages ready for the user. Signing in stores the tokens and returns only the user, and
 * `verifyToken` later uses the stored token to obtain that user again. Sign-in, registration, the
 * access key and the password change go through `SolicitudDirecta`, while verification goes
 * through `ApiClient`. Where a stored token is required and cannot be read, the call ends before
 * any request is sent.
 */
#include "auth_service.h"

#include "core/api_client.h"
#include "core/token_service.h"
#include "platform/platform_channels.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

Json textoJson(const QString &s)
{
    return json::toStd(s);
}

Json textoONulo(const std::optional<QString> &s)
{
    return s ? textoJson(*s) : Json(nullptr);
}

QString motivoNoJson(const ApiResponse &response)
{
    const QByteArray type = response.header("Content-Type");
    if (type.isEmpty())
        return u"se esperaba JSON"_s;
    return u"se esperaba JSON y llegó "_s + QString::fromLatin1(type);
}

// An unset or invalid date becomes null. A date chosen without a time arrives as local midnight
// and is written with the time part 00:00:00.000.
Json fechaIso(const std::optional<QDateTime> &fecha)
{
    if (!fecha || !fecha->isValid())
        return nullptr;
    // A local date-time without zone suffix.
    return json::toStd(fecha->toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
}

} // namespace

// Plain texts are always written, as "" when empty, while the optional municipality and department
// of the employee become null when unset.
Json DatosRegistro::toJson() const
{
    Json b = Json::object();
    b["tipo_persona"] = textoJson(tipoPersona);
    b["nombre_negocio"] = textoJson(nombreNegocio);
    b["nit"] = textoJson(nit);
    b["email_negocio"] = textoJson(emailNegocio);
    b["telefono_negocio"] = textoJson(telefonoNegocio);
    b["direccion"] = textoJson(direccion);
    b["ciudad"] = textoJson(ciudad);
    b["departamento"] = textoJson(departamento);
    b["sector"] = textoJson(sector);
    b["negocio_modo"] = textoJson(negocioModo);
    b["num_sedes"] = numSedes;
    b["nombres"] = textoJson(nombres);
    b["apellidos"] = textoJson(apellidos);
    b["tipo_documento"] = textoJson(tipoDocumento);
    b["numero_documento"] = textoJson(numeroDocumento);
    b["genero"] = textoJson(genero);
    b["fecha_nacimiento"] = fechaIso(fechaNacimiento);
    b["email"] = textoJson(email);
    b["celular"] = textoJson(celular);
    b["direccion_empleado"] = textoJson(direccionEmpleado);
    b["ciudad_empleado"] = textoONulo(ciudadEmpleado);
    b["departamento_empleado"] = textoONulo(departamentoEmpleado);
    b["cargo"] = textoJson(cargo);
    b["tipo_contrato"] = textoJson(tipoContrato);
    b["salario_base"] = salarioBase.aReal();  // a real, as the registration body has it
    b["fecha_ingreso"] = fechaIso(fechaIngreso);
    b["eps"] = textoJson(eps);
    b["afp_pension"] = textoJson(afpPension);
    b["arl"] = textoJson(arl);
    b["caja_compensacion"] = textoJson(cajaCompensacion);
    b["banco"] = textoJson(banco);
    b["tipo_cuenta"] = textoJson(tipoCuenta);
    b["numero_cuenta"] = textoJson(numeroCuenta);
    b["username"] = textoJson(username);
    b["password"] = textoJson(password);
    b["acepta_legal"] = aceptaLegal;
    return b;
}

// The parameters are taken by value because a coroutine keeps them in its own frame; references
// could outlive the caller's strings during the waits. The username is trimmed, the password is
// sent as typed.
QCoro::Task<Resultado<Json>> AuthService::login(QString username, QString password)
{
    Json body = Json::object();
    body["username"] = textoJson(username.trimmed());
    body["password"] = textoJson(password);
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/login"_s, std::move(body));
    // This covers only a request that got no usable answer. The HTTP status is judged further
    // down, after the body has been read.
    if (!response.ok())
        co_return Resultado<Json>::fallo(u"Error de conexión: no se pudo contactar el servidor"_s, TipoFallo::Red);

    const auto ilegible = [&response](const QString &motivo) {
        return Resultado<Json>::fallo(u"Error al procesar la respuesta: "_s + motivo, TipoFallo::Red,
                                      response.statusCode);
    };
    Json answer = Json::object();
    // An empty body is treated as an empty object. A 401 without a body then still reports
    // "Credenciales inválidas", and a 200 without one fails at the `access_token` check.
    if (!response.body.trimmed().isEmpty()) {
        const auto parsed = response.json();
        if (!parsed || !parsed->is_object())
            co_return ilegible(motivoNoJson(response));
        answer = *parsed;
    }

    if (response.statusCode != 200)
        co_return Resultado<Json>::fallo(resultado::primerTexto(answer, {"mensaje"}, u"Credenciales inválidas"_s),
                                         TipoFallo::Servidor, response.statusCode, answer);

    const Json *access = json::find(answer, "access_token");
    if (!access || !access->is_string())
        co_return ilegible(u"la respuesta no trae access_token"_s);
    const Json *refresh = json::find(answer, "refresh_token");
    // C++ does not allow `co_await` inside a catch handler, so the handler only lowers this flag
    // and the clean-up that has to wait runs after it.
    bool guardados = true;
    try {
        co_await TokenService::saveToken(json::text(*access));
        // The refresh token is optional: without it the sign-in still succeeds with the access
        // token alone.
        if (refresh && refresh->is_string())
            co_await TokenService::saveRefreshToken(json::text(*refresh));
    } catch (const PlatformError &) {
        guardados = false;
    }
    if (!guardados) {
        // Without a keychain the session could not outlive this run, and the half-stored tokens
        // must not be used by anything: forget them and say why in plain words.
        try {
            co_await TokenService::deleteToken();
        } catch (const PlatformError &) {
        }
        co_return Resultado<Json>::fallo(kSinLlavero, TipoFallo::Red, response.statusCode);
    }
    // An answer without `usuario` still counts as success and carries a Json null, which
    // `AuthNotifier::setState` would take as no session.
    const Json *usuario = json::find(answer, "usuario");
    // The tokens stay out of the result.
    co_return Resultado<Json>::exito(usuario ? *usuario : Json());
}

QCoro::Task<Resultado<Json>> AuthService::verifyToken()
{
    std::optional<QString> token;
    try {
        token = co_await TokenService::getToken();
    } catch (const std::exception &) {
        // A failed read of the token store is handled like having no token.
        token.reset();
    }
    if (!token)
        co_return Resultado<Json>::fallo({}, TipoFallo::Servidor);

    const ApiResponse response = co_await ApiClient::get(u"/auth/verify"_s);
    const Resultado<Json> leido = resultado::objeto(response, {});
    // These statuses end the session: the tokens are deleted first and then the expiry is
    // announced, so whoever reacts no longer finds them. Other failures, such as a lost connection
    // or a 500, skip this block and keep the tokens for a later attempt.
    switch (leido.status()) {
    case 401:
    case 403:
    case 404:
    case 422:
        try {
            co_await TokenService::deleteToken();
        } catch (const std::exception &) {
            // The cache is already empty; the server has ended this session either way.
        }
        ApiClient::notificarSesionExpirada();
        co_return leido;
    default:
        break;
    }
    if (!leido)
        co_return leido;
    const Json *usuario = json::find(leido.valor(), "usuario");
    // Stricter than `login`: here an answer without a user object is reported as unreadable.
    if (!usuario || !usuario->is_object())
        co_return Resultado<Json>::ilegible(leido.status());
    co_return Resultado<Json>::exito(*usuario);
}

QCoro::Task<Resultado<bool>> AuthService::verificarClaveAccesoSuper(QString clave)
{
    Json body = Json::object();
    body["clave"] = textoJson(clave);
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/clave-acceso-super"_s, std::move(body));
    // The value is true only when the answer has `acceso` set to true. A failed request remains a
    // failure, which callers must tell apart from a refused key.
    co_return resultado::objeto(response, {}).mapear([](const Json &answer) { return json::isTrue(answer, "acceso"); });
}

QCoro::Task<Resultado<Json>> AuthService::cambiarPassword(QString actual, QString nueva)
{
    std::optional<QString> token;
    try {
        token = co_await TokenService::getToken();
    } catch (const std::exception &) {
        token.reset();
    }
    if (!token)
        co_return Resultado<Json>::fallo(u"Sesión no válida"_s, TipoFallo::Servidor);

    Json body = Json::object();
    body["password_actual"] = textoJson(actual);
    body["password_nueva"] = textoJson(nueva);
    // The token is attached by hand because this request is sent directly with the headers given
    // here.
    QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", "Bearer " + token->toUtf8()}};
    const ApiResponse response =
        co_await SolicitudDirecta::post(u"/auth/cambiar-password"_s, std::move(body), std::move(headers));
    // Only status 200 counts as success; for a failure the text may come under either of the two
    // keys, with a fixed sentence as the fallback.
    co_return resultado::escritura(response, {.exitos = {200},
                                              .clavesMensaje = {"mensaje", "error"},
                                              .textoFallo = u"No se pudo cambiar la contraseña"_s});
}

QCoro::Task<Resultado<Json>> AuthService::registrar(DatosRegistro datos)
{
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/register"_s, datos.toJson());
    // Registration succeeds only with 201, so even a 200 is treated as a failure. Connection
    // trouble is told with the fixed prefix alone, without the transport's own text.
    co_return resultado::escritura(response, {.exitos = {201},
                                              .clavesMensaje = {"error"},
                                              .textoFallo = u"Error al registrar"_s,
                                              .prefijoConexion = u"No se pudo conectar con el servidor"_s,
                                              .conTextoTransporte = false});
}
