#pragma once
// The roles of the business, one app-wide copy, with the permission catalogue the role editor
// shows. The catalogue is asked for once: after an answer with at least one section it is not
// fetched again. Everything is reset with the rest of the business's state (sign-out, session
// end, another business or an operator entering one).
#include "app_export.h"

#include "access/rol_service.h"
#include "core/app_state.h"
#include "core/estado_de_negocio.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

struct ORVANE_APP_EXPORT RolState {
    Json roles = Json::array();     // in the server's order
    Json catalogo = Json::array();  // the catalogue's sections
    QStringList acciones{QStringLiteral("ver"), QStringLiteral("crear"), QStringLiteral("editar"),
                         QStringLiteral("eliminar")};
    bool isLoading = false;

    bool operator==(const RolState &) const = default;
};

class ORVANE_APP_EXPORT RolNotifier : public EstadoDeNegocio<RolState> {
    Q_OBJECT
public:
    explicit RolNotifier(AppState &state);

    // The catalogue while none is held, then the roles. Unless silent the list shows it is
    // loading; the roles stay in the state meanwhile, and after a failure.
    QCoro::Task<Resultado<Json>> cargar(qint64 idNegocio, bool silent = false);
};
