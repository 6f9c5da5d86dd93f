/*
 * Holds the light and dark palettes and the arithmetic that blends them. The dark palette is a
 * copy of the light one with its mode-dependent slots overwritten. Blending and comparing walk one
 * table of member pointers, kSlots, so both treat the slots alike and need no code per colour. The
 * smaller set for the theme builder is copied from a full palette, and each shared palette is
 * built on first use and kept.
 */
#include "orvane_colors.h"

#include <cmath>

namespace {
// fromRgba() keeps the top byte as alpha, which QColor's constructor from a QRgb ignores.
// 0x0DFFFFFF is thus white at 13/255, about 5 %.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// Rounds to the nearest step instead of truncating: from 10 to 20 at t = 0.25 gives 12.5, stored
// as 13.
int mixChannel(int a, int b, qreal t) { return std::clamp(int(std::lround(a + (b - a) * t)), 0, 255); }

OrvaneColors makeLight()
{
    // The values fill the members by position, so they must stay in the order in which
    // OrvaneColors declares them; a value put in or left out shifts every colour after it.
    return OrvaneColors{
        argb(0xFFFAF9F7), argb(0xFFFFFFFF), argb(0xFFF4F2EE), argb(0xFFE8E5E0), argb(0xFFDDD8D0),
        argb(0xFFC4BDB2), argb(0xFF14120F), argb(0xFF4A453D), argb(0xFF6B655B), argb(0xFF8C857A),
        argb(0xFF2563EB), argb(0xFF2563EB), argb(0xFF1D4ED8), argb(0xFFEEF3FF), argb(0xFF047857),
        argb(0xFFA65F14), argb(0xFFC62B2B), argb(0xFF0F6FA8),
        argb(0xFF16140F), argb(0x293B82F6), argb(0xFF3B82F6), argb(0xFFE6E2DA), argb(0xFF8C857A),
        argb(0xFFFFFFFF), argb(0x0DFFFFFF), argb(0x0FFFFFFF), argb(0xFF203350),
        argb(0xFFFFFFFF), argb(0xFF2563EB), argb(0xFF6D28D9),
    };
}

OrvaneColors makeDark()
{
    OrvaneColors c = makeLight();  // the sidebar and brand slots are shared
    c.bg = argb(0xFF0E0D0C);
    c.surface = argb(0xFF171614);
    c.surface2 = argb(0xFF211F1C);
    c.border = argb(0xFF2A2724);
    c.border2 = argb(0xFF38332E);
    c.border3 = argb(0xFF4A443D);
    c.text = argb(0xFFF5F3F0);
    c.text2 = argb(0xFFB5AFA5);
    c.text3 = argb(0xFF918B81);
    c.text4 = argb(0xFF6F6960);
    c.accent = argb(0xFF5B8DEF);
    c.accent2 = argb(0xFF2C6BE0);
    c.accentHover = argb(0xFF447CE8);
    c.accentSoft = argb(0xFF1A2338);
    c.success = argb(0xFF34D399);
    c.warning = argb(0xFFF0B357);
    c.danger = argb(0xFFF0716E);
    c.info = argb(0xFF5AB4E8);
    return c;
}
} // namespace

QColor mixColor(const QColor &a, const QColor &b, qreal t)
{
    // The ends return the inputs untouched, and a t outside 0..1 stops at the nearer end instead
    // of running past it.
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return QColor(mixChannel(a.red(), b.red(), t), mixChannel(a.green(), b.green(), t),
                  mixChannel(a.blue(), b.blue(), t), mixChannel(a.alpha(), b.alpha(), t));
}

QColor withAlpha(QColor c, qreal opacity)
{
    c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return c;
}

// A colour missing from this table would keep its starting value in lerp() and go unnoticed by
// operator==. The mode-dependent slots come first, as kModeSlots counts them from the front.
const std::array<OrvaneColors::Slot, 30> OrvaneColors::kSlots = {
    &OrvaneColors::bg,         &OrvaneColors::surface,    &OrvaneColors::surface2,    &OrvaneColors::border,
    &OrvaneColors::border2,    &OrvaneColors::border3,    &OrvaneColors::text,        &OrvaneColors::text2,
    &OrvaneColors::text3,      &OrvaneColors::text4,      &OrvaneColors::accent,      &OrvaneColors::accent2,
    &OrvaneColors::accentHover, &OrvaneColors::accentSoft, &OrvaneColors::success,    &OrvaneColors::warning,
    &OrvaneColors::danger,     &OrvaneColors::info,       &OrvaneColors::sidebarBg,   &OrvaneColors::navSelBg,
    &OrvaneColors::navBar,     &OrvaneColors::navText,    &OrvaneColors::navMuted,    &OrvaneColors::navTextSel,
    &OrvaneColors::navHover,   &OrvaneColors::divider,    &OrvaneColors::sidebarExtra,
    &OrvaneColors::onAccent,   &OrvaneColors::brand,      &OrvaneColors::violet,
};

const OrvaneColors &OrvaneColors::light()
{
    static const OrvaneColors c = makeLight();
    return c;
}

const OrvaneColors &OrvaneColors::dark()
{
    static const OrvaneColors c = makeDark();
    return c;
}

OrvaneColors OrvaneColors::lerp(const OrvaneColors &other, qreal t) const
{
    OrvaneColors out = *this;
    for (Slot s : kSlots)
        out.*s = mixColor(this->*s, other.*s, t);
    return out;
}

bool OrvaneColors::operator==(const OrvaneColors &other) const
{
    // Compares the packed 8-bit values, alpha included, so two colours that differ only in how
    // QColor stores them count as equal.
    for (Slot s : kSlots)
        if ((this->*s).rgba() != (other.*s).rgba())
            return false;
    return true;
}

OrvanePaletteData OrvanePaletteData::from(const OrvaneColors &c)
{
    // Also filled by position: this list must follow the member order of OrvanePaletteData.
    return OrvanePaletteData{c.bg,     c.surface, c.surface2, c.border,      c.border2,    c.border3,
                             c.text,   c.text2,   c.text3,    c.text4,       c.accent,     c.accent2,
                             c.accentHover, c.accentSoft, c.success, c.warning, c.danger, c.info};
}

const OrvanePaletteData &OrvanePaletteData::light()
{
    static const OrvanePaletteData d = from(OrvaneColors::light());
    return d;
}

const OrvanePaletteData &OrvanePaletteData::dark()
{
    static const OrvanePaletteData d = from(OrvaneColors::dark());
    return d;
}
