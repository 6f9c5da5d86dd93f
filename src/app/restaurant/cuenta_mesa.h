#pragma once
// What the table-account page reads off an account, and the bodies it sends, kept apart from the
// widgets so they can be checked as tables. An account is the server's JSON map (see
// salon_service.h); figures may come as numbers or numeric text and count 0 when unreadable.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "restaurant/salon_registros.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace cuenta_mesa {

// "mesa" (also when absent), "llevar" or "domicilio".
ORVANE_APP_EXPORT QString tipoPedido(const Json &cuenta);
ORVANE_APP_EXPORT bool abierta(const Json &cuenta);
// The account's "lineas"; an empty list when absent.
ORVANE_APP_EXPORT Json lineas(const Json &cuenta);
ORVANE_APP_EXPORT std::optional<qint64> idMesa(const Json &cuenta);
// The line's state; nothing when the line has none.
ORVANE_APP_EXPORT std::optional<QString> estadoLinea(const Json &linea);
// "nombre_item", else "nombre", else `siFalta`.
ORVANE_APP_EXPORT QString nombreItem(const Json &linea, const QString &siFalta = {});
// "cantidad" × "precio_unitario".
ORVANE_APP_EXPORT Dinero importeLinea(const Json &linea);
// The "nombre" of the line's modifiers joined with ", "; empty without any.
ORVANE_APP_EXPORT QString textoModificadores(const Json &linea);

// The lines not annulled, rounded to centavos.
ORVANE_APP_EXPORT Dinero consumoLineas(const Json &cuenta);
// "cargo_envio" of a delivery; 0 for any other order.
ORVANE_APP_EXPORT Dinero cargoEnvio(const Json &cuenta);
// Consumption and delivery, rounded to centavos.
ORVANE_APP_EXPORT Dinero totalParcial(const Json &cuenta);

// Every table of the business by id: its name and its zone's name.
using MapaMesas = QHash<qint64, QPair<QString, QString>>;
ORVANE_APP_EXPORT MapaMesas mapaMesas(const Json &zonas);
// The table's label with its zone in brackets; "#" + id for a table not in the map; empty
// without a table.
ORVANE_APP_EXPORT QString nombreMesaDe(const MapaMesas &mesas, std::optional<qint64> idMesa);
// The page title: "Para llevar #id", "Domicilio #id", or the table's name.
ORVANE_APP_EXPORT QString tituloCuenta(const Json &cuenta, const MapaMesas &mesas);
// "Cuenta #id · " and the table, or "Domicilio"/"Para llevar" with the receiver in brackets.
ORVANE_APP_EXPORT QString etiquetaCuentaCorta(const Json &cuenta, const MapaMesas &mesas);

// The tables with no open account other than the account's own table, in the map's order, each
// named "zone · table" as sent.
using MesasLibres = QList<QPair<qint64, QString>>;
ORVANE_APP_EXPORT MesasLibres mesasLibres(const QList<ZonaMapa> &zonas, std::optional<qint64> mesaPropia);

// The lines that could still go to the kitchen, an absent state counting as ordered.
ORVANE_APP_EXPORT int lineasSinEnviar(const Json &cuenta);
// The distinct batch numbers of the lines, ascending.
ORVANE_APP_EXPORT QList<qint64> numerosTanda(const Json &cuenta);

// The delivery dialog's charge field as first shown: the whole part, grouped.
ORVANE_APP_EXPORT QString textoCargoEnvio(const Json &cuenta);
// The delivery data body. The charge is the field's amount, except when the field still shows
// what it was first filled with: then the account's own charge goes back as it was, cents
// included (the field shows whole pesos only, and an untouched field must not change it).
struct ORVANE_APP_EXPORT DatosEntrega {
    bool domicilio = false;
    QString receptor, telefono, direccion;
    std::optional<qint64> repartidor;
    QString cargoTexto;
};
ORVANE_APP_EXPORT Json cuerpoEntrega(const DatosEntrega &datos, const Json &cuenta);

} // namespace cuenta_mesa
