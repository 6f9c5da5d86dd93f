#pragma once
// Text of the kit: a label in a type-scale style whose colour is re-inked for the current palette
// (and follows an animated theme switch) and whose font follows the app's text scale. It shows
// plain text only: text from the server is never read as markup.
//
// TextBlock paints wrapped text with a style's line height, for custom-painted controls.
#include "app_export.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QLabel>

class ThemeController;

class ORVANE_APP_EXPORT OrvaneLabel : public QLabel {
    Q_OBJECT
public:
    OrvaneLabel(const QString &text, TextStyle style, QWidget *parent = nullptr);

    void setStyle(TextStyle style);
    const TextStyle &textStyle() const { return _style; }
    // The colour painted now (the style's tone re-inked for the current palette).
    QColor shownColor() const;

protected:
    bool event(QEvent *e) override;

private:
    void follow();
    void refresh();

    TextStyle _style;
    QPointer<ThemeController> _controller;
    QMetaObject::Connection _connection;
};

// One glyph of the icon font in a palette colour, centred in its box.
class ORVANE_APP_EXPORT GlyphIcon : public QWidget {
    Q_OBJECT
public:
    GlyphIcon(Glyph glyph, qreal px, OrvaneColors::Slot color, QWidget *parent = nullptr);

    void setGlyph(Glyph glyph);
    void setColor(OrvaneColors::Slot color);
    void setColor(const QColor &color);  // a fixed colour instead of a slot
    // The slot's colour at this opacity (0..1), read when the icon paints.
    void setOpacity(qreal opacity);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Glyph _glyph;
    qreal _px;
    OrvaneColors::Slot _slot;
    std::optional<QColor> _fixed;
    qreal _opacity = 1;
};

class ORVANE_APP_EXPORT TextBlock {
public:
    TextBlock() = delete;
    // Height of `text` wrapped to `width` in `style`.
    static qreal height(const QString &text, const TextStyle &style, qreal width);
    // Paints `text` wrapped inside `box` (from its top) in `style` and `color`, each line placed
    // by `align`; returns the height used.
    static qreal paint(QPainter &p, const QRectF &box, const QString &text, const TextStyle &style, const QColor &color,
                       Qt::Alignment align = Qt::AlignLeft);
    // The lines `text` takes when wrapped to `width`.
    static QStringList lines(const QString &text, const TextStyle &style, qreal width);
};
