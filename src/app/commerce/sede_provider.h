#pragma once
// The business's sites, one app-wide copy read wherever a site is chosen, named or filtered.
// Loaded by the signed-in shell (and a few screens) and reset on every sign-out, session end
// and change of business, so one business never sees another's sites.
#include "app_export.h"

#include "core/app_state.h"
#include "core/estado_de_negocio.h"
#include "core/auth_provider.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT SedeState {
    QList<Json> sedes;     // site records in the server's order
    bool multisede = false;
    bool cargado = false;  // a sites answer has been applied
    // The last load failed. Before any answer was applied the sites are unknown, which is not
    // the same as having none.
    std::optional<FalloLectura> fallo;
    // Sites whose read failed are being read again (releerSiFallo).
    bool releyendo = false;

    // No answer was ever applied and the last load failed: the sites are unknown, not none.
    bool desconocidas() const { return !cargado && fallo; }
    // The sites whose `activo` is JSON true, in order.
    QList<Json> activas() const;
    // The first site whose `id_sede` equals `id` (a text never equals an integer); nothing for
    // a null id or no match.
    std::optional<Json> sedePorId(const Json &id) const;
    // The site's `nombre` as text; "Sede Principal" when there is no such site or no name.
    QString nombreSede(const Json &id) const;
};

class ORVANE_APP_EXPORT SedeNotifier : public EstadoDeNegocio<SedeState> {
    Q_OBJECT
public:
    explicit SedeNotifier(AppState &state);

    // Loads the business's sites. A failed request or an unreadable answer leaves the sites as
    // they were and marks the failure; a good answer clears it. When loads overlap only the
    // newest one's answer is applied, and nothing in flight survives a reset.
    QCoro::Task<> cargar(qint64 idNegocio);

    // For a picker about to offer the sites: when the last load failed, reads them again for the
    // session's business (a failure is never kept as the answer), marked `releyendo` until the
    // answer. Nothing otherwise, nor while such a read is under way.
    void releerSiFallo();
};

using SedeProviderState = SedeNotifier;

// The business runs in multi-site mode.
class ORVANE_APP_EXPORT EsMultisedeProvider : public Provider {
    Q_OBJECT
public:
    explicit EsMultisedeProvider(AppState &state);
    bool value() const { return _value; }
    void invalidate() override { recompute(); }

private:
    void recompute();
    bool _value = false;
};

// The signed-in user's own site: `id_sede` of the session as an integer (numeric text is read
// as one); nothing when missing or unreadable.
class ORVANE_APP_EXPORT SedeUsuarioProvider : public SesionDerivada<std::optional<qint64>> {
public:
    explicit SedeUsuarioProvider(AppState &state);
};

// Whether the user may pick a site other than their own: administrators, super-users and
// supernumerary staff.
class ORVANE_APP_EXPORT PuedeElegirSedeProvider : public Provider {
    Q_OBJECT
public:
    explicit PuedeElegirSedeProvider(AppState &state);
    bool value() const { return _value; }
    void invalidate() override { recompute(); }

private:
    void recompute();
    bool _value = false;
};
