/*
 * Shows and measures styled text and paints single icon glyphs in palette colours. The label finds
 * the theme controller for its place in the widget tree and refreshes font and colour when that
 * controller announces a change. The text block's measuring, painting and line listing share one
 * layout routine, so they break lines alike. The icon stores only its settings and resolves the
 * colour on each paint.
 */
#include "orvane_label.h"

#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

OrvaneLabel::OrvaneLabel(const QString &text, TextStyle style, QWidget *parent)
    : QLabel(parent)
    , _style(std::move(style))
{
    // Set before the text, so that markup in it is not detected and rendered.
    setTextFormat(Qt::PlainText);
    setText(text);
    refresh();
}

void OrvaneLabel::setStyle(TextStyle style)
{
    _style = std::move(style);
    refresh();
}

QColor OrvaneLabel::shownColor() const
{
    const TextStyle inked = OrvaneColorsX::ts(this, _style);
    // A style without a colour of its own takes the palette's text colour.
    return inked.color.value_or(OrvaneColorsX::c(this).text);
}

// Connects refresh to the controller in charge of this widget, which can change when an ancestor
// does. The pointer clears itself if the controller is destroyed, so the next call connects anew.
void OrvaneLabel::follow()
{
    ThemeController *c = &ThemeController::of(this);
    if (c == _controller)
        return;
    // Without this the label would go on refreshing for the theme it has left.
    if (_connection)
        disconnect(_connection);
    _controller = c;
    _connection = connect(c, &ThemeController::changed, this, &OrvaneLabel::refresh);
    // The app-wide controller also announces text-scale changes.
    if (c != &ThemeController::app())
        connect(&ThemeController::app(), &ThemeController::changed, this, &OrvaneLabel::refresh,
                Qt::UniqueConnection);
}

void OrvaneLabel::refresh()
{
    const QFont f = _style.font();
    // Font and palette are set only when they differ, since each set sends change events and can
    // cause new layout work.
    if (font() != f)
        setFont(f);
    const QColor color = shownColor();
    if (palette().color(QPalette::WindowText) != color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        p.setColor(QPalette::Text, color);
        setPalette(p);
    }
}

bool OrvaneLabel::event(QEvent *e)
{
    switch (e->type()) {
    // A new parent may belong to another controller, and the theme may have changed while the
    // label was hidden; both cases look it up again and refresh.
    case QEvent::ParentChange:
    case QEvent::Show:
        follow();
        refresh();
        break;
    case QEvent::Polish:
        follow();
        break;
    default:
        break;
    }
    return QLabel::event(e);
}

namespace {
// Lays out the text, hands the finished layout to onLine once (not once per line) and returns the
// line count times the style's line height.
template <typename Fn>
qreal layoutLines(const QString &text, const TextStyle &style, qreal width, Fn &&onLine,
                  Qt::Alignment align = Qt::AlignLeft)
{
    const QFont font = style.font();
    // A text layout takes a line break only as the Unicode line separator; a plain "\n" it
    // drops, and two lines ran into one ("Stock insuficienteRevísalo...").
    QString texto = text;
    // One character replaces one, so positions in the layout still fit the caller's text;
    // TextBlock::lines depends on this.
    texto.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(texto, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align);
    layout.setTextOption(option);
    const qreal advance = style.lineHeight();
    qreal y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(width, 1));
        // Centre the glyphs in the style's line box, as the designers' line height does.
        const qreal lead = (advance - line.height()) / 2;
        // With a line height of 20 and glyphs 16 high the lead is 2: the first line sits at 2, the
        // second at 22.
        line.setPosition(QPointF(0, y + lead));
        y += advance;
    }
    layout.endLayout();
    onLine(layout);
    return y;
}
} // namespace

qreal TextBlock::height(const QString &text, const TextStyle &style, qreal width)
{
    return layoutLines(text, style, width, [](QTextLayout &) {});
}

qreal TextBlock::paint(QPainter &p, const QRectF &box, const QString &text, const TextStyle &style, const QColor &color,
                       Qt::Alignment align)
{
    return layoutLines(
        text, style, box.width(),
        [&](QTextLayout &layout) {
            p.save();
            p.setPen(color);
            // Nothing clips here: text taller than the box runs past its bottom, so measure with
            // height first.
            layout.draw(&p, box.topLeft());
            p.restore();
        },
        align);
}

QStringList TextBlock::lines(const QString &text, const TextStyle &style, qreal width)
{
    QStringList lines;
    layoutLines(text, style, width, [&](QTextLayout &layout) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    });
    return lines;
}

GlyphIcon::GlyphIcon(Glyph glyph, qreal px, OrvaneColors::Slot color, QWidget *parent)
    : QWidget(parent)
    , _glyph(glyph)
    , _px(px)
    , _slot(color)
{
    // Clicks go to the widget beneath, so an icon inside a button does not swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void GlyphIcon::setGlyph(Glyph glyph)
{
    _glyph = glyph;
    update();
}

void GlyphIcon::setColor(OrvaneColors::Slot color)
{
    _slot = color;
    // The fixed colour wins while it is set, so it must be dropped for the slot to show.
    _fixed.reset();
    update();
}

void GlyphIcon::setColor(const QColor &color)
{
    _fixed = color;
    update();
}

void GlyphIcon::setOpacity(qreal opacity)
{
    _opacity = opacity;
    update();
}

QSize GlyphIcon::sizeHint() const { return QSize(int(std::ceil(_px)), int(std::ceil(_px))); }

void GlyphIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = _fixed ? *_fixed : OrvaneColorsX::c(this)[_slot ? _slot : &OrvaneColors::text];
    if (_opacity < 1)
        color.setAlphaF(color.alphaF() * _opacity);
    _glyph.paint(p, QRectF(rect()), _px, color);
}
