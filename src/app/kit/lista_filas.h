#pragma once
// A list of rows of one height, each painted by the caller, so that a list of twenty thousand
// rows costs the widgets of one screenful. It takes the height its rows need, up to a maximum,
// and scrolls beyond; with no maximum (0) it takes the room its layout gives it, like a page's
// own list. Rows are pressable when the caller says what a press does (the row under
// the pointer is tinted), and the list tells when it is scrolled near its end (time to load
// more).
//
//   auto *lista = new ListaFilas(56, 320);
//   lista->setPintor([this](QPainter &p, const QRect &fila, int i, bool sobre) { ... });
//   lista->setFilas(movimientos.size());
#include "app_export.h"

#include "kit/lista_pintada.h"

#include <functional>

class ORVANE_APP_EXPORT ListaFilas : public ListaPintada {
    Q_OBJECT
public:
    // Paints row `fila` in `caja`; `sobre` while the pointer is over a pressable row.
    using Pintor = std::function<void(QPainter &p, const QRect &caja, int fila, bool sobre)>;

    ListaFilas(int altoFila, int altoMaximo, QWidget *parent = nullptr);
    ~ListaFilas() override;

    void setPintor(Pintor pintor);
    // How many rows there are now (the view keeps its place when rows are added at the end).
    void setFilas(int filas);
    int filas() const;
    // Given: a press on a row runs it with the row.
    void setAlPulsar(std::function<void(int fila)> alPulsar);
    // Divider lines between rows.
    void setDivisores(bool divisores);
    // Repaints the rows (what the painter reads changed).
    void refrescar();
    // Where row `fila` is drawn, in the viewport's coordinates.
    QRect rectFila(int fila) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The view shows its last rows (within one row of the end).
    void cercaDelFinal();

protected:
    Objetivo objetivoEn(const QPoint &pos) const override;
    void activar(const Objetivo &objetivo) override;

private:
    class Modelo;
    class Delegado;
    void revisarFinal();

    int _altoFila;
    int _altoMaximo;
    bool _divisores = true;
    Pintor _pintor;
    std::function<void(int)> _alPulsar;
    Modelo *_modelo;
};
