/*
 * Reads server dates into local time and writes them back. `leer` does the parsing for `parse` and
 * `mostrar`, and its `Leida` carries the zone flag and offset that `escribir` needs to choose
 * between local, UTC and offset forms.
 */
#include "iso8601.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace iso8601 {

std::optional<Leida> leer(const QString &text)
{
    // A date alone, "2026-03-04", is already 10 characters.
    if (text.size() < 10)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // "24:00" is the next day's midnight: on 31/12/9999 a moment of the year 10000, which no
    // four-digit year writes back.
    if (!parsed.isValid() || parsed.date().year() < 1 || parsed.date().year() > 9999)
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        return Leida{parsed, false, 0};
    // The offset is taken from `parsed`, since the local conversion no longer carries it.
    return Leida{parsed.toLocalTime(), true, parsed.offsetFromUtc()};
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
    if (!fecha.conZona)
        return fecha.local.toLocalTime().toString(patron);
    const QDateTime utc = fecha.local.toUTC();
    if (const int anio = utc.date().year(); anio >= 1 && anio <= 9999)
        return utc.toString(patron) + u'Z';
    // The sign is written apart from the digits: -18000 s gives 300 minutes, "-05:00", and -1800 s
    // gives "-00:30", whose zero hours could not hold a sign.
    const int minutos = std::abs(fecha.desfase) / 60;
    return fecha.local.toOffsetFromUtc(fecha.desfase).toString(patron) + (fecha.desfase < 0 ? u'-' : u'+')
        + u"%1:%2"_s.arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace iso8601
