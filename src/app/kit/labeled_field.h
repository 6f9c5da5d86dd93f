#pragma once
// The frame every labelled control of the forms shares (text fields, drop-downs, date fields,
// search fields): the label in the `label` style, 6 px, the control's box and, for fields that
// validate, a message under it. A field without a label shows its box alone.
//
// One height per row: fields that sit side by side in a horizontal layout (or in one row of a
// grid) show their boxes at one height, the tallest natural box among them (a 40 px text box beside
// a 48 px drop-down grows to 48), so their labels and boxes line up whatever layout code placed
// them. Multi-line boxes keep their own height and take no part.
#include "app_export.h"

#include <QtWidgets/QWidget>

class OrvaneLabel;
class QVBoxLayout;

class ORVANE_APP_EXPORT LabeledField : public QWidget {
    Q_OBJECT
public:
    // The label over the box; null for a field without one.
    OrvaneLabel *labelWidget() const { return _label; }
    // The box under the label.
    QWidget *fieldBox() const { return _box; }
    // The height the box asks for by itself, before its row lines it up with its neighbours.
    virtual int naturalBoxHeight() const;
    // Whether the box lines up with the other boxes of its row (one-line boxes do).
    virtual bool alignsInRow() const { return true; }

    // Gives the boxes of the fields that share `field`'s row one height.
    static void alignRow(LabeledField *field);

protected:
    explicit LabeledField(const QString &label, QWidget *parent = nullptr);
    // Places the box under the label, and a message (hidden until the field shows it) under the box.
    void setBox(QWidget *box);
    void setMessage(QWidget *message);
    bool event(QEvent *e) override;

private:
    OrvaneLabel *_label = nullptr;
    QWidget *_box = nullptr;
    QVBoxLayout *_column;
};
