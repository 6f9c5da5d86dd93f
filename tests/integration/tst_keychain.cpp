// The token store against a real Secret Service (gnome-keyring), through the runner's native
// keychain layer. Skipped where no session bus offers one, unless ORVANE_REQUIRE_KEYCHAIN is set
// (the test command sets it, so CI cannot skip it silently).
#include "native_services.h"
#include "support/test_registry.h"

#include "host/channel_registry.h"

#include "core/token_service.h"
#include "platform/platform_channels.h"
#include "support/await.h"
#include "support/wait.h"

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
        NativeServices::registerKeychain(&registry, kServicio);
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

    // The runner reads the stored session straight from the Secret Service: it must find what the
    // keychain wrote, as the keychain reads it, and report an entry that is not there.
    void storedEntryReadStraightFromTheService()
    {
        TokenService::resetForTesting();
        awaitTask(TokenService::saveToken(u"acceso-ñ-2"_s));
        const NativeServices::StoredEntry leida = NativeServices::readStoredEntry(kServicio, TokenService::kAccessKey);
        QVERIFY(leida.answered);
        QCOMPARE(leida.value, std::optional<QString>(u"acceso-ñ-2"_s));

        awaitTask(TokenService::deleteToken());
        const NativeServices::StoredEntry borrada = NativeServices::readStoredEntry(kServicio, TokenService::kAccessKey);
        QVERIFY(borrada.answered);
        QCOMPARE(borrada.value, std::nullopt);
    }

    // The channel's first read of the entry read ahead takes that answer; a write through the
    // channel before it wins over what was read ahead.
    void firstReadTakesTheReadAhead_data()
    {
        QTest::addColumn<bool>("escritaAntes");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("leída") << false << u"guardada"_s;
        QTest::newRow("escrita antes de leerla") << true << u"nueva"_s;
    }

    void firstReadTakesTheReadAhead()
    {
        QFETCH(bool, escritaAntes);
        QFETCH(QString, esperada);
        const QString clave = TokenService::kAccessKey;
        awaitTask(PlatformChannels::invoke(host::channels::kKeychain, u"write"_s, {{u"key"_s, clave}, {u"value"_s, u"guardada"_s}}));
        const std::shared_future<void> leidaAntes = NativeServices::readAhead(kServicio, clave);
        if (escritaAntes) {
            // Written once the read ahead has its (older) answer.
            QVERIFY(waitUntil([&] { return leidaAntes.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              "la lectura adelantada termina"));
            awaitTask(PlatformChannels::invoke(host::channels::kKeychain, u"write"_s, {{u"key"_s, clave}, {u"value"_s, u"nueva"_s}}));
        }
        const QVariant leida = awaitTask(PlatformChannels::invoke(host::channels::kKeychain, u"read"_s, {{u"key"_s, clave}}));
        QCOMPARE(leida.toString(), esperada);
        awaitTask(PlatformChannels::invoke(host::channels::kKeychain, u"delete"_s, {{u"key"_s, clave}}));
    }

private:
    const QString kServicio = u"Orvane Vek pruebas"_s;
    host::ChannelRegistry registry;
};

ORVANE_TEST(TestKeychain)
#include "tst_keychain.moc"
