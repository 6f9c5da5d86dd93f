#pragma once
// Waiting on a condition in a test. A time-out fails the running test where the wait was written
// (the caller goes on, so a helper can still return what it has).
#include <QtTest/QtTest>

#include <source_location>

template <typename Pred>
bool waitUntil(Pred pred, const char *what, int timeoutMs = 5000,
               std::source_location where = std::source_location::current())
{
    if (QTest::qWaitFor(pred, timeoutMs))
        return true;
    QTest::qFail(what, where.file_name(), int(where.line()));
    return false;
}
