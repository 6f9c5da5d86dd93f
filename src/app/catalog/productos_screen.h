#pragma once
// The products section: the business's products a page of 50 at a time from the inventory
// list, with a search that reloads at every change of its text, a state filter, sortable
// columns and two counters. From here a product is created and edited (the product dialog),
// deleted or deactivated (the delete confirmation) and reactivated.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "core/dinero.h"

#include <optional>

class AppState;
class TextosRepetidos;

// A product as the list keeps it: what its columns, actions and low-stock figure read, and the
// whole record packed until the product is edited. A page may hold twenty thousand of them.
struct ORVANE_APP_EXPORT FilaProducto {
    std::optional<qint64> id;  // id_producto
    QString codigo;            // codigo_comercial, "-" without one
    QString referencia;        // "-" without one
    QString nombre;
    QString unidad;            // unidad_medida, "Unidad" without one
    Dinero precioVenta;
    QString margen;            // as ProductosContent::margenTexto writes it
    bool activo = true;        // unless `activo` is false
    bool bajoStock = false;    // at most 5 in stock (a product without stock counts)
    Json empacado;

    // The record as received.
    Json registro() const;
    // Never refuses a record: the list shows what it can of any.
    static std::optional<FilaProducto> leer(Json &&producto, TextosRepetidos &comunes);
};

// The answer's own low-stock figure (`resumen`.`bajo_stock`), when it sends one.
struct ORVANE_APP_EXPORT ResumenProductos {
    std::optional<qint64> bajoStock;
};

class ORVANE_APP_EXPORT ProductosContent : public ListaTipada<FilaProducto, ResumenProductos> {
    Q_OBJECT
public:
    explicit ProductosContent(AppState &state, QWidget *parent = nullptr);

    // The margin with the decimals it carries followed by "%": "35,5%", "0%" without one.
    static QString margenTexto(const Json &producto);
    // The low-stock figure of an answer: its `resumen`.`bajo_stock`, else the products of the
    // page with at most 5 in stock (a product without stock counts).
    static qint64 bajoStockDe(const Json &pagina);

    void abrirFormulario(std::optional<Json> producto);

protected:
    bool puedeCargar() const override;

private:
    static Tipo tipo();
};
