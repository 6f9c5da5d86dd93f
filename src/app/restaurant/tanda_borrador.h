#pragma once
// The batch a waiter builds before adding it to an account: the menu search, the pending lines
// and the rules of the modifier groups of a dish. Pure functions over the catalogue's and the
// modifiers' JSON maps.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tanda_borrador {

// One pending line: one per tap on the menu, never merged with another of the same dish.
struct ORVANE_APP_EXPORT ItemBorrador {
    QString tipo;            // "servicio" or "producto"
    qint64 id = 0;           // id_servicio or id_producto
    QString nombre;
    QString cantidad = QStringLiteral("1");
    QString nota;
    QList<qint64> opciones;  // chosen modifier ids, in the order they were chosen
    QString resumen;         // the chosen options' names

    static ItemBorrador desdeCatalogo(const Json &item);
};

// The menu items that match `busqueda` (name or commercial code, ignoring case); the delivery
// charge item never; menu items ("servicio") first, each group in the catalogue's order.
ORVANE_APP_EXPORT QList<Json> filtrarCarta(const Json &items, const QString &busqueda);
// The request items of the pending lines; lines whose quantity is not above 0 are left out.
ORVANE_APP_EXPORT Json itemsTanda(const QList<ItemBorrador> &borrador);

// The modifier choice: per group id, the chosen option ids in the order chosen.
using Seleccion = QMap<qint64, QList<qint64>>;
// A group must be answered: "obligatorio", or "min_selecciones" above 0.
ORVANE_APP_EXPORT bool grupoRequerido(const Json &grupo);
// The maximum of a group; 0 when it has none.
ORVANE_APP_EXPORT qint64 maximoGrupo(const Json &grupo);
// The names of the required groups still short of their minimum (at least one).
ORVANE_APP_EXPORT QStringList gruposCortos(const Json &grupos, const Seleccion &seleccion);
// The base price plus the price changes of the chosen options.
ORVANE_APP_EXPORT Dinero precioVista(Dinero base, const Json &grupos, const Seleccion &seleccion);
// The chosen ids, group after group, each in the order chosen.
ORVANE_APP_EXPORT QList<qint64> idsElegidos(const Json &grupos, const Seleccion &seleccion);
// The names of the options among `ids`, in the groups' and options' own order, joined by ", ".
ORVANE_APP_EXPORT QString resumenModificadores(const Json &grupos, const QList<qint64> &ids);
// The offered options of a group (those not inactive).
ORVANE_APP_EXPORT QList<Json> opcionesActivas(const Json &grupo);

} // namespace tanda_borrador
