#pragma once
// Waiting on a condition in a test. A time-out fails the running test where the wait was written
// (the caller goes on, so a helper can still return what it has).
#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>

#include <source_location>

// How long a wait of `ms` may take in this build: under the sanitizers the program runs several
// times slower, so a wait gets more time there and checks the same.
constexpr int tiempoDeEspera(int ms)
{
#if defined(__SANITIZE_ADDRESS__)
    return ms * 6;
#else
    return ms;
#endif
}

template <typename Pred>
bool waitUntil(Pred pred, const char *what, int timeoutMs = 5000,
               std::source_location where = std::source_location::current())
{
    if (QTest::qWaitFor(pred, tiempoDeEspera(timeoutMs)))
        return true;
    QTest::qFail(what, where.file_name(), int(where.line()));
    return false;
}

// True when no request of the client is left: every answer has come, been read and handed to
// whoever awaited it, a late one that a newer load drops included. A reply lives, as a child of
// its manager (the client's and each direct request's, all owned by the application), until the
// code that awaited it has run.
inline bool clienteSinPeticiones()
{
    const auto managers = QCoreApplication::instance()->findChildren<QNetworkAccessManager *>(
        Qt::FindDirectChildrenOnly);
    for (const QNetworkAccessManager *m : managers)
        if (!m->findChildren<QNetworkReply *>().isEmpty())
            return false;
    return true;
}

// Waits until the client has no request left (see above): where a test must know that a late
// answer has been dealt with before it looks.
inline bool waitUntilClientIdle(int timeoutMs = 5000, std::source_location where = std::source_location::current())
{
    return waitUntil(clienteSinPeticiones, "the client still waits for answers", timeoutMs, where);
}
