#include "orvane_surface.h"

#include "kit/theme/theme_controller.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

OrvaneSurface::OrvaneSurface(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent)
    , _child(child)
    , _o(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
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
