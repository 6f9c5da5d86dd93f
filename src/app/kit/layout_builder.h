#pragma once
// Layouts written as the tree they draw, with every gap taken from Metrics:
//
//   using namespace Layouting;
//   Column{
//       Group{u"Cobro"_s, {modalidad, Row{grow(precio), grow(unidad)}, minimo}},
//       Form{u"Requiere agenda"_s, agenda, br,
//            u"Requiere orden de servicio"_s, orden},
//   }.spacing(Metrics::kGapSection).attachTo(this);
//
// Column, Row, Grid, Form and Group build their QLayout at once. A builder placed inside another
// is taken over by it; attachTo(w) gives the whole tree to `w`, emerge() to a new plain widget.
// Every builder starts without margins and with Metrics::kGapRow between its items (Grid and Form
// in both directions); spacing() and margins() change that.
//
// Items: a widget (a null one is left out: parts shown only sometimes), a layout, another builder,
// `st` (the free room), space(n) (n more room, one of the Metrics steps, added to the usual gap:
// under spacing(0) the gap is exactly n), `br` (the next row of a Grid or Form), grow(item, n) (a
// stretch factor) and align(item, alignment). A text is a label: in a Form in the form's label
// style (body, semi-bold, wrapping), elsewhere in the body style.
//
// Form rows put the label at the start and the field at the end of the row, both centred on the
// row's middle; a row with one item spans the width. Group is a column under a section title (the
// title in capitals in the accent colour, a divider filling the rest of the line).
//
// Fields that share a Row get one box height by themselves (see kit/labeled_field.h).
#include "app_export.h"

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <initializer_list>

class QLayout;
class QWidget;

namespace Layouting {

struct Stretch {
    int factor = 1;
};
inline constexpr Stretch st{};

struct Space {
    int px = 0;
};
constexpr Space space(int px) { return {px}; }

struct Break {};
inline constexpr Break br{};

class Layout;

class ORVANE_APP_EXPORT Item {
public:
    enum class Kind { widget, layout, stretch, space, lineBreak, text };

    Item(QWidget *w) : kind(Kind::widget), widget(w) {}
    template <typename W>
    Item(const QPointer<W> &w) : Item(static_cast<QWidget *>(w.data())) {}
    Item(QLayout *l) : kind(Kind::layout), layout(l) {}
    Item(const Layout &builder);
    Item(Stretch s) : kind(Kind::stretch), amount(s.factor) {}
    Item(Space s) : kind(Kind::space), amount(s.px) {}
    Item(Break) : kind(Kind::lineBreak) {}
    Item(QString t) : kind(Kind::text), text(std::move(t)) {}

    Kind kind;
    QWidget *widget = nullptr;
    QLayout *layout = nullptr;
    int amount = 0;          // stretch factor, gap in px, or a widget's or layout's stretch
    Qt::Alignment alignment;
    QString text;
};

// `item` taking `factor` shares of the free room of its row or column.
ORVANE_APP_EXPORT Item grow(Item item, int factor = 1);
// `item` placed with `alignment` inside its cell.
ORVANE_APP_EXPORT Item align(Item item, Qt::Alignment alignment);

class ORVANE_APP_EXPORT Layout {
public:
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;
    // A layout never attached nor placed in another one goes with its builder.
    virtual ~Layout();

    QLayout *layout() const { return _layout; }
    // One more item at the end of a Column, Row or Group (for lists built in a loop).
    Layout &add(Item item);
    Layout &spacing(int px);
    Layout &margins(QMargins m);
    // Gives the layout to `w` (which must have none yet).
    void attachTo(QWidget *w);
    // A new widget holding the layout.
    QWidget *emerge();

protected:
    explicit Layout(QLayout *layout);
    QLayout *_layout;
};

class ORVANE_APP_EXPORT Column : public Layout {
public:
    Column(std::initializer_list<Item> items);
};

class ORVANE_APP_EXPORT Row : public Layout {
public:
    Row(std::initializer_list<Item> items);
};

class ORVANE_APP_EXPORT Grid : public Layout {
public:
    Grid(std::initializer_list<Item> items);

protected:
    enum class Shape { grid, form };
    Grid(std::initializer_list<Item> items, Shape shape);
};

class ORVANE_APP_EXPORT Form : public Grid {
public:
    Form(std::initializer_list<Item> items);
};

class ORVANE_APP_EXPORT Group : public Layout {
public:
    Group(const QString &title, std::initializer_list<Item> items);
};

} // namespace Layouting
