#pragma once
// The one source of "now". Tests set it; everything that reads the time reads it here, on the
// local clock whatever zone a test gave it, so that its date is today's local day.
#include "app_export.h"

#include <QtCore/QDateTime>

#include <optional>

class ORVANE_APP_EXPORT Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Microseconds since the epoch (idempotency keys need more than milliseconds).
    static qint64 nowMicros();

    static void setNowForTesting(const QDateTime &fixed);
    static void advanceForTesting(qint64 seconds);
    static void resetForTesting();

private:
    static std::optional<QDateTime> s_fixed;
};
