#include "auth_service.h"

#include "core/api_client.h"
#include "core/token_service.h"
#include "platform/platform_channels.h"

#include <exception>
#include <initializer_list>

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

// The first of `keys` that the body holds with a value, as text; else `fallback`.
QString primerTexto(const Json &body, std::initializer_list<std::string_view> keys, const QString &fallback)
{
    for (const std::string_view key : keys) {
        const Json *v = json::find(body, key);
        if (v && !v->is_null())
            return json::text(*v, fallback);
    }
    return fallback;
}

// The body of an answer whose status decides the outcome: an empty body, or one that is not
// JSON, reads as an empty object, so the status alone speaks.
Json cuerpoOVacio(const ApiResponse &response)
{
    if (auto body = response.json(); body && body->is_object())
        return *body;
    return Json::object();
}

QString motivoNoJson(const ApiResponse &response)
{
    const QByteArray type = response.header("Content-Type");
    if (type.isEmpty())
        return u"se esperaba JSON"_s;
    return u"se esperaba JSON y llegó "_s + QString::fromLatin1(type);
}

Json fechaIso(const std::optional<QDateTime> &fecha)
{
    if (!fecha || !fecha->isValid())
        return nullptr;
    // A local date-time without zone suffix.
    return json::toStd(fecha->toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
}

} // namespace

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
    b["salario_base"] = double(salarioBase);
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

QCoro::Task<Json> AuthService::login(QString username, QString password)
{
    Json body = Json::object();
    body["username"] = textoJson(username.trimmed());
    body["password"] = textoJson(password);
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/login"_s, std::move(body));
    if (!response.ok())
        co_return Json{{"success", false}, {"mensaje", "Error de conexión: no se pudo contactar el servidor"}};

    const auto fallo = [](const QString &motivo) {
        return Json{{"success", false}, {"mensaje", json::toStd(u"Error al procesar la respuesta: "_s + motivo)}};
    };
    Json answer = Json::object();
    if (!response.body.trimmed().isEmpty()) {
        const auto parsed = response.json();
        if (!parsed || !parsed->is_object())
            co_return fallo(motivoNoJson(response));
        answer = *parsed;
    }

    if (response.statusCode != 200)
        co_return Json{{"success", false},
                       {"mensaje", json::toStd(primerTexto(answer, {"mensaje"}, u"Credenciales inválidas"_s))}};

    const Json *access = json::find(answer, "access_token");
    if (!access || !access->is_string())
        co_return fallo(u"la respuesta no trae access_token"_s);
    const Json *refresh = json::find(answer, "refresh_token");
    bool guardados = true;
    try {
        co_await TokenService::saveToken(json::text(*access));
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
        co_return Json{{"success", false}, {"mensaje", json::toStd(kSinLlavero)}};
    }
    const Json *usuario = json::find(answer, "usuario");
    co_return Json{{"success", true}, {"data", usuario ? *usuario : Json()}};
}

QCoro::Task<std::optional<Json>> AuthService::verifyToken()
{
    std::optional<QString> token;
    try {
        token = co_await TokenService::getToken();
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    if (!token)
        co_return std::nullopt;

    const ApiResponse response = co_await ApiClient::get(u"/auth/verify"_s);
    if (!response.ok())
        co_return std::nullopt;
    switch (response.statusCode) {
    case 200: {
        const auto body = response.json();
        const Json *usuario = body ? json::find(*body, "usuario") : nullptr;
        if (usuario && usuario->is_object())
            co_return *usuario;
        co_return std::nullopt;
    }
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
        co_return std::nullopt;
    default:
        co_return std::nullopt;
    }
}

QCoro::Task<bool> AuthService::verificarClaveAccesoSuper(QString clave)
{
    Json body = Json::object();
    body["clave"] = textoJson(clave);
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/clave-acceso-super"_s, std::move(body));
    if (!response.ok() || response.statusCode != 200)
        co_return false;
    const auto answer = response.json();
    co_return answer && json::isTrue(*answer, "acceso");
}

QCoro::Task<Json> AuthService::cambiarPassword(QString actual, QString nueva)
{
    std::optional<QString> token;
    try {
        token = co_await TokenService::getToken();
    } catch (const std::exception &) {
        token.reset();
    }
    if (!token)
        co_return Json{{"success", false}, {"message", "Sesión no válida"}};

    Json body = Json::object();
    body["password_actual"] = textoJson(actual);
    body["password_nueva"] = textoJson(nueva);
    QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", "Bearer " + token->toUtf8()}};
    const ApiResponse response =
        co_await SolicitudDirecta::post(u"/auth/cambiar-password"_s, std::move(body), std::move(headers));
    if (!response.ok())
        co_return Json{{"success", false}, {"message", json::toStd(u"Error de conexión: "_s + response.errorText)}};

    const Json answer = cuerpoOVacio(response);
    const bool success = response.statusCode == 200;
    // A failure text never accompanies a success: without a message of the server's, a
    // success carries an empty one.
    const QString message = primerTexto(answer, {"mensaje", "error"},
                                        success ? QString() : u"No se pudo cambiar la contraseña"_s);
    co_return Json{{"success", success}, {"message", json::toStd(message)}};
}

QCoro::Task<Json> AuthService::registrar(DatosRegistro datos)
{
    const ApiResponse response = co_await SolicitudDirecta::post(u"/auth/register"_s, datos.toJson());
    if (!response.ok())
        co_return Json{{"success", false}, {"error", "No se pudo conectar con el servidor"}};
    if (response.statusCode == 201)
        co_return Json{{"success", true}, {"data", response.json().value_or(Json())}};
    const Json answer = cuerpoOVacio(response);
    co_return Json{{"success", false}, {"error", json::toStd(primerTexto(answer, {"error"}, u"Error al registrar"_s))}};
}
