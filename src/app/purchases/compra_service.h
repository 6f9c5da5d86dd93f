#pragma once
// The "/api/compras" requests: registering a purchase, the purchase history's pages and the
// re-emission of a purchase's support document, the accounts payable with the payments of one
// and the payment of a payable. Every operation answers a typed result and none raises: a read
// that failed is a failure, never an empty list.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "purchases/calculo_compra.h"
#include "purchases/compra_registrada.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// What a purchase registration sends.
struct ORVANE_APP_EXPORT RegistroCompra {
    qint64 idNegocio = 0;
    qint64 idProveedor = 0;
    QString numeroFactura;         // trimmed by the body
    TotalesCompra totales;
    bool credito = false;          // "credito", else "contado"
    bool pagadaConCaja = false;    // cash from the user's open register (a cash purchase only)
    std::optional<qint64> idSede;  // the receiving site
    QDateTime vencimiento;         // a purchase on credit: when it falls due (local time)
    QList<LineaCompra> lineas;

    // `id_negocio`, `id_proveedor`, `numero_factura`, `subtotal`, `descuento`, `flete`,
    // `impuesto_iva`, `retencion_fuente`, `total_final`, `metodo_pago`, `pagada_con_caja` (only
    // true, only for cash), `id_sede` (when chosen), `estado_pago`, `fecha_vencimiento` (local
    // time without zone for credit, null for cash) and `productos`, in this order.
    Json cuerpo() const;
};

class ORVANE_APP_EXPORT CompraService {
public:
    CompraService() = delete;

    static constexpr int kPorPaginaHistorial = 50;

    // Sent as a document (ApiClient::postDocumento): the same purchase sent again after its answer
    // never came is registered once. Success on 201 only, the answer (`codigo`) as value, the
    // answer's "mensaje" else "Compra registrada con éxito"; a refusal carries the answer's
    // "error", else "Error en el servidor".
    static QCoro::Task<Resultado<Json>> registrarCompra(Json cuerpo);

    // One page of 50 of the purchase history, with the figures of the answer's `stats`. A purchase
    // or a figure that does not read makes the answer unreadable.
    static QCoro::Task<Resultado<PaginaCompras>> fetchComprasPaginado(qint64 idNegocio, int page, QString search,
                                                                        QString sortBy, bool ascending);
    // Asks again for the purchase's support document, whatever the status: success when the
    // answer's `ok` is true, with its `compra` as value, or when a success status came with an
    // empty body; the message is `resultado.mensaje`, else the answer's `error`.
    static QCoro::Task<Resultado<Json>> reintentarEmision(qint64 idNegocio, qint64 idCompra);
    // The business's payables (a list on 200).
    static QCoro::Task<Resultado<Json>> fetchCuentasPorPagar(qint64 idNegocio);
    // The payments of one payable (a list on 200). Any other status fails with "No se pudo obtener
    // el historial de pagos (HTTP <status>)"; no answer fails with the transport's own text.
    static QCoro::Task<Resultado<Json>> fetchHistorialPagos(qint64 idCxp);
    // Sent as a document. Success on 200 with the answer's `success` true (`nuevo_saldo` in the
    // value); the message is the answer's "mensaje", else "Pago registrado con éxito"; a refusal
    // carries its "error", else "No se pudo registrar el pago".
    static QCoro::Task<Resultado<Json>> registrarPago(qint64 idCxp, QString metodoPago, Dinero monto);
};
