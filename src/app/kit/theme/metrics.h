#pragma once
// The named sizes of the kit, in logical pixels: spacing steps, corner radii, control heights and
// the paddings of dialogs and tiles. Layouts (see kit/layout_builder.h) and paint code take their
// numbers from here, never from literals, so the next dialog looks like the ones before it.
//
//   Column{nombre, Row{grow(precio), grow(unidad)}, nota}.spacing(Metrics::kGapRow).attachTo(this);
//   p.drawRoundedRect(r, Metrics::kRadiusControl, Metrics::kRadiusControl);
//
// The values are the ones the client was drawn with; each step is named by where it is used.
#include <QtCore/QMargins>

namespace Metrics {

// ---- Spacing: the twelve steps of the scale, smallest first ----------------------------------
inline constexpr int kGapHair = 2;       // a title over its subtitle
inline constexpr int kGapTight = 4;      // a glyph beside a short text; the room around a switch row
inline constexpr int kGapLabel = 6;      // a field's label over its box; lines inside a tile
inline constexpr int kGapInline = 8;     // buttons side by side; the items of a tool row
inline constexpr int kGapIcon = 10;      // an icon before its text; rows of switches
inline constexpr int kGapRow = 12;       // form rows; fields sharing a row; a section's title over its rows
inline constexpr int kGapRowLoose = 14;  // form rows of a short dialog of tall fields
inline constexpr int kGapBlock = 16;     // blocks of a card or page
inline constexpr int kGapSection = 18;   // sections of a long dialog
inline constexpr int kGapGroup = 20;     // groups of a page
inline constexpr int kGapGutter = 24;    // a dialog's side padding
inline constexpr int kGapPage = 28;      // a page's side padding

// ---- Corner radii ---------------------------------------------------------------------------
inline constexpr qreal kRadiusSmall = 6;     // icon buttons, badges, tool tips
inline constexpr qreal kRadiusInner = 7;     // a thumb inside a control (the control's radius less its inset)
inline constexpr qreal kRadiusControl = 9;   // fields, buttons, menus, tinted boxes and notes
inline constexpr qreal kRadiusSurface = 12;  // floating surfaces
inline constexpr qreal kRadiusCard = 14;     // cards and panels
inline constexpr qreal kRadiusDialog = 20;   // dialogs and large floating panels
// A fully rounded end: half the height of the box.
constexpr qreal pill(qreal height) { return height / 2; }

// ---- Control heights ------------------------------------------------------------------------
inline constexpr int kFieldHeight = 48;        // drop-down and date boxes; the box height of a row that holds one
inline constexpr int kButtonHeight = 38;
inline constexpr int kButtonHeightSmall = 30;
inline constexpr int kIconButton = 32;         // the small icon actions of rows and tiles
inline constexpr int kHairline = 1;            // dividers and borders

// ---- Paddings -------------------------------------------------------------------------------
inline constexpr QMargins kDialogHeader{kGapGutter, kGapGroup, kGapGroup, 0};
inline constexpr QMargins kDialogBody{kGapGutter, kGapBlock, kGapGutter, kGapInline};
inline constexpr QMargins kDialogFooter{kGapGutter, kGapRowLoose, kGapGutter, kGapRowLoose};
inline constexpr QMargins kTilePadding{kGapRow, kGapRow, kGapRow, kGapRow};   // tiles and notes inside a dialog
inline constexpr QMargins kCardPadding{kGapBlock, kGapRowLoose, kGapBlock, kGapRowLoose};
// Around the glyph of an icon button.
inline constexpr QMargins kIconPadding{kGapLabel, kGapLabel, kGapLabel, kGapLabel};
inline constexpr int kFieldPaddingX = 12;      // inside drop-down and date boxes
inline constexpr int kInputPaddingX = 14;      // inside text boxes

} // namespace Metrics
