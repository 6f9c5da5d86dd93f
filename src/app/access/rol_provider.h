#pragma once
// The permission catalogue the role editor shows, one app-wide copy: asked for once, and after an
// answer with at least one section not fetched again, on any visit of the roles section. It is
// reset with the rest of the business's state (sign-out, session end, another business or an
// operator entering one).
#include "app_export.h"

#include "access/rol_service.h"
#include "core/app_state.h"
#include "core/estado_de_negocio.h"
#include "core/json.h"

#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

struct ORVANE_APP_EXPORT RolState {
    Json catalogo = Json::array();  // the catalogue's sections
    QStringList acciones{QStringLiteral("ver"), QStringLiteral("crear"), QStringLiteral("editar"),
                         QStringLiteral("eliminar")};

    bool operator==(const RolState &) const = default;
};

class ORVANE_APP_EXPORT RolNotifier : public EstadoDeNegocio<RolState> {
    Q_OBJECT
public:
    explicit RolNotifier(AppState &state);

    // The catalogue, while none is held; a failure leaves it empty, so the next load asks again.
    QCoro::Task<> cargarCatalogo();
};
