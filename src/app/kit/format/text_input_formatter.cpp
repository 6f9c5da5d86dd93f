/*
 * Filters typed text through a chain of formatters run as a Qt validator. Each formatter receives
 * the text and caret the previous one returned, so their order matters, and the first refusal ends
 * the chain.
 */
#include "text_input_formatter.h"

#include <algorithm>

FormatterValidator::FormatterValidator(TextInputFormatters formatters, QObject *parent)
    : QValidator(parent), _formatters(std::move(formatters))
{
}

QValidator::State FormatterValidator::validate(QString &input, int &pos) const
{
    TextEditValue value{input, pos};
    for (const auto &f : _formatters) {
        auto next = f->formatear(value);
        // Returning before the write-back leaves `input` and `pos` as they came.
        if (!next)
            return Invalid;
        value = std::move(*next);
    }
    input = value.text;
    // A formatter may return a caret outside its text; Qt gets one within it.
    pos = qBound(0, value.cursor, int(input.size()));
    return Acceptable;
}

std::optional<TextEditValue> DecimalInputFormatter::formatear(const TextEditValue &nuevo) const
{
    TextEditValue v;
    // The caret advances once per kept character before it: "a1b,5" with caret 3 becomes "1,5"
    // with caret 1.
    for (int i = 0; i < nuevo.text.size(); ++i) {
        const QChar c = nuevo.text.at(i);
        if (c.isDigit() || c == u'.' || c == u',') {
            v.text += c;
            if (i < nuevo.cursor)
                ++v.cursor;
        }
    }
    return v;
}

std::optional<TextEditValue> SoloDigitosInputFormatter::formatear(const TextEditValue &nuevo) const
{
    TextEditValue v;
    for (int i = 0; i < nuevo.text.size(); ++i) {
        // Only ASCII digits: other scripts' digits would not read as a number.
        if (nuevo.text[i].isDigit() && nuevo.text[i].unicode() < 128) {
            v.text += nuevo.text[i];
            if (i < nuevo.cursor)
                ++v.cursor;
        }
    }
    return v;
}
