// The kitchen-station list over real HTTP: the path and its one query, and every answer that
// gives nothing.
#include "restaurant/salon_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Lets a scripted reply be a column of test data, which QtTest stores by meta-type. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {
const QString kRuta = u"/api/salon/12/estaciones"_s;
// The second station has no "activa". request compares the whole list, so the service must hand it
// on without filling in defaults.
const Json kEstaciones = Json::array({Json{{"id_estacion", 3}, {"nombre", "Parrilla"}, {"orden", 1}, {"activa", true}},
                                      Json{{"id_estacion", 5}, {"nombre", "Fría"}, {"orden", 2}}});
} // namespace

class TestSalonEstaciones : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno(); }
    void cleanup() { soltarEntorno(); }

    void request();
    void answers_data();
    void answers();
};

void TestSalonEstaciones::request()
{
    server->on("GET", kRuta, ScriptedReply::json(200, Json{{"estaciones", kEstaciones}}));
    const auto activas = awaitTask(SalonService::fetchEstaciones(12));
    // Checked first, because valor() is only meaningful on a result that succeeded.
    QVERIFY(activas);
    QCOMPARE(activas.valor(), kEstaciones);
    // The result is dropped: this call is made for the request it sends, examined below as
    // sent[1].
    awaitTask(SalonService::fetchEstaciones(12, true));

    const auto sent = server->requests("GET", kRuta);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].target(), kRuta);  // no "?" at all by default
    QCOMPARE(sent[1].target(), kRuta + u"?incluir_inactivas=1"_s);
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok"));
}

// "lista" tells whether the result must be a success. An empty list is one, so callers can tell
// "no stations" from a failed read. A 201 is not, even with a correct body, and neither is a bare
// array outside "estaciones".
void TestSalonEstaciones::answers_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("lista");
    QTest::newRow("vacia") << ScriptedReply::json(200, Json{{"estaciones", Json::array()}}) << true;
    QTest::newRow("201") << ScriptedReply::json(201, Json{{"estaciones", kEstaciones}}) << false;
    QTest::newRow("404") << ScriptedReply::json(404, Json{{"error", "No existe"}}) << false;
    QTest::newRow("sin_clave") << ScriptedReply::json(200, Json{{"zonas", kEstaciones}}) << false;
    QTest::newRow("no_lista") << ScriptedReply::json(200, Json{{"estaciones", Json::object()}}) << false;
    QTest::newRow("arreglo_suelto") << ScriptedReply::json(200, kEstaciones) << false;
    QTest::newRow("no_json") << ScriptedReply::text(200, "estaciones") << false;
    QTest::newRow("sin_conexion") << ScriptedReply::dropped() << false;
}

void TestSalonEstaciones::answers()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, lista);
    server->on("GET", kRuta, reply);
    // A dropped connection also has to come back as a result that is not ok.
    QCOMPARE(awaitTask(SalonService::fetchEstaciones(12)).ok(), lista);
}

ORVANE_TEST(TestSalonEstaciones)
#include "tst_salon_estaciones.moc"
