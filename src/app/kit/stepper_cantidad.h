#pragma once
// A quantity chosen between 0 and a maximum with two buttons: one step of 1 down or up, held to
// the bounds. A fractional maximum is reached by the last step up (2 → 2.5) and left by whole
// steps down (2.5 → 1.5). The owner holds the value: a press hands the new one to `alCambiar`,
// and the owner shows it back with setValor().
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

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    class Boton;
    void pulsar(int direccion);
    void mostrar();

    double _valor;
    double _maximo;
    std::function<void(double)> _alCambiar;
    std::function<QString(double)> _formato;
    Boton *_menos;
    Boton *_mas;
    OrvaneLabel *_texto;
};
