#pragma once
// Live clean-up of typed text. A formatter sees the text as it would be after an edit, with its
// caret, and gives back the text and caret to show, or nothing to refuse the edit (the previous
// text stays). Formatters are plain objects so their caret rules can be checked without a
// widget; FormatterValidator installs a chain of them on a line edit.
#include "app_export.h"

#include <QtCore/QString>
#include <QtGui/QValidator>

#include <memory>
#include <optional>
#include <vector>

struct TextEditValue {
    QString text;
    int cursor = 0;  // collapsed selection

    bool operator==(const TextEditValue &) const = default;
};

class ORVANE_APP_EXPORT TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    // The value to show for `nuevo`, or nothing when the edit is refused.
    virtual std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const = 0;
    // The edit as a whole: a refused edit keeps `anterior`.
    TextEditValue formatEditUpdate(const TextEditValue &anterior, const TextEditValue &nuevo) const
    {
        return formatear(nuevo).value_or(anterior);
    }
};

using TextInputFormatters = std::vector<std::shared_ptr<const TextInputFormatter>>;

// Whole numbers typed as plain digits (a count of parts, a number of days): every other
// character is dropped; the caret stays after the same digit it followed.
class ORVANE_APP_EXPORT SoloDigitosInputFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};

// A decimal figure typed by hand (a margin, a rate): digits and either decimal mark, a comma as
// es_CO writes it or a point as a keypad types it; every other character is dropped and the caret
// stays after the same character it followed.
class ORVANE_APP_EXPORT DecimalInputFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};

// Applies the formatters in order to every change of a QLineEdit. QLineEdit keeps the text the
// validator rewrites and undoes a change the validator calls invalid, so a refused edit leaves
// the previous text and caret in place.
class ORVANE_APP_EXPORT FormatterValidator : public QValidator {
    Q_OBJECT
public:
    explicit FormatterValidator(TextInputFormatters formatters, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    TextInputFormatters _formatters;
};
