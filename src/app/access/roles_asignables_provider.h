#pragma once
// The roles the signed-in user may give to an account, one app-wide copy: the account dialog
// offers them, opened from the accounts section or for one employee from the employee register.
// Every page of the account list brings them (`roles_asignables`). It is reset with the rest of
// the business's state (sign-out, session end, another business or an operator entering one), so
// one business's roles never reach another.
#include "app_export.h"

#include "access/usuario_service.h"
#include "core/estado_de_negocio.h"

#include <QtCore/QList>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT RolesAsignablesNotifier : public EstadoDeNegocio<QList<RolAsignable>> {
    Q_OBJECT
public:
    explicit RolesAsignablesNotifier(AppState &state);

    // The roles of a page of the account list: an answer without them keeps the ones held, an
    // empty list replaces them with none.
    void tomar(const PaginaUsuarios &pagina);
    // Asks the first page of the account list, without filters, for its roles; a failure keeps
    // the ones held.
    QCoro::Task<> cargar(qint64 idNegocio);
};
