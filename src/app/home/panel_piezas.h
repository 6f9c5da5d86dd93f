#pragma once
// The pieces every part of the home panel is built from: the card frame and its title, one-line
// texts and chips that paint in palette colours (read at paint time, so a theme switch repaints
// them), the equal-slot grid of the figure strip and the shortcut row, and the panel's glyphs.
#include "app_export.h"

#include "home/home_panel.h"
#include "kit/linea_recortada.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace home_panel {

// Glyphs of the panel (regular weight unless noted).
namespace icono {
inline constexpr char32_t kRefresh = 0xE036;      // arrow-clockwise
inline constexpr char32_t kError = 0xE1B6;        // cloud-slash
inline constexpr char32_t kVentasHoy = 0xE4AE;    // trend-up
inline constexpr char32_t kVentasMes = 0xE156;    // chart-line-up
inline constexpr char32_t kCompras = 0xE416;      // shopping-bag
inline constexpr char32_t kOrden = 0xE5D4;        // wrench ("Nueva orden")
inline constexpr char32_t kPorPagar = 0xE3EC;     // receipt
inline constexpr char32_t kPorCobrar = 0xEA8C;    // hand-coins ("Cuentas por cobrar")
inline constexpr char32_t kProducto = 0xE390;     // package
inline constexpr char32_t kCarta = 0xEAA4;        // bowl-food
inline constexpr char32_t kAlDia = 0xE184;        // check-circle
inline constexpr char32_t kAbrirCaja = 0xE300;    // lock-key-open
inline constexpr char32_t kCerrarCaja = 0xE2FE;   // lock-key (filled, as the close dialog's button)
inline constexpr char32_t kVenta = 0xE41E;        // shopping-cart
inline constexpr char32_t kCotizacion = 0xE23A;   // file-text
inline constexpr char32_t kAgenda = 0xE10A;       // calendar-blank
inline constexpr char32_t kCompra = 0xE4B4;       // truck
inline constexpr char32_t kCxp = 0xE3EC;          // receipt
inline constexpr char32_t kAjuste = 0xE434;       // sliders-horizontal
} // namespace icono

// A colour taken from the palette painted now.
using Tinta = LineaRecortada::Tinta;

Tinta tinta(OrvaneColors::Slot slot, qreal alpha = 1.0);
Tinta tinta(Tono tono, qreal alpha = 1.0);
OrvaneColors::Slot slotDe(Tono tono);
TextStyle estilo(qreal size, int weight, qreal spacing = 0, QString family = AppFonts::kText);
// The panel's money format: "$" sign, no decimals, "." for thousands.
QString dinero(Dinero v);

// One line of text painted in a palette colour: cut with an ellipsis, or scaled down, when it
// does not fit. Server text goes through here as plain text.
LineaRecortada *linea(const QString &texto, TextStyle st, Tinta color,
                      LineaRecortada::Ajuste ajuste = LineaRecortada::Ajuste::Recortar,
                      Qt::Alignment align = Qt::AlignLeft);

// A small label on a tinted, rounded fill.
class ORVANE_APP_EXPORT Chip : public QWidget {
public:
    Chip(QString texto, TextStyle st, Tinta fg, Tinta bg, QWidget *parent = nullptr);

    QString texto() const { return _texto; }
    QColor fg() const { return _fg(OrvaneColorsX::c(this)); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString _texto;
    TextStyle _st;
    Tinta _fg, _bg;
};

// A filled rounded rectangle of fixed size (the bar of the card titles, badges).
class Bloque : public QWidget {
public:
    Bloque(QSize size, qreal radio, Tinta color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    qreal _radio;
    Tinta _color;
};

// A 1-point line in `border` across the width.
QWidget *divisor(QWidget *parent);

// The card frame of the panel: surface, a 1-point border, radius 14, no inner margin; its rows
// stand in a column.
class Tile : public QWidget {
public:
    explicit Tile(QWidget *parent = nullptr);
    QVBoxLayout *col() const { return _col; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QVBoxLayout *_col;
};

// Horizontal margin of the cards' rows.
inline constexpr int kPadX = 16;

// The card title: a 3 × 13 bar in the card's colour, the title in small caps-like text and, at
// the right end, an optional trailing element; a divider under it.
QWidget *sectionLabel(const QString &titulo, Tinta color, QWidget *trailing = nullptr);
// A card title's trailing text ("AL COSTO", "30 DÍAS").
LineaRecortada *textoFinal(const QString &texto);

// Equal slots in rows of at most five; the last row keeps the widths of the others.
QWidget *rejilla(const QList<QWidget *> &items, int espacio);

} // namespace home_panel
