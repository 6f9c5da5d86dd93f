#pragma once
// The selling screens' catalogue: one page of products and services as the server searches,
// filters and pages it, shared for the whole run by every screen that sells from it (the point
// of sale, the quote editor), so they show one search text, page and filter. Calls made in the
// same turn of the event loop collapse into the last one, and of overlapping queries only the
// newest answer is applied. A page also names the product whose barcode equals the search text,
// which a screen adds to its cart as a scanned unit. Back to the start on every sign-in, sign-out
// and change of business or user: nothing of one business is shown under another. A change of
// the same session's settings keeps the page on show.
#include "app_export.h"

#include "core/app_state.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT CatalogoPosState {
    Json items = Json::array();  // the current page, in the server's order
    bool cargando = false;       // a query is in flight
    std::optional<FalloLectura> error;  // the last query failed (what it was): no items to show
    int pagina = 1;
    int totalPaginas = 0;
    qint64 total = 0;
    QString busqueda;            // trimmed
    bool soloFraccionables = false;
    std::optional<Json> coincidenciaBarras;  // the item whose barcode equals `busqueda`

    bool operator==(const CatalogoPosState &) const = default;
};

class ORVANE_APP_EXPORT CatalogoPosNotifier : public Provider {
    Q_OBJECT
public:
    explicit CatalogoPosNotifier(AppState &state);

    const CatalogoPosState &state() const { return _state; }

    // Each completes once its answer has been applied or dropped; none fails towards the
    // caller (a failed page is the state's `error`). Without a session nothing changes.
    // The text, trimmed, from page 1; the filter stays.
    QCoro::Task<> buscar(QString texto);
    // Page n, kept within 1 … the last page; text and filter stay.
    QCoro::Task<> irAPagina(int n);
    // The filter, from page 1; the text stays.
    QCoro::Task<> setSoloFraccionables(bool valor);
    // The current query with what is given changed; with nothing given, the current query
    // again (what "Reintentar" does).
    QCoro::Task<> consultar(std::optional<QString> busqueda = std::nullopt, std::optional<int> pagina = std::nullopt,
                            std::optional<bool> soloFraccionables = std::nullopt);
    // Forgets the barcode match, so one match adds one unit.
    void consumirCoincidencia();

    // Back to the start: `cargando` while a session exists (a screen starts the first query).
    void invalidate() override;

private:
    void publicar(CatalogoPosState estado);
    void alCambiarSesion();

    // Who the state belongs to: the business and user of the session, none while signed out.
    struct Dueno {
        bool haySesion = false;
        std::optional<qint64> negocio;
        std::optional<qint64> usuario;
        bool operator==(const Dueno &) const = default;
    };
    Dueno duenoActual() const;

    CatalogoPosState _state;
    quint64 _consultas = 0;  // every query started; only the newest applies its answer
    Dueno _dueno;
};

using CatalogoPosProvider = CatalogoPosNotifier;
