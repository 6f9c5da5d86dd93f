#pragma once
// The demo's purchase book, shared by the parts of the purchases area: the suppliers, the
// purchases as the history lists them (with the payments of those on credit) and the returns of
// goods to suppliers.
#include "core/json.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <memory>

struct DemoArea;

struct LibroCompras {
    QHash<qint64, QList<Json>> proveedores;  // by business, with the demo's bookkeeping (alta, con_compras)
    // By business, in the history's shape; one on credit also holds its payable: `id_cxp`, `saldo`
    // and `pagos` ({fecha_pago, metodo_pago, monto}).
    QHash<qint64, QList<Json>> compras;
    QHash<qint64, QList<Json>> devoluciones;  // by business, in the returns list's shape
    qint64 siguienteProveedor = 900;
    qint64 siguienteCompra = 1;
    qint64 siguienteDevolucion = 1;
    qint64 siguienteNota = 1;
    Json motivos = Json::array();
    RespuestasPorClave respondidas;
    DemoEnlaces enlaces;

    Json *proveedor(qint64 idProveedor, qint64 *negocio = nullptr)
    {
        for (auto it = proveedores.begin(); it != proveedores.end(); ++it)
            for (Json &p : *it)
                if (json::integer(p, "id_proveedor") == idProveedor) {
                    if (negocio)
                        *negocio = it.key();
                    return &p;
                }
        return nullptr;
    }

    Json *compra(qint64 negocio, qint64 idCompra)
    {
        for (Json &c : compras[negocio])
            if (json::integer(c, "id_compra") == idCompra)
                return &c;
        return nullptr;
    }
};

namespace demo_compras {

// The code of the business's next purchase: each business numbers its own.
std::string codigoCompra(const LibroCompras &libro, qint64 negocio);

// A purchase registered at the counter, as the history keeps it: `body` is the registration body.
Json compraRegistrada(LibroCompras &libro, qint64 negocio, const Json &body, const Json &proveedor, qint64 id);

// Loads demo/compras.json (purchases, payments, returns) and answers the history, the payments of
// a payable, the re-emission of a support document and the returns' routes.
bool instalarHistorial(const DemoArea &area, const std::shared_ptr<LibroCompras> &libro);

} // namespace demo_compras
