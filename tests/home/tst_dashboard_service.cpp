// The dashboard load over real HTTP: the request it sends, the answer it hands back, and the
// text of every failure as the panel shows it.
#include "core/api_client.h"
#include "home/dashboard_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// The base answer the service accepts: an object of figures and two lists, all empty. Removing
// "kpis" alone is enough to have it refused, as the row 200_sin_kpis shows.
const Json kMinima{{"kpis", Json::object()}, {"ultimas_ventas", Json::array()}, {"cxp_proximas", Json::array()}};

// Works on a copy, so the shared base stays as it is; the key is replaced if present and added if
// not.
Json con(const char *key, const Json &value)
{
    Json data = kMinima;
    data[key] = value;
    return data;
}

} // namespace

// Qt Test calls init and cleanup around every data row too, so each row of fallos gets its own
// environment.
class TestDashboardService : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // This token is the one cargaExitosa expects back in the Authorization header.
    void init() { prepararEntorno({.token = u"tok-1"_s}); }
    void cleanup() { soltarEntorno(); }

    void cargaExitosa();
    void fallos_data();
    void fallos();
    void sinConexion();
};

void TestDashboardService::cargaExitosa()
{
    const Json answer = con("ventas_7dias", Json::array({Json{{"fecha", "2026-03-09"}, {"total", 1500.5}}}));
    server->on("GET", u"/api/dashboard/7"_s, ScriptedReply::json(200, answer));
    const Resultado<Json> data = awaitTask(DashboardService::fetchDashboard(7));
    QVERIFY(data);
    QCOMPARE(data.valor(), answer);

    const auto sent = server->requests("GET", u"/api/dashboard/7"_s);
    // Exactly one request: a silent retry or a double load would fail here.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok-1"));
    // The business id goes in the path, with nothing in the query.
    QVERIFY(sent[0].rawQuery.isEmpty());
}

void TestDashboardService::fallos_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("texto");

    QTest::newRow("404_error") << ScriptedReply::json(404, Json{{"error", "Negocio no encontrado"}})
                               << u"Error 404: Negocio no encontrado"_s;
    QTest::newRow("500_message") << ScriptedReply::json(500, Json{{"message", "Fallo interno"}})
                                 << u"Error 500: Fallo interno"_s;
    // A null "error" counts as absent, so the text comes from "message".
    QTest::newRow("error_nulo_usa_message") << ScriptedReply::json(400, Json{{"error", nullptr}, {"message", "m"}})
                                            << u"Error 400: m"_s;
    // When "error" is not text, the whole body is shown as compact JSON instead.
    QTest::newRow("error_no_texto") << ScriptedReply::json(400, Json{{"error", 5}})
                                    << uR"(Error 400: {"error":5})"_s;
    QTest::newRow("502_html") << ScriptedReply::text(502, "<html><body>Bad gateway</body></html>")
                              << u"Error 502: <html><body>Bad gateway</body></html>"_s;
    QTest::newRow("lista_json") << ScriptedReply::json(403, Json::array({"x"})) << uR"(Error 403: ["x"])"_s;
    // With no body the text ends at the status, without a dangling colon.
    QTest::newRow("sin_cuerpo") << ScriptedReply::empty(503) << u"Error 503"_s;
    // Status 200 with something the panel cannot show.
    const QString invalida = resultado::textoFormatoInesperado();
    QTest::newRow("200_no_json") << ScriptedReply::text(200, "ok") << invalida;
    QTest::newRow("200_lista") << ScriptedReply::json(200, Json::array()) << invalida;
    Json sinKpis = kMinima;
    sinKpis.erase("kpis");
    QTest::newRow("200_sin_kpis") << ScriptedReply::json(200, sinKpis) << invalida;
    QTest::newRow("200_ventas_no_lista") << ScriptedReply::json(200, con("ultimas_ventas", Json::object())) << invalida;
    // The part is a list as required, but its items are numbers rather than objects, so the check
    // has to look inside.
    QTest::newRow("200_serie_de_numeros") << ScriptedReply::json(200, con("ventas_mes_dias", Json::array({1, 2})))
                                          << invalida;
    // An optional part may be null, as sinConexion shows, but not of the wrong type.
    QTest::newRow("200_resumen_lista") << ScriptedReply::json(200, con("resumen_inventario", Json::array()))
                                       << invalida;
}

void TestDashboardService::fallos()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, texto);
    server->on("GET", u"/api/dashboard/3"_s, reply);
    const Resultado<Json> r = awaitTask(DashboardService::fetchDashboard(3));
    QVERIFY(!r);
    QCOMPARE(r.mensaje(), texto);
}

void TestDashboardService::sinConexion()
{
    // Optional parts given as null are fine: the panel takes their defaults.
    server->on("GET", u"/api/dashboard/3"_s,
               ScriptedReply::json(200, con("servicios", nullptr)));
    QCOMPARE(awaitTask(DashboardService::fetchDashboard(3)).valor(), con("servicios", nullptr));

    // No answer: the connection-error text, never a status text.
    server->on("GET", u"/api/dashboard/3"_s, ScriptedReply::dropped());
    // errorRed is what tells a lost connection from an error status.
    const Resultado<Json> caido = awaitTask(DashboardService::fetchDashboard(3));
    QVERIFY(caido.errorRed());
    QVERIFY2(caido.mensaje().startsWith(u"Error de conexión: "_s), qPrintable(caido.mensaje()));
    // Some reason must follow the prefix; the bare prefix would pass the line above.
    QVERIFY(caido.mensaje().size() > u"Error de conexión: "_s.size());

    // The client's time-out, whole.
    ApiClient::setTimeScaleForTesting(0.002);  // 20 s become 40 ms
    // The reply is held well past the scaled limit, so the client gives up first. The message
    // still names the real 20 s, not the scaled time.
    server->on("GET", u"/api/dashboard/3"_s, ScriptedReply::json(200, kMinima, 400));
    QCOMPARE(awaitTask(DashboardService::fetchDashboard(3)).mensaje(),
             u"Error de conexión: se agotó el tiempo de espera (20 s)"_s);
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp.
ORVANE_TEST(TestDashboardService)
#include "tst_dashboard_service.moc"
