// JSON readers, the query-string builder and the reader of the server's dates.
#include "core/iso8601.h"
#include "core/json.h"
#include "core/query_string.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>

#include <limits>

using namespace Qt::StringLiterals;

// Pins the exact output of the query-string encoder, the JSON readers and the date reader and
// writer, mostly as tables of input and expected result. Qt Test runs each slot ending in _data
// first and then the slot of the same name once per row, which fetches the columns by name, so a
// column's name and type must agree in both. The date slots also hold a ZonaFija while they run,
// since their expected texts assume a local clock five hours behind UTC. No slot leaves state
// behind for another.
class TestCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryEncodings_data();
    void queryEncodings();
    void queryKeepsOrderAndBareEmpty();
    void jsonReaders();
    void lenientReadersOutOfRange_data();
    void lenientReadersOutOfRange();
    void fechas_data();
    void fechas();
    void fechasEnLosExtremos_data();
    void fechasEnLosExtremos();
};

void TestCore::queryEncodings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("form");
    // The UTF-8 bytes are escaped, so é becomes C3 A9. The two encodings part only at the blank:
    // %20 in a URI component, + in a form.
    QTest::newRow("blank") << "café con leche" << "caf%C3%A9%20con%20leche" << "caf%C3%A9+con+leche";
    QTest::newRow("ampersand_equals") << "a&b=c" << "a%26b%3Dc" << "a%26b%3Dc";
    // A literal plus has to be escaped in both encodings: left bare in a form, it would read back
    // as a blank.
    QTest::newRow("comma_plus_slash") << "producto,servicio+/" << "producto%2Cservicio%2B%2F"
                                      << "producto%2Cservicio%2B%2F";
    QTest::newRow("unreserved") << "A-z_0.9~" << "A-z_0.9~" << "A-z_0.9~";
    QTest::newRow("ene_y_tilde") << "Ñandú" << "%C3%91and%C3%BA" << "%C3%91and%C3%BA";
}

void TestCore::queryEncodings()
{
    QFETCH(QString, value);
    QFETCH(QString, uri);
    QFETCH(QString, form);
    QCOMPARE(QueryString::encode(value, QueryString::Encoding::UriComponent), uri);
    QCOMPARE(QueryString::encode(value, QueryString::Encoding::FormComponent), form);
}

void TestCore::queryKeepsOrderAndBareEmpty()
{
    QueryString q;
    // The null QString still adds its key; an empty value is not the same as a parameter left out.
    q.add(QStringLiteral("page"), 2).add(QStringLiteral("search"), QString()).add(QStringLiteral("ascending"), true);
    QCOMPARE(q.toString(), QStringLiteral("page=2&search=&ascending=true"));
    // With the second argument true, an empty value loses its equals sign too, while the order and
    // the other pairs stay as they were.
    QCOMPARE(q.toString(QueryString::Encoding::FormComponent, true), QStringLiteral("page=2&search&ascending=true"));
}

void TestCore::jsonReaders()
{
    const Json obj = Json::parse(R"({"n": 12, "r": 12.5, "s": "7", "t": "true", "b": true, "txt": "hola", "nul": null})");
    QCOMPARE(json::str(obj, "txt"), QStringLiteral("hola"));
    QCOMPARE(json::str(obj, "n"), QStringLiteral("12"));
    // A key that is present but null takes the fallback, just as a missing one would.
    QCOMPARE(json::str(obj, "nul", QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(json::num(obj, "s"), 7.0);
    // The fraction is cut off, 12.5 to 12, whereas intId below refuses the same value.
    QCOMPARE(json::integer(obj, "r"), 12);
    QVERIFY(json::isTrue(obj, "b"));
    QVERIFY(!json::isTrue(obj, "t"));  // the text "true" is not true
    QCOMPARE(json::intId(obj, "n"), std::optional<qint64>(12));
    QVERIFY(!json::intId(obj, "r"));   // a real never goes into a path
    QVERIFY(!json::intId(obj, "s"));
    QVERIFY(!json::parse("no es json"));
    // Key order and integer-ness survive a round trip.
    const auto back = json::parse(json::serialize(Json::parse(R"({"z":1,"a":2.0})")));
    QCOMPARE(json::serialize(*back), QByteArray(R"({"z":1,"a":2.0})"));
}

void TestCore::lenientReadersOutOfRange_data()
{
    // What the lenient readers make of one value "v", with -1 as the fallback of both: a figure
    // outside the range of qint64 falls back, it is never wrapped round.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("num");
    QTest::addColumn<bool>("id");  // json::intId gives the same whole number
    // Expected from num only where the text gives no finite figure; elsewhere num keeps the value
    // even when integer has to fall back.
    const double sin = -1;
    // 1e19 is beyond the qint64 maximum of about 9.22e18 but well within a double, so only the
    // integer reading falls back.
    QTest::newRow("real_sobre_rango") << QByteArray(R"({"v": 1e19})") << qint64(-1) << 1e19 << false;
    QTest::newRow("real_bajo_rango") << QByteArray(R"({"v": -1e19})") << qint64(-1) << -1e19 << false;
    QTest::newRow("texto_1e300") << QByteArray(R"({"v": "1e300"})") << qint64(-1) << 1e300 << false;
    // 2^64 − 1 fits an unsigned 64-bit integer but not a qint64; as a double it rounds to 2^64.
    QTest::newRow("sin_signo_maximo") << QByteArray(R"({"v": 18446744073709551615})") << qint64(-1)
                                      << 18446744073709551615.0 << false;
    // The limit itself is accepted. As a double, 2^63 − 1 rounds up to 2^63, so a range check made
    // on the double could not tell this row from texto_2_a_la_63.
    QTest::newRow("entero_maximo") << QByteArray(R"({"v": 9223372036854775807})")
                                   << std::numeric_limits<qint64>::max() << 9223372036854775807.0 << true;
    QTest::newRow("entero_minimo") << QByteArray(R"({"v": -9223372036854775808})")
                                   << std::numeric_limits<qint64>::min() << -9223372036854775808.0 << true;
    QTest::newRow("texto_2_a_la_63") << QByteArray(R"({"v": "9223372036854775808"})") << qint64(-1)
                                     << 9223372036854775808.0 << false;
    QTest::newRow("texto_infinito") << QByteArray(R"({"v": "inf"})") << qint64(-1) << sin << false;
    QTest::newRow("texto_nan") << QByteArray(R"({"v": "nan"})") << qint64(-1) << sin << false;
    // Truncation goes towards zero: rounding down would give -13. Being a real, it is no id
    // either.
    QTest::newRow("real_truncado") << QByteArray(R"({"v": -12.9})") << qint64(-12) << -12.9 << false;
    QTest::newRow("texto_real") << QByteArray(R"({"v": " 12.9 "})") << qint64(12) << 12.9 << false;
}

void TestCore::lenientReadersOutOfRange()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, integer);
    QFETCH(double, num);
    QFETCH(bool, id);
    const auto obj = json::parse(body);
    // QVERIFY leaves the slot on failure, which keeps the dereferences below from touching an
    // empty optional.
    QVERIFY(obj);
    QCOMPARE(json::integer(*obj, "v", -1), integer);
    QCOMPARE(json::num(*obj, "v", -1), num);
    // intId has no fallback value: a row with id false expects an empty optional, even where
    // integer reads a usable 12.
    QCOMPARE(json::intId(*obj, "v"), id ? std::optional<qint64>(integer) : std::nullopt);
}

// Read on Bogotá's clock whatever zone the text carries, and written back as the same moment in
// the shape it came in.
void TestCore::fechas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("local");   // dd/MM/yyyy HH:mm:ss; empty: not a date
    QTest::addColumn<QString>("vuelta");  // what goes back to the server
    QTest::newRow("noche_con_desfase") << u"2026-12-17T21:28:59-05:00"_s << u"17/12/2026 21:28:59"_s
                                       << u"2026-12-18T02:28:59.000Z"_s;
    QTest::newRow("noche_en_utc") << u"2026-12-18T02:28:59Z"_s << u"17/12/2026 21:28:59"_s
                                  << u"2026-12-18T02:28:59.000Z"_s;
    // 03:28:59.250 less one hour is 02:28:59.250 in UTC, and five hours less is 21:28:59 of the
    // day before in Bogotá. The milliseconds survive the trip.
    QTest::newRow("otro_desfase") << u"2026-12-18T03:28:59.250+01:00"_s << u"17/12/2026 21:28:59"_s
                                  << u"2026-12-18T02:28:59.250Z"_s;
    // Without a zone the text already counts as local time: nothing is shifted, and no zone is
    // added on the way back.
    QTest::newRow("sin_zona") << u"2026-12-17T21:28:59"_s << u"17/12/2026 21:28:59"_s << u"2026-12-17T21:28:59.000"_s;
    QTest::newRow("con_espacio") << u"2026-12-17 21:28:59.123"_s << u"17/12/2026 21:28:59"_s
                                 << u"2026-12-17T21:28:59.123"_s;
    QTest::newRow("solo_dia") << u"2026-12-17"_s << u"17/12/2026 00:00:00"_s << u"2026-12-17T00:00:00.000"_s;
    QTest::newRow("otra_forma") << u"17/12/2026"_s << QString() << QString();
    // Hour 24 is the midnight that ends the day, here the first moment of the year 10000, so the
    // text is refused although its written year is in range.
    QTest::newRow("pasado_el_anio_9999") << u"9999-12-31T24:00:00-05:00"_s << QString() << QString();
    QTest::newRow("corto") << u"2026-12"_s << QString() << QString();
}

void TestCore::fechas()
{
    QFETCH(QString, texto);
    QFETCH(QString, local);
    QFETCH(QString, vuelta);
    // Declared ahead of the first reading, because the expected local texts hold on Bogotá's clock
    // and not on that of the machine running the test.
    const ZonaFija bogota;
    const std::optional<iso8601::Leida> leida = iso8601::leer(texto);
    QCOMPARE(leida.has_value(), !local.isEmpty());
    // parse and leer must agree on what counts as a date, refused texts included.
    QCOMPARE(iso8601::parse(texto).has_value(), !local.isEmpty());
    if (!leida)
        return;
    // Comparing two QDateTime values compares moments, so a result left in UTC or at a fixed
    // offset would go unnoticed there; the spec is checked apart.
    QCOMPARE(leida->local.timeSpec(), Qt::LocalTime);
    QCOMPARE(leida->local.toString(u"dd/MM/yyyy HH:mm:ss"_s), local);
    QCOMPARE(iso8601::parse(texto)->toString(u"dd/MM/yyyy HH:mm:ss"_s), local);
    QCOMPARE(iso8601::escribir(*leida), vuelta);
    // What goes back reads as the same moment.
    QCOMPARE(iso8601::leer(vuelta)->local, leida->local);
}

// At the ends of the years the reader takes, a moment read with a zone whose UTC day falls outside
// them goes back at the offset it came with; elsewhere in UTC as usual. What is written reads back
// as the same moment, with a zone as it came.
void TestCore::fechasEnLosExtremos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("vuelta");
    // 23:00 at -05:00 is 04:00 UTC on 1 January 10000, past the last year taken, so the offset is
    // kept.
    QTest::newRow("fin_en_bogota") << u"9999-12-31T23:00:00-05:00"_s << u"9999-12-31T23:00:00.000-05:00"_s;
    QTest::newRow("fin_ultimo_instante") << u"9999-12-31T23:59:59.999-12:00"_s << u"9999-12-31T23:59:59.999-12:00"_s;
    // The same clock time at +14:00 is 09:00 UTC on the same day, still in range, so it goes back
    // in UTC.
    QTest::newRow("fin_al_este") << u"9999-12-31T23:00:00+14:00"_s << u"9999-12-31T09:00:00.000Z"_s;
    QTest::newRow("fin_en_utc") << u"9999-12-31T23:59:59.999Z"_s << u"9999-12-31T23:59:59.999Z"_s;
    QTest::newRow("fin_sin_zona") << u"9999-12-31T23:59:59.999"_s << u"9999-12-31T23:59:59.999"_s;
    QTest::newRow("inicio_al_este") << u"0001-01-01T00:00:00+01:00"_s << u"0001-01-01T00:00:00.000+01:00"_s;
    // 00:30 less 5:45 is 18:45 UTC on the day before year 1 begins. The offset kept must include
    // its minutes.
    QTest::newRow("inicio_con_minutos") << u"0001-01-01T00:30:00+05:45"_s << u"0001-01-01T00:30:00.000+05:45"_s;
    QTest::newRow("inicio_en_utc") << u"0001-01-01T00:00:00Z"_s << u"0001-01-01T00:00:00.000Z"_s;
    QTest::newRow("inicio_en_bogota") << u"0001-01-01T00:00:00-05:00"_s << u"0001-01-01T05:00:00.000Z"_s;
    QTest::newRow("inicio_sin_zona") << u"0001-01-01"_s << u"0001-01-01T00:00:00.000"_s;
}

void TestCore::fechasEnLosExtremos()
{
    QFETCH(QString, texto);
    QFETCH(QString, vuelta);
    const ZonaFija bogota;
    const std::optional<iso8601::Leida> leida = iso8601::leer(texto);
    // Unlike in fechas, each row here is a valid date, so an empty result is a failure and not an
    // expected refusal.
    QVERIFY(leida);
    QCOMPARE(iso8601::escribir(*leida), vuelta);
    const std::optional<iso8601::Leida> otra = iso8601::leer(vuelta);
    QVERIFY(otra);
    QCOMPARE(otra->local, leida->local);
    // Equal moments do not show whether the text carried a zone, and that decides the shape
    // written back.
    QCOMPARE(otra->conZona, leida->conZona);
    // Writing settles after one trip: reading the written text and writing it again changes
    // nothing.
    QCOMPARE(iso8601::escribir(*otra), vuelta);
}

// The moc include that follows is needed because a Q_OBJECT class is declared in a .cpp file.
ORVANE_TEST(TestCore)
#include "tst_core.moc"
