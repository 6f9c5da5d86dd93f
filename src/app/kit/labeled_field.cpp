#include "labeled_field.h"

#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>

namespace {

// The box layout that holds `w` as one of its own items, searched from `layout` down.
QBoxLayout *layoutHolding(QLayout *layout, QWidget *w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = layoutHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

bool hiddenByCaller(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

} // namespace

LabeledField::LabeledField(const QString &label, QWidget *parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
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
    QBoxLayout *row = parent ? layoutHolding(parent->layout(), field) : nullptr;
    if (!row || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return;
    QList<LabeledField *> peers;
    for (int i = 0; i < row->count(); ++i) {
        auto *peer = qobject_cast<LabeledField *>(row->itemAt(i)->widget());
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
