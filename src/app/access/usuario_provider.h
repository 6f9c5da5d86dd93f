#pragma once
// The account list, one app-wide copy: the page of accounts the accounts screen shows, its paging
// figures and the roles the signed-in user may give, which the account dialog offers. It is
// reset with the rest of the business's state (sign-out, session end, another business or an
// operator entering one), so one business's accounts and roles never reach another.
#include "app_export.h"

#include "access/usuario_service.h"
#include "core/app_state.h"
#include "core/estado_de_negocio.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT UsuarioState {
    static constexpr int kPorPagina = 20;

    Json usuarios = Json::array();       // the rows of the current page
    QList<RolAsignable> rolesAsignables; // of the last page that carried them
    bool isLoading = false;
    int currentPage = 1;
    qint64 totalPages = 1;
    qint64 totalItems = 0;

    bool operator==(const UsuarioState &) const = default;
};

class ORVANE_APP_EXPORT UsuarioNotifier : public EstadoDeNegocio<UsuarioState> {
    Q_OBJECT
public:
    explicit UsuarioNotifier(AppState &state);

    // Page 1 with the filters of `consulta` (its page is ignored). Unless silent the rows empty
    // while it loads; a silent load keeps them until the answer replaces them.
    QCoro::Task<Resultado<PaginaUsuarios>> cargarUsuarios(qint64 idNegocio, bool silent = false,
                                                           ConsultaUsuarios consulta = {});
    // Another page; the rows stay while it loads.
    QCoro::Task<Resultado<PaginaUsuarios>> irAPagina(qint64 idNegocio, int page, ConsultaUsuarios consulta);
    // Deletes (or deactivates) the account; after a success, page 1 again without filters before
    // the result comes back.
    QCoro::Task<Resultado<Json>> eliminarUsuario(qint64 idUsuario, qint64 idNegocio);

    // The page count of an answer: `total_pages` as sent, else the total over 20 rounded up,
    // between 1 and 9999.
    static qint64 totalPaginas(const PaginaUsuarios &pagina);

private:
    QCoro::Task<Resultado<PaginaUsuarios>> cargarPagina(qint64 idNegocio, ConsultaUsuarios consulta);
};
