// JSON readers and the query-string builder.
#include "core/json.h"
#include "core/query_string.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <limits>

class TestCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryEncodings_data();
    void queryEncodings();
    void queryKeepsOrderAndBareEmpty();
    void jsonReaders();
    void lenientReadersOutOfRange_data();
    void lenientReadersOutOfRange();
};

void TestCore::queryEncodings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("form");
    QTest::newRow("blank") << "café con leche" << "caf%C3%A9%20con%20leche" << "caf%C3%A9+con+leche";
    QTest::newRow("ampersand_equals") << "a&b=c" << "a%26b%3Dc" << "a%26b%3Dc";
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
    q.add(QStringLiteral("page"), 2).add(QStringLiteral("search"), QString()).add(QStringLiteral("ascending"), true);
    QCOMPARE(q.toString(), QStringLiteral("page=2&search=&ascending=true"));
    QCOMPARE(q.toString(QueryString::Encoding::FormComponent, true), QStringLiteral("page=2&search&ascending=true"));
}

void TestCore::jsonReaders()
{
    const Json obj = Json::parse(R"({"n": 12, "r": 12.5, "s": "7", "t": "true", "b": true, "txt": "hola", "nul": null})");
    QCOMPARE(json::str(obj, "txt"), QStringLiteral("hola"));
    QCOMPARE(json::str(obj, "n"), QStringLiteral("12"));
    QCOMPARE(json::str(obj, "nul", QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(json::num(obj, "s"), 7.0);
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
    const double sin = -1;
    QTest::newRow("real_sobre_rango") << QByteArray(R"({"v": 1e19})") << qint64(-1) << 1e19 << false;
    QTest::newRow("real_bajo_rango") << QByteArray(R"({"v": -1e19})") << qint64(-1) << -1e19 << false;
    QTest::newRow("texto_1e300") << QByteArray(R"({"v": "1e300"})") << qint64(-1) << 1e300 << false;
    QTest::newRow("sin_signo_maximo") << QByteArray(R"({"v": 18446744073709551615})") << qint64(-1)
                                      << 18446744073709551615.0 << false;
    QTest::newRow("entero_maximo") << QByteArray(R"({"v": 9223372036854775807})")
                                   << std::numeric_limits<qint64>::max() << 9223372036854775807.0 << true;
    QTest::newRow("entero_minimo") << QByteArray(R"({"v": -9223372036854775808})")
                                   << std::numeric_limits<qint64>::min() << -9223372036854775808.0 << true;
    QTest::newRow("texto_2_a_la_63") << QByteArray(R"({"v": "9223372036854775808"})") << qint64(-1)
                                     << 9223372036854775808.0 << false;
    QTest::newRow("texto_infinito") << QByteArray(R"({"v": "inf"})") << qint64(-1) << sin << false;
    QTest::newRow("texto_nan") << QByteArray(R"({"v": "nan"})") << qint64(-1) << sin << false;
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
    QVERIFY(obj);
    QCOMPARE(json::integer(*obj, "v", -1), integer);
    QCOMPARE(json::num(*obj, "v", -1), num);
    QCOMPARE(json::intId(*obj, "v"), id ? std::optional<qint64>(integer) : std::nullopt);
}

ORVANE_TEST(TestCore)
#include "tst_core.moc"
