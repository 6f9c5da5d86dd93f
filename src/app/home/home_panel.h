#pragma once
// What the home panel derives from the dashboard answer: the date line, the figure strip, the
// summary cards' labels and colours, the chart's geometry and labels, and the shortcut row.
// Plain functions of their inputs (the clock's "now" is always passed in), tested as tables.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QPainterPath>

#include <functional>
#include <optional>

namespace home_panel {

// Palette roles the panel's texts and accents take; the widgets map them to the palette when
// they paint. `Violeta`, the brand's, is the same in both modes (the inventory-adjustment shortcut).
enum class Tono { Text, Text2, Text3, Text4, Accent, Info, Success, Warning, Danger, Violeta };

using SeccionVisible = std::function<bool(const QString &)>;

// "martes 15 de diciembre de 2026".
ORVANE_APP_EXPORT QString subtitulo(const QDate &hoy);

// The daily sales series: `ventas_mes_dias`, else `ventas_7dias`, else an empty list.
ORVANE_APP_EXPORT Json serieDiaria(const Json &data);

// Whether every figure of an answer can be read: each one the panel shows or sums is missing,
// null or a JSON number (the whole numbers among them within range). A figure of another kind
// makes the answer unreadable rather than a 0 on screen.
ORVANE_APP_EXPORT bool figurasLegibles(const Json &data);

// A count as the panel writes it: a whole value grouped by thousands ("1.234"), any other with
// its decimals after a comma ("2,5").
ORVANE_APP_EXPORT QString conteo(double valor);

// Which cards of the two columns the body shows, by permission and business mode.
struct ORVANE_APP_EXPORT Tarjetas {
    bool grafica = false;         // administrators who see the sales section
    bool ingresoPorRama = false;  // the same, with products and services both visible
    bool ultimasVentas = false;
    bool inventario = false;
    bool cxp = false;             // administrators only
    bool cxc = false;
    bool operator==(const Tarjetas &) const = default;
};
ORVANE_APP_EXPORT Tarjetas tarjetas(const SeccionVisible &visible, bool admin);

// ---- Figure strip ------------------------------------------------------------------------

// Today's sales against yesterday's point of the series, in per cent; nothing unless both are
// above 0.
ORVANE_APP_EXPORT std::optional<double> cambioVsAyer(const Json &kpis, const Json &serie, const QDateTime &ahora);
// The totals of the points up to today (by date text), in order; empty for fewer than two.
ORVANE_APP_EXPORT QList<double> sparklineHastaHoy(const Json &serie, const QDate &hoy);
// "Nada agendado para hoy", "1 agendada para hoy", "3 agendadas para hoy".
ORVANE_APP_EXPORT QString textoAgendadas(double agendadas);

struct ORVANE_APP_EXPORT Cifra {
    QString clave;  // which figure: "ventas_hoy", "ventas_mes", "compras_mes", "ordenes", "cxp", "cxc"
    QString label;
    Dinero monto;                  // a figure of money
    std::optional<double> numero;  // instead, a plain figure (a count), written as a number
    std::optional<double> cambio;
    QString caption;
    QList<double> sparkline;
};

// The figures of the strip, in order, each under its condition. `servicios` is the answer's
// `servicios` object, or nothing.
ORVANE_APP_EXPORT QList<Cifra> cifras(const Json &kpis, const Json &serie, const Json *servicios,
                                      const SeccionVisible &visible, const QDateTime &ahora);

// How n equal slots fill rows: at most five per row, as even as the count allows.
struct ORVANE_APP_EXPORT Reparto {
    int filas = 0;
    int porFila = 0;
    bool operator==(const Reparto &) const = default;
};
ORVANE_APP_EXPORT Reparto reparto(int n);

// ---- Summary cards -----------------------------------------------------------------------

// Colour of a payment-method chip: cash in success, transfers in info, the rest in accent.
ORVANE_APP_EXPORT Tono colorMetodoPago(const QString &metodo);
// The moment of a sale in local time, "dd/MM HH:mm"; "-" when missing or unreadable.
ORVANE_APP_EXPORT QString fechaVenta(const Json &fecha);
// A due date as written, "dd/MM/yyyy"; "-" when missing or unreadable.
ORVANE_APP_EXPORT QString fechaVencimiento(const Json &fecha);
// Calendar days from today to the due date (local clock); nothing when missing or unreadable.
ORVANE_APP_EXPORT std::optional<qint64> diasParaVencer(const Json &fecha, const QDateTime &ahora);
// "Vencida", "Hoy", "Mañana", "En 5 días"; empty without a date.
ORVANE_APP_EXPORT QString etiquetaUrgencia(std::optional<qint64> dias);
// Overdue in danger, within a week in warning, later in the card's calm colour.
ORVANE_APP_EXPORT Tono colorUrgencia(std::optional<qint64> dias, Tono calmo);

// A value rounded to the nearest whole number and grouped by thousands ("0" when missing).
ORVANE_APP_EXPORT QString entero(const Json &obj, std::string_view key);

struct ORVANE_APP_EXPORT CifraInventario {
    QString label;
    QString valor;
    Tono tono = Tono::Text;
    bool operator==(const CifraInventario &) const = default;
};
// The fourth inventory figure: products in the negative when there are any, else those out of
// stock.
ORVANE_APP_EXPORT CifraInventario cifraExistencias(const Json &resumen);

struct ORVANE_APP_EXPORT Ramas {
    Dinero producto;
    Dinero servicio;
    double shareProducto = 0;
    double shareServicio = 0;
};
ORVANE_APP_EXPORT Ramas ramas(const Json &ingresoPorRama);
// "75% del mes".
ORVANE_APP_EXPORT QString textoShare(double share);

// ---- Monthly income chart ----------------------------------------------------------------

namespace grafica {

inline constexpr qreal kIzq = 52;
inline constexpr qreal kDer = 8;
inline constexpr qreal kArriba = 20;
inline constexpr qreal kAbajo = 28;
inline constexpr qreal kAlto = 160;
inline constexpr qreal kAnchoTooltip = 148;

// The largest total, at least 0.01.
ORVANE_APP_EXPORT double maxV(const Json &serie);
ORVANE_APP_EXPORT double totalDe(const Json &punto);
ORVANE_APP_EXPORT qreal xDe(int i, int n, qreal ancho);
ORVANE_APP_EXPORT qreal yDe(double v, double maxV, qreal alto);
// Where every point stands in an area of the given size.
ORVANE_APP_EXPORT QList<QPointF> puntos(const Json &serie, qreal ancho, qreal alto);
// The first point dated today; the last point when none is.
ORVANE_APP_EXPORT int indiceHoy(const Json &serie, const QDate &hoy);
// Y-axis labels: "$ 2,5k", "$ 150k", "$ 3,4M", "$ 0".
ORVANE_APP_EXPORT QString fmtY(double v);
// The filled area over points 0…t: a smooth curve closed down to the baseline.
ORVANE_APP_EXPORT QPainterPath area(const QList<QPointF> &puntos, int t, qreal base);
// The point under a pointer at x in an area of width `ancho`; nothing beyond 2 points outside
// the plot.
ORVANE_APP_EXPORT std::optional<int> indiceHover(qreal px, qreal ancho, int n);
// Left edge of the tooltip: right of the pointer, on its left near the right edge, never out of
// the area.
ORVANE_APP_EXPORT qreal tooltipLeft(qreal hoverX, qreal ancho);
// "05/03/2026", or "?" when the point's date does not read.
ORVANE_APP_EXPORT QString fechaTooltip(const Json &punto);
// "1 venta", "3 ventas"; empty for no sales.
ORVANE_APP_EXPORT QString ventasTooltip(const Json &punto);
// The title's trailing figures: the sum of the totals and the sum of the counts.
ORVANE_APP_EXPORT Dinero sumaTotales(const Json &serie);
ORVANE_APP_EXPORT qint64 sumaVentas(const Json &serie);

// Whether point j gets a dot: up to today, when hovered, today's or the first of a month.
ORVANE_APP_EXPORT bool conPunto(const Json &serie, int j, int t, std::optional<int> hovered);

struct ORVANE_APP_EXPORT EtiquetaDia {
    bool visible = false;
    QString texto;
    bool negrita = false;
    enum class Color { Dia, Acento, DiaTenue } color = Color::Dia;
    bool operator==(const EtiquetaDia &) const = default;
};
// The day label under point j: on days 1, 7, 14, 21 and 28, today and the hovered point;
// faded after today.
ORVANE_APP_EXPORT EtiquetaDia etiquetaDia(const Json &serie, int j, int t, std::optional<int> hovered);

} // namespace grafica

// ---- Shortcut row ------------------------------------------------------------------------

struct ORVANE_APP_EXPORT Atajo {
    QString label;
    QString seccion;  // empty for the register tile
    Tono tono = Tono::Info;
    bool operator==(const Atajo &) const = default;
};
// The register tile (when the cash-movements section is visible) followed by the section
// shortcuts whose section is visible, in order.
ORVANE_APP_EXPORT QList<Atajo> atajos(const SeccionVisible &visible, bool cajaAbierta);

struct ORVANE_APP_EXPORT AccionCaja {
    enum class Tipo { Abrir, Rechazar, Cerrar } tipo = Tipo::Abrir;
    QString mensaje;            // Rechazar: the error toast
    Dinero saldoEsperado;       // Cerrar: handed to the close dialog
};
// What the register tile does for a register state.
ORVANE_APP_EXPORT AccionCaja accionCaja(const std::optional<Json> &caja, const std::optional<Json> &mesPendiente);
// "noviembre de 2026": the pending month as the messages name it.
ORVANE_APP_EXPORT QString nombreMesPendiente(const Json &mesPendiente);

} // namespace home_panel
