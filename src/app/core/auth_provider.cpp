/*
 * Keeps the session in two matching forms, the server's JSON and the record read from it, and
 * replaces both in setState alone, so neither goes stale against the other. Edits to one field
 * copy the JSON, change the copy and pass it back through setState, which signals the change. Each
 * derived provider hands a free function to its base, which runs it at construction and again
 * after that signal. Those functions take an optional session and give a default when there is
 * none.
 */
#include "auth_provider.h"

#include "core/modo_negocio.h"
#include "core/token_service.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using SesionLeida = std::optional<Sesion>;

bool permisosCargados(const SesionLeida &s)
{
    return s && s->permisosCargados;
}

QMap<QString, QStringList> permisosMatrix(const SesionLeida &s)
{
    return s ? s->permisos : QMap<QString, QStringList>();
}

QStringList permisos(const SesionLeida &s)
{
    return s ? s->secciones : QStringList();
}

bool esSuper(const SesionLeida &s)
{
    return s && s->esSuperusuario;
}

QString rol(const SesionLeida &s)
{
    return s ? s->rol : QString();
}

bool esAdmin(const SesionLeida &s)
{
    return s && s->esAdmin;
}

ReglaAcciones reglaAcciones(const SesionLeida &s)
{
    // The braces fill the fields by position, so this order must match ReglaAcciones: its first
    // three fields are bools, and a swap would still compile.
    return {esSuper(s), esAdmin(s), permisosCargados(s), permisosMatrix(s)};
}

ReglaSecciones reglaSecciones(const SesionLeida &s)
{
    return {permisosCargados(s), permisos(s)};
}

Json ajustesOperativos(const SesionLeida &s)
{
    return s ? s->ajustesOperativos : Json::object();
}

QString modoNegocio(const SesionLeida &s)
{
    return s ? s->modo : u"comercio"_s;
}

bool permiteInventarioNegativo(const SesionLeida &s)
{
    return s && s->inventarioPermitirNegativo;
}

QString saludo(const SesionLeida &s)
{
    if (!s)
        return u"Bienvenido/a"_s;
    const QString primerNombre = s->nombreCompleto.section(u' ', 0, 0);
    if (s->genero == u"femenino")
        return u"Bienvenida, "_s + primerNombre;
    if (s->genero == u"masculino")
        return u"Bienvenido, "_s + primerNombre;
    return u"Hola, "_s + primerNombre;
}

ReglaVisibilidad reglaVisibilidad(const SesionLeida &s)
{
    return {reglaSecciones(s), modoNegocio(s)};
}

bool accesoPermitido(const ReglaSecciones &regla, const QString &seccion)
{
    // Missing permission data opens the section before the list is looked at; loaded data with an
    // empty list closes every section.
    return !regla.permisosCargados || regla.secciones.contains(seccion);
}

} // namespace

AuthNotifier::AuthNotifier(AppState &state)
    : Provider(state)
{
}

void AuthNotifier::setState(std::optional<Json> sesion)
{
    // Left in place, a JSON null would be stored as an existing session.
    if (sesion && sesion->is_null())
        sesion.reset();
    // Equal data ends here, so a re-verification that brings nothing new signals nobody.
    if (sesion == _datos)
        return;
    // The record is read before the JSON is moved away, and both are in place before the signal,
    // because listeners read the record at once.
    _sesion = sesion ? std::optional<Sesion>(Sesion::leer(*sesion)) : std::nullopt;
    _datos = std::move(sesion);
    Q_EMIT changed();
}

QCoro::Task<> AuthNotifier::logout()
{
    // This object may be destroyed while the deletion is awaited; the guarded pointer is null
    // then, and the final setState is skipped.
    QPointer self(this);
    // A console operator acting inside a business signs in with the console's tokens only: ending
    // that session forgets them and leaves the stored user's tokens alone.
    const bool impersonado = _sesion && _sesion->esImpersonado;
    try {
        if (impersonado)
            co_await TokenService::clearSuperToken();
        else
            co_await TokenService::deleteToken();
    } catch (const std::exception &) {
        // The keychain refused the deletion; the cached tokens are already gone for this run,
        // and a sign-out must not leave the user signed in.
    }
    if (self)
        setState(std::nullopt);
}

void AuthNotifier::marcarDebeCambiarPassword()
{
    if (!_sesion || _sesion->debeCambiarPassword)
        return;
    // A record exists only together with its JSON, so the check above also covers this
    // dereference.
    Json copia = *_datos;
    copia["debe_cambiar_password"] = true;
    setState(std::move(copia));
}

void AuthNotifier::actualizarAjusteOperativo(bool valor)
{
    if (!_sesion)
        return;
    // Starting from the current settings keeps the other keys when the whole map is written back
    // below.
    Json ajustes = _sesion->ajustesOperativos;
    ajustes["inventario_permitir_negativo"] = valor;
    Json copia = *_datos;
    copia["ajustes_operativos"] = std::move(ajustes);
    setState(std::move(copia));
}

void AuthNotifier::invalidate()
{
    // Empties the session only; unlike logout, it leaves the tokens alone.
    setState(std::nullopt);
}

PermisosCargadosProvider::PermisosCargadosProvider(AppState &state)
    : SesionDerivada(state, &permisosCargados)
{
}

PermisosMatrixProvider::PermisosMatrixProvider(AppState &state)
    : SesionDerivada(state, &permisosMatrix)
{
}

PermisosProvider::PermisosProvider(AppState &state)
    : SesionDerivada(state, &permisos)
{
}

EsSuperProvider::EsSuperProvider(AppState &state)
    : SesionDerivada(state, &esSuper)
{
}

RolProvider::RolProvider(AppState &state)
    : SesionDerivada(state, &rol)
{
}

EsAdminProvider::EsAdminProvider(AppState &state)
    : SesionDerivada(state, &esAdmin)
{
}

PuedeProvider::PuedeProvider(AppState &state)
    : SesionDerivada(state, &reglaAcciones)
{
}

bool PuedeProvider::puede(const QString &modulo, const QString &accion) const
{
    const ReglaAcciones &r = value();
    if (r.esSuper || r.esAdmin || !r.permisosCargados)
        return true;
    // A module absent from the matrix yields an empty list, so the action is denied.
    return r.matriz.value(modulo).contains(accion);
}

PuedeAccederProvider::PuedeAccederProvider(AppState &state)
    : SesionDerivada(state, &reglaSecciones)
{
}

bool PuedeAccederProvider::puedeAcceder(const QString &seccion) const
{
    return accesoPermitido(value(), seccion);
}

AjustesOperativosProvider::AjustesOperativosProvider(AppState &state)
    : SesionDerivada(state, &ajustesOperativos)
{
}

ModoNegocioProvider::ModoNegocioProvider(AppState &state)
    : SesionDerivada(state, &modoNegocio)
{
}

PermiteInventarioNegativoProvider::PermiteInventarioNegativoProvider(AppState &state)
    : SesionDerivada(state, &permiteInventarioNegativo)
{
}

SaludoProvider::SaludoProvider(AppState &state)
    : SesionDerivada(state, &saludo)
{
}

QString permisoDeSeccion(const QString &seccion)
{
    if (seccion == u"AGENDA_SERVICIOS")
        return u"ORDENES_SERVICIO"_s;
    return seccion;
}

SeccionVisibleProvider::SeccionVisibleProvider(AppState &state)
    : SesionDerivada(state, &reglaVisibilidad)
{
}

bool SeccionVisibleProvider::visible(const QString &seccion) const
{
    const ReglaVisibilidad &r = value();
    // The two checks take different keys: for AGENDA_SERVICIOS the permission list is searched for
    // ORDENES_SERVICIO, while the mode is asked about AGENDA_SERVICIOS itself.
    return accesoPermitido(r.secciones, permisoDeSeccion(seccion)) && visiblePorModoNegocio(seccion, r.modo);
}
