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

QColor AppStatusBadge::foreground() const
{
    if (!_kind)
        return _color;
    const OrvaneColors &c = OrvaneColorsX::c(this);
    switch (*_kind) {
    case Kind::success: return c.success;
    case Kind::error: return c.danger;
    case Kind::warning: return c.warning;
    case Kind::info: return c.info;
    }
    return c.text;
}

QColor AppStatusBadge::background() const
{
    if (_kind)
        return withAlpha(foreground(), 0.12);
    if (_background)
        return *_background;
    QColor c = _color;
    c.setAlpha(20);
    return c;
}

QSize AppStatusBadge::sizeHint() const
{
    const QFontMetricsF fm(badgeStyle().font());
    const qreal w = kPadX + kDot + kDotGap + fm.horizontalAdvance(_label) + kPadX;
    const qreal h = kPadY + std::max(fm.height(), kDot) + kPadY;
    return QSizeF(w, h).toSize() + QSize(1, 0);
}

void AppStatusBadge::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateGeometry();
}

void AppStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QColor fg = foreground();
    p.setPen(Qt::NoPen);
    p.setBrush(background());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setBrush(fg);
    p.drawEllipse(QRectF(kPadX, (r.height() - kDot) / 2, kDot, kDot));
    p.setFont(badgeStyle().font());
    p.setPen(fg);
    const QRectF text(kPadX + kDot + kDotGap, 0, r.width() - kPadX * 2 - kDot - kDotGap + 1, r.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, _label);
}
