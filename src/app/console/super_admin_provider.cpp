/*
 * Keeps the console's state in step with the server and builds the session used to act inside a
 * business. An operation awaits the service, copies `_state`, changes the copy and hands it to
 * `setState`, which announces real differences. The notifier may be destroyed during an await, so
 * the coroutines hold a `QPointer` to it and test that before touching members again. Console
 * loads also compare a generation number, which a newer load, a successful sign-in or leaving
 * raises, so that late answers are dropped.
 */
#include "super_admin_provider.h"

#include "console/super_admin_service.h"
#include "core/auth_provider.h"
#include "core/token_service.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

SuperAdminNotifier::SuperAdminNotifier(AppState &state)
    : Provider(state)
{
}

// An equal state emits nothing, which spares listeners a needless refresh. The new state is stored
// before the signal, so a slot that reads `state()` sees the new values.
void SuperAdminNotifier::setState(SuperAdminState next)
{
    if (next == _state)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

// Marks the console busy, signs in, and then either replaces the whole state or just clears the
// busy flag, so a refused sign-in leaves the loaded data in place.
QCoro::Task<Resultado<Json>> SuperAdminNotifier::login(QString username, QString password)
{
    QPointer self(this);
    SuperAdminState cargando = _state;
    cargando.isLoading = true;
    setState(std::move(cargando));

    Resultado<Json> result = co_await SuperAdminService::superLogin(std::move(username), std::move(password));
    // Members are out of reach once the notifier is gone, but the caller still gets its result.
    if (!self)
        co_return result;
    if (result) {
        // A new console session starts from nothing: what an earlier one loaded is not shown to
        // this operator, and its loads still running are dropped.
        ++_generacion;
        // Starting from a default state also sets `isLoading` to false. That matters because a
        // load dropped by the new generation returns without clearing the flag itself.
        SuperAdminState nuevo;
        nuevo.autenticado = true;
        // A null user leaves the optional empty instead of holding a JSON null that would look
        // like a user.
        if (!result.valor().is_null())
            nuevo.superUsuario = result.valor();
        setState(std::move(nuevo));
    } else {
        // Copied again after the await, since `_state` may have changed in the meantime and the
        // earlier copy would undo that.
        SuperAdminState listo = _state;
        listo.isLoading = false;
        setState(std::move(listo));
    }
    co_return result;
}

// The newest load wins through its number: if one load holds 5 and a second starts and takes 6,
// the first finds 5 != 6 when it resumes and returns without writing. The busy flag is then left
// for the second load to clear.
QCoro::Task<> SuperAdminNotifier::cargarConsola()
{
    QPointer self(this);
    const quint64 generacion = ++_generacion;
    SuperAdminState cargando = _state;
    cargando.isLoading = true;
    setState(std::move(cargando));

    Resultado<Json> metricas = co_await SuperAdminService::fetchMetricas();
    // `self` is tested first because reading `_generacion` already needs a live object. Repeating
    // the test after each request also spares a superseded load its remaining requests.
    if (!self || generacion != _generacion)
        co_return;
    Resultado<Json> negocios = co_await SuperAdminService::fetchNegocios();
    if (!self || generacion != _generacion)
        co_return;
    Resultado<Json> superusuarios = co_await SuperAdminService::fetchSuperusuarios();
    if (!self || generacion != _generacion)
        co_return;
    const Resultado<bool> clave = co_await SuperAdminService::claveAccesoSuperConfigurada();
    if (!self || generacion != _generacion)
        co_return;

    // The copy is taken after the last await, so changes made by other operations during the load
    // survive in the fields this load does not replace.
    SuperAdminState listo = _state;
    if (metricas)
        listo.metricas = std::move(metricas.valor());
    if (negocios)
        listo.negocios = std::move(negocios.valor());
    if (superusuarios)
        listo.superusuarios = std::move(superusuarios.valor());
    if (clave)
        listo.claveAccesoSuperConfigurada = clave.valor();
    // The old error is cleared first, then the first failure in request order is kept: if tenants
    // and the access-word flag both fail, the error describes the tenants. A fully successful load
    // leaves it empty.
    listo.errorCarga.reset();
    if (!metricas)
        listo.errorCarga = FalloLectura::de(metricas);
    else if (!negocios)
        listo.errorCarga = FalloLectura::de(negocios);
    else if (!superusuarios)
        listo.errorCarga = FalloLectura::de(superusuarios);
    else if (!clave)
        listo.errorCarga = FalloLectura::de(clave);
    listo.isLoading = false;
    setState(std::move(listo));
}

// A failed read is silent: the old list stays and `errorCarga` is not touched, because the write
// that led here did succeed.
QCoro::Task<> SuperAdminNotifier::recargarSuperusuarios()
{
    QPointer self(this);
    Resultado<Json> superusuarios = co_await SuperAdminService::fetchSuperusuarios();
    if (!self || !superusuarios)
        co_return;
    SuperAdminState next = _state;
    next.superusuarios = std::move(superusuarios.valor());
    setState(std::move(next));
}

QCoro::Task<Resultado<Json>> SuperAdminNotifier::crearSuperusuario(QString username, QString password,
                                                                   QString nombreCompleto)
{
    QPointer self(this);
    // The service takes the full name first and the username last, the reverse of this method. The
    // three are `QString`, so the compiler would not notice a swap.
    Resultado<Json> result = co_await SuperAdminService::crearSuperusuario(std::move(nombreCompleto),
                                                                           std::move(password), std::move(username));
    // The reload is awaited before returning, so the caller normally finds the new account in the
    // state. If the reload fails, the result still reports the successful creation.
    if (self && result)
        co_await recargarSuperusuarios();
    co_return result;
}

QCoro::Task<Resultado<Json>> SuperAdminNotifier::actualizarSuperusuario(qint64 idUsuario, QString nombreCompleto,
                                                                        QString password, QString username)
{
    QPointer self(this);
    // The arguments keep this method's order here, unlike in `crearSuperusuario`. Empty texts mean
    // "leave unchanged", since the service does not send them.
    Resultado<Json> result = co_await SuperAdminService::actualizarSuperusuario(
        idUsuario, std::move(nombreCompleto), std::move(password), std::move(username));
    if (self && result)
        co_await recargarSuperusuarios();
    co_return result;
}

QCoro::Task<Resultado<Json>> SuperAdminNotifier::actualizarClaveAccesoSuper(QString clave)
{
    QPointer self(this);
    Resultado<Json> result = co_await SuperAdminService::actualizarClaveAccesoSuper(std::move(clave));
    if (self && result) {
        // A successful write is taken as proof that a word is configured, so no reload follows.
        // The word itself is not kept in the state.
        SuperAdminState next = _state;
        next.claveAccesoSuperConfigurada = true;
        setState(std::move(next));
    }
    co_return result;
}

QCoro::Task<Resultado<Json>> SuperAdminNotifier::cambiarModoNegocio(qint64 idNegocio, QString modo)
{
    QPointer self(this);
    Resultado<Json> result = co_await SuperAdminService::cambiarModoNegocio(idNegocio, std::move(modo));
    // The reload raises the generation, so a load begun before the change cannot put the
    // business's former mode back in the list.
    if (self && result)
        co_await cargarConsola();
    co_return result;
}

// The tokens are cleared first; the visible state and any impersonation session follow once that
// has finished.
QCoro::Task<> SuperAdminNotifier::salir()
{
    QPointer self(this);
    co_await TokenService::clearSuperToken();
    if (!self)
        co_return;
    // Raised before the state is emptied, so that a console load still waiting for an answer
    // cannot refill it.
    ++_generacion;
    setState(SuperAdminState{});
    // Just an impersonated session is ended; an ordinary user's session in the same provider stays
    // open.
    AuthNotifier &auth = appState().read<AuthNotifier>();
    if (auth.sesion() && auth.sesion()->esImpersonado)
        auth.setState(std::nullopt);
}

// Does the same reset as `salir` without awaiting anything, so the state is already empty when it
// returns.
void SuperAdminNotifier::invalidate()
{
    ++_generacion;
    setState(SuperAdminState{});
}

// No session, or one without the flag set to true, counts as an ordinary one.
bool esSesionImpersonada(const std::optional<Json> &sesion)
{
    return sesion && json::isTrue(*sesion, "es_impersonado");
}

// Built once on the first call and alive until the program ends, so the returned reference can be
// kept. `contextoImpersonacion` copies this list into the permissions, so a section absent here is
// absent from the session too.
const QStringList &seccionesImpersonacion()
{
    static const QStringList secciones{
        u"INICIO"_s,           u"PRODUCTOS"_s,          u"SERVICIOS"_s,          u"ORDENES_SERVICIO"_s,
        u"CONTRATOS"_s,        u"SALON"_s,              u"CUENTAS_MESA"_s,       u"COCINA"_s,
        u"CLIENTES"_s,         u"PROVEEDORES"_s,        u"COTIZACIONES"_s,       u"VENTAS"_s,
        u"COMPRAS"_s,          u"INVENTARIO"_s,         u"AJUSTE_INVENTARIO"_s,  u"MOVIMIENTOS_CAJA"_s,
        u"CUENTAS_POR_COBRAR"_s, u"CUENTAS_POR_PAGAR"_s, u"EMPLEADOS"_s,         u"USUARIOS"_s,
        u"ROLES"_s,            u"NOMINA"_s,             u"HISTORIAL_COTIZACIONES"_s, u"HISTORIAL_VENTAS"_s,
        u"NOTAS_CREDITO"_s,    u"NOTAS_DEBITO"_s,       u"HISTORIAL_COMPRAS"_s,  u"DEVOLUCIONES_COMPRA"_s,
        u"REPORTES"_s,         u"CONFIGURACION"_s,      u"TARIFAS_ICA"_s,        u"AUDITORIA"_s,
    };
    return secciones;
}

// Builds the session purely from the business map, without a request or any change of state; the
// caller decides where to put it.
Json contextoImpersonacion(const Json &negocio)
{
    // Copied values go as they are; a missing one becomes null.
    const auto copiar = [&negocio](std::string_view key) {
        const Json *v = json::find(negocio, key);
        return v ? *v : Json();
    };
    // A mode that is there is kept as text, whatever it says; a missing or null one becomes
    // "comercio".
    const Json *modo = json::find(negocio, "negocio_modo");
    const QString modoTexto = modo && !modo->is_null() ? json::text(*modo) : u"comercio"_s;

    Json secciones = Json::array();
    for (const QString &s : seccionesImpersonacion())
        secciones.push_back(json::toStd(s));

    Json permisos = Json::object();
    permisos["rol"] = "superusuario";
    permisos["rol_canonico"] = "superusuario";
    permisos["es_superusuario"] = true;
    permisos["es_admin"] = true;
    permisos["secciones"] = std::move(secciones);
    permisos["permisos"] = Json::object();

    Json sesion = Json::object();
    sesion["id_usuario"] = -1;
    // Copied as JSON, not through text, so a numeric id stays a number.
    sesion["id_negocio"] = copiar("id_negocio");
    sesion["username"] = "root";
    sesion["nombre_completo"] = "Superusuario";
    sesion["nombre_negocio"] = copiar("nombre_negocio");
    sesion["nit"] = copiar("nit");
    sesion["tipo_persona"] = copiar("tipo_persona");
    // `esSesionImpersonada` recognises the session by this flag; without it the session would pass
    // for an ordinary user's.
    sesion["es_impersonado"] = true;
    // The double braces make an object with one key, such as `{"negocio_modo": "comercio"}`.
    sesion["ajustes_operativos"] = Json{{"negocio_modo", json::toStd(modoTexto)}};
    sesion["permisos"] = std::move(permisos);
    return sesion;
}
