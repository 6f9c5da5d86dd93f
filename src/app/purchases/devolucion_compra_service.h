#pragma once
// The "/api/devoluciones-compra" requests (registering a return of goods to the supplier, the
// earlier returns of one purchase, the return motives, a page of returns and the retry of a
// return's DIAN adjustment note), and what a purchase still has to return: per product, what was
// bought (over every line of the product) less what earlier returns took back.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// One product of a purchase that can still be returned.
struct ORVANE_APP_EXPORT LineaDevolvible {
    qint64 idProducto = 0;
    QString nombre;        // `nombre_producto`, else `nombre`, else "Producto"
    double comprado = 0;   // packages bought, over every line of the product
    double disponible = 0; // bought less returned before
    Dinero costoComprado;  // what the bought packages cost, over every line

    // The net cost of returning `cantidad` packages, at the product's average package cost.
    Dinero base(double cantidad) const;
    bool operator==(const LineaDevolvible &) const = default;
};

// The products of `compra` (its `detalles`) in the order they first appear, with what is left
// once `devueltoPorProducto` (product id, as text or as a number, → packages) is taken off;
// a product with nothing left (1e-6 or less) is not listed. Nothing when a line cannot be read
// (an id that is not an integer, a quantity or cost of the wrong kind).
ORVANE_APP_EXPORT std::optional<QList<LineaDevolvible>> lineasDevolvibles(const Json &compra,
                                                                         const Json &devueltoPorProducto);

// The purchase's final total returned in the proportion `base` bears to its net subtotal
// (`total_compra`); 0 when the subtotal is 0.
ORVANE_APP_EXPORT Dinero totalADevolver(const Json &compra, Dinero base);

// One product of a return.
struct ORVANE_APP_EXPORT ItemDevolucion {
    qint64 idProducto = 0;
    double cantidad = 0;
};

// What a return sends.
struct ORVANE_APP_EXPORT DevolucionCompra {
    qint64 idNegocio = 0;
    qint64 idCompra = 0;
    bool total = true;
    QString motivoCodigo = QStringLiteral("1");
    QString observacion;                  // trimmed by the body
    bool reducirInventario = true;
    std::optional<QString> metodoReembolso;  // "efectivo" or "no_efectivo"; a cash purchase only
    QList<ItemDevolucion> items;

    // `id_negocio`, `id_compra`, `tipo`, `motivo_codigo`, `motivo_descripcion`,
    // `reducir_inventario`, `metodo_reembolso` (when given) and `items`, in this order.
    Json cuerpo() const;
};

// A line of a registered return.
struct ORVANE_APP_EXPORT LineaDevuelta {
    QString nombre;
    double cantidad = 0;  // packages
    Dinero subtotal;
    bool operator==(const LineaDevuelta &) const = default;
};

// The adjustment note a return makes to its purchase's support document.
struct ORVANE_APP_EXPORT NotaAjusteDevolucion {
    QString estadoDian;  // "emitida", "rechazada", "pendiente"; anything else: an internal record
    std::optional<QString> codigo;
    std::optional<QString> dianMensaje;

    // The note may be sent to the DIAN again.
    bool reintentable() const;
};

// A return as the returns list carries it.
struct ORVANE_APP_EXPORT DevolucionRegistrada {
    std::optional<qint64> id;  // id_devolucion
    std::optional<QString> codigo;
    QString fecha;  // as it came
    std::optional<QString> codigoCompra, proveedor, numeroFactura;
    QString tipo;   // "total", else a partial return
    Dinero total, subtotal, descuento, flete, iva, retencion;
    std::optional<QString> motivoNombre, motivoDescripcion;
    QList<LineaDevuelta> lineas;
    std::optional<NotaAjusteDevolucion> nota;  // only when the answer holds one as a record

    bool esTotal() const { return tipo == QStringLiteral("total"); }
    static std::optional<DevolucionRegistrada> leer(const Json &registro);
};

using PaginaDevoluciones = listas::Pagina<DevolucionRegistrada>;

class ORVANE_APP_EXPORT DevolucionCompraService {
public:
    DevolucionCompraService() = delete;

    static constexpr int kPorPagina = 50;

    // Sent as a document: the same return sent again after its answer never came is registered
    // once. Success on 200 or 201 with the answer's `success` true; the message is the answer's
    // "mensaje", else its "error", else on failure "No se pudo registrar la devolución". The
    // answer's `advertencias` are in the value (a list of texts).
    static QCoro::Task<Resultado<Json>> crear(DevolucionCompra devolucion);
    // The earlier returns of a purchase (`devoluciones`, `devuelto_por_producto`). A failed read is
    // a failure, never "nothing returned": that would offer again what went back already.
    static QCoro::Task<Resultado<Json>> fetchDeCompra(qint64 idCompra);
    // The return motives (`codigo`, `nombre`); a missing list is none.
    static QCoro::Task<Resultado<Json>> fetchMotivos();
    // One page of 50 of the business's returns; a return that does not read makes the answer
    // unreadable.
    static QCoro::Task<Resultado<PaginaDevoluciones>> fetchPaginado(qint64 idNegocio, int page, QString search);
    // Asks again for a return's adjustment note, whatever the status: success when the answer's
    // `ok` is true, or when a success status came with an empty body; the message is
    // `resultado.mensaje`, else the answer's `error`, else "Sin respuesta".
    static QCoro::Task<Resultado<Json>> reintentarAjuste(qint64 idNegocio, qint64 idDevolucion);
};
