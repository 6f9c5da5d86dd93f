#include "orvane_surface.h"

#include "kit/theme/theme_controller.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace {

// The surface's column, measured at no more than the surface's maximum width whatever it is asked
// about. A box layout asks a card it centres for its height at the layout's whole width (through
// the card's layout, not the card): a card narrower than that, its texts wrapping to more lines,
// would be given the height of fewer and cut its last.
class ColumnaSuperficie final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int ancho) const override
    {
        const QWidget *superficie = parentWidget();
        const QMargins propios = superficie->contentsMargins();
        return QVBoxLayout::heightForWidth(
            std::min(ancho, superficie->maximumWidth() - propios.left() - propios.right()));
    }
};

} // namespace

OrvaneSurface::OrvaneSurface(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent)
    , _child(child)
    , _o(std::move(options))
{
    auto *layout = new ColumnaSuperficie(this);
    layout->setContentsMargins(_o.padding + QMargins(1, 1, 1, 1));
    layout->setSpacing(0);
    if (_child)
        layout->addWidget(_child);
    syncShadows();
}

QColor OrvaneSurface::fillColor() const { return _o.color.value_or(OrvaneColorsX::c(this).surface); }

QList<BoxShadow> OrvaneSurface::shadows() const
{
    return elevationShadows(_o.elevation, OrvaneColorsX::isDark(this));
}

void OrvaneSurface::syncShadows() { ShadowCaster::of(this)->setShadows(shadows(), _o.radius); }

bool OrvaneSurface::event(QEvent *e)
{
    // A new parent may sit under another theme scope.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        syncShadows();
    return QWidget::event(e);
}

void OrvaneSurface::paintEvent(QPaintEvent *)
{
    syncShadows();  // follows a light/dark switch; a no-op when unchanged
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, _o.radius, _o.radius);
    p.fillPath(shape, fillColor());
    // The hairline highlight along the top edge, inside the rounded shape.
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(box.left(), box.top() + 1, box.width(), 1),
               OrvaneColorsX::theme(this).metrics.surfaceHighlight);
    p.restore();
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), _o.radius - 0.5, _o.radius - 0.5);
}

AppCard::AppCard(QWidget *child, QMargins padding, QWidget *parent)
    : OrvaneSurface(child, Options{OrvaneElevation::e0, 14, std::nullopt, padding}, parent)
{
}
