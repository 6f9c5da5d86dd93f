#pragma once
// Themes built from the palette: the type scale, the Material-style colour scheme, the metrics of
// the kit's components, and what native Qt widgets need (a QPalette and a style sheet).
//
//   const AppTheme light = buildAppTheme(tablasCompactas);
//   const AppTheme dark = buildAppDarkTheme(tablasCompactas);
//
// A text style names its ink by palette role; OrvaneColorsX::ts(widget, style)
// (theme/theme_controller.h) reads the role from the palette that governs the widget, so the text
// follows light, dark and the switch between them. Every size here is in logical pixels before
// the app-wide text scale, which TextStyle::font() applies centrally.
#include "app_export.h"

#include "core/navigator.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QMargins>
#include <QtGui/QFont>
#include <QtGui/QPalette>

#include <optional>

struct ORVANE_APP_EXPORT TextStyle {
    QString family;
    qreal size = 14;               // logical pixels
    int weight = 400;              // 100..900
    qreal letterSpacing = 0;       // logical pixels
    qreal height = 0;              // line height as a multiple of size; 0: the font's own
    // The ink: a palette role, or a fixed colour for text over what no palette paints (a photo,
    // the brand's gradient). Neither: the palette's text. ts() writes the role's colour of the
    // palette in use into `color`, which is what paint code reads.
    OrvaneColors::Slot role = nullptr;
    std::optional<QColor> color;

    TextStyle withRole(OrvaneColors::Slot r) const;  // drops a fixed colour
    TextStyle withColor(const QColor &c) const;      // a fixed colour; drops the role
    TextStyle withoutColor() const;                  // the palette's text again
    TextStyle withSize(qreal px) const;
    TextStyle withWeight(int w) const;

    // The QFont for this style at the app's current text scale.
    QFont font() const;
    // Line advance in device-independent pixels (size × height when given, else the font's).
    qreal lineHeight() const;
};

// The type scale. All figures are tabular (the vendored fonts carry tabular digits).
namespace AppType {
ORVANE_APP_EXPORT const TextStyle &headline();     // Lexend 21 w600, −0.4, ×1.25, text
ORVANE_APP_EXPORT const TextStyle &title();        // 13 w600, −0.078, text
ORVANE_APP_EXPORT const TextStyle &body();         // 13.5 w400, ×1.5, text
ORVANE_APP_EXPORT const TextStyle &caption();      // 11 w400, ×1.3, text3
ORVANE_APP_EXPORT const TextStyle &label();        // 10.5 w600, 0.945, text2
ORVANE_APP_EXPORT const TextStyle &bodyMuted();    // 13.5 w400, ×1.5, text2
ORVANE_APP_EXPORT const TextStyle &labelMuted();   // 10.5 w600, 0.945, text3
ORVANE_APP_EXPORT const TextStyle &heading();      // 15 w600, −0.15, ×1.3, text
ORVANE_APP_EXPORT const TextStyle &dialogTitle();  // 18 w600, −0.4, ×1.3, text
ORVANE_APP_EXPORT const TextStyle &mono();         // JetBrains Mono 12.5 w500, text
ORVANE_APP_EXPORT const TextStyle &monoDisplay();  // JetBrains Mono 26 w600, −0.52, text
} // namespace AppType

// Logical pixels → the point size Qt wants, at the screen's logical DPI, times `scale`.
ORVANE_APP_EXPORT qreal pointsForPixels(qreal px, qreal scale = 1.0);

// The Material-style roles of a theme, derived from the palette data.
struct ORVANE_APP_EXPORT AppColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;
};

ORVANE_APP_EXPORT AppColorScheme buildColorScheme(const OrvanePaletteData &d, bool dark);

// Metrics of the kit's components that depend on the theme (colours come from the palette at
// paint time).
struct ORVANE_APP_EXPORT AppComponentMetrics {
    QMargins inputPadding;          // text fields: 14 across, 7 (compact) or 11 down
    qreal inputRadius = Metrics::kRadiusControl;
    qreal inputBorder = 1;
    qreal inputFocusedBorder = 1.5;
    qreal buttonRadius = Metrics::kRadiusControl;
    qreal cardRadius = Metrics::kRadiusCard;
    qreal dialogRadius = Metrics::kRadiusDialog;
    QColor barrier = QColor::fromRgba(0x66000000);
    QColor cardShadow;              // 0x14000000 dark, 0x0A14120F light; also under a raised thumb
    QColor surfaceHighlight;        // the hairline along a raised surface's top edge
    qreal popupRadius = Metrics::kRadiusControl;
    qreal tooltipRadius = Metrics::kRadiusSmall;
    int tooltipDelayMs = 400;
    int scrollbarThickness = 6;
    int scrollbarMargin = 2;
    int scrollbarMinLength = 36;
    int iconSize = 20;
};

struct ORVANE_APP_EXPORT AppTheme {
    bool dark = false;
    bool tablasCompactas = false;   // compact visual density
    OrvaneColors colors;
    OrvanePaletteData data;
    AppColorScheme scheme;
    AppComponentMetrics metrics;

    bool compactDensity() const { return tablasCompactas; }

    // For native widgets (line edits, scroll bars, combo pop-ups, menus, tool tips), from
    // `colors` (pass the interpolated palette while a switch runs).
    QPalette palette(const OrvaneColors &c) const;
    QPalette palette() const { return palette(colors); }
    QString styleSheet() const;
};

ORVANE_APP_EXPORT AppTheme buildAppTheme(bool tablasCompactas);
ORVANE_APP_EXPORT AppTheme buildAppDarkTheme(bool tablasCompactas = false);

// The transition of every full page (280 ms). The incoming page fades in, settles 8 px down into
// place and grows from 99.5 %; the page underneath stays still. Under reduce motion it is a plain
// fade that keeps its timing.
class ORVANE_APP_EXPORT OrvanePageTransitionsBuilder {
public:
    static constexpr int kDurationMs = 280;
    static Navigator::TransitionPainter painter();
    static void install(Navigator *navigator);
};
