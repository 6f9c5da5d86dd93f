#pragma once
// The returns of goods to suppliers the business registered from the purchase history: 50 to a
// page, with a search that asks again at every change of its text and two figures (every return
// that matches, and what the returns on the page add up to). A return's detail shows its lines and
// amounts and, when it made an adjustment note to the purchase's support document that the DIAN
// has not accepted, sends that note again.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "purchases/devolucion_compra_service.h"

class AppState;

namespace devoluciones_compra {

// The badge of a return's kind, and of its adjustment note.
ORVANE_APP_EXPORT listas::Insignia insigniaTipo(const DevolucionRegistrada &d);
ORVANE_APP_EXPORT listas::Insignia insigniaNota(const NotaAjusteDevolucion &nota);

} // namespace devoluciones_compra

class ORVANE_APP_EXPORT DevolucionesCompraScreen : public ListaTipada<DevolucionRegistrada> {
    Q_OBJECT
public:
    explicit DevolucionesCompraScreen(AppState &state, QWidget *parent = nullptr);

    static Tipo tipo();

    // Sends the return's adjustment note again: after an acceptance the detail (closed by
    // `cerrarDetalle`) goes and the list loads again; after a refusal the detail stays.
    QCoro::Task<> reintentarAjuste(DevolucionRegistrada devolucion, std::function<void()> cerrarDetalle);
};
