/*
 * Keeps the assignable roles in step with the account list, taking them from a page already
 * fetched or from one requested for them.
 */
#include "roles_asignables_provider.h"

#include <QtCore/QPointer>

namespace {

// The page the roles are asked with: the account list's own size.
constexpr int kCuentasPorPagina = 20;

} // namespace

RolesAsignablesNotifier::RolesAsignablesNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

void RolesAsignablesNotifier::tomar(const PaginaUsuarios &pagina)
{
    if (pagina.rolesAsignables)
        publicar(*pagina.rolesAsignables);
}

QCoro::Task<> RolesAsignablesNotifier::cargar(qint64 idNegocio)
{
    QPointer<RolesAsignablesNotifier> self(this);
    const quint64 carga = nuevaCarga();
    const Resultado<PaginaUsuarios> r = co_await UsuarioService::fetchUsuarios(idNegocio, kCuentasPorPagina, {});
    // After the wait the notifier may be gone or a newer load begun; either way the answer is
    // dropped.
    if (self && vigente(carga) && r)
        tomar(r.valor());
}
