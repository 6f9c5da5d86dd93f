#pragma once
// The signed-in session and what is derived from it. `authProvider` holds the session object
// the server sent (the `usuario` map of sign-in and verification), or none while nobody is
// signed in, and the session record read once from it. The derived providers recompute from the
// record whenever the session changes and signal only when their own value changed, so a
// sign-in, a re-verification or a settings change shows at once everywhere.
#include "app_export.h"

#include "core/app_state.h"
#include "core/json.h"
#include "core/sesion.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT AuthNotifier : public Provider {
    Q_OBJECT
public:
    explicit AuthNotifier(AppState &state);

    const std::optional<Json> &state() const { return _datos; }
    // The session record of that object; none without a session.
    const std::optional<Sesion> &sesion() const { return _sesion; }
    bool haySesion() const { return _sesion.has_value(); }
    // The signed-in business: the session's `id_negocio` when it is a whole number (it goes into
    // request paths); none without a session. Every screen and dialog reads the business here.
    std::optional<qint64> idNegocio() const { return _sesion ? _sesion->idNegocio : std::nullopt; }

    // Replaces the whole session (a JSON null is no session).
    void setState(std::optional<Json> sesion);
    // Deletes the stored tokens, then empties the session. An impersonation session forgets the
    // console's tokens instead.
    QCoro::Task<> logout();
    // Marks the session as having to change its password; nothing without a session or when
    // it is marked already (the state object stays the same, nobody rebuilds).
    void marcarDebeCambiarPassword();
    // Sets `ajustes_operativos.inventario_permitir_negativo` after the server accepted it.
    void actualizarAjusteOperativo(bool valor);

    void invalidate() override;

private:
    std::optional<Json> _datos;
    std::optional<Sesion> _sesion;
};

using AuthProvider = AuthNotifier;

// A value computed from the session, kept up to date and signalled only when it changes.
template <typename T>
class SesionDerivada : public Provider {
public:
    const T &value() const { return _value; }
    void invalidate() override { recompute(); }

protected:
    using Calculo = T (*)(const std::optional<Sesion> &);

    SesionDerivada(AppState &state, Calculo calculo)
        : Provider(state)
        , _calculo(calculo)
    {
        AuthNotifier &auth = state.read<AuthNotifier>();
        _value = _calculo(auth.sesion());
        QObject::connect(&auth, &Provider::changed, this, [this] { recompute(); });
    }

private:
    void recompute()
    {
        T next = _calculo(appState().template read<AuthNotifier>().sesion());
        if (next == _value)
            return;
        _value = std::move(next);
        Q_EMIT changed();
    }

    Calculo _calculo;
    T _value{};
};

// True when a session exists and its `permisos` is a map.
class ORVANE_APP_EXPORT PermisosCargadosProvider : public SesionDerivada<bool> {
public:
    explicit PermisosCargadosProvider(AppState &state);
};

// `permisos.permisos`: module key → allowed actions ("ver", "crear", "editar", "eliminar").
class ORVANE_APP_EXPORT PermisosMatrixProvider : public SesionDerivada<QMap<QString, QStringList>> {
public:
    explicit PermisosMatrixProvider(AppState &state);
};

// `permisos.secciones`: the section keys the user may enter.
class ORVANE_APP_EXPORT PermisosProvider : public SesionDerivada<QStringList> {
public:
    explicit PermisosProvider(AppState &state);
};

// `permisos.es_superusuario` is JSON true.
class ORVANE_APP_EXPORT EsSuperProvider : public SesionDerivada<bool> {
public:
    explicit EsSuperProvider(AppState &state);
};

// The session's `rol`, lower-cased; "" without session or role.
class ORVANE_APP_EXPORT RolProvider : public SesionDerivada<QString> {
public:
    explicit RolProvider(AppState &state);
};

// `permisos.es_admin` is JSON true, or the role is "administrador".
class ORVANE_APP_EXPORT EsAdminProvider : public SesionDerivada<bool> {
public:
    explicit EsAdminProvider(AppState &state);
};

// What the action half of the permission rule reads.
struct ORVANE_APP_EXPORT ReglaAcciones {
    bool esSuper = false;
    bool esAdmin = false;
    bool permisosCargados = false;
    QMap<QString, QStringList> matriz;
    bool operator==(const ReglaAcciones &) const = default;
};

// The action half of the permission rule, for a (module, action) pair: super-users,
// administrators and sessions without permission data may do everything; anyone else what the
// module's list in the matrix holds.
class ORVANE_APP_EXPORT PuedeProvider : public SesionDerivada<ReglaAcciones> {
public:
    explicit PuedeProvider(AppState &state);
    bool puede(const QString &modulo, const QString &accion) const;
};

// What the section half of the rule reads.
struct ORVANE_APP_EXPORT ReglaSecciones {
    bool permisosCargados = false;
    QStringList secciones;
    bool operator==(const ReglaSecciones &) const = default;
};

// The section half of the permission rule: without permission data every section is open;
// otherwise exactly the listed ones (no exception for super-users or administrators).
class ORVANE_APP_EXPORT PuedeAccederProvider : public SesionDerivada<ReglaSecciones> {
public:
    explicit PuedeAccederProvider(AppState &state);
    bool puedeAcceder(const QString &seccion) const;
};

// A copy of `ajustes_operativos` when it is a map, else an empty map.
class ORVANE_APP_EXPORT AjustesOperativosProvider : public SesionDerivada<Json> {
public:
    explicit AjustesOperativosProvider(AppState &state);
};

// The business mode of the session; "comercio" when it names no valid mode.
class ORVANE_APP_EXPORT ModoNegocioProvider : public SesionDerivada<QString> {
public:
    explicit ModoNegocioProvider(AppState &state);
};

// `ajustes_operativos.inventario_permitir_negativo` is JSON true.
class ORVANE_APP_EXPORT PermiteInventarioNegativoProvider : public SesionDerivada<bool> {
public:
    explicit PermiteInventarioNegativoProvider(AppState &state);
};

// "Bienvenida, Ana", "Bienvenido, Luis", "Hola, Sam"; "Bienvenido/a" without session.
class ORVANE_APP_EXPORT SaludoProvider : public SesionDerivada<QString> {
public:
    explicit SaludoProvider(AppState &state);
};

// The permission key that guards a section: the agenda follows the service orders.
ORVANE_APP_EXPORT QString permisoDeSeccion(const QString &seccion);

// What the visibility of a section reads: the section half of the rule and the mode.
struct ORVANE_APP_EXPORT ReglaVisibilidad {
    ReglaSecciones secciones;
    QString modo;
    bool operator==(const ReglaVisibilidad &) const = default;
};

// A section is shown (menu, home shortcuts) when the user may enter the section that guards it
// and the business mode lists it.
class ORVANE_APP_EXPORT SeccionVisibleProvider : public SesionDerivada<ReglaVisibilidad> {
public:
    explicit SeccionVisibleProvider(AppState &state);
    bool visible(const QString &seccion) const;
};
