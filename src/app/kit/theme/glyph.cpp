/*
 * Turns an icon's code point and weight into a string and a font, which paint() joins to draw the
 * icon as centred text.
 */
#include "glyph.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"

#include <QtGui/QPainter>

QString Glyph::text() const { return QString::fromUcs4(&code, 1); }

QFont Glyph::font(qreal px) const
{
    QString family;
    switch (weight) {
    case GlyphWeight::Regular:
        family = AppFonts::iconRegular();
        break;
    case GlyphWeight::Bold:
        family = AppFonts::iconBold();
        break;
    case GlyphWeight::Fill:
        family = AppFonts::iconFill();
        break;
    }
    // When the Bold or Fill file gave no family, the regular one stands in: the same code point
    // still names the same icon there.
    QFont f(family.isEmpty() ? AppFonts::iconRegular() : family);
    f.setPointSizeF(pointsForPixels(px));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void Glyph::paint(QPainter &p, const QRectF &box, qreal px, const QColor &color) const
{
    if (isNull())
        return;
    p.save();
    p.setFont(font(px));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text());
    p.restore();
}
