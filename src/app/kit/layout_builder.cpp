/*
 * Turns lists of Items into Qt layouts, building each QLayout in the builder's constructor.
 * Column, Row and Group go through boxOf() and addToBox(), while Grid and Form first sort their
 * items into rows and then place them cell by cell. A builder holds only a bare pointer: the
 * layout changes owner when it gets a Qt parent, by being placed in another layout or through
 * attachTo(), and ~Layout() deletes it only while it has none. Widgets may therefore be created
 * without a parent, since installing the tree on a widget adopts them.
 */
#include "layout_builder.h"

#include "kit/divider.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>

namespace Layouting {

namespace {

// The label is returned without a parent; the layout it is added to gives it one.
OrvaneLabel *textLabel(const QString &text, const TextStyle &style)
{
    auto *label = new OrvaneLabel(text, style);
    label->setWordWrap(true);
    return label;
}

// `amount` is read by kind: a stretch factor for widgets, layouts and stretches, pixels for a
// space. A line break means nothing in a box and is skipped.
void addToBox(QBoxLayout *box, const Item &item)
{
    switch (item.kind) {
    case Item::Kind::widget:
        if (item.widget)
            box->addWidget(item.widget, item.amount, item.alignment);
        break;
    case Item::Kind::layout:
        // A box's addLayout() takes no alignment, so it is set on the nested layout itself; with
        // none asked for, what that layout already carries is kept.
        if (item.alignment)
            item.layout->setAlignment(item.alignment);
        box->addLayout(item.layout, item.amount);
        break;
    case Item::Kind::stretch:
        box->addStretch(item.amount);
        break;
    case Item::Kind::space:
        box->addSpacing(item.amount);
        break;
    case Item::Kind::lineBreak:
        break;
    case Item::Kind::text:
        box->addWidget(textLabel(item.text, AppType::body()), item.amount, item.alignment);
        break;
    }
}

QBoxLayout *boxOf(QBoxLayout::Direction direction, std::initializer_list<Item> items)
{
    auto *box = new QBoxLayout(direction);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(Metrics::kGapRow);
    for (const Item &item : items)
        addToBox(box, item);
    return box;
}

// The title of a Group: the text in capitals in the accent colour and a divider filling the
// rest of the line, with a row's gap under it.
QWidget *sectionTitle(const QString &title)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    // This margin adds to the spacing of the Group's own box, so by default the title stands two
    // kGapRow above the first item.
    row->setContentsMargins(0, 0, 0, Metrics::kGapRow);
    row->setSpacing(Metrics::kGapIcon);
    const TextStyle style = AppType::heading().withRole(&OrvaneColors::accent).withWeight(600);
    row->addWidget(new OrvaneLabel(title.toUpper(), style, w));
    row->addWidget(new Divider(w), 1, Qt::AlignVCenter);
    return w;
}

} // namespace

// Copies just the pointer, so the item must be placed before its builder dies. In Column{Row{a,
// b}} the outer constructor has already parented the row's layout when the temporary Row is
// destroyed, and ~Layout() leaves it alone.
Item::Item(const Layout &builder)
    : kind(Kind::layout)
    , layout(builder.layout())
{
}

// Overwrites `amount` whatever the kind: grow(st, 3) is a stretch of 3, but grow(space(8), 3) is a
// gap of 3 px, not of 8.
Item grow(Item item, int factor)
{
    item.amount = factor;
    return item;
}

Item align(Item item, Qt::Alignment alignment)
{
    item.alignment = alignment;
    return item;
}

Layout::Layout(QLayout *layout)
    : _layout(layout)
{
}

Layout::~Layout()
{
    if (_layout && !_layout->parent())
        delete _layout;
}

Layout &Layout::add(Item item)
{
    // Only the box builders take further items: for a Grid or Form the cast gives null and nothing
    // is placed.
    if (auto *box = qobject_cast<QBoxLayout *>(_layout))
        addToBox(box, item);
    return *this;
}

Layout &Layout::spacing(int px)
{
    _layout->setSpacing(px);
    return *this;
}

Layout &Layout::margins(QMargins m)
{
    _layout->setContentsMargins(m);
    return *this;
}

void Layout::attachTo(QWidget *w)
{
    // The widget becomes the layout's parent here, which is what stops the builder's destructor
    // from deleting it.
    w->setLayout(_layout);
}

// The new widget has no parent, so the caller must place it or delete it.
QWidget *Layout::emerge()
{
    auto *w = new QWidget;
    attachTo(w);
    return w;
}

Column::Column(std::initializer_list<Item> items)
    : Layout(boxOf(QBoxLayout::TopToBottom, items))
{
}

Row::Row(std::initializer_list<Item> items)
    : Layout(boxOf(QBoxLayout::LeftToRight, items))
{
}

Grid::Grid(std::initializer_list<Item> items)
    : Grid(items, Shape::grid)
{
}

Grid::Grid(std::initializer_list<Item> items, Shape shape)
    : Layout(new QGridLayout)
{
    auto *grid = static_cast<QGridLayout *>(_layout);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(Metrics::kGapRow);
    const bool form = shape == Shape::form;
    if (form)
        grid->setColumnStretch(0, 1);  // the labels take the free width, the fields sit at the end

    // Rows are collected first: in a form, a row with one item spans both columns.
    QList<QList<const Item *>> rows{{}};
    // The rows point into `items`, whose array outlives this constructor. A break always opens a
    // row, so `a, br, br, b` leaves row 1 empty and puts b in row 2.
    for (const Item &item : items) {
        if (item.kind == Item::Kind::lineBreak)
            rows.append(QList<const Item *>());
        else
            rows.last().append(&item);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QList<const Item *> &cells = rows[r];
        for (int c = 0; c < cells.size(); ++c) {
            const Item &item = *cells[c];
            // Form{text, a, br, b} gives rows of two and one cells, so b gets span 2. A null
            // widget still counts as a cell: {text, null} keeps span 1 and the text stays in the
            // label column.
            const int span = form && cells.size() == 1 ? 2 : 1;
            Qt::Alignment alignment = item.alignment;
            // A label keeps the column's width (so long ones wrap at its edge), a field its own.
            if (form && !alignment && span == 1)
                alignment = c == 0 ? Qt::AlignVCenter : Qt::AlignVCenter | Qt::AlignRight;
            switch (item.kind) {
            case Item::Kind::widget:
                if (item.widget)
                    grid->addWidget(item.widget, r, c, 1, span, alignment);
                break;
            case Item::Kind::layout:
                grid->addLayout(item.layout, r, c, 1, span, alignment);
                break;
            case Item::Kind::text: {
                const TextStyle style = form ? AppType::body().withWeight(600) : AppType::body();
                grid->addWidget(textLabel(item.text, style), r, c, 1, span, alignment);
                break;
            }
            case Item::Kind::stretch:
                // In a grid a stretch grows both ways from a single cell; its factor is not used.
                grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), r, c);
                break;
            case Item::Kind::space:
                // The gap is n by n pixels, so it holds open both its row and its column.
                grid->addItem(new QSpacerItem(item.amount, item.amount, QSizePolicy::Fixed, QSizePolicy::Fixed), r, c);
                break;
            case Item::Kind::lineBreak:
                break;
            }
        }
    }
}

Form::Form(std::initializer_list<Item> items)
    : Grid(items, Shape::form)
{
}

Group::Group(const QString &title, std::initializer_list<Item> items)
    : Layout(boxOf(QBoxLayout::TopToBottom, items))
{
    // The items are already in the box, so the title goes in at index 0; later add() calls still
    // append at the end.
    static_cast<QBoxLayout *>(_layout)->insertWidget(0, sectionTitle(title));
}

} // namespace Layouting
