#pragma once
// The purchase being entered, kept in memory while its user visits other sections: one draft per
// business and user, from leaving the purchase screen with something entered until a
// registration succeeds, the screen is left empty, or the program quits. Never written to disk,
// and kept over a sign-out, so each account finds its own draft again while the program runs.
#include "app_export.h"

#include "core/json.h"
#include "core/sesion.h"
#include "purchases/calculo_compra.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ORVANE_APP_EXPORT BorradorCompra {
    QList<LineaCompra> carrito;
    std::optional<Json> proveedor;
    QString factura;
    QString descuento;
    QString flete;
    QString dias;
    QString metodo = QStringLiteral("contado");
    bool retefuente = false;
    std::optional<qint64> sede;

    // The business and the user of the session, "<id_negocio>-<id_usuario>" ("null" for a missing
    // one).
    static QString clave(const std::optional<Sesion> &sesion);

    static std::optional<BorradorCompra> de(const QString &clave);
    static void guardar(const QString &clave, BorradorCompra borrador);
    static void quitar(const QString &clave);
    // Every draft of the process (tests start from none).
    static void olvidarTodos();
};
