#include "text_input_formatter.h"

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

std::optional<TextEditValue> SoloDigitosInputFormatter::formatear(const TextEditValue &nuevo) const
{
    TextEditValue v;
    for (int i = 0; i < nuevo.text.size(); ++i) {
        if (nuevo.text[i].isDigit()) {
            v.text += nuevo.text[i];
            if (i < nuevo.cursor)
                ++v.cursor;
        }
    }
    return v;
}
