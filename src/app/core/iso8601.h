#pragma once
// Dates and date-times as the server writes them: "2026-03-04", "2026-03-04T09:05:00",
// "2026-03-04 09:05:00.123", with or without "Z" or an offset.
#include "app_export.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace iso8601 {

// A text without a zone is a local date-time (a date alone is its local midnight); one with
// "Z" or an offset comes back in UTC, so its fields read as the UTC moment. Nothing when the
// text is not such a date.
ORVANE_APP_EXPORT std::optional<QDateTime> parse(const QString &text);

} // namespace iso8601
