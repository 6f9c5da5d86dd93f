/*
 * Sends the role requests and turns each answer into a checked value. A read has three stages: the
 * request, the general check in resultado::objeto, then a shape check by leerRoles or
 * leerCatalogo, whose nullopt becomes an `ilegible` result that keeps the HTTP status. Writes have
 * no shape check here: resultado::escritura gets the accepted status and the fallback text.
 * Rol::de is a separate, later step, meant for records that rolLegible has let through.
 */
#include "rol_service.h"

#include "access/clave_de_tipo.h"
#include "core/api_client.h"
#include "core/lector_registro.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRutaRoles = u"/api/roles/"_s;

// Checks types only: a role with no name, or with no keys at all, still passes, and Rol::de then
// works with what is there.
bool rolLegible(const Json &r)
{
    if (!r.is_object() || !acceso::ausenteODe(r, "id_rol", &Json::is_number_integer)
        || !acceso::ausenteODe(r, "usuarios_count", &Json::is_number_integer) || !acceso::ausenteODe(r, "es_sistema", &Json::is_boolean)
        || !acceso::ausenteODe(r, "secciones", &Json::is_array) || !acceso::ausenteODe(r, "permisos", &Json::is_object))
        return false;
    // A null `permisos` passed the test above, so the object test is repeated before iterating.
    // Under each section code null or a list is accepted: {"x": null} passes, {"x": "ver"} fails
    // the whole role.
    if (const Json *permisos = json::find(r, "permisos"); permisos && permisos->is_object())
        for (const auto &[codigo, acciones] : permisos->items())
            if (!acciones.is_null() && !acciones.is_array())
                return false;
    return true;
}

} // namespace

Rol Rol::de(const Json &registro)
{
    LectorRegistro l(registro);
    Rol r;
    r.idRol = l.id("id_rol");
    r.nombre = l.texto("nombre");
    r.descripcion = l.textoSiHay("descripcion");
    r.esSistema = l.verdadero("es_sistema");
    r.usuariosCount = l.entero("usuarios_count");
    r.secciones = qint64(l.lista("secciones").size());
    // A missing or null `permisos` leaves the empty object the struct starts with, so readers can
    // iterate it without a test of their own.
    if (const Json *p = json::find(registro, "permisos"); p && p->is_object())
        r.permisos = *p;
    return r;
}

std::optional<Json> RolService::leerRoles(const Json &respuesta)
{
    if (!respuesta.is_object())
        return std::nullopt;
    const Json *roles = json::find(respuesta, "roles");
    // A missing or null list becomes an empty one, while a value of another type is unreadable.
    if (!roles || roles->is_null())
        return Json::array();
    if (!roles->is_array())
        return std::nullopt;
    // One bad role rejects the whole answer; it is not dropped from the list.
    for (const Json &r : *roles)
        if (!rolLegible(r))
            return std::nullopt;
    return *roles;
}

std::optional<CatalogoPermisos> RolService::leerCatalogo(const Json &respuesta)
{
    if (!respuesta.is_object() || !acceso::ausenteODe(respuesta, "secciones", &Json::is_array)
        || !acceso::ausenteODe(respuesta, "acciones", &Json::is_array))
        return std::nullopt;
    CatalogoPermisos c;
    // Null also passed the check above, hence the second array test; in that case `secciones`
    // stays the empty array.
    if (const Json *s = json::find(respuesta, "secciones"); s && s->is_array()) {
        for (const Json &seccion : *s)
            if (!seccion.is_object() || !acceso::ausenteODe(seccion, "acciones", &Json::is_array))
                return std::nullopt;
        c.secciones = *s;
    }
    LectorRegistro l(respuesta);
    c.acciones = l.textos("acciones");
    return c;
}

QCoro::Task<Resultado<Json>> RolService::fetchRoles(qint64 idNegocio)
{
    // The route constant ends in a slash, so the id is simply appended: 7 gives "/api/roles/7".
    const ApiResponse respuesta = co_await ApiClient::get(kRutaRoles + QString::number(idNegocio));
    const Resultado<Json> r = resultado::objeto(respuesta, {});
    if (!r)
        co_return r;
    std::optional<Json> roles = leerRoles(r.valor());
    if (!roles)
        co_return Resultado<Json>::ilegible(r.status());
    co_return Resultado<Json>::exito(std::move(*roles), {}, Json::object(), r.status());
}

QCoro::Task<Resultado<CatalogoPermisos>> RolService::fetchCatalogo()
{
    const ApiResponse respuesta = co_await ApiClient::get(kRutaRoles + u"catalogo"_s);
    const Resultado<Json> r = resultado::objeto(respuesta, {});
    // The failure is held in a Resultado<Json> and has to be rebuilt for this method's own result
    // type.
    if (!r)
        co_return Resultado<CatalogoPermisos>::falloDe(r);
    std::optional<CatalogoPermisos> c = leerCatalogo(r.valor());
    if (!c)
        co_return Resultado<CatalogoPermisos>::ilegible(r.status());
    co_return Resultado<CatalogoPermisos>::exito(std::move(*c), {}, Json::object(), r.status());
}

QCoro::Task<Resultado<Json>> RolService::crearRol(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRutaRoles, std::move(body));
    co_return resultado::escritura(respuesta, {.exitos = {201}, .clavesMensaje = {"message", "error"},
                                               .textoExito = u"Rol creado"_s});
}

QCoro::Task<Resultado<Json>> RolService::actualizarRol(qint64 idRol, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::put(kRutaRoles + QString::number(idRol), std::move(body));
    co_return resultado::escritura(respuesta, {.exitos = {200}, .clavesMensaje = {"message", "error"},
                                               .textoExito = u"Rol actualizado"_s});
}

QCoro::Task<Resultado<Json>> RolService::eliminarRol(qint64 idRol)
{
    const ApiResponse respuesta = co_await ApiClient::del(kRutaRoles + QString::number(idRol));
    co_return resultado::escritura(respuesta, {.exitos = {200}, .clavesMensaje = {"message", "error"},
                                               .textoFallo = u"Error al eliminar"_s});
}
