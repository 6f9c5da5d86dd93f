#pragma once
// What each line of a sale brought in, worked out one way for every figure that splits sales by
// line (the sales report by item and by branch, the home panel's income by branch): a sale counts
// its total, what was collected, so the tip and the withholding are shared among its lines in
// proportion to their amounts, the last line taking what rounding leaves. The lines' shares add up
// to the sale's total, as the month's sales do.
#include "core/json.h"

#include <QtCore/QList>

#include <cmath>

namespace demo_lineas_venta {

inline QList<double> totales(const Json &venta)
{
    QList<double> montos;
    double suma = 0;
    for (const Json &l : venta.value("detalles", Json::array())) {
        montos << json::num(l, "subtotal");
        suma += montos.last();
    }
    const double total = json::num(venta, "total");
    const double resto = total - suma;  // the tip less the withholding
    double repartido = 0;
    for (qsizetype i = 0; i < montos.size(); ++i) {
        const bool ultima = i + 1 == montos.size();
        montos[i] = ultima ? total - repartido
                           : montos[i] + (suma > 0 ? std::round(resto * montos[i] / suma * 100) / 100 : 0);
        repartido += montos[i];
    }
    return montos;
}

} // namespace demo_lineas_venta
