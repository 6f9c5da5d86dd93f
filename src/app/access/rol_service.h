#pragma once
// The "/api/roles" requests: the business's roles, the permission catalogue (the same for every
// business), and creating, updating and deleting a role.
//
// Role records stay the JSON objects the server sends (the editor sends their permissions back
// unchanged where it does not touch them); what the client reads of them is checked once, here,
// and read through Rol. The client keeps no rule of its own about which roles may be deleted:
// the server decides, the screen only warns. No operation raises.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

// What the client reads of one role.
struct ORVANE_APP_EXPORT Rol {
    std::optional<qint64> idRol;
    QString nombre;                       // empty when missing
    std::optional<QString> descripcion;   // none when missing or null
    bool esSistema = false;               // built in: neither edited nor deleted here
    qint64 usuariosCount = 0;             // accounts holding it
    qint64 secciones = 0;                 // how many sections it opens
    Json permisos = Json::object();       // section code → list of actions, in the server's order

    // A record already checked by the list reader.
    static Rol de(const Json &registro);
};

// The permission catalogue: the sections in display order, each {codigo, label, grupo, acciones},
// and every action text.
struct ORVANE_APP_EXPORT CatalogoPermisos {
    Json secciones = Json::array();
    QStringList acciones;
};

class ORVANE_APP_EXPORT RolService {
public:
    RolService() = delete;

    // The `roles` of the answer on status 200 (a missing list is none). Unreadable when a role is
    // not an object whose `id_rol` and `usuarios_count` are integers, `es_sistema` a boolean,
    // `secciones` a list and `permisos` an object of lists (each may be missing or null).
    static QCoro::Task<Resultado<Json>> fetchRoles(qint64 idNegocio);
    // The catalogue on status 200. Unreadable when `secciones` or `acciones` is not a list or a
    // section is not an object.
    static QCoro::Task<Resultado<CatalogoPermisos>> fetchCatalogo();
    // Success on 201 only: "Rol creado" unless the answer says otherwise.
    static QCoro::Task<Resultado<Json>> crearRol(Json body);
    // Success on 200 only: "Rol actualizado" unless the answer says otherwise.
    static QCoro::Task<Resultado<Json>> actualizarRol(qint64 idRol, Json body);
    // Success on 200 only; a refusal without a text of the server's reads "Error al eliminar".
    static QCoro::Task<Resultado<Json>> eliminarRol(qint64 idRol);

    // The checks of fetchRoles and fetchCatalogo on a decoded answer, for tests and the readers.
    static std::optional<Json> leerRoles(const Json &respuesta);
    static std::optional<CatalogoPermisos> leerCatalogo(const Json &respuesta);
};
