/*
 * Turns account operations into HTTP requests and their answers into typed results. Each request
 * awaits ApiClient, then passes the answer through a `resultado` rule that names the accepted
 * statuses, the keys to search for a message and the fallback texts. The list goes further: its
 * body must pass PaginaUsuarios::leer, which checks the records before converting them. Nothing is
 * kept between calls, so they may be made in any order.
 */
#include "usuario_service.h"

#include "access/clave_de_tipo.h"
#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaUsuarios = u"/api/usuarios/"_s;

QString rutaCuenta(qint64 idUsuario)
{
    return kRutaUsuarios + QString::number(idUsuario);
}

// CuentaUsuario::de reads a wrong kind as missing, so this check is what keeps a malformed record
// from passing as one with blanks. The text fields (names, role, code) are not checked here.
bool cuentaLegible(const Json &c)
{
    if (!c.is_object())
        return false;
    for (const char *clave : {"id_usuario", "id_rol", "id_empleado"})
        if (!acceso::ausenteODe(c, clave, &Json::is_number_integer))
            return false;
    return acceso::ausenteODe(c, "activo", &Json::is_boolean) && acceso::ausenteODe(c, "ultimo_acceso", &Json::is_string);
}

// A role without an id is still read, with none in `idRol`; an `id_rol` of another kind makes the
// list of roles unreadable, and the page with it.
std::optional<RolAsignable> leerRolAsignable(const Json &r)
{
    if (!r.is_object() || !acceso::ausenteODe(r, "id_rol", &Json::is_number_integer))
        return std::nullopt;
    LectorRegistro l(r);
    return RolAsignable{l.id("id_rol"), l.texto("nombre")};
}

resultado::Regla reglaCrearCuenta()
{
    return {.exitos = {201}, .clavesMensaje = {"message", "error"}, .textoExito = u"Cuenta creada"_s};
}

resultado::Regla reglaActualizarCuenta()
{
    return {.exitos = {200}, .clavesMensaje = {"message", "error"}, .textoExito = u"Cuenta actualizada"_s};
}

resultado::Regla reglaEliminableCuenta()
{
    return {.exitos = {200}, .clavesMensaje = {"message", "error"}, .successDelCuerpo = true};
}

resultado::Regla reglaEliminarCuenta()
{
    return {.exitos = {200}, .clavesMensaje = {"message", "error"}, .textoFallo = u"Error al desactivar"_s};
}

// The message key here is "mensaje", where the other rules look for "message".
resultado::Regla reglaResetearPassword()
{
    return {.exitos = {200}, .clavesMensaje = {"mensaje", "error"},
            .textoFallo = u"No se pudo restablecer la contraseña"_s};
}

} // namespace

CuentaUsuario CuentaUsuario::de(const Json &registro)
{
    LectorRegistro l(registro);
    CuentaUsuario c;
    c.idUsuario = l.id("id_usuario");
    c.codigoComercial = l.texto("codigo_comercial");
    c.username = l.textoSiHay("username");
    c.nombreCompleto = l.texto("nombre_completo");
    c.rol = l.texto("rol");
    // Read after `rol`, which is its fallback.
    c.rolNombre = l.texto("rol_nombre", c.rol);
    c.idRol = l.id("id_rol");
    const Json *activo = json::find(registro, "activo");
    // Only an explicit false deactivates: a missing, null or non-boolean value leaves the account
    // active.
    c.activo = !(activo && activo->is_boolean() && !activo->get<bool>());
    c.ultimoAcceso = l.textoSiHay("ultimo_acceso");
    c.idEmpleado = l.id("id_empleado");
    c.recibido = registro;
    return c;
}

QString CuentaUsuario::arroba() const
{
    return u"@"_s + username.value_or(u"-"_s);
}

qint64 PaginaUsuarios::paginas(int porPagina) const
{
    // A count the server sends is held to the same range: its 0 for no match is the one empty
    // page, and no page past 9999 is offered.
    const qint64 n = totalPages ? *totalPages : total / porPagina + (total % porPagina > 0 ? 1 : 0);
    // With 20 per page and no count sent, 45 accounts give 2 + 1 = 3 pages. `porPagina` must not
    // be 0 in that case, because it is the divisor.
    return std::clamp<qint64>(n, 1, 9999);
}

// Reading is all or nothing: one bad account or role rejects the whole page, so a caller never
// gets a shortened list.
std::optional<PaginaUsuarios> PaginaUsuarios::leer(const Json &respuesta)
{
    auto marco = json::leerPaginaDeLista(respuesta, "usuarios", cuentaLegible);
    if (!marco)
        return std::nullopt;
    PaginaUsuarios p;
    p.usuarios.reserve(qsizetype(marco->registros.size()));
    for (const Json &cuenta : marco->registros)
        p.usuarios.append(CuentaUsuario::de(cuenta));
    p.total = marco->total;
    p.totalPages = marco->totalPages;
    // A missing or null list leaves `rolesAsignables` without a value, which is different from an
    // empty list: the first says nothing about the roles, the second says there are none to give.
    if (const Json *roles = json::find(respuesta, "roles_asignables"); roles && !roles->is_null()) {
        auto leidos = leerRegistros<RolAsignable>(*roles, leerRolAsignable);
        if (!leidos)
            return std::nullopt;
        p.rolesAsignables = std::move(*leidos);
    }
    return p;
}

// Optional filters are left out altogether when unset. Page 2 with limit 20, the search "ana" and
// ascending order gives page=2&limit=20&search=ana&order=asc.
QString UsuarioService::consultaLista(int limit, const ConsultaUsuarios &consulta)
{
    QueryString q;
    q.add(u"page"_s, consulta.page).add(u"limit"_s, limit);
    if (!consulta.search.isEmpty())
        q.add(u"search"_s, consulta.search);
    if (consulta.estado)
        q.add(u"estado"_s, *consulta.estado);
    if (consulta.sortBy)
        q.add(u"sort_by"_s, *consulta.sortBy);
    if (consulta.ascending)
        q.add(u"order"_s, *consulta.ascending ? u"asc"_s : u"desc"_s);
    return q.toString();
}

QCoro::Task<Resultado<PaginaUsuarios>> UsuarioService::fetchUsuarios(qint64 idNegocio, int limit,
                                                                    ConsultaUsuarios consulta)
{
    // The number in this path is the business, while rutaCuenta puts an account id in the same
    // place for the other requests.
    const ApiResponse respuesta =
        co_await ApiClient::get(kRutaUsuarios + QString::number(idNegocio) + u'?' + consultaLista(limit, consulta));
    const Resultado<Json> r = resultado::objeto(respuesta, {});
    if (!r)
        co_return Resultado<PaginaUsuarios>::falloDe(r);
    // A body that cannot be read becomes its own kind of failure and keeps the status received.
    std::optional<PaginaUsuarios> pagina = PaginaUsuarios::leer(r.valor());
    if (!pagina)
        co_return Resultado<PaginaUsuarios>::ilegible(r.status());
    co_return Resultado<PaginaUsuarios>::exito(std::move(*pagina), {}, Json::object(), r.status());
}

QCoro::Task<Resultado<Json>> UsuarioService::crearUsuario(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRutaUsuarios, std::move(body));
    co_return resultado::escritura(respuesta, reglaCrearCuenta());
}

QCoro::Task<Resultado<Json>> UsuarioService::actualizarUsuario(qint64 idUsuario, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaCuenta(idUsuario), std::move(body));
    co_return resultado::escritura(respuesta, reglaActualizarCuenta());
}

QCoro::Task<Resultado<Json>> UsuarioService::checkEliminable(qint64 idUsuario)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaCuenta(idUsuario) + u"/eliminable"_s);
    co_return resultado::escritura(respuesta, reglaEliminableCuenta());
}

QCoro::Task<Resultado<Json>> UsuarioService::eliminarUsuario(qint64 idUsuario)
{
    const ApiResponse respuesta = co_await ApiClient::del(rutaCuenta(idUsuario));
    co_return resultado::escritura(respuesta, reglaEliminarCuenta());
}

QCoro::Task<Resultado<QString>> UsuarioService::resetearPassword(qint64 idUsuario)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(rutaCuenta(idUsuario) + u"/resetear-password"_s, Json::object());
    // The answer holds the password: nothing of it outlives this call but the value.
    const Resultado<Json> escrito = resultado::escritura(respuesta, reglaResetearPassword());
    // Rebuilt from the text, kind and status alone, so the body does not travel with the failure
    // either.
    if (!escrito)
        co_return Resultado<QString>::fallo(escrito.mensaje(), escrito.tipoFallo(), escrito.status());
    const Json *temporal = json::find(escrito.valor(), "password_temporal");
    QString password = temporal && !temporal->is_null() ? json::text(*temporal) : QString();
    // The empty object stands where a result carries its body, which keeps the password out of it.
    co_return Resultado<QString>::exito(std::move(password), escrito.mensaje(), Json::object(), escrito.status());
}
