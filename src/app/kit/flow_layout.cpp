/*
 * Wraps layout items into lines for the width it is given. The height query and the real placement
 * share arrange(), which moves the items only when asked to, so both break the lines in the same
 * way. The layout owns its items until takeAt() gives them up.
 */
#include "flow_layout.h"

#include <QtWidgets/QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing, Qt::Alignment align)
    : QLayout(parent)
    , _gap(spacing)
    , _align(align)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { _items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

QSize FlowLayout::sizeHint() const
{
    // One line when there is room for it.
    int w = 0, h = 0;
    for (QLayoutItem *item : _items) {
        const QSize s = item->sizeHint();
        w += s.width() + (w ? _gap : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Lines can shrink to one item each, so the widest item sets the minimum width; the height is
    // that of the tallest item, not of the wrapped lines.
    QSize s;
    for (QLayoutItem *item : _items)
        s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Break into lines first, then place each line.
    QList<QList<QLayoutItem *>> lines(1);
    int lineW = 0;
    for (QLayoutItem *item : _items) {
        // Hidden widgets report themselves empty and must take neither width nor a gap.
        if (item->isEmpty())
            continue;
        const int w = std::min(item->sizeHint().width(), area.width());
        // With an area of 100 and a gap of 8, items of 40, 40 and 20 give 40, then 88, then 116,
        // so the third starts a new line. A line's first item is exempt, so no line is left empty.
        if (!lines.last().isEmpty() && lineW + _gap + w > area.width()) {
            lines.append(QList<QLayoutItem *>());
            lineW = 0;
        }
        lineW += (lines.last().isEmpty() ? 0 : _gap) + w;
        lines.last().append(item);
    }
    int y = area.top();
    for (const auto &line : lines) {
        if (line.isEmpty())
            continue;
        int width = 0, height = 0;
        for (QLayoutItem *item : line) {
            width += std::min(item->sizeHint().width(), area.width()) + (width ? _gap : 0);
            height = std::max(height, item->sizeHint().height());
        }
        // QRect::right() is left + width - 1, hence the + 1: in an area of 100 from 0, a line of
        // 60 starts at 40.
        int x = (_align & Qt::AlignRight) ? area.right() + 1 - width : area.left();
        if (apply) {
            for (QLayoutItem *item : line) {
                const QSize s(std::min(item->sizeHint().width(), area.width()), item->sizeHint().height());
                const int arriba = (_align & Qt::AlignTop) ? 0 : (height - s.height()) / 2;
                item->setGeometry(QRect(QPoint(x, y + arriba), s));
                x += s.width() + _gap;
            }
        }
        y += height + _gap;
    }
    const QMargins m = contentsMargins();
    // The loop adds a gap after the last line too, taken off here; without lines that would give a
    // negative height, hence the max.
    return std::max(0, y - _gap - area.top()) + m.top() + m.bottom();
}
