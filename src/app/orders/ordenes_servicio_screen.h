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

#include "core/json.h"
#include "kit/lista_registros.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class AppKpiCard;
class AppState;
class OrdenServicioFormScreen;
class QStackedLayout;

// What the detail of an order offers, in the order its buttons stand.
enum class AccionOrden { Editar, Avanzar, Anular, Facturar };

// The actions of an order in `estado` for a user who may edit orders, annul them, and sell.
ORVANE_APP_EXPORT QList<AccionOrden> accionesOrden(const QString &estado, bool puedeEditar, bool puedeAnular,
                                                   bool puedeVender);

// The list with its counters, the detail dialog and the actions.
class ORVANE_APP_EXPORT ListaOrdenesServicio : public ListaRegistros {
    Q_OBJECT
public:
    // `abrirFormulario`: opens the form on an order's detail map, or on none for a new order.
    ListaOrdenesServicio(AppState &state, std::function<void(std::optional<Json>)> abrirFormulario,
                         QWidget *parent = nullptr);

    // Whether e-invoicing is offered, and whether its configuration could not be read (or has
    // not been read yet: the server then decides).
    bool feDisponible() const { return _feDisponible; }
    bool feDesconocida() const { return _feDesconocida; }

    void verDetalle(Json orden);
    QCoro::Task<> facturar(Json orden);
    QCoro::Task<> cargarDisponibilidadFe();
    AppButton *botonNuevaOrden() const { return _nueva; }

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    QCoro::Task<> mostrarDetalle(Json orden);
    QCoro::Task<> cambiarEstado(Json orden, QString destino);
    QCoro::Task<> confirmarAnular(Json orden);
    QCoro::Task<> editar(Json orden);
    QCoro::Task<> ejecutarFacturacion(Json orden, Json cobro);
    void refrescarPermisos();

    AppState &_state;
    std::function<void(std::optional<Json>)> _abrirFormulario;
    AppButton *_nueva;
    AppKpiCard *_kpiMes;
    AppKpiCard *_kpiPendientes;
    AppKpiCard *_kpiPorFacturar;
    AppKpiCard *_kpiTotal;
    bool _feDisponible = false;
    bool _feDesconocida = true;
};

class ORVANE_APP_EXPORT OrdenesServicioScreen : public QWidget {
    Q_OBJECT
public:
    explicit OrdenesServicioScreen(AppState &state, QWidget *parent = nullptr);

    ListaOrdenesServicio *lista() const { return _lista; }
    // The open form, or null.
    OrdenServicioFormScreen *formulario() const { return _form; }

    // Opens the form on an order's detail map, or on none for a new order.
    void abrirFormulario(std::optional<Json> orden);

private:
    void cerrarFormulario(bool guardada);

    AppState &_state;
    QStackedLayout *_paginas;
    ListaOrdenesServicio *_lista;
    QPointer<OrdenServicioFormScreen> _form;
};
