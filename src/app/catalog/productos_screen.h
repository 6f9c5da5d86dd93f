#pragma once
// The products section: the business's products a page of 50 at a time from the inventory
// list, with a search that reloads at every change of its text, a state filter, sortable
// columns and two counters. From here a product is created and edited (the product dialog),
// deleted or deactivated (the delete confirmation) and reactivated.
#include "app_export.h"

#include "kit/lista_registros.h"

#include <optional>

class AppKpiCard;
class AppState;

class ORVANE_APP_EXPORT ProductosContent : public ListaRegistros {
    Q_OBJECT
public:
    explicit ProductosContent(AppState &state, QWidget *parent = nullptr);

    // The margin as a plain number followed by "%": "35.5%", "0%" without one.
    static QString margenTexto(const Json &producto);
    // The low-stock figure of an answer: its `resumen`.`bajo_stock`, else the products of the
    // page with at most 5 in stock (a product without stock counts).
    static qint64 bajoStockDe(const Json &pagina);
    // The same for an answer whose products are held apart (`productos`).
    static qint64 bajoStockDe(const Json &respuesta, const Json &productos);

    void abrirFormulario(std::optional<Json> producto);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    AppState &_state;
    AppKpiCard *_kpiTotal;
    AppKpiCard *_kpiBajoStock;
};
