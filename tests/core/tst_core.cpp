// JSON readers and the query-string builder.
#include "core/json.h"
#include "core/query_string.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

class TestCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryEncodings_data();
    void queryEncodings();
    void queryKeepsOrderAndBareEmpty();
    void jsonReaders();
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

ORVANE_TEST(TestCore)
#include "tst_core.moc"
