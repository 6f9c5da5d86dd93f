#include "iso8601.h"

namespace iso8601 {

std::optional<QDateTime> parse(const QString &text)
{
    if (text.size() < 10)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        return parsed;
    return parsed.toUTC();
}

} // namespace iso8601
