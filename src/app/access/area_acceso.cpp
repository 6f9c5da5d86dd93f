/*
 * Hands out factories: one for each section, which builds its screen on the state in the context,
 * and one that opens the account dialog for an employee. Registering builds no screen. The dialog
 * runs as a coroutine: it loads the assignable roles, checks the calling widget and then shows.
 */
#include "area_acceso.h"

#include "access/roles_asignables_provider.h"
#include "access/usuario_modal.h"
#include "access/auditoria_screen.h"
#include "access/roles_screen.h"
#include "access/usuarios_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/cuenta_de_empleado.h"
#include "core/secciones.h"
#include "kit/sigue_en_pantalla.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace {

// The account of one employee: the assignable roles are asked for first (a page of the
// accounts), so the dialog offers this session's roles.
QCoro::Task<> abrirCuentaDeEmpleado(QPointer<QWidget> contexto, AppState *state, Json empleado,
                                    cuenta_de_empleado::AlGuardar alGuardar)
{
    // Without a business id the load is skipped, and the dialog gets whatever roles the notifier
    // already holds.
    if (const std::optional<qint64> idNegocio = state->read<AuthNotifier>().idNegocio())
        co_await state->read<RolesAsignablesNotifier>().cargar(*idNegocio);
    // The widget may have gone during the wait, so it is checked before a dialog is opened over
    // it.
    if (!sigueEnPantalla(contexto))
        co_return;
    UsuarioModal::show(contexto, std::move(alGuardar), *state, state->read<RolesAsignablesNotifier>().state(),
                       std::nullopt, std::move(empleado));
}

} // namespace

void registrarAreaAcceso()
{
    Secciones::registrar(seccion::kUsuarios, [](const ContextoSeccion &c) { return new UsuariosScreen(c.state); });
    Secciones::registrar(seccion::kRoles, [](const ContextoSeccion &c) { return new RolesScreen(c.state); });
    Secciones::registrar(seccion::kAuditoria, [](const ContextoSeccion &c) { return new AuditoriaScreen(c.state); });
    cuenta_de_empleado::registrar([](QWidget *contexto, AppState &state, Json empleado,
                                     cuenta_de_empleado::AlGuardar alGuardar) {
        QCoro::connect(abrirCuentaDeEmpleado(contexto, &state, std::move(empleado), std::move(alGuardar)), contexto,
                       [] {});
    });
}
