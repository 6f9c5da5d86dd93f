#pragma once
// The supplies recipe of a service (or dish) while it is edited: its lines, what each costs,
// what the whole service costs, the entries the recipe requests carry, and the check that
// every quantity is above zero. Quantities are typed in es_CO ("1,5"; "1.500" is one
// thousand five hundred) and read leniently.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One supply line being edited: the product, its net unit cost and the quantity as typed.
struct ORVANE_APP_EXPORT InsumoDraft {
    InsumoDraft(qint64 idProducto, QString nombreProducto, Dinero costoNeto, double cantidadInicial = 1,
                bool descontarAlVender = true, bool opcional = false);

    // From an entry of a recipe answer (`id_producto`, `nombre_producto`, `costo_neto_vigente`,
    // `cantidad`, `opcional`, `descontar_al_vender`).
    static InsumoDraft desdeReceta(const Json &entrada);
    // From a product of the business's list (`id_producto`, `nombre`, `ultimo_costo_neto`):
    // quantity 1, not optional, deducted when sold.
    static InsumoDraft desdeProducto(const Json &producto);

    // The quantity text read as a number; 0 when it holds none.
    double cantidadLeida() const;
    Dinero costoLinea() const;
    // "2 × $ 1.500 = $ 3.000".
    QString textoCosto() const;
    // {id_producto, cantidad, opcional, descontar_al_vender}.
    Json toPayload() const;

    qint64 idProducto;
    QString nombreProducto;
    Dinero costoNeto;
    QString cantidad;
    bool opcional;
    bool descontarAlVender;
};

namespace costo_receta {

// The lines of a recipe answer's (or a modifier option's) `insumos`; none when it is missing
// or not a list.
ORVANE_APP_EXPORT QList<InsumoDraft> lineasDe(const Json &conInsumos);
// Σ cantidad × costo neto.
ORVANE_APP_EXPORT Dinero costoInsumos(const QList<InsumoDraft> &lineas);
// Labour + indirect cost (the two fields as typed, 0 when they hold no number) + supplies.
ORVANE_APP_EXPORT Dinero costoTotal(const QString &manoObra, const QString &indirecto,
                                   const QList<InsumoDraft> &lineas);
// The entries of a recipe request, in order.
ORVANE_APP_EXPORT Json entradas(const QList<InsumoDraft> &lineas);
// The warning for the first line whose quantity is not above zero; nothing when all are.
ORVANE_APP_EXPORT std::optional<QString> errorCantidades(const QList<InsumoDraft> &lineas);
// The products of the list that have an id and are not yet a line, in the list's order.
ORVANE_APP_EXPORT Json productosPorAgregar(const Json &productos, const QList<InsumoDraft> &lineas);

} // namespace costo_receta
