#include "demo_business.h"

#include "stand_in_service.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

#include <memory>

namespace {

std::optional<Json> readJsonFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return json::parse(f.readAll());
}

// The demo's accounts and the tokens it issued. Tokens are opaque random strings that only
// this run of the stand-in knows.
struct DemoAuth {
    struct Cuenta {
        QString username;
        QString password;
        Json usuario;
    };
    QList<Cuenta> cuentas;
    QHash<QByteArray, int> accessTokens;  // token → account index
    QHash<QByteArray, int> refreshTokens;

    static QByteArray nuevoToken(const char *kind)
    {
        QByteArray t = QByteArray("demo-") + kind + '-';
        for (int i = 0; i < 4; ++i)
            t += QByteArray::number(QRandomGenerator::global()->generate(), 16);
        return t;
    }

    static QByteArray bearer(const RecordedRequest &request)
    {
        const QByteArray h = request.header("Authorization");
        return h.startsWith("Bearer ") ? h.mid(7) : QByteArray();
    }

    int cuentaDeAcceso(const RecordedRequest &request) const
    {
        return accessTokens.value(bearer(request), -1);
    }
};

ScriptedReply noAutorizado()
{
    return ScriptedReply::json(401, Json{{"mensaje", "Token inválido o expirado"}});
}

bool installAuthRoutes(StandInService &service, const QDir &dir, const std::shared_ptr<DemoAuth> &auth, QString *error)
{
    const auto cuentas = readJsonFile(dir.filePath(QStringLiteral("cuentas.json")));
    if (!cuentas || !cuentas->is_array()) {
        if (error)
            *error = QStringLiteral("cuentas.json missing or invalid in ") + dir.path();
        return false;
    }
    for (const Json &c : *cuentas)
        auth->cuentas.append({json::str(c, "username"), json::str(c, "password"), c.value("usuario", Json::object())});

    service.on("POST", QStringLiteral("/auth/login"), [auth](const RecordedRequest &request) {
        const Json body = request.json();
        if (!body.is_object())
            return ScriptedReply::json(400, Json{{"mensaje", "Solicitud inválida"}});
        const QString username = json::str(body, "username");
        const QString password = json::str(body, "password");
        for (int i = 0; i < auth->cuentas.size(); ++i) {
            const auto &cuenta = auth->cuentas[i];
            if (cuenta.username != username || cuenta.password != password)
                continue;
            const QByteArray access = DemoAuth::nuevoToken("acceso");
            const QByteArray refresh = DemoAuth::nuevoToken("renovacion");
            auth->accessTokens.insert(access, i);
            auth->refreshTokens.insert(refresh, i);
            return ScriptedReply::json(200, Json{{"access_token", access.toStdString()},
                                                 {"refresh_token", refresh.toStdString()},
                                                 {"usuario", cuenta.usuario}});
        }
        return ScriptedReply::json(401, Json{{"mensaje", "Usuario o contraseña incorrectos"}});
    });

    service.on("GET", QStringLiteral("/auth/verify"), [auth](const RecordedRequest &request) {
        const int i = auth->cuentaDeAcceso(request);
        if (i < 0)
            return noAutorizado();
        return ScriptedReply::json(200, Json{{"usuario", auth->cuentas[i].usuario}});
    });

    service.on("POST", QStringLiteral("/auth/refresh"), [auth](const RecordedRequest &request) {
        const int i = auth->refreshTokens.value(DemoAuth::bearer(request), -1);
        if (i < 0)
            return noAutorizado();
        const QByteArray access = DemoAuth::nuevoToken("acceso");
        auth->accessTokens.insert(access, i);
        return ScriptedReply::json(200, Json{{"access_token", access.toStdString()}});
    });

    // The demo has no console access word: no text opens the console sign-in.
    service.on("POST", QStringLiteral("/auth/clave-acceso-super"),
               ScriptedReply::json(200, Json{{"acceso", false}}));

    service.on("POST", QStringLiteral("/auth/cambiar-password"), [auth](const RecordedRequest &request) {
        const int i = auth->cuentaDeAcceso(request);
        if (i < 0)
            return noAutorizado();
        const Json body = request.json();
        auto &cuenta = auth->cuentas[i];
        if (!body.is_object() || json::str(body, "password_actual") != cuenta.password)
            return ScriptedReply::json(400, Json{{"error", "La contraseña actual no es correcta"}});
        const QString nueva = json::str(body, "password_nueva");
        if (nueva.isEmpty())
            return ScriptedReply::json(400, Json{{"error", "La nueva contraseña es obligatoria"}});
        cuenta.password = nueva;
        cuenta.usuario["debe_cambiar_password"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Contraseña actualizada correctamente"}});
    });

    // Demo controls, to look at the client's session handling by hand: the access tokens
    // issued so far stop working (a refresh still succeeds), or every token does (the next
    // request ends the session).
    service.on("POST", QStringLiteral("/demo/caducar-accesos"), [auth](const RecordedRequest &) {
        auth->accessTokens.clear();
        return ScriptedReply::json(200, Json{{"ok", true}});
    });
    service.on("POST", QStringLiteral("/demo/caducar-sesiones"), [auth](const RecordedRequest &) {
        auth->accessTokens.clear();
        auth->refreshTokens.clear();
        return ScriptedReply::json(200, Json{{"ok", true}});
    });
    return true;
}

// Plain answers of routes.json. Routes under "/api/" answer only a valid access token, as the
// service does (401 otherwise), unless the route is marked "publica" (the legal documents).
bool installFileRoutes(StandInService &service, const QDir &dir, const std::shared_ptr<DemoAuth> &auth,
                       QString *error)
{
    const auto routes = readJsonFile(dir.filePath(QStringLiteral("routes.json")));
    if (!routes || !routes->is_array()) {
        if (error)
            *error = QStringLiteral("routes.json missing or invalid in ") + dir.path();
        return false;
    }
    for (const Json &route : *routes) {
        const QByteArray method = json::str(route, "method", QStringLiteral("GET")).toUtf8();
        const QString path = json::str(route, "path");
        const int status = int(json::integer(route, "status", 200));
        Json body = route.value("body", Json());
        if (const QString file = json::str(route, "file"); !file.isEmpty()) {
            const auto loaded = readJsonFile(dir.filePath(file));
            if (!loaded) {
                if (error)
                    *error = QStringLiteral("cannot read ") + file;
                return false;
            }
            body = *loaded;
        }
        const ScriptedReply reply = ScriptedReply::json(status, body, int(json::integer(route, "delay_ms", 0)));
        if (!path.startsWith(QStringLiteral("/api/")) || json::isTrue(route, "publica")) {
            service.on(method, path, reply);
            continue;
        }
        service.on(method, path, [auth, reply](const RecordedRequest &request) {
            return auth->cuentaDeAcceso(request) < 0 ? noAutorizado() : reply;
        });
    }
    return true;
}


} // namespace

bool DemoBusiness::install(StandInService &service, const QString &dataDir, QString *error)
{
    const QDir dir(dataDir);
    auto auth = std::make_shared<DemoAuth>();
    return installAuthRoutes(service, dir, auth, error) && installFileRoutes(service, dir, auth, error);
}
