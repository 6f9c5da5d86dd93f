// Display preferences: the five keys, their defaults, and what each setter writes.
#include "core/app_state.h"
#include "session/preferencias_provider.h"
#include "support/await.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// Each test runs `PreferenciasNotifier` inside its own `AppState` over a fresh `TestPlatform`,
// whose `preferences` map stands in for the native store. Loading finishes some time after the
// notifier is first read, so the tests wait for `isLoaded()` before they look at the state or call
// a setter. Setters hand back a task; the map is checked only after `awaitTask` has run it to its
// end. The last two tables check the plain functions for theme words and text scale, which need no
// state.
class TestPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new platform for each test keeps keys written by one test out of the next. It must exist
    // before the test creates its `AppState`, and it is dropped in `cleanup`, after that local
    // state has gone.
    void init() { platform = std::make_unique<TestPlatform>(); }
    void cleanup() { platform.reset(); }

    void emptyStoreGivesDefaults()
    {
        AppState state;
        auto &prefs = state.read<PreferenciasNotifier>();
        QTRY_VERIFY(prefs.isLoaded());
        // Comparing with a value-initialised state covers all fields at once; the lines below pin
        // the actual defaults, so a changed default in the struct is noticed too.
        QCOMPARE(prefs.state(), PreferenciasState{});
        QCOMPARE(prefs.state().escalaFuente, 1.0);
        QVERIFY(!prefs.state().tablasCompactas);
        QVERIFY(!prefs.state().carpetaDescargas);
        QCOMPARE(prefs.state().temaModo, TemaModo::System);
    }

    void loadsStoredValues()
    {
        // The native store hands numbers and booleans back as text.
        platform->preferences = {{u"pref_escala_fuente"_s, u"1.2"_s},
                                 {u"pref_tablas_compactas"_s, u"true"_s},
                                 {u"pref_carpeta_descargas"_s, u"/tmp/descargas"_s},
                                 {u"pref_carpeta_descargas_bookmark"_s, u"bm"_s},
                                 {u"pref_tema_modo"_s, u"dark"_s}};
        // The state is created only after the map is filled, because the notifier loads from
        // whatever the store holds at that time.
        AppState state;
        auto &prefs = state.read<PreferenciasNotifier>();
        QTRY_VERIFY(prefs.isLoaded());
        QCOMPARE(prefs.state().escalaFuente, 1.2);
        QVERIFY(prefs.state().tablasCompactas);
        QCOMPARE(prefs.state().carpetaDescargas, std::optional<QString>(u"/tmp/descargas"_s));
        QCOMPARE(prefs.state().temaModo, TemaModo::Dark);
    }

    void themeWords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("light") << u"light"_s << int(TemaModo::Light);
        QTest::newRow("dark") << u"dark"_s << int(TemaModo::Dark);
        QTest::newRow("system") << u"system"_s << int(TemaModo::System);
        // Matching is case-sensitive: "Dark" is not "dark" and falls back to the system theme,
        // just as an unknown or empty word does.
        QTest::newRow("capitalised") << u"Dark"_s << int(TemaModo::System);
        QTest::newRow("unknown") << u"sepia"_s << int(TemaModo::System);
        QTest::newRow("empty") << QString() << int(TemaModo::System);
    }
    void themeWords()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        QCOMPARE(int(temaModoFromStored(stored)), mode);
    }

    void settersWriteTheirKeysOnly()
    {
        AppState state;
        auto &prefs = state.read<PreferenciasNotifier>();
        QTRY_VERIFY(prefs.isLoaded());
        awaitTask(prefs.setCarpetaDescargas(u"/tmp/a"_s, u"bm-a"_s));
        awaitTask(prefs.setTemaModo(TemaModo::Dark));
        QCOMPARE(platform->preferences.value(u"pref_tema_modo"_s).toString(), u"dark"_s);
        // Changing the theme leaves the folder and its bookmark alone.
        QCOMPARE(platform->preferences.value(u"pref_carpeta_descargas_bookmark"_s).toString(), u"bm-a"_s);
        QCOMPARE(prefs.state().carpetaDescargas, std::optional<QString>(u"/tmp/a"_s));

        // A new folder without a bookmark must not keep the old folder's bookmark.
        awaitTask(prefs.setCarpetaDescargas(u"/tmp/b"_s));
        QCOMPARE(platform->preferences.value(u"pref_carpeta_descargas"_s).toString(), u"/tmp/b"_s);
        QVERIFY(!platform->preferences.contains(u"pref_carpeta_descargas_bookmark"_s));

        // Without a folder a bookmark has no meaning, so both keys go, even though a bookmark is
        // passed along here.
        awaitTask(prefs.setCarpetaDescargas(std::nullopt, u"bm-b"_s));
        QVERIFY(!platform->preferences.contains(u"pref_carpeta_descargas"_s));
        QVERIFY(!platform->preferences.contains(u"pref_carpeta_descargas_bookmark"_s));

        awaitTask(prefs.setEscalaFuente(1.1));
        awaitTask(prefs.setTablasCompactas(true));
        const QStringList keys = platform->preferences.keys();
        for (const QString &k : keys)
            QVERIFY2(k.startsWith(u"pref_"_s), qPrintable(k));
        // The count works only because the folder keys were removed rather than written as empty
        // text; a leftover or an extra key would make it differ from 3.
        QCOMPARE(platform->preferences.size(), 3);  // scale, compact tables, theme
    }

    void stateChangesBeforeTheStoreIsWritten()
    {
        AppState state;
        auto &prefs = state.read<PreferenciasNotifier>();
        QTRY_VERIFY(prefs.isLoaded());
        // The spy starts after loading, so a signal sent by the load is not counted.
        QSignalSpy changed(&prefs, &Provider::changed);
        auto write = prefs.setTablasCompactas(true);
        QVERIFY(prefs.state().tablasCompactas);  // before the store has answered
        QCOMPARE(changed.count(), 1);
        // The task is awaited last on purpose: the state and the single signal above must already
        // be there while the write is still pending.
        awaitTask(std::move(write));
        QVERIFY(platform->preferences.value(u"pref_tablas_compactas"_s).toBool());
    }

    void textScaleIsClamped_data()
    {
        QTest::addColumn<double>("system");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected");
        QTest::newRow("neutral") << 1.0 << 1.0 << 1.0;
        QTest::newRow("product") << 1.1 << 1.1 << 1.21;
        // The product is held between 0.8 and 1.3 in these rows: 0.9 × 0.8 = 0.72 rises to 0.8,
        // and 1.2 × 1.3 = 1.56 drops to 1.3, while 1.1 × 1.1 = 1.21 passes unchanged.
        QTest::newRow("too_small") << 0.9 << 0.8 << 0.8;
        QTest::newRow("too_large") << 1.2 << 1.3 << 1.3;
    }
    void textScaleIsClamped()
    {
        QFETCH(double, system);
        QFETCH(double, factor);
        QFETCH(double, expected);
        // An exact comparison would be fragile, as 1.1 × 1.1 in doubles is not exactly the literal
        // 1.21.
        QVERIFY(qFuzzyCompare(escalaTextoEfectiva(system, factor), expected));
    }

private:
    std::unique_ptr<TestPlatform> platform;
};

ORVANE_TEST(TestPreferences)
#include "tst_preferences.moc"
