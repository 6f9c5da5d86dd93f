/*
 * Supplies the small pieces the home panel is put together from: colour functions, text styles,
 * elided lines, chips, blocks, card frames, section headings and an even grid. Colours travel as
 * functions of the palette and are resolved when a piece paints, so a piece keeps no fixed colour.
 * The builders return widgets that mostly have no parent yet, and the layout that receives them
 * gives them one.
 */
#include "panel_piezas.h"

#include "kit/format/moneda.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace home_panel {

// The result holds the palette's slot, not a colour, so a repaint under another theme picks up the
// new one. From an alpha of 1 up, the slot's colour is returned untouched.
Tinta tinta(OrvaneColors::Slot slot, qreal alpha)
{
    return [slot, alpha](const OrvaneColors &c) { return alpha >= 1.0 ? c[slot] : withAlpha(c[slot], alpha); };
}

OrvaneColors::Slot slotDe(Tono tono)
{
    switch (tono) {
    case Tono::Text: return &OrvaneColors::text;
    case Tono::Text2: return &OrvaneColors::text2;
    case Tono::Text3: return &OrvaneColors::text3;
    case Tono::Text4: return &OrvaneColors::text4;
    case Tono::Accent: return &OrvaneColors::accent;
    case Tono::Info: return &OrvaneColors::info;
    case Tono::Success: return &OrvaneColors::success;
    case Tono::Warning: return &OrvaneColors::warning;
    case Tono::Danger: return &OrvaneColors::danger;
    case Tono::Violeta: return &OrvaneColors::violet;
    }
    // Reached only by a value outside the enumeration. The switch has no default case, so a
    // compiler can warn when a new Tono is left out.
    return &OrvaneColors::accent;
}

Tinta tinta(Tono tono, qreal alpha)
{
    return tinta(slotDe(tono), alpha);
}

TextStyle estilo(qreal size, int weight, qreal spacing, QString family)
{
    TextStyle s;
    s.family = std::move(family);
    s.size = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    return s;
}

QString dinero(Dinero v)
{
    return moneda::formatoMoneda(v);
}

LineaRecortada *linea(const QString &texto, TextStyle st, Tinta color, LineaRecortada::Ajuste ajuste,
                      Qt::Alignment align)
{
    auto *l = new LineaRecortada(texto, std::move(st));
    // The panel's grids share their width by the texts' natural widths.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    l->setTinta(std::move(color));
    l->setAjuste(ajuste);
    l->setAlineacion(align);
    return l;
}

Chip::Chip(QString texto, TextStyle st, Tinta fg, Tinta bg, QWidget *parent)
    : QWidget(parent)
    , _texto(std::move(texto))
    , _st(std::move(st))
    , _fg(std::move(fg))
    , _bg(std::move(bg))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Chip::sizeHint() const
{
    const QFontMetricsF fm(_st.font());
    // Rounding up keeps a fraction of a pixel from being cut. A text 30.2 wide gives 31 + 14 = 45,
    // that is 7 at each side, with 2 above and below.
    return QSize(int(std::ceil(fm.horizontalAdvance(_texto))) + 14, int(std::ceil(fm.height())) + 4);
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    p.setPen(Qt::NoPen);
    p.setBrush(_bg(c));
    p.drawRoundedRect(QRectF(rect()), 5, 5);
    p.setFont(_st.font());
    p.setPen(_fg(c));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, _texto);
}

Bloque::Bloque(QSize size, qreal radio, Tinta color, QWidget *parent)
    : QWidget(parent)
    , _radio(radio)
    , _color(std::move(color))
{
    setFixedSize(size);
}

void Bloque::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_color(OrvaneColorsX::c(this)));
    p.drawRoundedRect(QRectF(rect()), _radio, _radio);
}

QWidget *divisor(QWidget *parent)
{
    auto *d = new Bloque(QSize(1, 1), 0, tinta(&OrvaneColors::border), parent);
    // The block fixed both dimensions at 1 in its constructor. Freeing the width afterwards leaves
    // a line one high that stretches across its container.
    d->setMinimumWidth(0);
    d->setMaximumWidth(QWIDGETSIZE_MAX);
    d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return d;
}

Tile::Tile(QWidget *parent)
    : QWidget(parent)
    , _col(new QVBoxLayout(this))
{
    // The margin of 1 keeps the children from covering the border painted around the edge.
    _col->setContentsMargins(1, 1, 1, 1);
    _col->setSpacing(0);
}

void Tile::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    pintarRecuadro(this, c.border, c.surface, Metrics::kRadiusCard);
}

QWidget *sectionLabel(const QString &titulo, Tinta color, QWidget *trailing)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *fila = new QHBoxLayout;
    // The padding belongs to this inner row only, so the divider below it reaches both edges.
    fila->setContentsMargins(kPadX, 13, kPadX, 12);
    fila->setSpacing(0);
    fila->addWidget(new Bloque(QSize(3, 13), 2, std::move(color)));
    fila->addSpacing(8);
    // The title takes the spare width, which pushes the trailing widget to the right end.
    fila->addWidget(linea(titulo, estilo(10, 600, 0.5), tinta(&OrvaneColors::text2)), 1);
    if (trailing) {
        fila->addSpacing(8);
        fila->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    col->addLayout(fila);
    col->addWidget(divisor(w));
    return w;
}

LineaRecortada *textoFinal(const QString &texto)
{
    return linea(texto, estilo(9, 400, 0.4), tinta(&OrvaneColors::text3));
}

// Lays the items out row by row, with reparto deciding how many go in each. With three per row,
// item 4 lands in row 1, column 1. The layout makes the returned widget their parent.
QWidget *rejilla(const QList<QWidget *> &items, int espacio)
{
    const Reparto r = reparto(int(items.size()));
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(espacio);
    grid->setVerticalSpacing(espacio);
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(items[i], i / r.porFila, i % r.porFila);
    // Equal stretch shares the width evenly. A short last row leaves its remaining cells empty, so
    // its items stay in line with those above.
    for (int c = 0; c < r.porFila; ++c)
        grid->setColumnStretch(c, 1);
    return w;
}

} // namespace home_panel
