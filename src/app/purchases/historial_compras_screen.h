#pragma once
// The purchase history: the business's registered purchases, 50 to a page, newest first, with a
// search that asks again at every change of its text, sortable columns and three figures (what
// was bought, the VAT paid on it and what is still owed to suppliers). A purchase's detail shows
// its lines, its payments with the balance and its totals, and offers a return to the supplier
// and, for a support document the DIAN has not accepted, its emission again.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "purchases/compra_registrada.h"

class AppState;

class ORVANE_APP_EXPORT HistorialComprasScreen : public ListaTipada<CompraRegistrada, ResumenCompras> {
    Q_OBJECT
public:
    explicit HistorialComprasScreen(AppState &state, QWidget *parent = nullptr);

    static Tipo tipo();

    // The return dialog over this purchase; the list again once a return was registered.
    QCoro::Task<> registrarDevolucion(CompraRegistrada compra);
    // Asks for the purchase's support document again; the list again whatever the answer, so the
    // row shows the DIAN's state.
    QCoro::Task<> reintentarEmision(CompraRegistrada compra);
};
