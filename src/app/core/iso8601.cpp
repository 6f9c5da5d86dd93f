#include "iso8601.h"

using namespace Qt::StringLiterals;

namespace iso8601 {

std::optional<Leida> leer(const QString &text)
{
    if (text.size() < 10)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        return Leida{parsed, false};
    return Leida{parsed.toLocalTime(), true};
}

std::optional<QDateTime> parse(const QString &text)
{
    const std::optional<Leida> l = leer(text);
    return l ? std::optional(l->local) : std::nullopt;
}

std::optional<QString> mostrar(const QString &text, const QString &patron)
{
    const std::optional<Leida> l = leer(text);
    return l ? std::optional(l->local.toString(patron)) : std::nullopt;
}

QString escribir(const Leida &fecha)
{
    const QString patron = u"yyyy-MM-ddTHH:mm:ss.zzz"_s;
    if (fecha.conZona)
        return fecha.local.toUTC().toString(patron) + u'Z';
    return fecha.local.toLocalTime().toString(patron);
}

} // namespace iso8601
