#pragma once
// One line of the purchase being entered: the product, the quantity and the unit cost as the
// supplier's invoice shows it (VAT included), the line's total, and the buttons to edit or
// remove it. It keeps no state: the purchase screen rebuilds it when the line changes.
#include "app_export.h"

#include "purchases/calculo_compra.h"

#include <QtWidgets/QWidget>

#include <functional>

class AppRowActionButton;
class OrvaneLabel;

class ORVANE_APP_EXPORT CompraItemTile : public QWidget {
    Q_OBJECT
public:
    CompraItemTile(const LineaCompra &linea, std::function<void()> onEditar, std::function<void()> onEliminar,
                   QWidget *parent = nullptr);

    // "CANT: 2  |  COSTO UN. (IVA INC): $ 1.190,00".
    static QString detalle(const LineaCompra &linea);

    OrvaneLabel *nombre() const { return _nombre; }
    OrvaneLabel *textoDetalle() const { return _detalle; }
    OrvaneLabel *total() const { return _total; }
    AppRowActionButton *botonEditar() const { return _editar; }
    AppRowActionButton *botonEliminar() const { return _eliminar; }

private:
    OrvaneLabel *_nombre;
    OrvaneLabel *_detalle;
    OrvaneLabel *_total;
    AppRowActionButton *_editar;
    AppRowActionButton *_eliminar;
};
