#pragma once
// The fields of the registration wizard's three steps: the business, its owner, and the owner's
// access with the acceptance of the legal documents. Each step is built anew from the values
// whenever it is shown or a choice changes what it shows.
#include "session/registro_datos.h"

#include <functional>

class QWidget;

namespace registro {

// What the steps' fields need from the wizard that holds them.
struct ContextoPasos {
    RegistroValores *valores = nullptr;
    // The password is shown as dots; kept by the wizard across rebuilds of the step.
    bool *claveOculta = nullptr;
    // A choice was made: the wizard rebuilds the step once the picker has finished.
    std::function<void()> elegido;
    // The legal box was ticked or cleared.
    std::function<void()> aceptacionCambiada;
    // Where the legal documents open.
    QWidget *contexto = nullptr;
};

// The fields of step `paso` (0 the business, 1 the owner, 2 the access).
QWidget *construirPaso(int paso, const ContextoPasos &c);

} // namespace registro
