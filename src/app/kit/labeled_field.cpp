#include "labeled_field.h"

#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>

namespace {

// The layout that holds `w` as one of its own items, searched from `layout` down.
QLayout *layoutHolding(QLayout *layout, QWidget *w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *found = layoutHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

// The widgets that share `w`'s row: the items of a horizontal box, or of `w`'s row of a grid.
QList<QWidget *> rowOf(QLayout *layout, QWidget *w)
{
    QList<QWidget *> row;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int r = 0, c = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(w), &r, &c, &rowSpan, &columnSpan);
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QLayoutItem *item = grid->itemAtPosition(r, column); item && item->widget())
                row.append(item->widget());
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        if (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)
            for (int i = 0; i < box->count(); ++i)
                if (QWidget *peer = box->itemAt(i)->widget())
                    row.append(peer);
    }
    return row;
}

// The field's column. Its filler keeps the label and box at the top when a taller neighbour
// stretches the field, but the field does not ask for height itself: a column that expanded
// would take the spare height of a form from the form's own stretches and spread its fields.
class ColumnaDeCampo : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    Qt::Orientations expandingDirections() const override
    {
        return QVBoxLayout::expandingDirections() & ~Qt::Vertical;
    }
};

bool hiddenByCaller(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

} // namespace

LabeledField::LabeledField(const QString &label, QWidget *parent)
    : QWidget(parent)
    , _column(new ColumnaDeCampo(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    if (!label.isEmpty()) {
        _label = new OrvaneLabel(label, AppType::label(), this);
        _column->addWidget(_label);
        _column->addSpacing(Metrics::kGapLabel);
    }
    // A field stretched by a taller neighbour keeps its label and box at the top.
    _column->addStretch(1);
}

void LabeledField::setBox(QWidget *box)
{
    _box = box;
    _column->insertWidget(_column->count() - 1, box);
}

void LabeledField::setMessage(QWidget *message)
{
    _column->insertWidget(_column->count() - 1, message);
}

int LabeledField::naturalBoxHeight() const
{
    return _box ? _box->sizeHint().height() : 0;
}

void LabeledField::alignRow(LabeledField *field)
{
    QWidget *parent = field->parentWidget();
    QLayout *layout = parent ? layoutHolding(parent->layout(), field) : nullptr;
    QList<LabeledField *> peers;
    for (QWidget *w : rowOf(layout, field)) {
        auto *peer = qobject_cast<LabeledField *>(w);
        if (peer && peer->_box && peer->alignsInRow() && !hiddenByCaller(peer))
            peers.append(peer);
    }
    if (peers.size() < 2)
        return;
    int height = 0;
    for (LabeledField *peer : std::as_const(peers))
        height = std::max(height, peer->naturalBoxHeight());
    for (LabeledField *peer : std::as_const(peers))
        peer->_box->setMinimumHeight(height);
}

bool LabeledField::event(QEvent *e)
{
    if (e->type() == QEvent::Show)
        alignRow(this);
    return QWidget::event(e);
}
