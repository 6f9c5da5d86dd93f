#pragma once
// What one part of the demo business asks of another: the sales name what they sold and take it
// out of stock (the catalogue), and put their cash in the open register (the cash register); the
// quotes, service orders, contracts and table accounts make their sales in the sales book; the
// home panel and the reports read the sales, the stock, the purchases, the receivables and the
// payables from the parts that keep them, so that every screen shows the same figures. Each part fills in what it owns when it is installed.
#include "core/json.h"
#include "stand_in_service.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

struct DemoEnlaces {
    // A product of the business as the catalogue holds it, or nothing.
    std::function<std::optional<Json>(qint64 idNegocio, qint64 idProducto)> producto;
    // The business's products, inactive ones included.
    std::function<QList<Json>(qint64 idNegocio)> productosDe;
    // A service (a menu item in a restaurant) of the business, or nothing.
    std::function<std::optional<Json>(qint64 idNegocio, qint64 idServicio)> servicio;
    // The business's active services.
    std::function<QList<Json>(qint64 idNegocio)> serviciosDe;
    // The modifier groups of a service with their options, inactive ones included.
    std::function<Json(qint64 idNegocio, qint64 idServicio)> modificadores;
    // A customer of the business as the directory holds it, or nothing; the business's customers.
    std::function<std::optional<Json>(qint64 idNegocio, qint64 idCliente)> cliente;
    std::function<QList<Json>(qint64 idNegocio)> clientesDe;
    // Hands the directory what each customer still owes, once the sales book exists.
    std::function<void(std::function<double(qint64 idNegocio, qint64 idCliente)>)> saldosClientes;
    // Adds a customer or a product brought by the import (the fields its sheet names); the part
    // that holds them gives it its id and code.
    std::function<void(qint64 idNegocio, Json cliente)> agregarCliente;
    std::function<void(qint64 idNegocio, Json producto)> agregarProducto;
    // The business's suppliers as their directory lists them, and one more brought by the import
    // (the directory's fields), which the directory codes and numbers.
    std::function<QList<Json>(qint64 idNegocio)> proveedoresDe;
    std::function<void(qint64 idNegocio, const Json &proveedor)> agregarProveedor;
    // Hands the staff register whether an employee has a sign-in account, once the accounts exist.
    std::function<void(std::function<bool(qint64 idNegocio, qint64 idEmpleado)>)> cuentasDeEmpleados;
    // A product's stock at one site of the business (the main site holds what the others do not).
    std::function<double(qint64 idNegocio, qint64 idSede, qint64 idProducto)> stockEnSede;
    // Takes sold units out of a product's stock.
    std::function<void(qint64 idNegocio, qint64 idProducto, double cantidad)> descontarStock;
    // Whether the business has a register open, and cash coming into it.
    std::function<bool(qint64 idNegocio)> cajaAbierta;
    std::function<void(qint64 idNegocio, double monto, const QString &concepto)> entradaCaja;
    // Cash paid out of the open register (a purchase paid from it), under a concept.
    std::function<void(qint64 idNegocio, double monto, const QString &concepto)> salidaCaja;
    // Cash that went into or out of the register before the demo started (a sale, a document
    // paid from it): the register keeps it in a closed session of that day and that cashier (the
    // day's first session, else the business's administrator, when `idUsuario` is 0).
    std::function<void(qint64 idNegocio, const QDateTime &cuando, qint64 idUsuario, const QString &concepto,
                       double entrada, double salida)>
        cajaPasada;
    // The business's cash sessions, oldest first, the open one last, as the cash report lists
    // them (`movimientos` holds each one's rows).
    std::function<QList<Json>(qint64 idNegocio)> sesionesCaja;
    // Goods bought come into stock at their net unit cost; a new sale price (above 0) replaces
    // the product's.
    std::function<void(qint64 idNegocio, qint64 idProducto, double cantidad, double costoNeto, double precioVenta)>
        recibirCompra;
    // Puts a payable in the suppliers' book (a purchase on credit, a support document not paid at
    // once) and gives its id: `cuenta` holds `nombre_proveedor`, `numero_factura`,
    // `fecha_vencimiento` and `saldo_pendiente`, and its `id_cxp` when it has one already.
    std::function<qint64(qint64 idNegocio, Json cuenta)> agregarCuentaPorPagar;
    // The business's payables with a balance, soonest due first (the home panel's).
    std::function<QList<Json>(qint64 idNegocio)> cuentasPorPagarDe;
    // Clears a payable's balance (its document was annulled).
    std::function<void(qint64 idNegocio, qint64 idCxp)> cerrarCuentaPorPagar;
    // Lowers a payable's balance by `monto`, never below nothing (goods returned to the supplier).
    std::function<void(qint64 idNegocio, qint64 idCxp, double monto)> rebajarCuentaPorPagar;
    // Hands the payables one more listener, told of every payment with the new balance.
    std::function<void(std::function<void(qint64 idNegocio, qint64 idCxp, double nuevoSaldo)>)> escucharPagosProveedor;
    // The preview of charging a registration body ("productos", "id_cliente", "concepto_retencion",
    // "propina"), answered as the sales' preview route answers it.
    std::function<ScriptedReply(qint64 idNegocio, const Json &body)> previsualizarVenta;
    // Makes a sale from another document as a registration at the counter does: `body` is a
    // registration body, and the answer is that registration's (its gates included). A sale
    // `hecha` in the past goes into the books as it was, without gates, stock or cash.
    std::function<ScriptedReply(qint64 idNegocio, const Json &body, std::optional<QDateTime> hecha)> registrarVenta;
    // The business's sales, in the order they went into the book (documents sold in the past
    // join it when they are made).
    std::function<QList<Json>(qint64 idNegocio)> ventasDe;
    // Gives the sales made before the demo started their final codes, in the order they were
    // made, and puts their cash in the registers of their days; called once by the last part
    // that writes sales of the past. A sale of the past written after it takes the next number.
    std::function<void()> numerarVentasPasadas;
    // The business's receivables with a balance, soonest due first, as their list shows them.
    std::function<QList<Json>(qint64 idNegocio)> cuentasPorCobrarDe;
    // Every payment customers made on their receivables, the first ones at the sale included
    // ({fecha_pago, monto, metodo_pago, id_venta, codigo_venta, nombre_cliente}), oldest first.
    std::function<QList<Json>(qint64 idNegocio)> abonosClientesDe;
    // Every payment the business made on its payables ({fecha_pago, monto, metodo_pago,
    // numero_factura, nombre_proveedor, and id_documento_soporte for a support document's}).
    std::function<QList<Json>(qint64 idNegocio)> pagosProveedoresDe;
    // The business's accounting accounts by concept ("CAJA", "INGRESO_VENTA"...): {codigo, nombre},
    // the standard ones with the business's own in their place.
    std::function<Json(qint64 idNegocio)> cuentasContables;
    // The business's purchases, as their history lists them, and the goods returned to suppliers
    // (`reducir_inventario` false when the stock stayed).
    std::function<QList<Json>(qint64 idNegocio)> comprasDe;
    std::function<QList<Json>(qint64 idNegocio)> devolucionesCompraDe;
    // The business's inventory adjustments with their lines, and its transfers between sites
    // ({fecha, id_producto, id_sede_origen, id_sede_destino, cantidad}), oldest first.
    std::function<QList<Json>(qint64 idNegocio)> ajustesDe;
    std::function<QList<Json>(qint64 idNegocio)> trasladosDe;
    // The business's support documents, newest first, as their list shows them.
    std::function<QList<Json>(qint64 idNegocio)> documentosSoporteDe;
    // A sale's new state after a credit note ("anulada" once nothing is left to credit,
    // "devuelta_parcial" before).
    std::function<void(qint64 idNegocio, qint64 idVenta, const QString &estado)> estadoVenta;
    // A quote ("cotizacion") or service order ("orden_servicio") of the business as its history
    // shows it, or nothing.
    std::function<std::optional<Json>(qint64 idNegocio, const QString &tipo, qint64 id)> documentoComercial;
    // A services business's orders for its home panel ({"ordenes_abiertas", "agendadas_hoy"}), or
    // nothing for a business without service orders.
    std::function<std::optional<Json>(qint64 idNegocio)> resumenOrdenes;
    // The business's settings map after a change: the sessions of its users carry their own copy
    // of the operative settings, which follows at their next verification.
    std::function<void(qint64 idNegocio, const Json &config)> ajustesCambiados;
};
