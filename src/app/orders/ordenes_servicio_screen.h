#pragma once
// The service-order section: the business's orders, 50 to a page, with four counters, a search
// that asks again at every change of its text, a state filter and sortable columns. A row opens
// the order's detail with the actions its state and the user's permissions allow (edit, advance
// to the next state, annul, invoice). The order form takes the section's place while it is open;
// the list keeps its page, filter, sort and search underneath.
//
// Invoicing previews the order, opens the charge dialog and goes through the selling gates (a
// closed register, a customer without invoicing data, an order invoiced before).
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "commerce/seccion_con_formulario.h"
#include "orders/orden_servicio_form_screen.h"
#include "orders/orden_servicio_service.h"

#include <functional>
#include <optional>

class AppState;

// The list with its counters, the detail dialog and the actions.
class ORVANE_APP_EXPORT ListaOrdenesServicio : public ListaTipada<OrdenServicio, ResumenOrdenes> {
    Q_OBJECT
public:
    // `abrirFormulario`: opens the form on an order's detail map, or on none for a new order.
    ListaOrdenesServicio(AppState &state, std::function<void(std::optional<Json>)> abrirFormulario,
                         QWidget *parent = nullptr);

    QCoro::Task<> facturar(OrdenServicio orden);
    AppButton *botonNuevaOrden() const { return botonEncabezado(); }

private:
    static Tipo tipo();
    QCoro::Task<> editar(OrdenServicio orden);

    std::function<void(std::optional<Json>)> _abrirFormulario;
};

class ORVANE_APP_EXPORT OrdenesServicioScreen
    : public SeccionConFormularioDe<ListaOrdenesServicio, OrdenServicioFormScreen> {
    Q_OBJECT
public:
    explicit OrdenesServicioScreen(AppState &state, QWidget *parent = nullptr);
};
