/*
 * Holds the session of the signed-in user and derives from it what the screens may show and allow.
 * `AuthNotifier` keeps one optional Json and announces changes through `setState`, the single
 * place that assigns it. The functions in the unnamed namespace only read a session, and each
 * derived provider hands one of them to `SesionDerivada` as its way to compute a value. Permission
 * questions then combine those values without touching the Json again.
 */
#include "auth_provider.h"

#include "console/super_admin_provider.h"
#include "core/token_service.h"
#include "session/modo_negocio.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using Sesion = std::optional<Json>;

// The result points into the session passed in and is valid only as long as that object lives
// unchanged. A `permisos` that is absent or not an object gives null, which the rest of the code
// reads as permissions not loaded yet.
const Json *permisosDe(const Sesion &s)
{
    if (!s)
        return nullptr;
    const Json *p = json::find(*s, "permisos");
    return p && p->is_object() ? p : nullptr;
}

QStringList textos(const Json *lista)
{
    QStringList out;
    if (!lista || !lista->is_array())
        return out;
    for (const Json &v : *lista)
        out.append(json::text(v));
    return out;
}

bool permisosCargados(const Sesion &s)
{
    return permisosDe(s) != nullptr;
}

QMap<QString, QStringList> permisosMatrix(const Sesion &s)
{
    QMap<QString, QStringList> matriz;
    const Json *permisos = permisosDe(s);
    // The matrix sits one level deeper under the same key. A session with permisos.permisos =
    // {"VENTAS": ["crear"]} gives the entry VENTAS with the list "crear".
    const Json *m = permisos ? json::find(*permisos, "permisos") : nullptr;
    if (!m || !m->is_object())
        return matriz;
    for (auto it = m->begin(); it != m->end(); ++it)
        matriz.insert(json::toQString(it.key()), textos(&it.value()));
    return matriz;
}

QStringList permisos(const Sesion &s)
{
    const Json *p = permisosDe(s);
    return textos(p ? json::find(*p, "secciones") : nullptr);
}

bool esSuper(const Sesion &s)
{
    const Json *p = permisosDe(s);
    return p && json::isTrue(*p, "es_superusuario");
}

QString rol(const Sesion &s)
{
    return s ? json::str(*s, "rol").toLower() : QString();
}

bool esAdmin(const Sesion &s)
{
    const Json *p = permisosDe(s);
    // Either the flag or the role is enough, so an administrator is recognised by role even while
    // no permissions are loaded. `rol` returns lower case, which makes "Administrador" match.
    return (p && json::isTrue(*p, "es_admin")) || rol(s) == u"administrador";
}

ReglaAcciones reglaAcciones(const Sesion &s)
{
    return {esSuper(s), esAdmin(s), permisosCargados(s), permisosMatrix(s)};
}

ReglaSecciones reglaSecciones(const Sesion &s)
{
    return {permisosCargados(s), permisos(s)};
}

Json ajustesOperativos(const Sesion &s)
{
    const Json *a = s ? json::find(*s, "ajustes_operativos") : nullptr;
    return a && a->is_object() ? *a : Json::object();
}

QString modoNegocio(const Sesion &s)
{
    // The copy needs a name of its own because `modo` points into it; searching a temporary would
    // leave that pointer dangling.
    const Json ajustes = ajustesOperativos(s);
    const Json *modo = json::find(ajustes, "negocio_modo");
    if (modo && modo->is_string()) {
        const QString texto = json::text(*modo);
        if (esModoNegocioValido(texto))
            return texto;
    }
    return u"comercio"_s;
}

bool permiteInventarioNegativo(const Sesion &s)
{
    return json::isTrue(ajustesOperativos(s), "inventario_permitir_negativo");
}

// Greets by the part of the name before the first space: "Ana María" with gender "femenino" gives
// "Bienvenida, Ana". Any gender other than the two tested gets the neutral "Hola".
QString saludo(const Sesion &s)
{
    if (!s)
        return u"Bienvenido/a"_s;
    const QString nombre = json::str(*s, "nombre_completo", u"Usuario"_s);
    const QString primerNombre = nombre.section(u' ', 0, 0);
    const QString genero = json::str(*s, "genero", u"otro"_s).toLower();
    if (genero == u"femenino")
        return u"Bienvenida, "_s + primerNombre;
    if (genero == u"masculino")
        return u"Bienvenido, "_s + primerNombre;
    return u"Hola, "_s + primerNombre;
}

ReglaVisibilidad reglaVisibilidad(const Sesion &s)
{
    return {reglaSecciones(s), modoNegocio(s)};
}

// Until permissions are loaded every section is allowed; afterwards only the listed ones are.
bool accesoPermitido(const ReglaSecciones &regla, const QString &seccion)
{
    return !regla.permisosCargados || regla.secciones.contains(seccion);
}

} // namespace

AuthNotifier::AuthNotifier(AppState &state)
    : Provider(state)
{
}

void AuthNotifier::setState(std::optional<Json> sesion)
{
    // A Json null means no session, so it is stored as an empty optional. The comparison that
    // follows spares listeners a notification when nothing changed.
    if (sesion && sesion->is_null())
        sesion.reset();
    if (sesion == _sesion)
        return;
    _sesion = std::move(sesion);
    Q_EMIT changed();
}

QCoro::Task<> AuthNotifier::logout()
{
    // The notifier may be destroyed while the token deletion is awaited. For that reason the kind
    // of session is read before the wait and `self` is tested after it.
    QPointer self(this);
    // A console operator acting inside a business signs in with the console's tokens only: ending
    // that session forgets them and leaves the stored user's tokens alone.
    const bool impersonado = esSesionImpersonada(_sesion);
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
    if (!_sesion || json::isTrue(*_sesion, "debe_cambiar_password"))
        return;
    // The change is made on a copy because `setState` compares with the stored session. Editing
    // `_sesion` in place would make both equal and `changed()` would not be emitted.
    Json copia = *_sesion;
    copia["debe_cambiar_password"] = true;
    setState(std::move(copia));
}

void AuthNotifier::actualizarAjusteOperativo(bool valor)
{
    if (!_sesion)
        return;
    // Starts from the current settings so the other keys survive; if there are none, an object
    // with just this key is created.
    Json ajustes = ajustesOperativos(_sesion);
    ajustes["inventario_permitir_negativo"] = valor;
    Json copia = *_sesion;
    copia["ajustes_operativos"] = std::move(ajustes);
    setState(std::move(copia));
}

// Drops the session in memory only; unlike `logout` it does not delete stored tokens.
void AuthNotifier::invalidate()
{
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
    // A module that is not in the matrix yields an empty list, so the action is denied.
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

// The service agenda has no permission of its own here and follows that of the service orders.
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
    // The permission is looked up under the translated name, but the business mode is checked with
    // the section's own name. Both must agree.
    return accesoPermitido(r.secciones, permisoDeSeccion(seccion)) && visiblePorModoNegocio(seccion, r.modo);
}
