#pragma once
// An icon centred on a rounded square of soft colour: the tiles that lead a help row, a search
// result or a card. Its colours are read from the current palette at every paint, so a theme
// switch re-inks it.
#include "app_export.h"

#include "kit/theme/glyph.h"

#include <QtWidgets/QWidget>

#include <functional>

struct OrvaneColors;

class ORVANE_APP_EXPORT GlyphTile : public QWidget {
public:
    using Tinta = std::function<QColor(const OrvaneColors &)>;

    struct Estilo {
        int lado = 36;           // the square's side
        qreal radio = 10;        // its corner radius
        qreal tamanoIcono = 18;  // the glyph's height
        Tinta fondo;             // the square's fill; the soft accent when not given
        Tinta tinta;             // the glyph's colour; the accent when not given
    };

    GlyphTile(Glyph glyph, Estilo estilo, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
    Estilo _estilo;
};
