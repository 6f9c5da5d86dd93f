// The cash-register dialogs and the pending-month banner: what they derive from their inputs
// (subtitles, the suggested base, the initial site, the count's difference, the monthly close's
// notes), shown date-times and the business id they act for.
#include "core/app_state.h"
#include "providers/auth_provider.h"
#include "widgets/shared/caja_acciones.h"
#include "widgets/shared/caja_panel.h"

#include <QtTest/QtTest>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace caja_acciones;

// Checks the functions that turn inputs into the texts and figures of the cash dialogs, without
// opening a dialog or making a request. Date-times and count differences run as data tables; the
// rest are direct comparisons. Only negocioDeLaSesion needs an AppState, whose session it replaces
// step by step. The date-times depend on the process's time zone, which initTestCase fixes before
// any other test runs.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<caja_acciones::Diferencia>)

class TestCajaDialogos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void fechaHora_data();
    void fechaHora();
    void negocioDeLaSesion();
    void apertura();
    void diferencia_data();
    void diferencia();
    void textosDeCierreMensual();
};

void TestCajaDialogos::initTestCase()
{
    // Without a fixed zone, the expected texts of the zoned rows would depend on the machine.
    qputenv("TZ", "America/Bogota");
    // Makes the C library read TZ again, in case it has already loaded another zone.
    tzset();
}

void TestCajaDialogos::fechaHora_data()
{
    QTest::addColumn<Json>("valor");
    QTest::addColumn<QString>("texto");
    // A text without a zone is taken as local time, so its hour does not move.
    QTest::newRow("local") << Json("2025-03-04T09:05:00") << u"04/03/2025 09:05"_s;
    // Seconds are cut, not rounded: 09:05:59.999 stays 09:05.
    QTest::newRow("con_fraccion") << Json("2025-03-04T09:05:59.999") << u"04/03/2025 09:05"_s;
    // A zoned moment reads on the local clock (Bogotá, UTC−5).
    QTest::newRow("utc") << Json("2025-03-04T14:05:00Z") << u"04/03/2025 09:05"_s;
    // 03:00 at UTC less five hours is 22:00 of the day before, so the date changes too.
    QTest::newRow("utc_dia_anterior") << Json("2025-03-04T03:00:00+00:00") << u"03/03/2025 22:00"_s;
    QTest::newRow("solo_fecha") << Json("2025-03-04") << u"04/03/2025 00:00"_s;
    // Text that cannot be read as a date is shown as it came; only a null gives the dash.
    QTest::newRow("no_es_fecha") << Json("ayer por la tarde") << u"ayer por la tarde"_s;
    QTest::newRow("sin_valor") << Json() << u"-"_s;
}

void TestCajaDialogos::fechaHora()
{
    QFETCH(Json, valor);
    QFETCH(QString, texto);
    QCOMPARE(formatearFechaHora(valor), texto);
}

void TestCajaDialogos::negocioDeLaSesion()
{
    AppState app;
    // 0 stands for no business, here because nobody is signed in.
    QCOMPARE(idNegocioDe(app), qint64(0));
    auto &auth = app.read<AuthNotifier>();
    auth.setState(Json{{"id_negocio", 12}});
    QCOMPARE(idNegocioDe(app), qint64(12));
    // An id sent as text is accepted when the whole text is a number.
    auth.setState(Json{{"id_negocio", "34"}});
    QCOMPARE(idNegocioDe(app), qint64(34));
    // No leading part is used: "3a" gives 0, not 3.
    auth.setState(Json{{"id_negocio", "3a"}});
    QCOMPARE(idNegocioDe(app), qint64(0));
    auth.setState(Json{{"id_usuario", 1}});
    QCOMPARE(idNegocioDe(app), qint64(0));
}

void TestCajaDialogos::apertura()
{
    using O = std::optional<QString>;
    // Shown when there is no amount to suggest, or when its origin is missing or not recognised.
    const QString porDefecto = u"Registra el efectivo con el que inicia el turno"_s;
    QCOMPARE(subtituloApertura(150000, u"caja_anterior"_s),
             u"La caja anterior se cerró sola con efectivo sin retirar: se sugiere como base"_s);
    QCOMPARE(subtituloApertura(80000, u"configuracion"_s),
             u"Se sugiere la base de Configuración › Caja: revísala antes de abrir"_s);
    // A known origin is not enough: with 0 there is nothing to suggest.
    QCOMPARE(subtituloApertura(0, u"caja_anterior"_s), porDefecto);
    QCOMPARE(subtituloApertura(50000, O()), porDefecto);
    QCOMPARE(subtituloApertura(50000, u"otro"_s), porDefecto);

    QCOMPARE(textoBaseSugerida(150000.0), u"150000"_s);
    // Rounded to a whole amount, so 99999.5 becomes 100000.
    QCOMPARE(textoBaseSugerida(99999.5), u"100000"_s);
    // Zero gives an empty text, not "0".
    QCOMPARE(textoBaseSugerida(0), QString());

    const QList<Json> activas{Json{{"id_sede", 4}, {"nombre", "Norte"}}, Json{{"id_sede", 7}, {"nombre", "Sur"}}};
    // The given site wins even though 9 is not in the active list; the list is used only when no
    // site is given.
    QCOMPARE(sedeInicial(9, activas), std::optional<qint64>(9));
    // Without a given site, the first active one is taken.
    QCOMPARE(sedeInicial(std::nullopt, activas), std::optional<qint64>(4));
    QCOMPARE(sedeInicial(std::nullopt, {}), std::optional<qint64>());

    QCOMPARE(textoSnack(u"Caja abierta"_s, true), u"Caja abierta"_s);
    // The fallback depends on the outcome only when there is no message.
    QCOMPARE(textoSnack(std::nullopt, true), u"Listo"_s);
    QCOMPARE(textoSnack(std::nullopt, false), u"Error"_s);
}

void TestCajaDialogos::diferencia_data()
{
    QTest::addColumn<std::optional<double>>("contado");
    QTest::addColumn<std::optional<Diferencia>>("esperada");
    using D = std::optional<Diferencia>;
    // Expected cash 100000 in every row.
    QTest::newRow("cuadre") << std::optional<double>(100000) << D(Diferencia{u"Cuadre exacto"_s, 0, Tono::Success});
    // The difference is counted less expected: 95000 - 100000 = -5000, a shortage.
    QTest::newRow("faltante") << std::optional<double>(95000) << D(Diferencia{u"Faltante"_s, -5000, Tono::Danger});
    // Counting 0 is still a count and gives a shortage of the full 100000; only a missing count
    // gives no difference at all.
    QTest::newRow("cero_contado") << std::optional<double>(0) << D(Diferencia{u"Faltante"_s, -100000, Tono::Danger});
    QTest::newRow("sobrante") << std::optional<double>(120000) << D(Diferencia{u"Sobrante"_s, 20000, Tono::Info});
    QTest::newRow("sin_conteo") << std::optional<double>() << D();
}

void TestCajaDialogos::diferencia()
{
    QFETCH(std::optional<double>, contado);
    QFETCH(std::optional<Diferencia>, esperada);
    QCOMPARE(diferenciaArqueo(contado, 100000), esperada);
}

void TestCajaDialogos::textosDeCierreMensual()
{
    using namespace caja_panel;
    QCOMPARE(tituloBanner(Json{{"anio", 2026}, {"mes", 11}, {"nombre_mes", "Noviembre"}}),
             u"Cierre mensual pendiente: Noviembre de 2026"_s);
    // The month's name comes from nombre_mes. When it is missing its place stays empty, hence the
    // two spaces.
    QCOMPARE(tituloBanner(Json{{"anio", 2026}}), u"Cierre mensual pendiente:  de 2026"_s);
    QCOMPARE(lineaBanner(true), u"Cierra el mes para que los usuarios puedan abrir caja en el mes actual."_s);
    QCOMPARE(lineaBanner(false), u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s);

    QCOMPARE(tituloCierre(u"Diciembre"_s, 2025), u"Cierre mensual — Diciembre 2025"_s);
    QCOMPARE(subtituloCierre(3), u"3 sesiones de caja"_s);
    QCOMPARE(subtituloCierre(1), u"1 sesión de caja"_s);
    // Only 1 takes the singular, so zero reads as a plural.
    QCOMPARE(subtituloCierre(0), u"0 sesiones de caja"_s);

    QVERIFY(notaSinArquear(1).startsWith(u"1 sesión de caja se cerró automáticamente a medianoche sin que nadie "
                                         u"contara el efectivo (el cajero no cerró su turno a tiempo)."_s));
    // Noun and verb both change with the number: "sesión se cerró" against "sesiones se cerraron".
    QVERIFY(notaSinArquear(2).startsWith(u"2 sesiones de caja se cerraron automáticamente"_s));
    QVERIFY(notaSinArquear(2).endsWith(u"El contado y la diferencia del mes quedan pendientes hasta resolverlas."_s));

    QCOMPARE(notaCajasAbiertas(Json{{"cajas_sin_cerrar", 2}}),
             u"Hay 2 cajas diarias todavía abiertas este mes. Deben cerrarse antes de continuar con el cierre mensual."_s);
    QVERIFY(notaCajasAbiertas(Json{{"cajas_sin_cerrar", 1}}).startsWith(u"Hay 1 caja diaria todavía abierta este mes."_s));
    // A missing count reads as 0 and still gives a full sentence.
    QVERIFY(notaCajasAbiertas(Json::object()).startsWith(u"Hay 0 cajas diarias todavía abiertas"_s));

    QVERIFY(diferenciaCuadra(0.0));
    QVERIFY(!diferenciaCuadra(-25000.0));
    // An unknown difference is not a matching one, so no value must not be read as 0.
    QVERIFY(!diferenciaCuadra(std::nullopt));
}

// This main creates no GUI application, so a test added here must not create widgets.
QTEST_GUILESS_MAIN(TestCajaDialogos)
#include "tst_caja_dialogos.moc"
