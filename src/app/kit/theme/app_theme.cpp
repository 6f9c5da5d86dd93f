/*
 * Turns text styles into scaled fonts and line heights, and palette data into a complete light or
 * dark AppTheme. Both public builders go through buildOrvaneTheme, which keeps the role colours
 * and the raw data side by side: palette() paints native widgets from role colours handed to it,
 * while styleSheet() reads the raw data and the metrics. Text sizes stay unscaled until font() or
 * lineHeight() applies the current text scale. The page transition at the end is a stateless
 * painter that the navigator calls with its progress.
 */
#include "app_theme.h"

#include "kit/theme/app_motion.h"
#include "kit/theme/fonts.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---- Text styles -------------------------------------------------------------------------------

TextStyle TextStyle::withRole(OrvaneColors::Slot r) const
{
    // The ink setters work on a copy and leave at most one of `role` and `color` set, so a style
    // never asks for two inks. The shared AppType styles are therefore never altered by a caller
    // that derives from them.
    TextStyle s = *this;
    s.role = r;
    s.color.reset();
    return s;
}

TextStyle TextStyle::withColor(const QColor &c) const
{
    TextStyle s = *this;
    s.role = nullptr;
    s.color = c;
    return s;
}

TextStyle TextStyle::withoutColor() const
{
    TextStyle s = *this;
    s.role = nullptr;
    s.color.reset();
    return s;
}

TextStyle TextStyle::withSize(qreal px) const
{
    // Line height follows the new size because it is a multiple, but letter spacing is in pixels
    // and stays as it was: label() at size 21 still has 0.945 between letters.
    TextStyle s = *this;
    s.size = px;
    return s;
}

TextStyle TextStyle::withWeight(int w) const
{
    TextStyle s = *this;
    s.weight = w;
    return s;
}

qreal pointsForPixels(qreal px, qreal scale)
{
    // Used when there is no QGuiApplication or no primary screen, so the conversion gives a usable
    // size without a display.
    qreal dpi = 96;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *screen = app->primaryScreen())
            dpi = screen->logicalDotsPerInchY();
    // A point is 1/72 inch: 13 px at 96 DPI gives 9.75 pt, or 11.7 pt at scale 1.2. The check on
    // dpi keeps a screen that reports 0 from causing a division by zero.
    return px * scale * 72.0 / (dpi > 0 ? dpi : 96);
}

QFont TextStyle::font() const
{
    // Runs before the QFont is built, so the family has been asked for by the time Qt looks it up.
    AppFonts::ensure(family);
    QFont f(family.isEmpty() ? AppFonts::kText : family);
    f.setPointSizeF(pointsForPixels(size, ThemeController::textScale()));
    // Keeps the number within the range of Qt's named weights: 950 becomes 900 and 0 becomes 100.
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    // Scaled like the point size, so the spacing keeps its proportion to the letters.
    // AbsoluteSpacing takes pixels, hence no conversion to points.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * ThemeController::textScale());
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

qreal TextStyle::lineHeight() const
{
    // 13.5 px at 1.5 gives 20.25, or 24.3 at scale 1.2.
    if (height > 0)
        return size * height * ThemeController::textScale();
    // font() already carries the text scale, so multiplying here would apply it twice.
    return QFontMetricsF(font()).height();
}

namespace {
TextStyle style(QString family, qreal size, int weight, qreal spacing, qreal height, OrvaneColors::Slot role)
{
    // No fixed colour: the ink stays a role and is looked up in the palette in force.
    return TextStyle{std::move(family), size, weight, spacing, height, role, std::nullopt};
}
} // namespace

const TextStyle &AppType::headline()
{
    // Built on the first call and shared from then on, as are the other styles below. It holds the
    // unscaled size, so a change of text scale does not make it stale.
    static const TextStyle s = style(AppFonts::kHeadline, 21, 600, -0.4, 1.25, &OrvaneColors::text);
    return s;
}
const TextStyle &AppType::title()
{
    static const TextStyle s = style(AppFonts::kText, 13, 600, -0.078, 0, &OrvaneColors::text);
    return s;
}
const TextStyle &AppType::body()
{
    static const TextStyle s = style(AppFonts::kText, 13.5, 400, 0, 1.5, &OrvaneColors::text);
    return s;
}
const TextStyle &AppType::caption()
{
    static const TextStyle s = style(AppFonts::kText, 11, 400, 0, 1.3, &OrvaneColors::text3);
    return s;
}
const TextStyle &AppType::label()
{
    static const TextStyle s = style(AppFonts::kText, 10.5, 600, 0.945, 0, &OrvaneColors::text2);
    return s;
}
const TextStyle &AppType::bodyMuted()
{
    static const TextStyle s = style(AppFonts::kText, 13.5, 400, 0, 1.5, &OrvaneColors::text2);
    return s;
}
const TextStyle &AppType::labelMuted()
{
    static const TextStyle s = style(AppFonts::kText, 10.5, 600, 0.945, 0, &OrvaneColors::text3);
    return s;
}
const TextStyle &AppType::heading()
{
    static const TextStyle s = style(AppFonts::kText, 15, 600, -0.15, 1.3, &OrvaneColors::text);
    return s;
}
const TextStyle &AppType::dialogTitle()
{
    static const TextStyle s = style(AppFonts::kText, 18, 600, -0.4, 1.3, &OrvaneColors::text);
    return s;
}
const TextStyle &AppType::mono()
{
    static const TextStyle s = style(AppFonts::kMono, 12.5, 500, 0, 0, &OrvaneColors::text);
    return s;
}
const TextStyle &AppType::monoDisplay()
{
    static const TextStyle s = style(AppFonts::kMono, 26, 600, -0.52, 0, &OrvaneColors::text);
    return s;
}

// ---- Colour scheme -----------------------------------------------------------------------------

AppColorScheme buildColorScheme(const OrvanePaletteData &d, bool dark)
{
    const QColor white = QColor::fromRgba(0xFFFFFFFF);
    // Ink for text on the success, info and danger fills: the page background in dark, white in
    // light. onPrimary does not use it and is white in both.
    const QColor on = dark ? d.bg : white;
    // Mix amount for the tinted containers, larger in dark. The primary container skips the mix
    // and takes the palette's own soft accent.
    const qreal t = dark ? 0.3 : 0.12;
    AppColorScheme s;
    s.primary = d.accent2;
    s.onPrimary = white;
    s.primaryContainer = d.accentSoft;
    s.onPrimaryContainer = d.accent2;
    s.secondary = d.success;
    s.onSecondary = on;
    s.secondaryContainer = mixColor(d.surface, d.success, t);
    s.onSecondaryContainer = d.success;
    s.tertiary = d.info;
    s.onTertiary = on;
    s.tertiaryContainer = mixColor(d.surface, d.info, t);
    s.onTertiaryContainer = d.info;
    s.error = d.danger;
    s.onError = on;
    s.errorContainer = mixColor(d.surface, d.danger, t);
    s.onErrorContainer = d.danger;
    s.surface = d.surface;
    s.onSurface = d.text;
    s.surfaceContainerHighest = d.surface2;
    s.onSurfaceVariant = d.text2;
    s.outline = d.border2;
    s.outlineVariant = d.border;
    s.shadow = QColor::fromRgba(0xFF000000);
    // Alpha is the top byte, 0x66 or 102 of 255, about 40 %. fromRgba is needed because the plain
    // QColor(QRgb) constructor ignores alpha.
    s.scrim = QColor::fromRgba(0x66000000);
    s.inverseSurface = QColor::fromRgba(dark ? 0xFFFFFFFF : 0xFF171614);
    s.onInverseSurface = QColor::fromRgba(dark ? 0xFF14120F : 0xFFF5F3F0);
    s.inversePrimary = QColor::fromRgba(dark ? 0xFF2563EB : 0xFF5B8DEF);
    s.surfaceTint = Qt::transparent;
    return s;
}

// ---- Theme -------------------------------------------------------------------------------------

namespace {
AppTheme buildOrvaneTheme(bool dark, const OrvaneColors &colors, bool tablasCompactas, const OrvanePaletteData &d)
{
    AppTheme t;
    t.dark = dark;
    t.tablasCompactas = tablasCompactas;
    t.colors = colors;
    t.data = d;
    // Derived from the raw data, not from `colors`, so replacing `colors` during a switch does not
    // change the scheme.
    t.scheme = buildColorScheme(d, dark);
    // Vertical padding is the only metric here that follows density; the two colours below follow
    // dark or light.
    const int padV = tablasCompactas ? 7 : 11;
    t.metrics.inputPadding = QMargins(Metrics::kInputPaddingX, padV, Metrics::kInputPaddingX, padV);
    t.metrics.cardShadow = QColor::fromRgba(dark ? 0x14000000 : 0x0A14120F);
    t.metrics.surfaceHighlight = QColor::fromRgba(dark ? 0x0FFFFFFF : 0xE6FFFFFF);
    return t;
}

QString css(const QColor &c)
{
    // HexRgb drops the alpha, so it serves opaque colours alone. Others are written with alpha
    // from 0 to 255: 0x66000000 becomes rgba(0, 0, 0, 102).
    return c.alpha() == 255 ? c.name(QColor::HexRgb)
                            : u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

AppTheme buildAppTheme(bool tablasCompactas)
{
    return buildOrvaneTheme(false, OrvaneColors::light(), tablasCompactas, OrvanePaletteData::light());
}

AppTheme buildAppDarkTheme(bool tablasCompactas)
{
    return buildOrvaneTheme(true, OrvaneColors::dark(), tablasCompactas, OrvanePaletteData::dark());
}

QPalette AppTheme::palette(const OrvaneColors &c) const
{
    QPalette p;
    // Each group is set explicitly, so an inactive window gets the same colours as the active one.
    // Only the text roles and Base differ when disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, c.bg);
        p.setColor(group, QPalette::WindowText, disabled ? c.text4 : c.text);
        p.setColor(group, QPalette::Base, disabled ? c.surface2 : c.surface);
        p.setColor(group, QPalette::AlternateBase, c.surface2);
        p.setColor(group, QPalette::Text, disabled ? c.text4 : c.text);
        p.setColor(group, QPalette::PlaceholderText, c.text4);
        p.setColor(group, QPalette::Button, c.surface);
        p.setColor(group, QPalette::ButtonText, disabled ? c.text4 : c.text);
        p.setColor(group, QPalette::BrightText, c.danger);
        // The selection fill is the soft accent, so selected text keeps the normal ink instead of
        // turning white.
        p.setColor(group, QPalette::Highlight, c.accentSoft);
        p.setColor(group, QPalette::HighlightedText, c.text);
        p.setColor(group, QPalette::Link, c.accent);
        p.setColor(group, QPalette::LinkVisited, c.accent);
        // Tool tips are inverted, with text colour as the ground and page background as the ink;
        // the style sheet's QToolTip rule does the same.
        p.setColor(group, QPalette::ToolTipBase, c.text);
        p.setColor(group, QPalette::ToolTipText, c.bg);
        p.setColor(group, QPalette::Light, c.surface);
        p.setColor(group, QPalette::Midlight, c.border);
        p.setColor(group, QPalette::Mid, c.border2);
        p.setColor(group, QPalette::Dark, c.border3);
        p.setColor(group, QPalette::Shadow, QColor::fromRgba(0xFF000000));
    }
    return p;
}

QString AppTheme::styleSheet() const
{
    // The sheet uses the theme's own raw data, so it has no in-between colours during a switch;
    // those reach native widgets through palette(c).
    const OrvanePaletteData &d = data;
    const AppComponentMetrics &m = metrics;
    QString s;
    // Scroll bars: 6 px, fully rounded, 2 px from the edge, at least 36 px long.
    s += uR"(
QAbstractScrollArea { background: transparent; border: none; }
QAbstractScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
)"_s;
    // The bar's full width holds the handle and a margin on both sides: 6 + 2 × 2 = 10 px. The
    // handle's own margin then brings it back to 6.
    const int track = m.scrollbarThickness + 2 * m.scrollbarMargin;
    // Each arg() fills the lowest-numbered marker left, so the calls must follow the numbering:
    // 10, border2, radius 3, margin 2, length 36, border3. A value added in the middle means
    // renumbering the markers after it. The other blocks rely on the same rule.
    s += uR"(
QScrollBar:vertical { width: %1px; background: transparent; margin: 0; border: none; }
QScrollBar:horizontal { height: %1px; background: transparent; margin: 0; border: none; }
QScrollBar::handle { background: %2; border-radius: %3px; margin: %4px; }
QScrollBar::handle:vertical { min-height: %5px; }
QScrollBar::handle:horizontal { min-width: %5px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %6; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)"_s.arg(track)
             .arg(css(d.border2))
             .arg(m.scrollbarThickness / 2)
             .arg(m.scrollbarMargin)
             .arg(m.scrollbarMinLength)
             .arg(css(d.border3));
    // Text fields: filled with `surface`, 1 px `border2`, radius 9, `accent` when focused.
    // Fields that draw their own box mark their editor with the property orvaneBare. Spin boxes
    // (only Qt's own dialogs have them, the print dialog's page range and copies) keep the
    // style's frame, arrows and width, in the palette's colours: under a text field's box and
    // padding their arrows were lost and their number squeezed.
    s += uR"(
QLineEdit, QPlainTextEdit, QTextEdit {
  background: %1; color: %2; border: 1px solid %3; border-radius: %4px;
  padding: %5px %6px; selection-background-color: %7; selection-color: %2;
  font-family: "%FONT%"; font-size: 13px;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: %8; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled {
  background: %9; color: %10; border-color: %11;
}
QLineEdit[orvaneBare="true"], QPlainTextEdit[orvaneBare="true"], QTextEdit[orvaneBare="true"] {
  background: transparent; border: none; border-radius: 0; padding: 0;
}
)"_s.arg(css(d.surface), css(d.text), css(d.border2))
             .arg(int(m.inputRadius))
             .arg(m.inputPadding.top())
             .arg(m.inputPadding.left())
             .arg(css(d.accentSoft), css(d.accent), css(d.surface2), css(d.text4), css(d.border));
    // Tool tips, pop-up menus and combo-box lists.
    s += uR"(
QToolTip { background: %1; color: %2; border: none; border-radius: %3px; padding: 6px 10px;
  font-family: "%FONT%"; font-size: 11px; font-weight: 500; }
QMenu { background: %4; color: %1; border: 1px solid %5; border-radius: %6px; padding: 4px;
  font-family: "%FONT%"; font-size: 13px; }
QMenu::item { padding: 7px 14px; border-radius: 6px; }
QMenu::item:selected { background: %7; }
QMenu::separator { height: 1px; background: %5; margin: 4px 0; }
QComboBox QAbstractItemView { background: %4; color: %1; border: 1px solid %5; outline: none;
  selection-background-color: %8; selection-color: %1; font-family: "%FONT%"; font-size: 13px; }
QAbstractItemView { selection-background-color: %8; selection-color: %1; }
)"_s.arg(css(d.text), css(d.bg))
             .arg(int(m.tooltipRadius))
             .arg(css(d.surface), css(d.border))
             .arg(int(m.popupRadius))
             .arg(css(d.surface2), css(d.accentSoft));
    // Push buttons live only in the system dialogs (print, printer properties, file picker):
    // their text gets the room across the program's own small buttons give theirs; the style
    // draws them otherwise as before.
    s += uR"(
QPushButton { padding: 4px 14px; }
)"_s;
    // Column headers (the system file dialog's list): the theme's soft surface and text, so they
    // read in light and dark alike.
    s += uR"(
QHeaderView { background: %1; border: none; }
QHeaderView::section { background: %1; color: %2; border: none; border-bottom: 1px solid %3;
  border-right: 1px solid %3; padding: 5px 8px; font-family: "%FONT%"; font-size: 12px; font-weight: 600; }
)"_s.arg(css(d.surface2), css(d.text2), css(d.border));
    // Done last, over the whole sheet. arg() only recognises markers with digits, so %FONT% passes
    // through the calls above untouched and needs no number in any block.
    s.replace(u"%FONT%"_s, AppFonts::kText);
    return s;
}

// ---- Page transition ---------------------------------------------------------------------------

Navigator::TransitionPainter OrvanePageTransitionsBuilder::painter()
{
    // Captures nothing, so one painter can serve any number of transitions. Everything it needs
    // arrives with each frame.
    return [](QPainter &p, const QRect &r, const QPixmap &from, const QPixmap &to, qreal t, bool forward) {
        // Pushing animates the new page in over the old one; popping plays the same motion
        // backwards on the page that leaves, over the one it reveals.
        const QPixmap &under = forward ? from : to;
        const QPixmap &moving = forward ? to : from;
        // How far the moving page is in place: 0 is gone, 1 is settled. A pop at t = 0.25 gives
        // 0.75, so the leaving page starts settled and fades away.
        const qreal a = forward ? t : 1.0 - t;
        p.drawPixmap(r.topLeft(), under);
        // Opacity and transform apply to the moving page alone; without the restore below they
        // would carry over into whatever is painted next.
        p.save();
        // Read on every frame, so a change of the desktop setting takes effect in the middle of a
        // transition.
        if (AppMotion::reduce()) {
            p.setOpacity(std::clamp(a, 0.0, 1.0));
            p.drawPixmap(r.topLeft(), moving);
        } else {
            // One eased value drives opacity, scale and offset, which keeps them in step. At v =
            // 0.5 the page is half opaque, at 99.75 % of its size and 4 px low; at v = 1 it lies
            // exactly on its rectangle.
            const qreal v = AppCurves::snappy().valueForProgress(a);
            const qreal scale = 0.995 + 0.005 * v;
            p.setOpacity(std::clamp(v, 0.0, 1.0));
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QPointF centre = QRectF(r).center();
            // Moving to the centre, scaling, then moving back makes the page grow about its
            // middle. Scaling alone would pull it towards the painter's origin. The 8 px offset
            // sits outside the scale, so it is not shrunk.
            p.translate(centre.x(), centre.y() + (1.0 - v) * 8.0);
            p.scale(scale, scale);
            p.translate(-centre.x(), -centre.y());
            p.drawPixmap(r.topLeft(), moving);
        }
        p.restore();
    };
}

void OrvanePageTransitionsBuilder::install(Navigator *navigator)
{
    // The duration is passed as it is, not through AppMotion::of, so under reduce motion the
    // painter's plain fade still has time to run.
    navigator->setTransition(painter(), kDurationMs);
}
