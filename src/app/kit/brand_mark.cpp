/*
 * Draws an SVG mark into a fixed square widget; paintEvent() goes through the static paint(),
 * which also serves a painter of the caller's own.
 */
#include "brand_mark.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>

BrandMark::BrandMark(int size, qreal radius, QWidget *parent)
    : QWidget(parent)
    , _radius(radius)
{
    setFixedSize(size, size);
}

void BrandMark::paint(QPainter &p, const QRectF &box, qreal radius)
{
    // Parsed once and kept for the rest of the run.
    static QSvgRenderer *const renderer = new QSvgRenderer(QStringLiteral(":/branding/orvane_icon.svg"));
    // The clip and the render hint end at restore(), so the caller's painter comes back as it was
    // given.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    renderer->render(&p, box);
    p.restore();
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), _radius);
}
