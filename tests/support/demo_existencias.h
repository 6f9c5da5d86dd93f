#pragma once
// What a business's stock is worth, worked out one way for every screen that shows it: the home
// panel's inventory card, the inventory list's investment figure and the valuation report read
// the same products (every one, as the inventory lists them: an inactive product's stock is
// still held) and value each at its stock on hand times its unit cost, to the peso.
#include "core/json.h"

#include <QtCore/QList>

#include <algorithm>
#include <cmath>

namespace demo_existencias {

// The stock's value at cost; nothing for a product out of stock or below it.
inline double valor(const Json &producto)
{
    return std::round(std::max(0.0, json::num(producto, "stock_actual")) * json::num(producto, "costo_unitario"));
}

struct Resumen {
    qint64 productos = 0;
    double unidades = 0;
    double valor = 0;
    qint64 enNegativo = 0;
    qint64 agotados = 0;
};

inline Resumen resumir(const QList<Json> &productos)
{
    Resumen r;
    for (const Json &p : productos) {
        const double stock = json::num(p, "stock_actual");
        ++r.productos;
        r.unidades += std::max(0.0, stock);
        r.valor += valor(p);
        if (stock < 0)
            ++r.enNegativo;
        else if (stock == 0)
            ++r.agotados;
    }
    return r;
}

} // namespace demo_existencias
