#pragma once
// Glyphs of the icon font: a code point in one of its three weights (same code points in each).
#include "app_export.h"

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QPainter;

enum class GlyphWeight { Regular, Bold, Fill };

struct ORVANE_APP_EXPORT Glyph {
    char32_t code = 0;
    GlyphWeight weight = GlyphWeight::Regular;

    bool isNull() const { return code == 0; }
    QString text() const;
    // The icon font of this weight at `px` logical pixels (icons are not text-scaled).
    QFont font(qreal px) const;
    // Draws the glyph centred in `box`, `px` high, in `color`.
    void paint(QPainter &p, const QRectF &box, qreal px, const QColor &color) const;
};

inline Glyph regularGlyph(char32_t code) { return {code, GlyphWeight::Regular}; }
inline Glyph boldGlyph(char32_t code) { return {code, GlyphWeight::Bold}; }
inline Glyph fillGlyph(char32_t code) { return {code, GlyphWeight::Fill}; }
