#pragma once
// The demo businesses are in Bucaramanga: their "now" and "today" are Bogotá's (five hours behind
// UTC, without daylight saving) whatever the machine's zone, and the moments they send carry that
// offset ("2026-03-04T17:13:00-05:00"), as a service in Colombia sends them. Calendar dates (a
// due date, a contract's start) travel as dates. "Now" is the client's clock, so a test that
// fixes it fixes the demo's too.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <string>

namespace demo_tiempo {

inline constexpr int kOffsetBogota = -5 * 3600;

// Now, on Bogotá's clock.
QDateTime ahora();
// Today in Bogotá.
QDate hoy();
// A wall-clock time of a day in Bogotá.
QDateTime enBogota(const QDate &dia, const QTime &hora);
// A moment as the service writes it: ISO 8601 with Bogotá's offset.
std::string momento(const QDateTime &cuando);
// Now, written as a moment.
std::string momentoAhora();
// A calendar date: "2026-03-04".
std::string fecha(const QDate &dia);

} // namespace demo_tiempo
