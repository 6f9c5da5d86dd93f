#pragma once
// The palette every view paints from: 30 named colours in a light and a dark variant. The first
// 18 slots depend on the mode; the 9 sidebar slots and the 3 brand slots are the same in both.
//
// Paint code never keeps a QColor from here across paints: it reads the current palette through
// OrvaneColorsX::c(widget) (theme/theme_controller.h) each time it paints, so an animated theme
// switch is one interpolated palette and a repaint.
#include "app_export.h"

#include <QtGui/QColor>

#include <array>

// Linear blend of two colours, channel by channel (alpha included); t = 0 gives `a`, 1 gives `b`.
ORVANE_APP_EXPORT QColor mixColor(const QColor &a, const QColor &b, qreal t);
// `c` with its alpha replaced by `opacity` (0..1).
ORVANE_APP_EXPORT QColor withAlpha(QColor c, qreal opacity);

struct ORVANE_APP_EXPORT OrvaneColors {
    QColor bg;            // page background
    QColor surface;       // cards, dialogs, fields
    QColor surface2;      // secondary surface, hover fill, dialog footer
    QColor border;        // hairlines, card borders, dividers
    QColor border2;       // field borders, disabled fills
    QColor border3;       // strong borders, hovered secondary buttons
    QColor text;          // primary text
    QColor text2;         // secondary text
    QColor text3;         // muted text, captions
    QColor text4;         // faint text, disabled labels
    QColor accent;        // accent for text, icons, focus
    QColor accent2;       // solid accent fill under white text
    QColor accentHover;   // hovered or pressed accent fill
    QColor accentSoft;    // soft accent tint (selection, indicators)
    QColor success;
    QColor warning;
    QColor danger;
    QColor info;
    QColor sidebarBg;     // sidebar background
    QColor navSelBg;      // selected menu entry background
    QColor navBar;        // marker bar of the selected menu entry
    QColor navText;       // menu text
    QColor navMuted;      // unselected menu icons, muted sidebar text
    QColor navTextSel;    // selected menu text
    QColor navHover;      // menu entry hover
    QColor divider;       // sidebar divider
    QColor sidebarExtra;  // far end of the brand panel's gradient, which starts at sidebarBg
    QColor onAccent;      // text and marks over a solid fill (accent, danger, the brand's panels)
    QColor brand;         // the brand's blue, where it stays the same in both modes (avatar)
    QColor violet;        // the brand's violet: the far end of the avatar, the operator's bar

    // A slot named by member pointer, so style structs can say which colour they use
    // (`c[&OrvaneColors::border2]`) and read it at paint time.
    using Slot = QColor OrvaneColors::*;
    const QColor &operator[](Slot slot) const { return this->*slot; }

    // Every slot in table order; the first kModeSlots depend on the mode.
    static const std::array<Slot, 30> kSlots;
    static constexpr int kModeSlots = 18;

    static const OrvaneColors &light();
    static const OrvaneColors &dark();

    // Every slot blended towards `other` at t. Used while the theme switches.
    OrvaneColors lerp(const OrvaneColors &other, qreal t) const;

    bool operator==(const OrvaneColors &other) const;
};

// The first 18 slots, handed to the theme builder.
struct ORVANE_APP_EXPORT OrvanePaletteData {
    QColor bg, surface, surface2, border, border2, border3, text, text2, text3, text4, accent, accent2,
        accentHover, accentSoft, success, warning, danger, info;

    static OrvanePaletteData from(const OrvaneColors &c);
    static const OrvanePaletteData &light();
    static const OrvanePaletteData &dark();
};
