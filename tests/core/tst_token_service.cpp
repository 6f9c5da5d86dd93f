// Token storage: the cache in front of the keychain and the in-memory super-administrator tokens.
#include "core/token_service.h"
#include "platform/platform_channels.h"
#include "support/await.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

// Checks the token cache against a fake keychain that counts reads and writes and fails on demand.
// Tests seed keychain.entries directly, run the service's coroutines through awaitTask, and use
// the counters to tell a cached answer from one read from storage. TokenService is reached through
// static calls, so its state would outlive a test; it is reset both before and after each one.
// Super tokens lie over the stored pair until they are cleared.
class TestTokenService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        platform = std::make_unique<TestPlatform>();
        TokenService::resetForTesting();
    }
    void cleanup()
    {
        // The service drops its state while the fake platform still exists; the platform goes
        // last.
        TokenService::resetForTesting();
        platform.reset();
    }

    void readsKeychainOncePerEntry()
    {
        platform->keychain.entries.insert(u"access_token"_s, u"tok-1"_s);
        QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"tok-1"_s));
        QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"tok-1"_s));
        QCOMPARE(platform->keychain.reads, 1);
        // A missing entry is cached as none too.
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::nullopt);
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::nullopt);
        // One read for the access token plus one for the missing refresh token; the repeated calls
        // added none.
        QCOMPARE(platform->keychain.reads, 2);
    }

    void deleteLeavesNothingToRead()
    {
        platform->keychain.entries.insert(u"access_token"_s, u"tok-1"_s);
        platform->keychain.entries.insert(u"refresh_token"_s, u"ref-1"_s);
        awaitTask(TokenService::deleteToken());
        QVERIFY(platform->keychain.entries.isEmpty());
        QCOMPARE(awaitTask(TokenService::getToken()), std::nullopt);
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::nullopt);
        // Deleting leaves both entries cached as absent, so the getters answer without asking the
        // keychain at all.
        QCOMPARE(platform->keychain.reads, 0);
    }

    void deletionInFlightCannotBringTokenBack()
    {
        platform->keychain.entries.insert(u"access_token"_s, u"tok-1"_s);
        auto deletion = TokenService::deleteToken();  // not awaited: the keychain is still busy
        // A QCoro task starts running when called, so the deletion is already under way here. The
        // cache has to be emptied before its first suspension, or this call could read tok-1 and
        // cache it again.
        QCOMPARE(awaitTask(TokenService::getToken()), std::nullopt);
        awaitTask(std::move(deletion));
        QCOMPARE(platform->keychain.reads, 0);
    }

    void superTokenHidesStoredOne()
    {
        platform->keychain.entries.insert(u"access_token"_s, u"user"_s);
        platform->keychain.entries.insert(u"refresh_token"_s, u"user-ref"_s);
        awaitTask(TokenService::saveSuperToken(u"super"_s));
        awaitTask(TokenService::saveSuperRefreshToken(u"super-ref"_s));
        QVERIFY(TokenService::hasSuperToken());
        QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"super"_s));
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::optional<QString>(u"super-ref"_s));
        QCOMPARE(platform->keychain.writes, 0);  // super tokens never reach the keychain
        awaitTask(TokenService::clearSuperToken());
        // One clearSuperToken() call uncovers both stored tokens, which the super tokens hid but
        // did not overwrite.
        QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"user"_s));
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::optional<QString>(u"user-ref"_s));
    }

    void keychainFailureReachesCallerCacheKeepsValue()
    {
        platform->keychain.failWrites = true;
        bool raised = false;
        try {
            awaitTask(TokenService::saveToken(u"nuevo"_s));
        } catch (const PlatformError &) {
            raised = true;
        }
        QVERIFY(raised);
        // The cache was set before the write: the rest of the run uses the new token.
        QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"nuevo"_s));
        QCOMPARE(platform->keychain.reads, 0);

        // The refresh token has not been cached yet, so this getter must go to the keychain, and
        // its error must reach the caller instead of passing for "no token".
        platform->keychain.failReads = true;
        raised = false;
        try {
            awaitTask(TokenService::getRefreshToken());
        } catch (const PlatformError &) {
            raised = true;
        }
        QVERIFY(raised);
    }

    void concurrentFirstReadsShareOneKeychainRead()
    {
        platform->keychain.entries.insert(u"access_token"_s, u"tok"_s);
        auto a = TokenService::getToken();
        // Both tasks start before either is awaited; the second must join the read in progress, or
        // the count would be 2.
        auto b = TokenService::getToken();
        QCOMPARE(awaitTask(std::move(a)), std::optional<QString>(u"tok"_s));
        QCOMPARE(awaitTask(std::move(b)), std::optional<QString>(u"tok"_s));
        QCOMPARE(platform->keychain.reads, 1);
    }

private:
    // Made anew for each test, so the read and write counts start from zero and can be compared as
    // absolute numbers.
    std::unique_ptr<TestPlatform> platform;
};

ORVANE_TEST(TestTokenService)
#include "tst_token_service.moc"
