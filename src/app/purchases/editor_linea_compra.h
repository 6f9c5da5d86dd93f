#pragma once
// The editor of one purchase line: the product, its purchase VAT (a switch; "AL COSTO" when the
// item is sold with the consumption tax INC, whose purchase VAT is part of the cost), and the
// quantity, the base cost (without VAT), the new sale price (tax included) and the margin. Cost,
// price and margin are tied: editing the cost or the price rewrites the margin, editing the margin
// rewrites the price. A new item opens with an empty margin; a cart line opens as it was added.
#include "app_export.h"

#include "core/json.h"
#include "purchases/calculo_compra.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppButton;
class AppSwitch;
class AppTextField;
class OrvaneLabel;
class QGridLayout;

class ORVANE_APP_EXPORT EditorLineaCompra : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoCampo = 115;

    // `alAgregar` receives the line built from the fields (the add button); `alCerrar` runs when the
    // close button closes the editor.
    EditorLineaCompra(std::function<void(const LineaCompra &)> alAgregar, std::function<void()> alCerrar,
                      QWidget *parent = nullptr);

    // A new item of `producto` (a product of the inventory list): quantity 1, its last net cost and
    // its sale price, its rates; the margin follows from them or stays empty.
    void iniciar(const Json &producto);
    // Line `indice` of the cart as it was added; `producto` is its catalogue record.
    void editar(const LineaCompra &linea, const Json &producto, int indice);
    // Closes the editor; the fields keep their text until the next item.
    void cerrar();
    // After a line was added or replaced: closed, with cost, price and quantity emptied.
    void trasAgregar();
    // A line whose position changed: the cart lost line `eliminada`.
    void alEliminarLinea(int eliminada);

    bool abierto() const { return _producto.has_value(); }
    std::optional<int> indiceEdicion() const { return _indice; }
    const std::optional<Json> &producto() const { return _producto; }
    bool aplicaIva() const { return _aplicaIva; }
    double tasaCompra() const { return _tasaCompra; }
    double tasaVenta() const { return _tasaVenta; }
    bool itemConInc() const { return _itemConInc; }

    // The line the fields make: an empty quantity counts 1. Nothing when a figure is beyond what an
    // amount can be.
    std::optional<LineaCompra> linea() const;

    AppTextField *campoCantidad() const { return _cantidad; }
    AppTextField *campoCosto() const { return _costo; }
    AppTextField *campoPrecio() const { return _precio; }
    AppTextField *campoMargen() const { return _margen; }
    AppSwitch *interruptorIva() const { return _switchIva; }
    AppButton *botonAgregar() const { return _agregar; }

    // Also what the fields' edits and the switch do.
    void recalcularDesdePrecio();
    void recalcularDesdeMargen();
    void setAplicaIva(bool aplica);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void mostrar();
    void colocarCampos();
    Dinero costoParaMargen() const;
    void agregar();

    std::function<void(const LineaCompra &)> _alAgregar;
    std::function<void()> _alCerrar;
    std::optional<Json> _producto;
    std::optional<int> _indice;
    bool _aplicaIva = true;
    double _tasaCompra = 0.19;
    double _tasaVenta = 0.19;
    bool _itemConInc = false;

    OrvaneLabel *_titulo;
    OrvaneLabel *_nombre;
    OrvaneLabel *_chipIva;
    AppSwitch *_switchIva;
    AppTextField *_cantidad;
    AppTextField *_costo;
    AppTextField *_precio;
    AppTextField *_margen;
    AppButton *_agregar;
    QGridLayout *_rejilla;
    int _columnas = 0;
};
