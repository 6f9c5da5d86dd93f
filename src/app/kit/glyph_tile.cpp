/*
 * Paints a rounded square and then a glyph over it, asking the style's colour functions for their
 * inks on each paint.
 */
#include "glyph_tile.h"

#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

GlyphTile::GlyphTile(Glyph glyph, Estilo estilo, QWidget *parent)
    : QWidget(parent)
    , _glyph(glyph)
    , _estilo(std::move(estilo))
{
    setFixedSize(_estilo.lado, _estilo.lado);
}

void GlyphTile::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Calling an empty std::function would throw, so it is tested first.
    p.setBrush(_estilo.fondo ? _estilo.fondo(c) : c.accentSoft);
    p.drawRoundedRect(QRectF(rect()), _estilo.radio, _estilo.radio);
    _glyph.paint(p, QRectF(rect()), _estilo.tamanoIcono, _estilo.tinta ? _estilo.tinta(c) : c.accent);
}
