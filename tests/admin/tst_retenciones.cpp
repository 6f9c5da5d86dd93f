// The withholding catalogue over real HTTP: how an answer reads (no partial catalogue), and the
// cache that keeps the first good read for the rest of the run while a failure keeps nothing.
#include "commerce/config_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kRuta = u"/api/config/retenciones"_s;

// Both concepts get the same bases and rates, so only codigo and nombre tell them apart.
// readsWholeCatalogue compares these figures one by one and has to change with them.
Json concepto(const char *codigo, const char *nombre)
{
    return Json{{"codigo", codigo}, {"nombre", nombre}, {"base_uvt", 27}, {"base_pesos", 1271000},
                {"rate_declarante", 0.025}, {"rate_no_declarante", 0.035}};
}

Json catalogo()
{
    return Json{{"uvt", 47065},
                {"iva_rate", 0.19},
                {"conceptos", Json::array({concepto("compras", "Compras generales"),
                                           concepto("servicios", "Servicios generales")})}};
}

// The base is taken by value, so each call gives a changed copy and calls can be nested. A key
// that is not there yet is added.
Json con(Json base, const std::string &key, Json value)
{
    base[key] = std::move(value);
    return base;
}

// Erasing covers a missing key; con with nullptr covers a null one. The reader may treat the two
// differently, so they are separate cases.
Json sin(Json base, const std::string &key)
{
    base.erase(key);
    return base;
}

// Only the first concept is replaced and the second stays good, so a refusal shows that one bad
// entry fails the whole list.
Json conConcepto(Json c)
{
    Json base = catalogo();
    base["conceptos"][0] = std::move(c);
    return base;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every row of
// malformed starts with its own request count.
class TestRetenciones : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno(); }
    void cleanup() { soltarEntorno(); }

    void readsWholeCatalogue();
    void defaults();
    void malformed_data();
    void malformed();
    void failureIsRetriedThenCached();
    void unreadableAnswerKeepsNothing();
    void emptyListIsACatalogue();
};

void TestRetenciones::readsWholeCatalogue()
{
    server->on("GET", kRuta, ScriptedReply::json(200, catalogo()));
    const auto leido = awaitTask(ConfigService::fetchRetenciones());
    QVERIFY(leido);
    // The pointer refers to what leido.valor() returns, so leido stays a named local until the
    // last comparison.
    const ConfigTributaria *config = &leido.valor();
    QCOMPARE(config->uvt(), 47065);
    QCOMPARE(config->ivaRate(), 0.19);
    QCOMPARE(config->conceptos().size(), 2);
    // In the server's order.
    QCOMPARE(config->conceptos()[0].codigo(), u"compras"_s);
    QCOMPARE(config->conceptos()[1].nombre(), u"Servicios generales"_s);
    QCOMPARE(config->conceptos()[0].baseUvt(), 27.0);
    QCOMPARE(config->conceptos()[0].basePesos(), 1271000);
    QCOMPARE(config->conceptos()[0].rateDeclarante(), 0.025);
    QCOMPARE(config->conceptos()[0].rateNoDeclarante(), 0.035);

    const auto sent = server->requests("GET", kRuta);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].rawQuery, QByteArray());
    // init passes no options, so this token is the one the environment sets by default.
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok"));
}

void TestRetenciones::defaults()
{
    // No iva_rate: 0.19; a concept without bases or rates (or with nulls): 0 for each.
    Json answer = sin(catalogo(), "iva_rate");
    answer["conceptos"][0] = Json{{"codigo", "honorarios"}, {"nombre", "Honorarios"}, {"base_uvt", nullptr}};
    // Parsing directly sends no request and does not meet the cache, so several variants fit in
    // one test. Through fetchRetenciones the first good one would be returned for all that follow.
    const auto config = ConfigTributaria::fromJson(answer);
    QVERIFY(config);
    QCOMPARE(config->ivaRate(), 0.19);
    const ConceptoRetencion &c = config->conceptos()[0];
    QCOMPARE(c.baseUvt(), 0.0);
    QCOMPARE(c.basePesos(), 0);
    QCOMPARE(c.rateDeclarante(), 0.0);
    QCOMPARE(c.rateNoDeclarante(), 0.0);
    // A null iva_rate is missing too; an integer rate is taken as a real.
    QCOMPARE(ConfigTributaria::fromJson(con(catalogo(), "iva_rate", nullptr))->ivaRate(), 0.19);
    // An explicit 0 is a value and is not replaced by the default 0.19.
    QCOMPARE(ConfigTributaria::fromJson(con(catalogo(), "iva_rate", 0))->ivaRate(), 0.0);
}

void TestRetenciones::malformed_data()
{
    QTest::addColumn<Json>("answer");
    // Unlike iva_rate, uvt has no default: missing or null, it fails the read.
    QTest::newRow("sin_uvt") << sin(catalogo(), "uvt");
    QTest::newRow("uvt_null") << con(catalogo(), "uvt", nullptr);
    // uvt must be a whole number; 47065.5 is refused, not cut to 47065.
    QTest::newRow("uvt_real") << con(catalogo(), "uvt", 47065.5);
    // A number written as text is refused even when its digits are valid.
    QTest::newRow("uvt_texto") << con(catalogo(), "uvt", "47065");
    QTest::newRow("iva_texto") << con(catalogo(), "iva_rate", "0.19");
    QTest::newRow("sin_conceptos") << sin(catalogo(), "conceptos");
    QTest::newRow("conceptos_objeto") << con(catalogo(), "conceptos", Json::object());
    QTest::newRow("concepto_no_objeto") << conConcepto(Json("compras"));
    QTest::newRow("codigo_numero") << conConcepto(con(concepto("x", "X"), "codigo", 365));
    QTest::newRow("sin_nombre") << conConcepto(sin(concepto("x", "X"), "nombre"));
    QTest::newRow("base_texto") << conConcepto(con(concepto("x", "X"), "base_pesos", "1000"));
    // A boolean is not taken as a rate of 1.
    QTest::newRow("tarifa_bool") << conConcepto(con(concepto("x", "X"), "rate_declarante", true));
    // The catalogue inside the list is good; the answer itself must still be an object.
    QTest::newRow("lista") << Json::array({catalogo()});
}

void TestRetenciones::malformed()
{
    // One bad value fails the whole read, and the cache stays empty: the next call asks again.
    QFETCH(Json, answer);
    server->on("GET", kRuta, ScriptedReply::json(200, answer));
    QVERIFY(!awaitTask(ConfigService::fetchRetenciones()));
    QVERIFY(!awaitTask(ConfigService::fetchRetenciones()));
    // Two calls and two requests: had the failure been kept, the count would be 1.
    QCOMPARE(server->count("GET", kRuta), 2);
}

void TestRetenciones::failureIsRetriedThenCached()
{
    // Server down, then an error status: nothing, and each call asks again.
    server->on("GET", kRuta, ScriptedReply::dropped());
    QVERIFY(!awaitTask(ConfigService::fetchRetenciones()));
    server->on("GET", kRuta, ScriptedReply::json(500, Json{{"error", "caído"}}));
    // Counting from here leaves out whatever the dropped exchange added.
    const int antes = server->count("GET", kRuta);
    QVERIFY(!awaitTask(ConfigService::fetchRetenciones()));
    QCOMPARE(server->count("GET", kRuta), antes + 1);

    server->on("GET", kRuta, ScriptedReply::json(200, catalogo()));
    QVERIFY(awaitTask(ConfigService::fetchRetenciones()));
    QCOMPARE(server->count("GET", kRuta), antes + 2);

    // From the first success on, no request, whatever the server would say now (another
    // business signing in included: the catalogue is the same for all).
    server->on("GET", kRuta, ScriptedReply::json(500, Json::object()));
    const auto again = awaitTask(ConfigService::fetchRetenciones());
    QVERIFY(again);
    // Success alone would not show that the kept catalogue is whole, so one of its entries is read
    // too.
    QCOMPARE(again.valor().conceptos()[1].codigo(), u"servicios"_s);
    QCOMPARE(server->count("GET", kRuta), antes + 2);
}

void TestRetenciones::unreadableAnswerKeepsNothing()
{
    server->enqueue("GET", kRuta, ScriptedReply::text(200, "<html>mantenimiento</html>"));
    // The body is a good catalogue, but only status 200 counts as a read, so this second call
    // fails as well.
    server->enqueue("GET", kRuta, ScriptedReply::json(201, catalogo()));
    // The two queued replies are used first, in order; this standing one serves the third call.
    server->on("GET", kRuta, ScriptedReply::json(200, catalogo()));
    QVERIFY(!awaitTask(ConfigService::fetchRetenciones()));
    QVERIFY(!awaitTask(ConfigService::fetchRetenciones()));
    QVERIFY(awaitTask(ConfigService::fetchRetenciones()));
    QCOMPARE(server->count("GET", kRuta), 3);
}

void TestRetenciones::emptyListIsACatalogue()
{
    server->on("GET", kRuta, ScriptedReply::json(200, con(catalogo(), "conceptos", Json::array())));
    const auto config = awaitTask(ConfigService::fetchRetenciones());
    QVERIFY(config);
    QVERIFY(config.valor().conceptos().isEmpty());
    QVERIFY(awaitTask(ConfigService::fetchRetenciones()));
    // Two successful reads and one request: an empty list is kept like a full one, not taken as
    // nothing read.
    QCOMPARE(server->count("GET", kRuta), 1);
}

ORVANE_TEST(TestRetenciones)
#include "tst_retenciones.moc"
