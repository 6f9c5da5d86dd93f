/*
 * Answers with a fixed instant shared by the whole process once one is set, and with the system
 * clock otherwise.
 */
#include "clock.h"

#include <chrono>

std::optional<QDateTime> Clock::s_fixed;

QDateTime Clock::now()
{
    return s_fixed ? s_fixed->toLocalTime() : QDateTime::currentDateTime();
}

qint64 Clock::nowMicros()
{
    if (s_fixed)
        return s_fixed->toMSecsSinceEpoch() * 1000;
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setNowForTesting(const QDateTime &fixed)
{
    s_fixed = fixed;
}

void Clock::advanceForTesting(qint64 seconds)
{
    // Without a fixed time this freezes the clock at now plus the seconds.
    s_fixed = now().addSecs(seconds);
}

void Clock::resetForTesting()
{
    s_fixed.reset();
}
