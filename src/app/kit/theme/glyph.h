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

// Icons that several screens use for the same thing.
namespace glifo {
inline const Glyph editar = regularGlyph(0xE34C);       // pencil
inline const Glyph eliminar = regularGlyph(0xE4A6);     // trash
inline const Glyph reactivar = regularGlyph(0xE1A0);    // arrow counter-clockwise
inline const Glyph reactivarBoton = boldGlyph(0xE182);  // check circle
inline const Glyph error = regularGlyph(0xE1B6);        // cloud warning
inline const Glyph reintentar = boldGlyph(0xE094);      // arrows clockwise
inline const Glyph desplegar = boldGlyph(0xE136);       // caret down
inline const Glyph limpiar = boldGlyph(0xE4F6);         // x
} // namespace glifo
