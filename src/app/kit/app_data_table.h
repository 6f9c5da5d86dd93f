#pragma once
// Cells of the list tables.
#include "app_export.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

// A figure (amount, quantity, count) already formatted: right-aligned in the monospaced figure
// font, centred vertically, on one line, and shrunk rather than cut when the column is narrow.
class ORVANE_APP_EXPORT NumericCell : public QWidget {
    Q_OBJECT
public:
    NumericCell(const QString &text, std::optional<QColor> color, bool strong, QWidget *parent = nullptr);

    QString text() const { return _text; }
    // How much the text is shrunk to fit (1 when it fits).
    qreal fitScale() const;
    QColor shownColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The figure drawn without a widget (the painted rows of a list), right-aligned in `box` and
    // shrunk to its width.
    static void paint(QPainter &p, const QRectF &box, const QString &text, const QColor &color, bool strong);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    static QFont fontFor(bool strong);
    QFont font() const { return fontFor(_strong); }

    QString _text;
    std::optional<QColor> _color;
    bool _strong;
};

class ORVANE_APP_EXPORT AppTableCell {
public:
    AppTableCell() = delete;
    // `color` replaces the palette's text colour; `strong` raises the weight.
    static NumericCell *numeric(const QString &text, std::optional<QColor> color = {}, bool strong = false,
                                QWidget *parent = nullptr);
};
