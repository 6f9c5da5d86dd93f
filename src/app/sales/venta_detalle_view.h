#pragma once
// The body of a sale's detail dialog: its state and DIAN badges, the customer, the lines with
// their modifiers, and the breakdown from the subtotal to the amount collected, with the payment
// split. It only reads the sale record; it keeps no state and makes no request.
//
// The same module names a sale (numeroVenta, tituloVentaDetalle, subtituloVentaDetalle), gives
// its state badge (estadoVenta) and prepares its tax rows; the sales history uses the naming and
// the badge for its rows too.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "kit/app_status_badge.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

// A badge of a sale: its colour and its text.
struct ORVANE_APP_EXPORT InsigniaVenta {
    AppStatusBadge::Kind clase = AppStatusBadge::Kind::info;
    QString etiqueta;

    bool operator==(const InsigniaVenta &) const = default;
};

// A tax other than VAT (the consumption tax...), as its breakdown row shows it.
struct ORVANE_APP_EXPORT FilaOtroTributo {
    QString etiqueta;
    Dinero valor;

    bool operator==(const FilaOtroTributo &) const = default;
};

// A row of the breakdown: the label at the left, the amount written out at the right.
struct ORVANE_APP_EXPORT FilaDesglose {
    QString etiqueta;
    QString valor;
    bool deduccion = false;  // a withholding: drawn in the danger colour

    bool operator==(const FilaDesglose &) const = default;
};

// A sale line as the detail shows it, its figures written out.
struct ORVANE_APP_EXPORT LineaDetalleVenta {
    bool servicio = false;
    QString nombre;
    QString modificadores;  // the options' names joined by ", "; empty: none
    QString unitario;       // "Unitario: $ 12.000"
    QString cantidad;       // "x2,5"
    QString importe;        // the line amount

    bool operator==(const LineaDetalleVenta &) const = default;
};

// Everything the view shows of one sale, in the order it shows it.
struct ORVANE_APP_EXPORT DetalleVenta {
    QList<InsigniaVenta> insignias;  // empty: no badge line
    std::optional<QString> cliente;  // "nombre_cliente", when the record has it
    QList<LineaDetalleVenta> lineas;
    QList<FilaDesglose> desglose;    // from "Subtotal" to the tip
    QList<FilaDesglose> pagos;       // the payment split; empty: no "FORMAS DE PAGO" block
    QString total;

    // Nothing when the record is not an object, one of its figures is not a number, or
    // "detalles", "impuestos" or "pagos" is there but is not a list of objects. Missing
    // figures count as 0.
    static std::optional<DetalleVenta> de(const Json &venta);
};

// "codigo_comercial" as text; without it "#" and "id_venta".
ORVANE_APP_EXPORT QString numeroVenta(const Json &venta);
// "Venta " and numeroVenta.
ORVANE_APP_EXPORT QString tituloVentaDetalle(const Json &venta);
// "Fecha: dd/MM/yyyy HH:mm · Método" (the date in local time, the method in sentence case).
ORVANE_APP_EXPORT QString subtituloVentaDetalle(const Json &venta);
// The badge of a sale's "estado": "Anulada" (danger), "Devuelta parcial" (warning), else none.
ORVANE_APP_EXPORT std::optional<InsigniaVenta> estadoVenta(const QString &estado);
// The taxes of "impuestos" above 0, in order: "Impuesto al consumo" for "INC", else the tax's
// name, followed by its rate on the base (" (8%)") when the base is above 0. Empty when the
// list cannot be read.
ORVANE_APP_EXPORT QList<FilaOtroTributo> filasOtrosTributos(const Json &venta);
// Whether the "IVA" row is shown: always, except with an IVA of 0 beside other taxes.
ORVANE_APP_EXPORT bool mostrarFilaIva(const Json &venta);
// "EFECTIVO" → "Efectivo": the first character in upper case, the rest in lower case.
ORVANE_APP_EXPORT QString sentenceCase(const QString &texto);

class ORVANE_APP_EXPORT VentaDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit VentaDetalleView(const DetalleVenta &detalle, QWidget *parent = nullptr);
};
