#pragma once
// The labelled drop-down of the forms, in the look of the text fields: a box over a list of values
// with their texts. (The date fields of the forms are in kit/app_date_field.h.)
#include "app_export.h"

#include "kit/labeled_field.h"

#include <QtCore/QVariant>

#include <functional>
#include <optional>

// The choices of a drop-down, in order: value and the text shown for it.
using AppDropdownItems = QList<QPair<QVariant, QString>>;

struct ORVANE_APP_EXPORT AppDropdownFieldOptions {
    bool enabled = true;
    QString hint = QStringLiteral("Selecciona...");
    std::optional<QString> disabledHint;  // shown instead of hint while inactive
};

// A labelled drop-down. It is active when enabled and it has items; it shows `value` only while
// active and when the items hold it (anything else shows the hint). The caller holds the value:
// a choice calls onChanged, and the caller shows it with setValue(). Space opens its list, and so
// does Enter outside a dialog (in one, Enter presses the dialog's main action).
class ORVANE_APP_EXPORT AppDropdownField : public LabeledField {
    Q_OBJECT
public:
    using Options = AppDropdownFieldOptions;

    AppDropdownField(const QString &label, QVariant value, AppDropdownItems items,
                     std::function<void(const QVariant &)> onChanged, Options options = {}, QWidget *parent = nullptr);

    void setValue(const QVariant &value);
    void setItems(AppDropdownItems items);
    void setEnabled(bool enabled);
    QVariant value() const { return _value; }
    const AppDropdownItems &items() const { return _items; }

    bool isActive() const;
    // The text in the box now (the chosen item's, or the hint) and whether it is the hint.
    QString shownText() const;
    bool showsHint() const;
    // Opens the menu (what a click on the box does).
    void openMenu();
    // The width that shows the text of every item whole (for a row that must not cut a choice).
    int anchoParaOpciones() const;
    QWidget *box() const;

private:
    class Box;
    int shownIndex() const;

    Box *_box;
    QVariant _value;
    AppDropdownItems _items;
    std::function<void(const QVariant &)> _onChanged;
    Options _o;
};
