#pragma once
// Labelled form controls in the look of the text fields: a drop-down over a list of values with
// their texts, and a read-only date box that opens a calendar dialog.
#include "app_export.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class OrvaneLabel;
class OrvanePressable;

// The choices of a drop-down, in order: value and the text shown for it.
using AppDropdownItems = QList<QPair<QVariant, QString>>;

struct ORVANE_APP_EXPORT AppDropdownFieldOptions {
    bool enabled = true;
    QString hint = QStringLiteral("Selecciona...");
    std::optional<QString> disabledHint;  // shown instead of hint while inactive
};

// A labelled drop-down. It is active when enabled and it has items; it shows `value` only while
// active and when the items hold it (anything else shows the hint). The caller holds the value:
// a choice calls onChanged, and the caller shows it with setValue().
class ORVANE_APP_EXPORT AppDropdownField : public QWidget {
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

    OrvaneLabel *_label;
    Box *_box;
    QVariant _value;
    AppDropdownItems _items;
    std::function<void(const QVariant &)> _onChanged;
    Options _o;
};

namespace form_fields {

// The labelled, read-only date box of the registration and employee forms. A click opens a
// calendar dialog from 1 January 1950 to 1 January of next year; a picked date goes to
// onChanged. (A different control from the typed date field with its input mask.)
class ORVANE_APP_EXPORT AppDateField : public QWidget {
    Q_OBJECT
public:
    AppDateField(const QString &label, std::optional<QDate> value, std::function<void(const QDate &)> onChanged,
                 QWidget *parent = nullptr);

    void setValue(std::optional<QDate> value);
    std::optional<QDate> value() const { return _value; }
    // "05/03/2024", or the placeholder "dd/mm/aaaa".
    QString shownText() const;
    // The date the calendar opens on: the value kept inside the calendar's range, or 1 January of
    // the year 25 years back.
    QDate initialDate() const;
    static QDate firstDate();
    static QDate lastDate();

    // Opens the calendar dialog (what a click does).
    void pick();
    OrvanePressable *box() const { return _pressable; }

private:
    class Face;
    QCoro::Task<> pickAsync();

    OrvaneLabel *_label;
    OrvanePressable *_pressable;
    Face *_face;
    std::optional<QDate> _value;
    std::function<void(const QDate &)> _onChanged;
};

} // namespace form_fields
