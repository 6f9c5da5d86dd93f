/*
 * Builds the demo service on a StandInService: sign-in, the super-administrator console, plain
 * file answers, the municipality search and then the business parts. A single DemoAuth, shared by
 * the handlers through a shared pointer, holds the accounts and the issued tokens; a request is
 * recognised by looking its bearer token up there. DemoBusiness::install runs the steps in order
 * and stops at the first that fails, leaving the reason in the error text. The parts see the
 * sign-in state only through the two functions of Acceso, and reach each other through
 * DemoEnlaces.
 */
#include "demo_business.h"

#include "demo_accesos.h"
#include "demo_area.h"
#include "demo_caja.h"
#include "demo_catalogo.h"
#include "demo_certificados.h"
#include "demo_clientes.h"
#include "demo_compras.h"
#include "demo_cuentas_pagar.h"
#include "demo_soporte.h"
#include "demo_documentos.h"
#include "demo_enlaces.h"
#include "demo_facturacion.h"
#include "demo_importacion.h"
#include "demo_inicio.h"
#include "demo_inventario.h"
#include "demo_negocio.h"
#include "demo_peticiones.h"
#include "demo_nomina.h"
#include "demo_notas.h"
#include "demo_reportes.h"
#include "demo_salon.h"
#include "demo_servicios.h"
#include "demo_ventas.h"
#include "stand_in_service.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>

#include <memory>

namespace {

// The demo's accounts and the tokens it issued. Tokens are opaque random strings that only
// this run of the stand-in knows.
struct DemoAuth {
    // A sign-in account. usuario is the session map sent at login and handed to the parts, which
    // read id_negocio from it to find the caller's business.
    struct Cuenta {
        QString username;
        QString password;
        Json usuario;
    };
    // The token tables store positions in this list, so accounts may be added at the end but not
    // removed or reordered, or issued tokens would point at someone else.
    QList<Cuenta> cuentas;
    QHash<QByteArray, int> accessTokens;  // token → account index
    // Kept apart from the access tokens so that those can be expired alone and then renewed
    // through /auth/refresh.
    QHash<QByteArray, int> refreshTokens;
    // The console's own tokens (operator index), apart from the tenants' accounts.
    QHash<QByteArray, int> superAccessTokens;
    // The index refers to DemoConsola::superusuarios, not to cuentas, and the same rule holds:
    // that list may only grow.
    QHash<QByteArray, int> superRefreshTokens;

    // Joins four random 32-bit numbers in hexadecimal, without padding, so the length varies up to
    // 32 digits after the prefix. kind only makes tokens easy to tell apart when reading them.
    static QByteArray nuevoToken(const char *kind)
    {
        QByteArray t = QByteArray("demo-") + kind + '-';
        for (int i = 0; i < 4; ++i)
            t += QByteArray::number(QRandomGenerator::global()->generate(), 16);
        return t;
    }

    // Gives an empty array when the header is missing or uses another scheme. Issued tokens start
    // with "demo-", so an empty one matches none. The 7 is the length of "Bearer " with its blank.
    static QByteArray bearer(const RecordedRequest &request)
    {
        const QByteArray h = request.header("Authorization");
        return h.startsWith("Bearer ") ? h.mid(7) : QByteArray();
    }

    // Knows only tenant tokens. A console token gives -1, so it has no session map even where
    // autorizado lets it through.
    int cuentaDeAcceso(const RecordedRequest &request) const
    {
        return accessTokens.value(bearer(request), -1);
    }

    // A business route answers a tenant account's token, and a console token too: an operator
    // acting inside a business sends the console's.
    bool autorizado(const RecordedRequest &request) const
    {
        const QByteArray token = bearer(request);
        return accessTokens.contains(token) || superAccessTokens.contains(token);
    }
};

ScriptedReply noAutorizado()
{
    return ScriptedReply::json(401, Json{{"mensaje", "Token inválido o expirado"}});
}

// The super-administrator console of the demo: its access word, its operators and the tenants
// it oversees (consola.json). Tenant accounts that are also demo sign-in accounts share their
// password with them, so a reset from the console shows on the sign-in form.
struct DemoConsola {
    // An empty word means none is configured, and then the access check refuses whatever is sent.
    QString claveAcceso;
    Json superusuarios = Json::array();  // with their passwords, which never leave the stand-in
    Json negocios = Json::array();       // with their `usuarios_lista`
    // Used first and raised afterwards, so the first operator created gets 9100.
    int siguienteId = 9100;
    RespuestasPorClave respondidas;  // an operator sent again under its key is created once

    // The short form of a business for lists. Keys the record lacks are left out rather than sent
    // as null, and the account list is reduced to its length, so a business with three accounts
    // shows usuarios 3.
    Json negocioResumen(const Json &n) const
    {
        Json r = Json::object();
        for (const char *key : {"id_negocio", "nombre_negocio", "nit", "ciudad"})
            if (n.contains(key))
                r[key] = n.at(key);
        r["usuarios"] = n.value("usuarios_lista", Json::array()).size();
        r["empleados"] = n.value("empleados", 0);
        for (const char *key : {"negocio_modo", "tipo_persona"})
            if (n.contains(key))
                r[key] = n.at(key);
        return r;
    }

    // Gives a pointer into the array so that the mode route can write through it. No route adds or
    // removes businesses, so the pointer holds for the whole handler.
    Json *negocio(qint64 id)
    {
        for (Json &n : negocios)
            if (json::intId(n, "id_negocio") == id)
                return &n;
        return nullptr;
    }

    // Picks out the fields that may be sent instead of removing the password, so a field added to
    // the record later stays private until it is listed here. A record without id_usuario makes
    // at() throw.
    static Json superusuarioPublico(const Json &s)
    {
        return Json{{"id_usuario", s.at("id_usuario")}, {"username", s.value("username", "")},
                    {"nombre_completo", s.value("nombre_completo", "")}};
    }

    static QString passwordTemporal()
    {
        // Leaves out characters that are easily confused, such as I, O, l, 0 and 1.
        static const char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
        QString out;
        // sizeof counts the closing zero byte, hence the -1: of 57 bytes, 56 are characters and
        // the index runs from 0 to 55.
        for (int i = 0; i < 10; ++i)
            out += QLatin1Char(kLetras[QRandomGenerator::global()->bounded(int(sizeof(kLetras) - 1))]);
        return out;
    }
};

// The path starts with a slash, so part 0 is empty: in /api/superadmin/negocios/7/modo, part 4 is
// "7". An index past the end or a part that isn't a number gives nothing, which the handlers turn
// into a 404.
std::optional<qint64> segmentoEntero(const QString &path, int index)
{
    bool ok = false;
    const qint64 v = path.split(QLatin1Char('/')).value(index).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

bool installConsoleRoutes(StandInService &service, const QDir &dir, std::shared_ptr<DemoAuth> auth, QString *error)
{
    const auto datos = DemoBusiness::readJsonFile(dir.filePath(QStringLiteral("consola.json")));
    if (!datos || !datos->is_object()) {
        if (error)
            *error = QStringLiteral("consola.json missing or invalid in ") + dir.path();
        return false;
    }
    // Shared by the console handlers, which go on using it after this function has returned.
    auto consola = std::make_shared<DemoConsola>();
    consola->claveAcceso = json::str(*datos, "clave_acceso");
    consola->superusuarios = datos->value("superusuarios", Json::array());
    consola->negocios = datos->value("negocios", Json::array());

    // The operator a console token belongs to, or -1.
    const auto operador = [auth](const RecordedRequest &request) {
        return auth->superAccessTokens.value(DemoAuth::bearer(request), -1);
    };
    // The console's counterpart of DemoArea::ruta: registers a route that answers only console
    // tokens and passes the operator's index on to the handler. A tenant's token gets 401 here.
    // service is held by reference only by this lambda, which isn't used beyond the installation;
    // the registered handler doesn't keep it.
    const auto protegida = [&service, operador](const QByteArray &method, const QString &pattern, auto handler) {
        service.on(method, pattern, [operador, handler](const RecordedRequest &request) {
            const int op = operador(request);
            if (op < 0)
                return noAutorizado();
            return handler(request, op);
        });
    };

    // Needs no token, since it comes before signing in. A wrong word is still a 200, with acceso
    // false.
    service.on("POST", QStringLiteral("/auth/clave-acceso-super"), [consola](const RecordedRequest &request) {
        const QString clave = json::str(request.json(), "clave");
        return ScriptedReply::json(
            200, Json{{"acceso", !consola->claveAcceso.isEmpty() && clave == consola->claveAcceso}});
    });

    service.on("POST", QStringLiteral("/auth/superlogin"), [auth, consola](const RecordedRequest &request) {
        const Json body = request.json();
        if (!body.is_object())
            return ScriptedReply::json(400, Json{{"mensaje", "Solicitud inválida"}});
        // Goes by index because the position is what the token tables store.
        for (int i = 0; i < int(consola->superusuarios.size()); ++i) {
            const Json &s = consola->superusuarios[size_t(i)];
            // Both must match exactly, case included. The 401 after the loop doesn't say which of
            // the two was wrong.
            if (json::str(s, "username") != json::str(body, "username")
                || json::str(s, "password") != json::str(body, "password"))
                continue;
            // Earlier tokens of the operator stay valid, so several sessions can be open at once.
            const QByteArray access = DemoAuth::nuevoToken("consola");
            const QByteArray refresh = DemoAuth::nuevoToken("consola-renovacion");
            auth->superAccessTokens.insert(access, i);
            auth->superRefreshTokens.insert(refresh, i);
            return ScriptedReply::json(200, Json{{"access_token", access.toStdString()},
                                                 {"refresh_token", refresh.toStdString()},
                                                 {"usuario", DemoConsola::superusuarioPublico(s)}});
        }
        return ScriptedReply::json(401, Json{{"mensaje", "Usuario o contraseña de superusuario incorrectos"}});
    });

    protegida("GET", QStringLiteral("/api/superadmin/metricas"), [consola](const RecordedRequest &, int) {
        // Counted anew for each request from the business records, so nothing has to be kept in
        // step with them.
        qint64 usuarios = 0, empleados = 0;
        for (const Json &n : consola->negocios) {
            usuarios += qint64(n.value("usuarios_lista", Json::array()).size());
            empleados += json::integer(n, "empleados");
        }
        return ScriptedReply::json(200, Json{{"total_negocios", consola->negocios.size()},
                                             {"total_usuarios", usuarios},
                                             {"total_empleados", empleados}});
    });

    protegida("GET", QStringLiteral("/api/superadmin/negocios"), [consola](const RecordedRequest &, int) {
        Json lista = Json::array();
        for (const Json &n : consola->negocios)
            lista.push_back(consola->negocioResumen(n));
        return ScriptedReply::json(200, Json{{"negocios", lista}});
    });

    protegida("GET", QStringLiteral("/api/superadmin/negocios/*"), [consola](const RecordedRequest &request, int) {
        const auto id = segmentoEntero(request.path, 4);
        const Json *n = id ? consola->negocio(*id) : nullptr;
        if (!n)
            return ScriptedReply::json(404, Json{{"error", "Negocio no encontrado"}});
        // The summary plus the full account list, which negocioResumen gives only as a number.
        Json detalle = consola->negocioResumen(*n);
        detalle["usuarios_lista"] = n->value("usuarios_lista", Json::array());
        return ScriptedReply::json(200, detalle);
    });

    protegida("PUT", QStringLiteral("/api/superadmin/negocios/*/modo"), [consola](const RecordedRequest &request, int) {
        const auto id = segmentoEntero(request.path, 4);
        Json *n = id ? consola->negocio(*id) : nullptr;
        if (!n)
            return ScriptedReply::json(404, Json{{"error", "Negocio no encontrado"}});
        const QString modo = json::str(request.json(), "modo");
        // A closed list: anything else, a missing modo included, is refused before the record is
        // written.
        static const QStringList kModos{QStringLiteral("comercio"), QStringLiteral("servicios"),
                                        QStringLiteral("comercio_servicios"), QStringLiteral("restaurante")};
        if (!kModos.contains(modo))
            return ScriptedReply::json(400, Json{{"error", "Tipo de negocio no válido"}});
        (*n)["negocio_modo"] = json::toStd(modo);
        return ScriptedReply::json(200, Json{{"mensaje", "Tipo de negocio actualizado"},
                                             {"negocio_modo", json::toStd(modo)}});
    });

    protegida("POST", QStringLiteral("/api/superadmin/negocios/*/usuarios/*/resetear-password"),
              [auth, consola](const RecordedRequest &request, int op) {
                  // The operator behind the token; protegida has already made sure the index is
                  // not negative.
                  const Json &operadorActual = consola->superusuarios[size_t(op)];
                  // A token isn't enough for this step: the operator's own password is asked for
                  // again. It comes before the search, so a wrong password gives the same 403
                  // whether or not the account exists.
                  if (json::str(request.json(), "password_actual") != json::str(operadorActual, "password"))
                      return ScriptedReply::json(403, Json{{"error", "Tu contraseña de superusuario no es correcta"}});
                  const auto idNegocio = segmentoEntero(request.path, 4);
                  const auto idUsuario = segmentoEntero(request.path, 6);
                  const Json *n = idNegocio ? consola->negocio(*idNegocio) : nullptr;
                  // An unknown business, a missing list and an unknown account all leave cuenta
                  // null and end in the same 404.
                  const Json *lista = n ? json::find(*n, "usuarios_lista") : nullptr;
                  const Json *cuenta = nullptr;
                  if (lista && lista->is_array())
                      for (const Json &u : *lista)
                          if (json::intId(u, "id_usuario") == idUsuario)
                              cuenta = &u;
                  if (!cuenta)
                      return ScriptedReply::json(404, Json{{"error", "Cuenta no encontrada"}});
                  const QString temporal = DemoConsola::passwordTemporal();
                  // The console's records and the sign-in accounts are separate lists joined by
                  // username. Without a match the new password appears in the answer but changes
                  // no sign-in.
                  for (auto &c : auth->cuentas)
                      if (c.username == json::str(*cuenta, "username")) {
                          c.password = temporal;
                          // Stays set until the user picks a new password through
                          // /auth/cambiar-password, which clears it.
                          c.usuario["debe_cambiar_password"] = true;
                      }
                  return ScriptedReply::json(200, Json{{"mensaje", "Contraseña restablecida"},
                                                       {"password_temporal", json::toStd(temporal)}});
              });

    protegida("GET", QStringLiteral("/api/superadmin/superusuarios"), [consola](const RecordedRequest &, int) {
        Json lista = Json::array();
        for (const Json &s : consola->superusuarios)
            lista.push_back(DemoConsola::superusuarioPublico(s));
        return ScriptedReply::json(200, Json{{"superusuarios", lista}});
    });

    protegida("POST", QStringLiteral("/api/superadmin/superusuarios"), [consola](const RecordedRequest &request, int) {
        // The checks run inside as well: done outside, a repeated request would find the operator
        // it had just created and get a 409.
        return consola->respondidas.unaVez(request, [&] {
            const Json body = request.json();
            const QString username = json::str(body, "username").trimmed();
            if (username.isEmpty() || json::str(body, "password").isEmpty())
                return ScriptedReply::json(400, Json{{"error", "Usuario y contraseña son obligatorios"}});
            // Compared exactly, so names that differ only in case are distinct operators, in line
            // with the exact comparison at sign-in.
            for (const Json &s : consola->superusuarios)
                if (json::str(s, "username") == username)
                    return ScriptedReply::json(409, Json{{"error", "Ese usuario ya existe"}});
            // The password can be read with at() because the check above has shown it to be there
            // and not empty. It is stored for signing in, while the answer goes through
            // superusuarioPublico.
            Json nuevo{{"id_usuario", consola->siguienteId++}, {"username", json::toStd(username)},
                       {"password", body.at("password")}, {"nombre_completo", body.value("nombre_completo", "")}};
            consola->superusuarios.push_back(nuevo);
            return ScriptedReply::json(201, Json{{"mensaje", "Superusuario creado"},
                                                 {"superusuario", DemoConsola::superusuarioPublico(nuevo)}});
        });
    });

    protegida("PUT", QStringLiteral("/api/superadmin/superusuarios/*"), [consola](const RecordedRequest &request, int) {
        const auto id = segmentoEntero(request.path, 4);
        const Json body = request.json();
        // By reference, so the edit reaches the stored operator. The record keeps its position,
        // and tokens already issued go on working.
        for (Json &s : consola->superusuarios) {
            if (json::intId(s, "id_usuario") != id)
                continue;
            // A partial edit: only the keys present in the body are replaced. A body that isn't an
            // object changes nothing and still gets the 200.
            for (const char *key : {"username", "password", "nombre_completo"})
                if (body.is_object() && body.contains(key))
                    s[key] = body.at(key);
            return ScriptedReply::json(200, Json{{"mensaje", "Superusuario actualizado"}});
        }
        return ScriptedReply::json(404, Json{{"error", "Superusuario no encontrado"}});
    });

    protegida("GET", QStringLiteral("/api/superadmin/configuracion"), [consola](const RecordedRequest &, int) {
        // Tells whether a word is set without giving the word itself.
        return ScriptedReply::json(200, Json{{"clave_secreta_configurada", !consola->claveAcceso.isEmpty()}});
    });

    protegida("PUT", QStringLiteral("/api/superadmin/configuracion"), [consola](const RecordedRequest &request, int) {
        const QString clave = json::str(request.json(), "clave_secreta_super").trimmed();
        if (clave.isEmpty())
            return ScriptedReply::json(400, Json{{"error", "La palabra clave es obligatoria"}});
        // Takes effect with the next access check. Since blanks are refused above, a word once set
        // can be changed but not removed by this route.
        consola->claveAcceso = clave;
        return ScriptedReply::json(200, Json{{"mensaje", "Palabra clave actualizada"}});
    });
    return true;
}

// Loads the sign-in accounts, registers the /auth and demo control routes, and ends by installing
// the console, which needs the same DemoAuth for its tokens and password resets.
bool installAuthRoutes(StandInService &service, const QDir &dir, const std::shared_ptr<DemoAuth> &auth, QString *error)
{
    const auto cuentas = DemoBusiness::readJsonFile(dir.filePath(QStringLiteral("cuentas.json")));
    if (!cuentas || !cuentas->is_array()) {
        if (error)
            *error = QStringLiteral("cuentas.json missing or invalid in ") + dir.path();
        return false;
    }
    // Keeps the file's order, which matters for the first account: registration copies its session
    // map for new owners.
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
            // Username and password are compared exactly, case included.
            if (cuenta.username != username || cuenta.password != password)
                continue;
            const QByteArray access = DemoAuth::nuevoToken("acceso");
            const QByteArray refresh = DemoAuth::nuevoToken("renovacion");
            auth->accessTokens.insert(access, i);
            auth->refreshTokens.insert(refresh, i);
            // Sends the whole session map, so it already carries the settings and the
            // debe_cambiar_password flag as they stand now.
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
        // Reads the account afresh, so changes made since the sign-in, such as those from
        // ajustesCambiados, show here without a new one.
        return ScriptedReply::json(200, Json{{"usuario", auth->cuentas[i].usuario}});
    });

    service.on("POST", QStringLiteral("/auth/refresh"), [auth](const RecordedRequest &request) {
        const QByteArray token = DemoAuth::bearer(request);
        // One route renews both kinds of session. The console's table is tried first, and a hit
        // gets a console token; otherwise the tenants' table decides. Just the access token is
        // new: the refresh token isn't replaced and can be used again.
        if (const int op = auth->superRefreshTokens.value(token, -1); op >= 0) {
            const QByteArray access = DemoAuth::nuevoToken("consola");
            auth->superAccessTokens.insert(access, op);
            return ScriptedReply::json(200, Json{{"access_token", access.toStdString()}});
        }
        const int i = auth->refreshTokens.value(token, -1);
        if (i < 0)
            return noAutorizado();
        const QByteArray access = DemoAuth::nuevoToken("acceso");
        auth->accessTokens.insert(access, i);
        return ScriptedReply::json(200, Json{{"access_token", access.toStdString()}});
    });

    service.on("POST", QStringLiteral("/auth/cambiar-password"), [auth](const RecordedRequest &request) {
        const int i = auth->cuentaDeAcceso(request);
        if (i < 0)
            return noAutorizado();
        const Json body = request.json();
        // A reference, since the new password and the flag are written into the stored account.
        // Tokens already issued stay valid after the change.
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

    // A registration opens a new business whose owner is its administrator; the owner signs in
    // afterwards with the new account (a registration issues no tokens).
    service.on("POST", QStringLiteral("/auth/register"), [auth](const RecordedRequest &request) {
        const Json body = request.json();
        if (!body.is_object())
            return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
        const QString username = json::str(body, "username").trimmed();
        const QString password = json::str(body, "password");
        if (username.isEmpty() || password.isEmpty())
            return ScriptedReply::json(400, Json{{"error", "Usuario y contraseña son obligatorios"}});
        // The legal acceptance must be sent explicitly; leaving it out is a refusal.
        if (!json::isTrue(body, "acepta_legal"))
            return ScriptedReply::json(400, Json{{"error", "Debes aceptar los documentos legales"}});
        // Ignores case although sign-in doesn't, so no two registered names differ only in
        // capitals.
        for (const auto &c : std::as_const(auth->cuentas))
            if (c.username.compare(username, Qt::CaseInsensitive) == 0)
                return ScriptedReply::json(409, Json{{"error", "Ese nombre de usuario ya está en uso"}});
        // A registration without a NIT skips this check, or two businesses without one would
        // clash.
        for (const auto &c : std::as_const(auth->cuentas))
            if (!json::str(body, "nit").isEmpty() && json::str(c.usuario, "nit") == json::str(body, "nit"))
                return ScriptedReply::json(409, Json{{"error", "Ya existe un negocio registrado con ese NIT"}});
        // The new owner gets the demo administrator's permissions on a business of its own.
        Json usuario = auth->cuentas.isEmpty() ? Json::object() : auth->cuentas.first().usuario;
        // Derived from the number of accounts: with three of them the business is 103 and its
        // owner 1030. The list grows by one with each registration, so the next gets 104 and 1040.
        const qint64 negocio = 100 + auth->cuentas.size();
        usuario["id_negocio"] = negocio;
        usuario["id_usuario"] = negocio * 10;
        usuario["username"] = json::toStd(username);
        usuario["nombre_completo"] =
            json::toStd(QString(json::str(body, "nombres") + QLatin1Char(' ') + json::str(body, "apellidos")).trimmed());
        // Keys the body lacks are written as empty texts, because the copied map still holds the
        // values of the account it came from.
        for (const char *key : {"nombre_negocio", "nit", "tipo_persona", "genero"})
            usuario[key] = body.value(key, Json(""));
        usuario["direccion_negocio"] = body.value("direccion", Json(""));
        usuario["telefono_negocio"] = body.value("telefono_negocio", Json(""));
        usuario["debe_cambiar_password"] = false;
        // Changes one setting inside the copied ones; the rest stay as in the first account. []
        // creates the inner object when the copy has none.
        usuario["ajustes_operativos"]["negocio_modo"] = body.value("negocio_modo", Json("comercio"));
        // Added at the end, which leaves the positions held by issued tokens unchanged.
        auth->cuentas.append({username, password, usuario});
        return ScriptedReply::json(201, Json{{"mensaje", "Negocio registrado"}, {"id_negocio", negocio}});
    });

    // Demo controls, to look at the client's session handling by hand: the access tokens
    // issued so far stop working (a refresh still succeeds), or every token does (the next
    // request ends the session).
    service.on("POST", QStringLiteral("/demo/caducar-accesos"), [auth](const RecordedRequest &) {
        auth->accessTokens.clear();
        return ScriptedReply::json(200, Json{{"ok", true}});
    });
    service.on("POST", QStringLiteral("/demo/caducar-sesiones"), [auth](const RecordedRequest &) {
        // These are the tenants' tokens; console sessions are not touched.
        auth->accessTokens.clear();
        auth->refreshTokens.clear();
        return ScriptedReply::json(200, Json{{"ok", true}});
    });
    return installConsoleRoutes(service, dir, auth, error);
}

// The national municipality catalogue (demo/municipios.json, a small part of it): matches on
// the name, without regard to case or accents, at most `limite` of them.
bool installMunicipios(StandInService &service, const QDir &dir, const std::shared_ptr<DemoAuth> &auth,
                       QString *error)
{
    const auto catalogo = DemoBusiness::readJsonFile(dir.filePath(QStringLiteral("municipios.json")));
    if (!catalogo || !catalogo->is_array()) {
        if (error)
            *error = QStringLiteral("municipios.json missing or invalid in ") + dir.path();
        return false;
    }
    // Decomposes each accented letter into its base and a combining mark, drops the marks and
    // folds case: "Bogotá" becomes "bogota". Query and names both pass through it, so either may
    // be written with or without accents.
    const auto plano = [](const QString &texto) {
        QString out;
        for (const QChar c : texto.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                out += c.toCaseFolded();
        return out;
    };
    // The handler keeps its own copy of the catalogue, since the one read above ends with this
    // function.
    service.on("GET", QStringLiteral("/api/config/municipios"), [auth, catalogo = *catalogo, plano](
                                                                    const RecordedRequest &request) {
        // Asks for a tenant account, so a console token gets 401 here, unlike on the routes that
        // go through autorizado.
        if (auth->cuentaDeAcceso(request) < 0)
            return noAutorizado();
        // The client sends the query form-encoded: a blank travels as "+".
        QByteArray raw = request.rawQuery;
        // QUrlQuery leaves "+" as it is, so it has to become %20 beforehand. A real plus sign
        // arrives as %2B and isn't affected.
        const QUrlQuery query(QString::fromUtf8(raw.replace('+', "%20")));
        const QString q = plano(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed());
        // A missing or unreadable limite reads as 0, which means no limit.
        const int limite = query.queryItemValue(QStringLiteral("limite")).toInt();
        Json items = Json::array();
        for (const Json &m : catalogo) {
            if (limite > 0 && int(items.size()) >= limite)
                break;
            // An empty query matches everything, so with a limite of 5 it gives the first five in
            // file order.
            if (q.isEmpty() || plano(json::str(m, "municipio")).contains(q))
                items.push_back(m);
        }
        return ScriptedReply::json(200, Json{{"items", items}});
    });
    return true;
}

// Plain answers of routes.json. Routes under "/api/" answer only a valid access token, as the
// service does (401 otherwise), unless the route is marked "publica" (the legal documents).
bool installFileRoutes(StandInService &service, const QDir &dir, const std::shared_ptr<DemoAuth> &auth,
                       QString *error)
{
    const auto routes = DemoBusiness::readJsonFile(dir.filePath(QStringLiteral("routes.json")));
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
        // A route can take its body from a file of its own, which then replaces any inline one. It
        // is read now, so a missing file stops the installation instead of surfacing at the first
        // request.
        if (const QString file = json::str(route, "file"); !file.isEmpty()) {
            const auto loaded = DemoBusiness::readJsonFile(dir.filePath(file));
            if (!loaded) {
                if (error)
                    *error = QStringLiteral("cannot read ") + file;
                return false;
            }
            body = *loaded;
        }
        // Built once and repeated for each request, so these routes keep no state: what a client
        // writes to them doesn't show on a later read.
        const ScriptedReply reply = ScriptedReply::json(status, body, int(json::integer(route, "delay_ms", 0)));
        if (!path.startsWith(QStringLiteral("/api/")) || json::isTrue(route, "publica")) {
            service.on(method, path, reply);
            continue;
        }
        // Console tokens pass too, since autorizado accepts both kinds.
        service.on(method, path, [auth, reply](const RecordedRequest &request) {
            return auth->autorizado(request) ? reply : noAutorizado();
        });
    }
    return true;
}


} // namespace

bool DemoBusiness::install(StandInService &service, const QString &dataDir, QString *error)
{
    const QDir dir(dataDir);
    // Outlives this call through the handlers that hold it.
    auto auth = std::make_shared<DemoAuth>();
    Acceso acceso{[auth](const RecordedRequest &request) { return auth->autorizado(request); },
                  [auth](const RecordedRequest &request) -> std::optional<Json> {
                      // Gives a copy of the session map, so a part that alters it doesn't change
                      // the account. Lasting changes go through a link such as ajustesCambiados.
                      const int i = auth->cuentaDeAcceso(request);
                      return i < 0 ? std::nullopt : std::optional<Json>(auth->cuentas[i].usuario);
                  }};
    // Lives only until install returns, and DemoArea refers to it, so a part must copy the links
    // it wants to use while answering requests.
    DemoEnlaces enlaces;
    // Lets a part that changes a business's settings update the session maps of all its accounts,
    // which /auth/verify and the next login then send. Just the two listed keys are carried over,
    // and one missing from config keeps its old value.
    enlaces.ajustesCambiados = [auth](qint64 idNegocio, const Json &config) {
        for (auto &cuenta : auth->cuentas) {
            if (json::integer(cuenta.usuario, "id_negocio") != idNegocio)
                continue;
            Json &ajustes = cuenta.usuario["ajustes_operativos"];
            for (const char *clave : {"inventario_permitir_negativo", "doc_pie_legal"})
                if (const Json *v = json::find(config, clave))
                    ajustes[clave] = *v;
        }
    };
    // && stops at the first failure, so the error text belongs to the step that failed. The
    // accounts come first because the later steps check tokens against them.
    return installAuthRoutes(service, dir, auth, error) && installFileRoutes(service, dir, auth, error)
        && installMunicipios(service, dir, auth, error) && installNegocios(service, dataDir, acceso, enlaces, error);
}

bool DemoBusiness::installNegocios(StandInService &service, const QString &dataDir, const Acceso &acceso,
                                   DemoEnlaces &enlaces, QString *error)
{
    // Filled by position, so these values must follow the order of the members in DemoArea.
    const DemoArea area{service, dataDir, acceso.autorizado, acceso.usuarioDe, enlaces, error};
    // In this order: each part reaches those before it through the links.
    return DemoCaja::install(area) && DemoCatalogo::install(area) && DemoServicios::install(area)
        && DemoClientes::install(area) && DemoVentas::install(area) && DemoDocumentos::install(area)
        && DemoSalon::install(area) && DemoCuentasPorPagar::install(area) && DemoCompras::install(area) && DemoInicio::install(area)
        && DemoInventario::install(area) && DemoImportacion::install(area) && DemoFacturacion::install(area)
        && DemoNegocio::install(area) && DemoNomina::install(area) && DemoNotas::install(area)
        && DemoAccesos::install(area) && DemoSoporte::install(area) && DemoCertificados::install(area)
        && DemoReportes::install(area);
}

// Gives nothing when the file can't be opened. Whether the content is an array or an object is for
// the caller to check.
std::optional<Json> DemoBusiness::readJsonFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return json::parse(f.readAll());
}

const char *demoDataDirFromBuild();  // support/demo_data_dir.cpp

QString DemoBusiness::dataDir()
{
    return QString::fromUtf8(demoDataDirFromBuild());
}
