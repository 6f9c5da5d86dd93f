#pragma once
// One row of a cart list (the point of sale, quotes, service orders, contracts): what the line
// sells, how much at what price, and the buttons to edit or remove it. It keeps no state: the
// owner rebuilds it when the line changes.
#include "app_export.h"

#include "core/json.h"

#include <QtWidgets/QWidget>

#include <functional>

class AppRowActionButton;
class LineaRecortada;

class ORVANE_APP_EXPORT CarritoLineaTile : public QWidget {
    Q_OBJECT
public:
    CarritoLineaTile(const Json &linea, std::function<void()> onEditar, std::function<void()> onQuitar,
                     QWidget *parent = nullptr);

    // "2 Unidades x $ 10.000", "1 Unidad x $ 10.000"; a fractional line carries its fraction in its
    // unit ("1/2 Unidad x $ 5.000").
    static QString detalle(const Json &linea);

    LineaRecortada *nombre() const { return _nombre; }
    LineaRecortada *detalleLinea() const { return _detalle; }
    QWidget *marcaMenudeo() const { return _menudeo; }
    AppRowActionButton *botonEditar() const { return _editar; }
    AppRowActionButton *botonQuitar() const { return _quitar; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    LineaRecortada *_nombre;
    LineaRecortada *_detalle;
    QWidget *_menudeo = nullptr;
    AppRowActionButton *_editar;
    AppRowActionButton *_quitar;
};
