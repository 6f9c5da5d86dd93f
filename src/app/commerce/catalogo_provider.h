#pragma once
// The whole catalogue of the signed-in business, for the forms that pick from it (service
// orders, contracts, table accounts), with the search text those forms share and the items that
// match it. The catalogue reloads on every change of the session, so nothing of one business is
// ever shown under another; when loads overlap, only the newest answer is kept.
#include "app_export.h"

#include "core/app_state.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT CatalogoState {
    Json items = Json::array();
    bool isLoading = false;
    std::optional<FalloLectura> error;  // the last load failed: what it was

    // The same items and error, marked as loading or not.
    CatalogoState copyWith(bool loading) const;
};

class ORVANE_APP_EXPORT CatalogoNotifier : public Provider {
    Q_OBJECT
public:
    explicit CatalogoNotifier(AppState &state);

    const CatalogoState &state() const { return _state; }

    // Reloads keeping the current items on show meanwhile; nothing without a session.
    // Completes when the reloaded catalogue is in the state.
    QCoro::Task<> refresh();

    // Back to what the current session gives: empty without one, else loading anew.
    void invalidate() override;

    // For a form about to pick from the catalogue: when the last load failed, reads it again
    // (a failure is never kept as the answer); nothing while a load runs or without a session.
    void releerSiFallo();

    // Completes once no load is running: the caller reads the answer of the load already sent
    // instead of sending a second one. Also when the catalogue goes first (the program ends):
    // a caller that waited for ever would keep its own frame and those of everything awaiting it.
    QCoro::Task<> esperarCarga();

Q_SIGNALS:
    // The newest load has put its answer in the state (once per load).
    void cargaTerminada();

private:
    void construir();
    QCoro::Task<> cargar(quint64 generacion);
    void setState(CatalogoState state);

    CatalogoState _state;
    quint64 _generacion = 0;
};

using CatalogoProvider = CatalogoNotifier;

// The search text of the service-order and contract forms; the screens set it directly.
class ORVANE_APP_EXPORT FiltroBusquedaCatalogoNotifier : public Provider {
    Q_OBJECT
public:
    explicit FiltroBusquedaCatalogoNotifier(AppState &state);

    const QString &state() const { return _texto; }
    void setState(const QString &texto);
    void invalidate() override;

private:
    QString _texto;
};

using FiltroBusquedaCatalogoProvider = FiltroBusquedaCatalogoNotifier;

// The catalogue items whose name or commercial code holds the search text (trimmed, lower
// case) whole, words not split; every item for an empty text; none while loading or after an error.
class ORVANE_APP_EXPORT CatalogoFiltradoProvider : public Provider {
    Q_OBJECT
public:
    explicit CatalogoFiltradoProvider(AppState &state);

    const Json &value() const { return _items; }
    void invalidate() override;

    static Json filtrar(const CatalogoState &catalogo, const QString &texto);

private:
    void recalcular();

    Json _items = Json::array();
};
