#pragma once
// The console: totals over all tenants, the operators' accounts, the state of the console access
// word and the list of tenants, from which the operator changes a tenant's business type, resets
// the password of one of its accounts, or enters it and works inside it as a super-user. It
// always wears the dark theme and rebuilds whenever the console state changes.
#include "app_export.h"

#include "core/json.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppKpiCard;
class AppSearchBar;
class AppState;
class Navigator;
class QStackedWidget;
struct FalloLectura;

class ORVANE_APP_EXPORT SuperConsoleScreen : public QWidget {
    Q_OBJECT
public:
    SuperConsoleScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // The tenants of the state's list that pass the search text, in the list's order: all when
    // the trimmed text is empty, else those whose name or NIT contains it, ignoring case.
    static Json filtrarNegocios(const Json &negocios, const QString &busqueda);

    AppSearchBar *searchBar() const { return _busqueda; }
    QList<AppKpiCard *> kpiCards() const { return _kpis; }
    // True while only the spinner is shown under the header.
    bool showsSpinner() const;

    // Enters the tenant: the impersonation session replaces the session, and the signed-in root
    // is pushed above the console. Nothing is sent.
    void entrarNegocio(const Json &negocio);
    // Signs out of the console and shows a fresh console sign-in in its place.
    QCoro::Task<> salir();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildSuperusuarios();
    void rebuildClave();
    void rebuildNegocios();
    QWidget *negocioCard(const Json &negocio);
    // In the tenants' place while the last load failed: what failed, and "Reintentar" (busy
    // while a load runs).
    QWidget *errorDeCarga(const FalloLectura &fallo, bool cargando);

    AppState &_state;
    Navigator *_navigator;
    QList<AppKpiCard *> _kpis;
    QStackedWidget *_stack;
    QWidget *_superusuarios;  // the chips' wrapping row
    QWidget *_clave;          // holds the access-word chip
    AppSearchBar *_busqueda;
    QWidget *_negocios;       // the tenant cards
    bool _started = false;
};
