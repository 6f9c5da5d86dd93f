#pragma once
// A purchase as the purchase history lists it, read once at the service boundary: its supplier
// and invoice, its amounts, its payment and return states, its support document before the DIAN
// and its lines; the payments made to its payable; and what is still owed on it.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ORVANE_APP_EXPORT LineaCompraRegistrada {
    std::optional<QString> nombre;  // nombre_producto
    double cantidad = 0;            // packages bought
    Dinero costoPaquete;
    Dinero subtotal;
    bool operator==(const LineaCompraRegistrada &) const = default;
};

struct ORVANE_APP_EXPORT CompraRegistrada {
    std::optional<qint64> id;  // id_compra
    std::optional<QString> codigo;
    std::optional<QString> numeroFactura;
    std::optional<QString> proveedor;
    QString fecha;              // as it came
    Dinero totalFinal, totalCompra, iva, descuento, flete, retencion;
    QString estadoPago;         // "pagado" in any case; anything else is pending
    QString estado;             // "activa" (also when missing), "anulada" (returned in full), else returned in part
    QString tipoDocumentoDian;  // "documento_soporte" when it carries one
    QString estadoDian;         // of that support document
    std::optional<QString> numeroDian, cude, dianMensaje;
    std::optional<qint64> idCxp;  // its payable
    QList<LineaCompraRegistrada> lineas;
    // The purchase as it came, for the return dialog, which reads it itself.
    Json original;

    bool pagada() const { return estadoPago.compare(QStringLiteral("pagado"), Qt::CaseInsensitive) == 0; }
    bool activa() const { return estado == QStringLiteral("activa"); }
    bool devueltaTotal() const { return estado == QStringLiteral("anulada"); }
    bool conDocumentoSoporte() const { return tipoDocumentoDian == QStringLiteral("documento_soporte"); }

    static std::optional<CompraRegistrada> leer(const Json &registro);
};

// The history's three figures over every purchase of the search.
struct ORVANE_APP_EXPORT ResumenCompras {
    Dinero totalCompras, totalIva, totalPendiente;

    // From the answer's `stats` (each 0 when missing); nothing when a figure does not read.
    static std::optional<ResumenCompras> leer(const Json &respuesta);
};

using PaginaCompras = listas::Pagina<CompraRegistrada, ResumenCompras>;

struct ORVANE_APP_EXPORT PagoCompra {
    QString fecha;   // fecha_pago, as it came
    QString metodo;  // metodo_pago
    Dinero monto;    // 0 when missing
    bool operator==(const PagoCompra &) const = default;
};

// The payments of a payable; nothing when the answer is not a list of readable payments.
ORVANE_APP_EXPORT std::optional<QList<PagoCompra>> leerPagosCompra(const Json &lista);

// What the payments add up to and what is still owed: nothing for a paid purchase, else its total
// less the payments, never below nothing.
struct ORVANE_APP_EXPORT SaldoCompra {
    Dinero abonado;
    Dinero pendiente;

    static SaldoCompra de(const CompraRegistrada &compra, const QList<PagoCompra> &pagos);
};

namespace compras {

// A purchase's date, "dd/MM/yyyy" on the local clock; "-" for none; a text that is not a date
// comes back as it came.
ORVANE_APP_EXPORT QString fecha(const QString &texto);

// The state badge of the list: "Devuelta total" for a purchase returned in full (nothing of it is
// kept, whatever its payment says), else its payment; the DIAN badge of a support document
// (nothing in another state, or for a purchase without one).
ORVANE_APP_EXPORT listas::Insignia insigniaEstado(const CompraRegistrada &compra);
ORVANE_APP_EXPORT std::optional<listas::Insignia> insigniaDian(const CompraRegistrada &compra);

} // namespace compras
