#pragma once
// The records of the live restaurant boards, typed once where the answer is read: the dining-room
// map (zones, their tables, each table's open accounts), the open take-away and delivery orders,
// and the kitchen view (stations and their dishes). Figures are read strictly: a count or a
// number of the wrong kind or past ±2^53, or a list or record where another kind is due, makes
// the whole answer unreadable, so a board never shows a figure nobody sent. A table's capacity,
// the diners, running totals and quantities may also come as numeric text ("4", "25000"); one of
// them that does not read is unreadable alone, and its board shows "—" for it and keeps the rest.
// Missing and null keys give the defaults the screens show.
//
// The readers take the raw body and hand each table and each dish over as soon as it is parsed
// (json::parsePorPartes), so a board of 20,000 entries never stands in memory as JSON; they run
// on any thread.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/textos_repetidos.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// An open account of a table, as the map summarises it.
struct ORVANE_APP_EXPORT CuentaAbiertaMapa {
    std::optional<qint64> id;     // id_cuenta_mesa
    std::optional<QString> abiertaEn;
    std::optional<qint64> comensales = 0;    // nothing when unreadable; missing counts 0
    std::optional<Dinero> total = Dinero();  // total_parcial; nothing when unreadable
    QString mesero;               // nombre_empleado_mesero; empty without one

    bool operator==(const CuentaAbiertaMapa &) const = default;

    // `comunes` shares the texts with those of the other records of the answer.
    static std::optional<CuentaAbiertaMapa> leer(const Json &registro, TextosRepetidos *comunes = nullptr);
};

struct ORVANE_APP_EXPORT MesaMapa {
    std::optional<qint64> id;     // id_mesa
    QString nombre;               // as sent; empty when absent
    std::optional<qint64> capacidad;  // nothing when absent or unreadable
    bool capacidadIlegible = false;   // sent, but not a whole number
    QList<CuentaAbiertaMapa> cuentas;

    bool ocupada() const { return !cuentas.isEmpty(); }
    // The accounts' diners and running totals added up; nothing when one of them is unreadable.
    std::optional<qint64> comensales() const;
    std::optional<Dinero> total() const;
    // The account opened first: the smallest "abierta_en" text (an absent one is the empty
    // text), the earlier in the list on a tie; nothing on a free table.
    const CuentaAbiertaMapa *primera() const;

    bool operator==(const MesaMapa &) const = default;

    // `comunes` shares the texts with those of the other records of the answer.
    static std::optional<MesaMapa> leer(const Json &registro, TextosRepetidos *comunes = nullptr);
};

struct ORVANE_APP_EXPORT ZonaMapa {
    std::optional<qint64> id;     // id_zona
    QString nombre;               // empty when absent
    QList<MesaMapa> mesas;

    bool operator==(const ZonaMapa &) const = default;
};

// A take-away or delivery order of the order strip.
struct ORVANE_APP_EXPORT PedidoAbierto {
    std::optional<qint64> id;     // id_cuenta_mesa
    QString tipo;                 // tipo_pedido: "llevar", "domicilio", anything else
    std::optional<Dinero> total = Dinero();  // total_parcial; nothing when unreadable
    QString receptor;             // nombre_receptor
    QString direccion;            // direccion_entrega
    QString repartidor;           // nombre_empleado_repartidor

    bool operator==(const PedidoAbierto &) const = default;

    // `comunes` shares the texts with those of the other records of the answer.
    static std::optional<PedidoAbierto> leer(const Json &registro, TextosRepetidos *comunes = nullptr);
};

// A dish as the kitchen sees it.
struct ORVANE_APP_EXPORT PlatoCocina {
    std::optional<qint64> id;         // id_detalle_cuenta_mesa
    bool lista = false;               // estado_linea is "lista" (absent counts as in preparation)
    std::optional<double> cantidad = 0;  // nothing when unreadable; missing counts 0
    std::optional<QString> nombre;
    QStringList modificadores;
    QString nota;                     // nota_libre, trimmed
    std::optional<QString> mesa;      // nombre_mesa
    QString zona;                     // nombre_zona
    std::optional<qint64> tanda;      // numero_tanda
    QString enviado;                  // enviado_cocina_en when it is a text

    bool operator==(const PlatoCocina &) const = default;

    // `comunes` shares the texts with those of the other records of the answer.
    static std::optional<PlatoCocina> leer(const Json &registro, TextosRepetidos *comunes = nullptr);
};

struct ORVANE_APP_EXPORT EstacionCocina {
    std::optional<QString> nombre;    // nombre_estacion; absent for the dishes of no station
    QList<PlatoCocina> platos;
};

// An account of the account history, open or finished: a table's, or a take-away or delivery
// order's. Its texts as sent (a number written out).
struct ORVANE_APP_EXPORT CuentaHistorial {
    std::optional<qint64> id;          // id_cuenta_mesa, a JSON integer: the row opens the account
    QString numero;                    // id_cuenta_mesa as shown
    std::optional<qint64> idMesa;      // id_mesa; none for an order
    QString tipoPedido;                // "domicilio", "llevar"
    QString receptor;                  // nombre_receptor
    QString estado;
    std::optional<QString> comensales;
    QString abiertaEn;                 // abierta_en
    QString cerradaEn;                 // cerrada_en

    static std::optional<CuentaHistorial> leer(const Json &registro);
};

namespace salon_registros {

// The zones of a map answer ({"zonas": [...]}); nothing when the answer does not read.
ORVANE_APP_EXPORT std::optional<QList<ZonaMapa>> leerMapa(const QByteArray &cuerpo);
// The orders of {"pedidos": [...]}.
ORVANE_APP_EXPORT std::optional<QList<PedidoAbierto>> leerPedidos(const QByteArray &cuerpo);
// The stations of a kitchen answer ({"estaciones": [...]}).
ORVANE_APP_EXPORT std::optional<QList<EstacionCocina>> leerCocina(const QByteArray &cuerpo);

} // namespace salon_registros
