#pragma once
// Dates and date-times as the server writes them: "2026-03-04", "2026-03-04T09:05:00",
// "2026-03-04 09:05:00.123", with or without "Z" or an offset.
//
// This is the client's one reader of them, and it gives local time: from 19:00 in Bogotá the
// UTC day is already tomorrow, so a day read from anything else would move evening documents to
// the next day.
#include "app_export.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace iso8601 {

// A date-time as read, and what it takes to write it back as it came.
struct Leida {
    QDateTime local;       // on the local clock, whatever zone the text carried
    bool conZona = false;  // the text carried "Z" or an offset
    int desfase = 0;       // that offset, in seconds east of UTC ("Z": 0)

    // A day picked by the user: its local midnight, without a zone, as a date alone reads.
    static Leida delDia(const QDate &dia) { return {QDateTime(dia, QTime(0, 0)), false, 0}; }
};

// The text on the local clock: one with "Z" or an offset is the same moment in local time, one
// without is a local date-time already (a date alone is its local midnight). Nothing when the
// text is not such a date, or one past the years 0001–9999 ("9999-12-31T24:00:00").
ORVANE_APP_EXPORT std::optional<Leida> leer(const QString &text);
// The local date-time of leer().
ORVANE_APP_EXPORT std::optional<QDateTime> parse(const QString &text);
// The text's local date-time written with `patron` ("dd/MM/yyyy HH:mm"); nothing when the text
// is not such a date, for the caller's own stand-in.
ORVANE_APP_EXPORT std::optional<QString> mostrar(const QString &text, const QString &patron);
// A held date-time for the server in the shape it came in, so that an unchanged one goes back as
// the same moment: in UTC with "Z" when it carried a zone, local without a designator otherwise.
// A moment whose UTC day falls outside the years 0001–9999 that leer() reads (31/12/9999 at 23:00
// in Bogotá is already the year 10000 in UTC) goes back at the offset it came with instead, as it
// was written. What this writes, leer() reads as the same moment.
ORVANE_APP_EXPORT QString escribir(const Leida &fecha);

} // namespace iso8601
