// The token store against a real Secret Service (gnome-keyring), through the runner's native
// keychain layer. Skipped where no session bus offers one, unless ORVANE_REQUIRE_KEYCHAIN is set
// (the test command sets it, so CI cannot skip it silently).
#include "native_services.h"
#include "support/test_registry.h"

#include "core/token_service.h"
#include "platform/platform_channels.h"
#include "support/await.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestKeychain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const bool required = qEnvironmentVariableIsSet("ORVANE_REQUIRE_KEYCHAIN");
        auto bus = QDBusConnection::sessionBus();
        const bool available = bus.isConnected() && bus.interface()
                               && bus.interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value();
        if (!available && !required)
            QSKIP("no Secret Service on the session bus");
        QVERIFY2(available, "ORVANE_REQUIRE_KEYCHAIN is set but no Secret Service is running");
        NativeServices::registerKeychain(&registry, u"Orvane Vek pruebas"_s);
        PlatformChannels::setRegistry(&registry);
    }

    void tokensSurviveARestartAndDeleteForGood()
    {
        TokenService::resetForTesting();
        awaitTask(TokenService::saveToken(u"acceso-ñ-1"_s));
        awaitTask(TokenService::saveRefreshToken(u"refresco-1"_s));

        TokenService::resetForTesting();  // as a new run: the cache is empty, the keychain is not
        QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"acceso-ñ-1"_s));
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::optional<QString>(u"refresco-1"_s));

        awaitTask(TokenService::deleteToken());
        TokenService::resetForTesting();
        QCOMPARE(awaitTask(TokenService::getToken()), std::nullopt);
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::nullopt);
    }

private:
    host::ChannelRegistry registry;
};

ORVANE_TEST(TestKeychain)
#include "tst_keychain.moc"
