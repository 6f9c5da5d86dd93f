// Reading the e-invoicing configuration for the selling screens: the request, which answers give
// a configuration, and when a configuration offers electronic invoicing.
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

struct ConfigFeCase {
    ScriptedReply reply;
    bool leida = false;      // a configuration came back
    bool disponible = false; // and it offers electronic invoicing
};
Q_DECLARE_METATYPE(ConfigFeCase)

class TestConfigFe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
};

void TestConfigFe::lectura_data()
{
    QTest::addColumn<ConfigFeCase>("c");
    const auto ok = [](const Json &body) { return ScriptedReply::json(200, body); };
    QTest::newRow("activa_y_completa") << ConfigFeCase{
        ok(Json{{"fe_activa", true}, {"fe_credenciales_completas", true}, {"fe_ambiente", "sandbox"}}), true, true};
    QTest::newRow("objeto_vacio") << ConfigFeCase{ok(Json::object()), true, false};
    QTest::newRow("sin_credenciales") << ConfigFeCase{ok(Json{{"fe_activa", true}}), true, false};
    QTest::newRow("true_en_texto") << ConfigFeCase{ok(Json{{"fe_activa", "true"}, {"fe_credenciales_completas", true}}),
                                                   true, false};
    QTest::newRow("inactiva") << ConfigFeCase{ok(Json{{"fe_activa", false}, {"fe_credenciales_completas", true}}), true,
                                              false};
    QTest::newRow("lista") << ConfigFeCase{ok(Json::array({1, 2})), false, false};
    QTest::newRow("404") << ConfigFeCase{ScriptedReply::json(404, Json{{"error", "No existe"}}), false, false};
    QTest::newRow("500") << ConfigFeCase{ScriptedReply::json(500, Json{{"fe_activa", true}}), false, false};
    QTest::newRow("html") << ConfigFeCase{paginaHtml(), false, false};
    QTest::newRow("sin_conexion") << ConfigFeCase{ScriptedReply::dropped(), false, false};
}

void TestConfigFe::lectura()
{
    QFETCH(ConfigFeCase, c);
    ServicioEnPrueba prueba;
    prueba.server->on("GET", u"/api/facturacion-electronica/4/config"_s, c.reply);
    const Resultado<Json> r = awaitTask(FacturacionElectronicaService::fetchConfig(4));
    QCOMPARE(r.ok(), c.leida);
    QCOMPARE(r.ok() && FacturacionElectronicaService::disponible(r.valor()), c.disponible);
    const auto &enviadas = prueba.server->requests();
    QVERIFY(!enviadas.isEmpty());
    QCOMPARE(enviadas[0].method, QByteArray("GET"));
    QCOMPARE(enviadas[0].target(), u"/api/facturacion-electronica/4/config"_s);
    QVERIFY(!enviadas[0].hasHeader("Idempotency-Key"));
}

ORVANE_TEST(TestConfigFe)
#include "tst_config_fe.moc"
