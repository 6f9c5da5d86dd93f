#pragma once
// A quantity chosen between 0 and a maximum with two buttons: one step of 1 down or up, held to
// the bounds. A fractional maximum is reached by the last step up (2 → 2.5) and left by whole
// steps down (2.5 → 1.5). The owner holds the value: a press hands the new one to `alCambiar`,
// and the owner shows it back with setValor().
//
// The keyboard reaches it as one stop (its buttons are the pointer's), and its outline turns to
// the accent while it has the focus. Up and Down step as the buttons do; digits type a whole
// quantity (the first one after the focus arrives, or after a step, starts it anew), Backspace
// takes its last digit off, and a quantity typed past the maximum is the maximum. Other keys go
// on to what holds it: Enter to a dialog's main action.
#include "app_export.h"

#include <QtWidgets/QWidget>

#include <functional>

class OrvaneLabel;
class OrvanePressable;

class ORVANE_APP_EXPORT StepperCantidad : public QWidget {
    Q_OBJECT
public:
    // `formato` writes the value (the kit's quantity text when none is given).
    StepperCantidad(double valor, double maximo, std::function<void(double)> alCambiar,
                    std::function<QString(double)> formato = {}, QWidget *parent = nullptr);

    // The value one step from `valor` (`direccion` −1 or +1), held between 0 and `maximo`.
    static double paso(double valor, double maximo, int direccion);

    void setValor(double valor);
    void setMaximo(double maximo);
    double valor() const { return _valor; }
    double maximo() const { return _maximo; }
    bool puedeDisminuir() const { return _valor > 0; }
    bool puedeAumentar() const { return _valor < _maximo; }

    OrvanePressable *botonDisminuir() const;
    OrvanePressable *botonAumentar() const;
    OrvaneLabel *texto() const { return _texto; }
    // The outline drawn now: the accent while it has the focus.
    QColor contorno() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    class Boton;
    void pulsar(int direccion);
    // `digito` 0 to 9 typed, or −1 to take the last digit off.
    void teclear(int digito);
    void cambiar(double valor);
    void mostrar();

    double _valor;
    double _maximo;
    std::function<void(double)> _alCambiar;
    std::function<QString(double)> _formato;
    Boton *_menos;
    Boton *_mas;
    OrvaneLabel *_texto;
    bool _tecleando = false;  // the next digit goes on the quantity shown
};
