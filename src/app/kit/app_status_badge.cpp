/*
 * Paints a pill with a dot and a label in one foreground colour over a background. A badge holds
 * either a kind, whose colours are looked up in the palette at each paint, or a fixed colour from
 * the caller. The widget draws and measures itself through the static paint() and naturalSize(),
 * so a pill painted straight into a list row matches a badge widget.
 */
#include "app_status_badge.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

namespace {
constexpr qreal kPadX = 8;
constexpr qreal kPadY = 3;
constexpr qreal kDot = 6;
constexpr qreal kDotGap = 5;

TextStyle badgeStyle()
{
    TextStyle s;
    s.family = AppFonts::kText;
    s.size = 10.5;
    s.weight = 600;
    s.letterSpacing = 0.3;
    return s;
}
} // namespace

// Leaves _kind empty, which is how foreground() and background() know to use the stored colours
// instead of the palette.
AppStatusBadge::AppStatusBadge(const QString &label, const QColor &color, std::optional<QColor> background,
                               QWidget *parent)
    : QWidget(parent), _label(label), _color(color), _background(std::move(background))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

AppStatusBadge::AppStatusBadge(Kind kind, const QString &label, QWidget *parent)
    : QWidget(parent), _kind(kind), _label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

// The parent owns the badge returned here and by the factories below; with a null parent the
// caller does.
AppStatusBadge *AppStatusBadge::success(const QString &label, QWidget *parent)
{
    return new AppStatusBadge(Kind::success, label, parent);
}
AppStatusBadge *AppStatusBadge::error(const QString &label, QWidget *parent)
{
    return new AppStatusBadge(Kind::error, label, parent);
}
AppStatusBadge *AppStatusBadge::warning(const QString &label, QWidget *parent)
{
    return new AppStatusBadge(Kind::warning, label, parent);
}
AppStatusBadge *AppStatusBadge::info(const QString &label, QWidget *parent)
{
    return new AppStatusBadge(Kind::info, label, parent);
}
AppStatusBadge *AppStatusBadge::ofKind(Kind kind, const QString &label, QWidget *parent)
{
    return new AppStatusBadge(kind, label, parent);
}

QColor AppStatusBadge::kindColor(Kind kind, const OrvaneColors &c)
{
    switch (kind) {
    case Kind::success: return c.success;
    case Kind::error: return c.danger;
    case Kind::warning: return c.warning;
    case Kind::info: return c.info;
    case Kind::accent: return c.accent;
    case Kind::neutral: return c.text3;
    }
    // Reached only by a value outside the listed kinds.
    return c.text;
}

QColor AppStatusBadge::foreground() const
{
    return _kind ? kindColor(*_kind, OrvaneColorsX::c(this)) : _color;
}

QColor AppStatusBadge::background() const
{
    if (_kind)
        return withAlpha(foreground(), 0.12);
    if (_background)
        return *_background;
    QColor c = _color;
    // 20 out of 255 is about 8 % opacity, a fainter tint than the 12 % used for a kind.
    c.setAlpha(20);
    return c;
}

QSizeF AppStatusBadge::naturalSize(const QString &label)
{
    const QFontMetricsF fm(badgeStyle().font());
    // The fixed parts take 8 + 6 + 5 + 8 = 27, so a label 40 wide gives a pill of 67. paint() must
    // use the same parts.
    return {kPadX + kDot + kDotGap + fm.horizontalAdvance(label) + kPadX, kPadY + std::max(fm.height(), kDot) + kPadY};
}

QSize AppStatusBadge::sizeHint() const
{
    // toSize() may round the width down; the extra pixel keeps the label from being elided at its
    // natural size.
    return naturalSize(_label).toSize() + QSize(1, 0);
}

void AppStatusBadge::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateGeometry();
}

void AppStatusBadge::paint(QPainter &p, const QRectF &r, const QString &label, const QColor &foreground,
                           const QColor &background)
{
    // The painter can belong to a caller in the middle of its own drawing, so its pen, brush and
    // font are put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setBrush(foreground);
    p.drawEllipse(QRectF(r.left() + kPadX, r.top() + (r.height() - kDot) / 2, kDot, kDot));
    const QFont f = badgeStyle().font();
    p.setFont(f);
    p.setPen(foreground);
    // What remains after the dot and padding, plus 1 of slack: a pill of 67 leaves 41 for a label
    // of 40.
    const QRectF text(r.left() + kPadX + kDot + kDotGap, r.top(), r.width() - kPadX * 2 - kDot - kDotGap + 1, r.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(f).elidedText(label, Qt::ElideRight, text.width()));
    p.restore();
}

void AppStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), _label, foreground(), background());
}
