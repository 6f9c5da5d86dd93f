#pragma once
// The body of a product's movement history (kardex): a spinner while it loads, then one row per
// movement in the order received (entries, exits and transfers in their colours, with the
// quantity and its cost), "Sin movimientos registrados" when there are none, or the error with
// "Reintentar" when the history could not be read.
#include "app_export.h"

#include "inventory/inventario_service.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class ListaFilas;
class OrvaneLabel;

class ORVANE_APP_EXPORT KardexView : public QWidget {
    Q_OBJECT
public:
    explicit KardexView(qint64 idProducto, QWidget *parent = nullptr);

    bool cargando() const { return _cargando; }
    bool conError() const { return _conError; }
    const QList<MovimientoKardex> &movimientos() const { return _movimientos; }
    ListaFilas *lista() const { return _lista; }

    QCoro::Task<> cargar();

private:
    void pintarFila(QPainter &p, const QRect &caja, int fila) const;
    void mostrar(QWidget *parte);

    qint64 _idProducto;
    QList<MovimientoKardex> _movimientos;
    bool _cargando = true;
    bool _conError = false;
    quint64 _generacion = 0;
    QWidget *_espera;
    QWidget *_vacio;
    QWidget *_error;
    OrvaneLabel *_ayudaError;
    ListaFilas *_lista;
};
