#include "demo_accesos.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The records of one business, kept as raw JSON so that fields of the data file which the code
// doesn't know still reach the client. Accounts point to their role through id_rol but also carry
// its name in rol and rol_nombre; both copies must follow when the role changes.
struct NegocioAccesos {
    Json usuarios = Json::array();
    Json roles = Json::array();
    Json auditoria = Json::array();  // newest first
};

struct LibroAccesos {
    Json catalogo;
    QHash<qint64, NegocioAccesos> negocios;
    // Last id given out, raised before use, so the first account created gets 701. Ids in
    // accesos.json should stay at 700 or below (800 for roles) to keep clear of new ones.
    qint64 siguienteUsuario = 700;
    qint64 siguienteRol = 800;
    // Shared by the two creating routes, so an account or role sent again under its key is created
    // once.
    RespuestasPorClave respondidas;

    // Asks contains first because operator[] would insert an empty business for an unknown id. The
    // pointer aims into the hash and stays good because nothing is inserted after cargar.
    NegocioAccesos *negocio(qint64 id) { return negocios.contains(id) ? &negocios[id] : nullptr; }

    // Linear search that gives a pointer into the array itself, so callers edit the stored record
    // through it. Adding to or erasing from that array invalidates the pointer; copy out what is
    // still needed first.
    static Json *porId(Json &lista, const char *clave, qint64 id)
    {
        for (Json &r : lista)
            if (json::integer(r, clave) == id)
                return &r;
        return nullptr;
    }

    // Looks through the accounts of all businesses, not just the caller's, and ignores case: with
    // "Ana" in one business, "ana" is refused in another.
    bool usernameEnUso(const QString &username) const
    {
        for (const NegocioAccesos &n : negocios)
            for (const Json &u : n.usuarios)
                if (json::str(u, "username").compare(username, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    }
};

// Refusals here carry their text under "error", while the 401 that DemoArea::ruta sends uses
// "mensaje".
ScriptedReply rechazoAcceso(int status, const char *error)
{
    return ScriptedReply::json(status, Json{{"error", error}});
}

// Used for loaded and for new log entries alike, so both show the same format, with a blank rather
// than a T between date and time.
QString fechaLog(const QDateTime &cuando)
{
    return cuando.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// The identifying name of a role: its name in lower case without accents or blanks.
std::string rolCanonico(const QString &nombre)
{
    // Blanks inside the name go too: "Jefe de Bodega" becomes "jefedebodega". esSistema compares
    // against a name in this form.
    return json::toStd(textoLlanoDemo(nombre).remove(u' '));
}

// A temporary password that reads well aloud: no 0/O or 1/l.
QString passwordTemporal()
{
    static const QString letras = u"ABCDEFGHJKMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz23456789"_s;
    QString out;
    // bounded leaves out its upper limit, so with the 54 characters above the index runs from 0 to
    // 53.
    for (int i = 0; i < 10; ++i)
        out.append(letras.at(QRandomGenerator::global()->bounded(letras.size())));
    return out;
}

// Adds a log entry at the front, which is what keeps the log newest first; paginaAuditoria relies
// on it and doesn't sort. Call it after the change has succeeded, with the session of the user who
// made it.
void anotar(NegocioAccesos &n, const Json &sesion, const char *accion, const char *entidad, const QString &detalle)
{
    Json m{{"fecha", json::toStd(fechaLog(demo_tiempo::ahora()))}, {"accion", accion}, {"entidad", entidad},
           {"descripcion", json::toStd(detalle)}};
    // The author's name is copied as it is now, so renaming the account later leaves old entries
    // alone. Without a name the key is left out instead of being sent empty.
    if (const QString quien = json::str(sesion, "nombre_completo"); !quien.isEmpty())
        m["usuario_nombre"] = json::toStd(quien);
    n.auditoria.insert(n.auditoria.begin(), m);
}

// Deactivated accounts count as well, since they keep their id_rol. A role held by a deactivated
// account therefore can't be deleted.
qint64 usuariosConRol(const NegocioAccesos &n, qint64 idRol)
{
    return std::count_if(n.usuarios.begin(), n.usuarios.end(),
                         [idRol](const Json &u) { return json::integer(u, "id_rol") == idRol; });
}

// Gives the role as the client sees it, with two derived fields: the permission keys as secciones
// and the number of accounts holding it. They go into a copy and are worked out for each answer,
// so the stored role never holds a stale count.
Json rolPublico(const NegocioAccesos &n, const Json &r)
{
    Json copia = r;
    Json secciones = Json::array();
    // Needs a name of its own: items() refers to the object it is called on, and a temporary from
    // value() would be gone before the loop ran.
    const Json permisos = r.value("permisos", Json::object());
    for (const auto &[codigo, acciones] : permisos.items())
        secciones.push_back(codigo);
    copia["secciones"] = secciones;
    copia["usuarios_count"] = usuariosConRol(n, json::integer(r, "id_rol"));
    return copia;
}

// Recognises the support account by its canonical role name. The routes that edit, delete or reset
// an account ask this first, and eliminable gives the same verdict in advance.
bool esSistema(const Json &cuenta)
{
    return json::str(cuenta, "rol").toLower() == u"superusuario"_s;
}

// What the page needs in every answer: the roles an administrator may give, which are all the
// business's roles.
Json rolesAsignables(const NegocioAccesos &n)
{
    Json out = Json::array();
    // Reading a missing key of a const Json with [] is not allowed, so each role needs both id_rol
    // and nombre. leerRol sees to the name for roles created through the routes.
    for (const Json &r : n.roles)
        out.push_back(Json{{"id_rol", r["id_rol"]}, {"nombre", r["nombre"]}});
    return out;
}

// Filters, then sorts, then cuts out the page, in that order: the totals must describe the
// filtered rows and the page must be a slice of the sorted ones.
ScriptedReply paginaUsuarios(const NegocioAccesos &n, const RecordedRequest &r)
{
    const auto q = leerConsultaDemo(r.rawQuery);
    const QString buscado = textoLlanoDemo(q.value(u"search"_s).trimmed());
    const QString estado = q.value(u"estado"_s, u"TODOS"_s);
    QList<Json> filas;
    for (const Json &u : n.usuarios) {
        const bool activo = u.value("activo", true);
        if ((estado == u"ACTIVOS"_s && !activo) || (estado == u"INACTIVOS"_s && activo))
            continue;
        // Both sides go through textoLlanoDemo, so the comparison is between folded texts. A match
        // in either the username or the full name is enough.
        if (!buscado.isEmpty() && !textoLlanoDemo(json::str(u, "username")).contains(buscado)
            && !textoLlanoDemo(json::str(u, "nombre_completo")).contains(buscado))
            continue;
        filas.append(u);
    }
    const QString orden = q.value(u"sort_by"_s, u"NOMBRE"_s);
    // ESTADO also lands on nombre_completo here, but the comparison below returns before using the
    // key in that case.
    const char *clave = orden == u"CODIGO"_s ? "codigo_comercial" : orden == u"USUARIO"_s ? "username" : "nombre_completo";
    const bool asc = q.value(u"order"_s, u"asc"_s) != u"desc"_s;
    // Stable, so accounts that compare equal keep their stored order in both directions. The
    // comparisons must stay strict, since sorting needs equal rows to give false both ways.
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        // true is greater than false, so ascending order puts the active accounts first.
        if (orden == u"ESTADO"_s)
            return asc ? a.value("activo", true) > b.value("activo", true) : a.value("activo", true) < b.value("activo", true);
        const int c = textoLlanoDemo(json::str(a, clave)).compare(textoLlanoDemo(json::str(b, clave)));
        return asc ? c < 0 : c > 0;
    });
    // Text that isn't a number reads as 0 and is raised to 1, which also keeps the division for
    // total_pages away from zero. The default of 20 applies only when limit is absent.
    const qint64 limite = std::max<qint64>(1, q.value(u"limit"_s, u"20"_s).toLongLong());
    const qint64 pagina = std::max<qint64>(1, q.value(u"page"_s, u"1"_s).toLongLong());
    Json usuarios = Json::array();
    // With 45 rows and a limit of 20, page 3 runs from 40 up to 45 and gives five rows. Page 4
    // would start at 60, so the loop doesn't run and the list is empty.
    for (qint64 i = (pagina - 1) * limite; i < std::min<qint64>(filas.size(), pagina * limite); ++i)
        usuarios.push_back(filas[i]);
    const qint64 total = filas.size();
    // The page count rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3. An empty result
    // gives 0, raised to 1, so the client has at least one page to show.
    return ScriptedReply::json(200, Json{{"usuarios", usuarios}, {"total", total},
                                         {"total_pages", std::max<qint64>(1, (total + limite - 1) / limite)},
                                         {"roles_asignables", rolesAsignables(n)}});
}

// Works like paginaUsuarios but without a sort, because the stored order is already the one to
// show.
ScriptedReply paginaAuditoria(const NegocioAccesos &n, const RecordedRequest &r)
{
    const auto q = leerConsultaDemo(r.rawQuery);
    const QString accion = q.value(u"accion"_s);
    const QString entidad = q.value(u"entidad"_s);
    const QString buscado = textoLlanoDemo(q.value(u"search"_s).trimmed());
    QList<Json> filas;
    for (const Json &m : n.auditoria) {
        // Action and entity must match exactly, and an empty filter lets everything through. The
        // free search below is the one that compares folded text.
        if ((!accion.isEmpty() && json::str(m, "accion") != accion) || (!entidad.isEmpty() && json::str(m, "entidad") != entidad))
            continue;
        if (!buscado.isEmpty() && !textoLlanoDemo(json::str(m, "usuario_nombre")).contains(buscado)
            && !textoLlanoDemo(json::str(m, "descripcion")).contains(buscado))
            continue;
        filas.append(m);
    }
    // The same bounds as for accounts. With 120 matching entries at 50 a page there are (120 + 49)
    // / 50 = 3 pages, and the last one holds rows 100 to 119.
    const qint64 porPagina = std::max<qint64>(1, q.value(u"per_page"_s, u"50"_s).toLongLong());
    const qint64 pagina = std::max<qint64>(1, q.value(u"page"_s, u"1"_s).toLongLong());
    Json movimientos = Json::array();
    for (qint64 i = (pagina - 1) * porPagina; i < std::min<qint64>(filas.size(), pagina * porPagina); ++i)
        movimientos.push_back(filas[i]);
    const qint64 total = filas.size();
    // The total is counted over all matching entries, hence an exact figure and total_es_minimo
    // false.
    return ScriptedReply::json(200, Json{{"movimientos", movimientos}, {"total", total}, {"total_es_minimo", false},
                                         {"total_pages", std::max<qint64>(1, (total + porPagina - 1) / porPagina)},
                                         {"page", pagina}, {"per_page", porPagina}});
}

// Reads the data file: accounts' last sign-ins and the log's times counted back from now.
bool cargar(LibroAccesos &libro, const Json &datos)
{
    libro.catalogo = datos.value("catalogo", Json::object());
    // Taken once, so that all offsets in the file count back from the same moment.
    const QDateTime ahora = demo_tiempo::ahora();
    // Apart from "catalogo", each top-level key is a business id written as text.
    for (const auto &[clave, n] : datos.items()) {
        if (clave == "catalogo")
            continue;
        NegocioAccesos negocio;
        negocio.roles = n.value("roles", Json::array());
        QHash<qint64, QString> nombres;
        // Taken by value because the record is changed on the way in: the relative hace_horas is
        // replaced by the absolute ultimo_acceso, and the client never sees the former.
        for (Json u : n.value("usuarios", Json::array())) {
            const Json horas = u.value("hace_horas", Json());
            u.erase("hace_horas");
            // Fractions of an hour work: 1.5 becomes -5400 seconds. Without a number the field is
            // null, meaning the account has never signed in, and that is what allows DELETE to
            // remove it entirely.
            u["ultimo_acceso"] = horas.is_number() ? Json(demo_tiempo::momento(ahora.addSecs(qint64(horas.get<double>() * -3600))))
                                                  : Json();
            // The log refers to its authors by id, so the accounts must be read before the log
            // entries below.
            nombres.insert(json::integer(u, "id_usuario"), json::str(u, "nombre_completo"));
            negocio.usuarios.push_back(u);
        }
        for (const Json &m : n.value("auditoria", Json::array())) {
            // Here the offset is in whole minutes: 90 gives -5400 seconds.
            Json mov{{"fecha", json::toStd(fechaLog(ahora.addSecs(-60 * json::integer(m, "hace_min"))))},
                     {"accion", m["accion"]}, {"entidad", m["entidad"]}, {"descripcion", m["descripcion"]}};
            // An entry without an integer usuario gets no usuario_nombre at all, the same shape
            // anotar gives when the session has no name.
            if (const Json quien = m.value("usuario", Json()); quien.is_number_integer())
                mov["usuario_nombre"] = json::toStd(nombres.value(quien.get<qint64>()));
            // Appended in file order and not sorted afterwards, so accesos.json has to list its
            // entries newest first.
            negocio.auditoria.push_back(mov);
        }
        libro.negocios.insert(QString::fromStdString(clave).toLongLong(), std::move(negocio));
    }
    // A file with nothing but the catalogue counts as a failure.
    return !libro.negocios.isEmpty();
}

} // namespace

bool DemoAccesos::install(const DemoArea &area)
{
    const auto datos = area.datos(u"accesos.json"_s);
    if (!datos || !datos->is_object())
        return area.fallo(u"accesos.json is not a JSON object"_s);
    // Held by the route handlers, which outlive this call; the book goes away with the last of
    // them.
    auto libro = std::make_shared<LibroAccesos>();
    if (!cargar(*libro, *datos))
        return area.fallo(u"accesos.json holds no business"_s);
    // Copied out so that the lambdas don't refer to area, a local of DemoBusiness::installNegocios
    // that is gone by the time requests arrive.
    const auto usuarioDe = area.usuarioDe;
    // The business of the path, only when it is the signed-in user's.
    const auto propio = [usuarioDe, libro](const RecordedRequest &r, qint64 idNegocio) -> NegocioAccesos * {
        // A console token gets past ruta but has no tenant session, so it finds no business here
        // and the route answers 403.
        const auto sesion = usuarioDe(r);
        return sesion && json::integer(*sesion, "id_negocio") == idNegocio ? libro->negocio(idNegocio) : nullptr;
    };
    // For routes whose path names an account or role rather than a business. The id is then looked
    // up only within the caller's business, so one that belongs to another business ends in 404.
    const auto delUsuario = [usuarioDe, libro](const RecordedRequest &r) -> NegocioAccesos * {
        const auto sesion = usuarioDe(r);
        return sesion ? libro->negocio(json::integer(*sesion, "id_negocio")) : nullptr;
    };
    // An empty object stands in for a missing session, so its fields can be read without a check
    // at each use.
    const auto sesionDe = [usuarioDe](const RecordedRequest &r) { return usuarioDe(r).value_or(Json::object()); };
    // The staff register shows who has an account: an active one linked to the employee.
    if (area.enlaces.cuentasDeEmpleados)
        area.enlaces.cuentasDeEmpleados([debil = std::weak_ptr<LibroAccesos>(libro)](qint64 idNegocio, qint64 idEmpleado) {
            // The link holds the book weakly, so it doesn't keep it alive by itself. Once the
            // routes have let go of it, the answer is false.
            const auto l = debil.lock();
            NegocioAccesos *n = l ? l->negocio(idNegocio) : nullptr;
            if (!n)
                return false;
            // A deactivated account doesn't settle the matter, so the search goes on in case the
            // employee has another, active one.
            for (const Json &u : n->usuarios)
                if (json::integer(u, "id_empleado") == idEmpleado && json::flag(u, "activo", true))
                    return true;
            return false;
        });

    // ---- Accounts ------------------------------------------------------------------------------
    area.ruta("GET", u"/api/usuarios/*"_s, [propio](const RecordedRequest &r) {
        NegocioAccesos *n = propio(r, segmentoFinalDemo(r));
        return n ? paginaUsuarios(*n, r) : rechazoAcceso(403, "No tienes acceso a este negocio");
    });
    area.ruta("POST", u"/api/usuarios/"_s, [libro, delUsuario, sesionDe](const RecordedRequest &r) {
        // The whole creation runs inside unaVez, including the checks, so that a repeated request
        // doesn't add a second account or log entry.
        return libro->respondidas.unaVez(r, [&] {
            NegocioAccesos *n = delUsuario(r);
            const Json body = r.json();
            // The business named in the body must be the session's own. A body that isn't an
            // object gets the same 403.
            if (!n || !body.is_object() || json::integer(body, "id_negocio") != json::integer(sesionDe(r), "id_negocio"))
                return rechazoAcceso(403, "No tienes acceso a este negocio");
            const QString username = json::str(body, "username").trimmed();
            // The username is trimmed before the check, so blanks alone count as missing. The
            // password is taken as typed, blanks included, and is only checked: the record built
            // below doesn't contain it.
            if (username.isEmpty() || json::str(body, "password").isEmpty())
                return rechazoAcceso(400, "Usuario y contraseña son obligatorios");
            if (json::str(body, "password").size() < 6)
                return rechazoAcceso(400, "La contraseña debe tener al menos 6 caracteres");
            if (libro->usernameEnUso(username))
                return rechazoAcceso(409, "Ese nombre de usuario ya está en uso");
            const Json *rol = LibroAccesos::porId(n->roles, "id_rol", json::integer(body, "id_rol"));
            if (!rol)
                return rechazoAcceso(400, "El rol elegido no existe en este negocio");
            // Raised after the last check, so refused requests use up no id.
            const qint64 id = ++libro->siguienteUsuario;
            // The code is the account count plus one, padded to four digits: with three accounts
            // stored, the next is USR-0004. A null ultimo_acceso marks the account as never signed
            // in, so it can still be deleted outright.
            Json cuenta{{"id_usuario", id},
                        {"codigo_comercial", json::toStd(u"USR-%1"_s.arg(n->usuarios.size() + 1, 4, 10, QLatin1Char('0')))},
                        {"username", json::toStd(username)},
                        {"nombre_completo", body.value("nombre_completo", Json(""))},
                        {"rol", rolCanonico(json::str(*rol, "nombre"))},
                        {"rol_nombre", (*rol)["nombre"]},
                        {"id_rol", (*rol)["id_rol"]},
                        {"activo", true},
                        {"ultimo_acceso", nullptr},
                        {"id_empleado", body.value("id_empleado", Json())}};
            n->usuarios.push_back(cuenta);
            anotar(*n, sesionDe(r), "CREAR", "USUARIO", u"Creó la cuenta @"_s + username);
            return ScriptedReply::json(201, Json{{"message", "Cuenta creada"}, {"usuario", cuenta}});
        });
    });
    area.ruta("PUT", u"/api/usuarios/*"_s, [delUsuario, sesionDe](const RecordedRequest &r) {
        NegocioAccesos *n = delUsuario(r);
        Json *cuenta = n ? LibroAccesos::porId(n->usuarios, "id_usuario", segmentoFinalDemo(r)) : nullptr;
        const Json body = r.json();
        // All refusals come before the first write, so a rejected edit leaves the account as it
        // was.
        if (!cuenta || !body.is_object())
            return rechazoAcceso(404, "Cuenta no encontrada");
        if (esSistema(*cuenta))
            return rechazoAcceso(403, "La cuenta de soporte no se puede modificar");
        const bool propia = json::integer(*cuenta, "id_usuario") == json::integer(sesionDe(r), "id_usuario");
        // Leaving activo out counts as true here, so an ordinary edit of one's own account passes.
        if (propia && body.value("activo", true) == false)
            return rechazoAcceso(400, "No puedes desactivar tu propia cuenta");
        // The body must name an existing role even when the role doesn't change.
        const Json *rol = LibroAccesos::porId(n->roles, "id_rol", json::integer(body, "id_rol"));
        if (!rol)
            return rechazoAcceso(400, "El rol elegido no existe en este negocio");
        // An edit without a password passes. One that is sent is checked for length and then
        // dropped.
        if (body.contains("password") && json::str(body, "password").size() < 6)
            return rechazoAcceso(400, "La contraseña debe tener al menos 6 caracteres");
        // A blank name keeps the current one.
        if (const QString nombre = json::str(body, "nombre_completo").trimmed(); !nombre.isEmpty())
            (*cuenta)["nombre_completo"] = json::toStd(nombre);
        (*cuenta)["id_rol"] = (*rol)["id_rol"];
        (*cuenta)["rol"] = rolCanonico(json::str(*rol, "nombre"));
        (*cuenta)["rol_nombre"] = (*rol)["nombre"];
        // Remembered before being overwritten, since the log text depends on the change. Only
        // going from inactive to active is logged as a reactivation; deactivating reads as an
        // ordinary edit.
        const bool estaba = cuenta->value("activo", true);
        (*cuenta)["activo"] = body.value("activo", estaba);
        const QString quien = u"@"_s + json::str(*cuenta, "username");
        anotar(*n, sesionDe(r), "EDITAR", "USUARIO",
               !estaba && cuenta->value("activo", true) ? u"Reactivó la cuenta "_s + quien : u"Editó la cuenta "_s + quien);
        return ScriptedReply::json(200, Json{{"message", "Cuenta actualizada"}, {"usuario", *cuenta}});
    });
    // Tells in advance what DELETE would do, without changing anything, so the two must keep the
    // same conditions. The 1 passed to segmentoFinalDemo skips the closing "eliminable" to reach
    // the account id.
    area.ruta("GET", u"/api/usuarios/*/eliminable"_s, [delUsuario, sesionDe](const RecordedRequest &r) {
        NegocioAccesos *n = delUsuario(r);
        Json *cuenta = n ? LibroAccesos::porId(n->usuarios, "id_usuario", segmentoFinalDemo(r, 1)) : nullptr;
        if (!cuenta)
            return rechazoAcceso(404, "Cuenta no encontrada");
        // A blocked account gets bloqueado and a reason but no puede_eliminar; the other two
        // outcomes carry puede_eliminar with bloqueado false.
        Json out{{"nombre", (*cuenta)["nombre_completo"]}, {"bloqueado", false}};
        if (esSistema(*cuenta)) {
            out["bloqueado"] = true;
            out["motivo"] = "Es la cuenta de soporte del sistema.";
        } else if (json::integer(*cuenta, "id_usuario") == json::integer(sesionDe(r), "id_usuario")) {
            out["bloqueado"] = true;
            out["motivo"] = "No puedes eliminar tu propia cuenta.";
        } else if (!cuenta->value("ultimo_acceso", Json()).is_null()) {
            // Not a refusal: DELETE on such an account succeeds but deactivates it.
            out["puede_eliminar"] = false;
            out["motivo"] = "Ya inició sesión y tiene movimientos registrados";
        } else {
            out["puede_eliminar"] = true;
        }
        return ScriptedReply::json(200, out);
    });
    area.ruta("DELETE", u"/api/usuarios/*"_s, [delUsuario, sesionDe](const RecordedRequest &r) {
        NegocioAccesos *n = delUsuario(r);
        Json *cuenta = n ? LibroAccesos::porId(n->usuarios, "id_usuario", segmentoFinalDemo(r)) : nullptr;
        if (!cuenta)
            return rechazoAcceso(404, "Cuenta no encontrada");
        if (esSistema(*cuenta) || json::integer(*cuenta, "id_usuario") == json::integer(sesionDe(r), "id_usuario"))
            return rechazoAcceso(403, "Esta cuenta no se puede eliminar");
        // Copied now because erasing the record below leaves cuenta pointing at something else.
        const QString quien = u"@"_s + json::str(*cuenta, "username");
        if (cuenta->value("ultimo_acceso", Json()).is_null()) {
            // The id is copied too: remove_if moves records while it runs, so the condition can't
            // read through cuenta.
            const qint64 id = json::integer(*cuenta, "id_usuario");
            n->usuarios.erase(std::remove_if(n->usuarios.begin(), n->usuarios.end(),
                                             [id](const Json &u) { return json::integer(u, "id_usuario") == id; }),
                              n->usuarios.end());
            anotar(*n, sesionDe(r), "ELIMINAR", "USUARIO", u"Eliminó la cuenta "_s + quien);
            return ScriptedReply::json(200, Json{{"message", "Cuenta eliminada"}});
        }
        (*cuenta)["activo"] = false;
        // Logged as ELIMINAR just like a real deletion; only the text tells them apart. The
        // account keeps its role and still counts in usuariosConRol.
        anotar(*n, sesionDe(r), "ELIMINAR", "USUARIO", u"Desactivó la cuenta "_s + quien);
        return ScriptedReply::json(200, Json{{"message", "Cuenta desactivada"}});
    });
    // The new password goes only into the answer: the demo keeps no password of its accounts.
    area.ruta("POST", u"/api/usuarios/*/resetear-password"_s, [delUsuario, sesionDe](const RecordedRequest &r) {
        NegocioAccesos *n = delUsuario(r);
        Json *cuenta = n ? LibroAccesos::porId(n->usuarios, "id_usuario", segmentoFinalDemo(r, 1)) : nullptr;
        if (!cuenta)
            return rechazoAcceso(404, "Cuenta no encontrada");
        if (esSistema(*cuenta) || json::integer(*cuenta, "id_usuario") == json::integer(sesionDe(r), "id_usuario"))
            return rechazoAcceso(403, "No puedes restablecer la contraseña de esta cuenta");
        if (!cuenta->value("activo", true))
            return rechazoAcceso(400, "La cuenta está desactivada");
        // The entry names the account but not the new password, which would otherwise be readable
        // in the audit log.
        anotar(*n, sesionDe(r), "RESETEAR_PASSWORD", "USUARIO",
               u"Restableció la contraseña de @"_s + json::str(*cuenta, "username"));
        return ScriptedReply::json(200, Json{{"password_temporal", json::toStd(passwordTemporal())},
                                             {"mensaje", "Contraseña restablecida"}});
    });

    // ---- Roles ---------------------------------------------------------------------------------
    area.ruta("GET", u"/api/roles/*"_s, [propio](const RecordedRequest &r) {
        NegocioAccesos *n = propio(r, segmentoFinalDemo(r));
        if (!n)
            return rechazoAcceso(403, "No tienes acceso a este negocio");
        Json roles = Json::array();
        for (const Json &rol : n->roles)
            roles.push_back(rolPublico(*n, rol));
        return ScriptedReply::json(200, Json{{"roles", roles}});
    });
    area.ruta("GET", u"/api/roles/catalogo"_s,
              [libro](const RecordedRequest &) { return ScriptedReply::json(200, libro->catalogo); });
    // Checks a role's body and copies its three editable fields into rol, giving a refusal or
    // nothing. Both checks come before the first write. The id and es_sistema aren't read from the
    // body, so a client can't set them.
    const auto leerRol = [](const Json &body, Json &rol) -> std::optional<ScriptedReply> {
        const QString nombre = json::str(body, "nombre").trimmed();
        if (nombre.isEmpty())
            return rechazoAcceso(400, "El nombre del rol es obligatorio");
        // Missing permissions count as an empty set, so an edit that leaves them out clears those
        // the role had.
        if (!body.value("permisos", Json::object()).is_object())
            return rechazoAcceso(400, "Permisos inválidos");
        rol["nombre"] = json::toStd(nombre);
        const QString descripcion = json::str(body, "descripcion").trimmed();
        // A blank description is stored as null, not as an empty text.
        rol["descripcion"] = descripcion.isEmpty() ? Json() : Json(json::toStd(descripcion));
        rol["permisos"] = body.value("permisos", Json::object());
        return std::nullopt;
    };
    // Compares folded names, so "CAJERO" clashes with "Cajero". salvo is the role being edited,
    // which may keep its own name; creation passes 0, an id the counter never gives.
    const auto nombreTomado = [](const NegocioAccesos &n, const Json &body, qint64 salvo) {
        const QString nombre = textoLlanoDemo(json::str(body, "nombre").trimmed());
        return std::any_of(n.roles.begin(), n.roles.end(), [&](const Json &r) {
            return json::integer(r, "id_rol") != salvo && textoLlanoDemo(json::str(r, "nombre")) == nombre;
        });
    };
    area.ruta("POST", u"/api/roles/"_s, [libro, delUsuario, sesionDe, leerRol, nombreTomado](const RecordedRequest &r) {
        return libro->respondidas.unaVez(r, [&] {
            NegocioAccesos *n = delUsuario(r);
            const Json body = r.json();
            if (!n || !body.is_object() || json::integer(body, "id_negocio") != json::integer(sesionDe(r), "id_negocio"))
                return rechazoAcceso(403, "No tienes acceso a este negocio");
            if (nombreTomado(*n, body, 0))
                return rechazoAcceso(409, "Ya existe un rol con ese nombre");
            // The id is taken before leerRol checks the body, so a refused role leaves a gap in
            // the numbering. es_sistema false keeps the new role open to editing and deletion.
            Json rol{{"id_rol", ++libro->siguienteRol}, {"es_sistema", false}};
            if (const auto error = leerRol(body, rol))
                return *error;
            n->roles.push_back(rol);
            anotar(*n, sesionDe(r), "CREAR", "ROL", u"Creó el rol "_s + json::str(rol, "nombre"));
            return ScriptedReply::json(201, Json{{"message", "Rol creado"}, {"rol", rolPublico(*n, rol)}});
        });
    });
    area.ruta("PUT", u"/api/roles/*"_s, [delUsuario, sesionDe, leerRol, nombreTomado](const RecordedRequest &r) {
        NegocioAccesos *n = delUsuario(r);
        Json *rol = n ? LibroAccesos::porId(n->roles, "id_rol", segmentoFinalDemo(r)) : nullptr;
        const Json body = r.json();
        if (!rol || !body.is_object())
            return rechazoAcceso(404, "Rol no encontrado");
        if (rol->value("es_sistema", false))
            return rechazoAcceso(403, "Los roles del sistema no se pueden editar");
        if (nombreTomado(*n, body, json::integer(*rol, "id_rol")))
            return rechazoAcceso(409, "Ya existe un rol con ese nombre");
        // The edit is made on a copy and stored only once leerRol accepts it.
        Json nuevo = *rol;
        if (const auto error = leerRol(body, nuevo))
            return *error;
        *rol = nuevo;
        // Carries the new name to the accounts holding the role, because paginaUsuarios sends
        // their stored copies and doesn't look the role up.
        for (Json &u : n->usuarios)
            if (json::integer(u, "id_rol") == json::integer(*rol, "id_rol")) {
                u["rol_nombre"] = (*rol)["nombre"];
                u["rol"] = rolCanonico(json::str(*rol, "nombre"));
            }
        anotar(*n, sesionDe(r), "EDITAR", "ROL", u"Editó el rol "_s + json::str(*rol, "nombre"));
        return ScriptedReply::json(200, Json{{"message", "Rol actualizado"}, {"rol", rolPublico(*n, *rol)}});
    });
    area.ruta("DELETE", u"/api/roles/*"_s, [delUsuario, sesionDe](const RecordedRequest &r) {
        NegocioAccesos *n = delUsuario(r);
        const qint64 id = segmentoFinalDemo(r);
        Json *rol = n ? LibroAccesos::porId(n->roles, "id_rol", id) : nullptr;
        if (!rol)
            return rechazoAcceso(404, "Rol no encontrado");
        if (rol->value("es_sistema", false))
            return rechazoAcceso(403, "Los roles del sistema no se pueden eliminar");
        // Without this check, accounts would be left with an id_rol that no role answers to.
        if (usuariosConRol(*n, id) > 0)
            return rechazoAcceso(409, "El rol tiene usuarios asignados. Reasígnalos antes de eliminarlo.");
        // Copied before the erase, for the log entry and the answer that follow it.
        const QString nombre = json::str(*rol, "nombre");
        n->roles.erase(std::remove_if(n->roles.begin(), n->roles.end(),
                                      [id](const Json &x) { return json::integer(x, "id_rol") == id; }),
                       n->roles.end());
        anotar(*n, sesionDe(r), "ELIMINAR", "ROL", u"Eliminó el rol "_s + nombre);
        return ScriptedReply::json(200, Json{{"message", json::toStd(u"Rol "_s + nombre + u" eliminado"_s)}});
    });

    // ---- Audit log -----------------------------------------------------------------------------
    area.ruta("GET", u"/api/auditoria/*"_s, [propio](const RecordedRequest &r) {
        NegocioAccesos *n = propio(r, segmentoFinalDemo(r));
        return n ? paginaAuditoria(*n, r) : rechazoAcceso(403, "No tienes acceso a este negocio");
    });
    return true;
}
