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
        if (!next)
            return Invalid;
        value = std::move(*next);
    }
    input = value.text;
    pos = qBound(0, value.cursor, int(input.size()));
    return Acceptable;
}

std::optional<TextEditValue> SoloDigitosFormatter::formatear(const TextEditValue &nuevo) const
{
    TextEditValue v;
    for (qsizetype i = 0; i < nuevo.text.size(); ++i) {
        if (nuevo.text.at(i).isDigit() && nuevo.text.at(i).unicode() < 128)
            v.text += nuevo.text.at(i);
        else if (i < nuevo.cursor)
            --v.cursor;
        if (i < nuevo.cursor)
            ++v.cursor;
    }
    v.cursor = std::clamp(v.cursor, 0, int(v.text.size()));
    return v;
}
