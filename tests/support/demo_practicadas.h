#pragma once
// The withholdings a demo business practised on its suppliers, as its books hold them: the
// income-tax withholding of each purchase that stands (on its goods after the discount) and the
// one of each support document that stands (under the concept it was made with). The
// withholdings-practised report and the supplier certificates both read them.
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

struct DemoEnlaces;

namespace demo_practicadas {

struct Retencion {
    qint64 idProveedor = 0;
    QString proveedor;
    QString documento;  // the purchase's or the support document's code
    QString fecha;      // the document's moment
    QString tipo;       // "fuente"
    QString concepto;
    double base = 0;
    double tarifa = 0;  // percent
    double valor = 0;
};

// Oldest first. `conceptos` is the withholding catalogue, which names the purchases' concept.
QList<Retencion> de(const DemoEnlaces &enlaces, qint64 negocio, const Json &conceptos);

} // namespace demo_practicadas
