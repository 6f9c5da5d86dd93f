// Reading the e-invoicing configuration: the request, which answers give a configuration, when a
// configuration offers electronic invoicing to the selling screens, and the ranges it holds.
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// One scripted answer and what must come of it. A row cannot expect disponible without leida,
// because lectura asks about availability only when a configuration was read.
struct ConfigFeCase {
    ScriptedReply reply;
    bool leida = false;      // a configuration came back
    bool disponible = false; // and it offers electronic invoicing
};
// Qt Test keeps column values in QVariant, so both types have to be declared as metatypes before
// addColumn and QFETCH name them.
Q_DECLARE_METATYPE(ConfigFeCase)
Q_DECLARE_METATYPE(ConfiguracionFe)

class TestConfigFe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
    void valores_data();
    void valores();
    void rangos_data();
    void rangos();
};

// The rows fall in two groups: answers that read, where only active plus complete credentials
// offers invoicing, and answers that give no configuration at all.
void TestConfigFe::lectura_data()
{
    QTest::addColumn<ConfigFeCase>("c");
    const auto ok = [](const Json &body) { return ScriptedReply::json(200, body); };
    QTest::newRow("activa_y_completa") << ConfigFeCase{
        ok(Json{{"fe_activa", true}, {"fe_credenciales_completas", true}, {"fe_ambiente", "sandbox"}}), true, true};
    // An object with no keys still reads; the missing flags count as false, so it offers nothing.
    QTest::newRow("objeto_vacio") << ConfigFeCase{ok(Json::object()), true, false};
    QTest::newRow("sin_credenciales") << ConfigFeCase{ok(Json{{"fe_activa", true}}), true, false};
    // Only a JSON true switches invoicing on. The text "true" leaves the flag off without making
    // the record unreadable.
    QTest::newRow("true_en_texto") << ConfigFeCase{ok(Json{{"fe_activa", "true"}, {"fe_credenciales_completas", true}}),
                                                   true, false};
    QTest::newRow("inactiva") << ConfigFeCase{ok(Json{{"fe_activa", false}, {"fe_credenciales_completas", true}}), true,
                                              false};
    // A 200 is not enough: the body must be an object, so a list gives no configuration.
    QTest::newRow("lista") << ConfigFeCase{ok(Json::array({1, 2})), false, false};
    QTest::newRow("404") << ConfigFeCase{ScriptedReply::json(404, Json{{"error", "No existe"}}), false, false};
    // The body would read as a configuration, but the status decides first and the result is a
    // failure.
    QTest::newRow("500") << ConfigFeCase{ScriptedReply::json(500, Json{{"fe_activa", true}}), false, false};
    QTest::newRow("html") << ConfigFeCase{paginaHtml(), false, false};
    QTest::newRow("sin_conexion") << ConfigFeCase{ScriptedReply::dropped(), false, false};
}

void TestConfigFe::lectura()
{
    QFETCH(ConfigFeCase, c);
    ServicioEnPrueba prueba;
    prueba.server->on("GET", u"/api/facturacion-electronica/4/config"_s, c.reply);
    const Resultado<ConfiguracionFe> r = awaitTask(FacturacionElectronicaService::fetchConfig(4));
    QCOMPARE(r.ok(), c.leida);
    // The && keeps valor() from being touched on a failed result, and makes every failed read
    // count as not available.
    QCOMPARE(r.ok() && FacturacionElectronicaService::disponible(r.valor()), c.disponible);
    const auto &enviadas = prueba.server->requests();
    // Must come before the lines that index the first request, which need the list to hold one.
    QVERIFY(!enviadas.isEmpty());
    QCOMPARE(enviadas[0].method, QByteArray("GET"));
    QCOMPARE(enviadas[0].target(), u"/api/facturacion-electronica/4/config"_s);
    // The header is checked as absent because this is a plain read, which changes nothing on the
    // server.
    QVERIFY(!enviadas[0].hasHeader("Idempotency-Key"));
}

// Expected values start from a default ConfiguracionFe and set only what the record gives, so each
// row also checks the defaults of the remaining fields.
void TestConfigFe::valores_data()
{
    QTest::addColumn<Json>("config");
    QTest::addColumn<ConfiguracionFe>("esperada");
    ConfiguracionFe vacia;
    QTest::newRow("vacia") << Json(Json::object()) << vacia;
    ConfiguracionFe llena;
    llena.activa = true;
    llena.ambiente = u"produccion"_s;
    llena.email = u"facturas@tornillo.co"_s;
    llena.clientId = u"9a1f"_s;
    llena.credencialesCompletas = true;
    llena.municipioDefecto = u"11001"_s;
    // The record also carries a fe_password: its presence must not stop the reading, and none of
    // the fields compared takes it.
    QTest::newRow("llena") << Json{{"fe_activa", true},          {"fe_ambiente", "produccion"},
                                   {"fe_email", "facturas@tornillo.co"}, {"fe_client_id", "9a1f"},
                                   {"fe_credenciales_completas", true}, {"fe_municipio_defecto", "11001"},
                                   {"fe_password", "nunca-llega"}}
                           << llena;
    // An empty environment is the sandbox; one the client does not know is kept to be saved back.
    QTest::newRow("ambiente_vacio") << Json{{"fe_ambiente", ""}} << vacia;
    ConfiguracionFe otro;
    otro.ambiente = u"habilitacion"_s;
    QTest::newRow("ambiente_desconocido") << Json{{"fe_ambiente", "habilitacion"}} << otro;
}

// Fields are compared one by one so that a failure names the one that differs. A field added to
// ConfiguracionFe goes unchecked until it gets its own line here.
void TestConfigFe::valores()
{
    QFETCH(Json, config);
    QFETCH(ConfiguracionFe, esperada);
    const auto c = ConfiguracionFe::leer(config);
    QVERIFY(c);
    QCOMPARE(c->activa, esperada.activa);
    QCOMPARE(c->ambiente, esperada.ambiente);
    QCOMPARE(c->email, esperada.email);
    QCOMPARE(c->clientId, esperada.clientId);
    QCOMPARE(c->credencialesCompletas, esperada.credencialesCompletas);
    QCOMPARE(c->municipioDefecto, esperada.municipioDefecto);
}

// The stored range of the invoice key as read: an id kept as a number or as a text (the two are
// told apart), or none; a number no provider gives makes the configuration unreadable.
void TestConfigFe::rangos_data()
{
    QTest::addColumn<Json>("guardado");
    QTest::addColumn<QVariant>("rango");  // a qlonglong, a QString, or invalid: none
    QTest::addColumn<bool>("legible");
    QTest::newRow("entero") << Json(12) << QVariant(qlonglong(12)) << true;
    QTest::newRow("real_entero") << Json(12.0) << QVariant(qlonglong(12)) << true;
    // The fraction is cut, not rounded: 12.9 gives 12. By the same rule 0.4 becomes 0 further
    // down, and so means no range.
    QTest::newRow("real_con_fraccion") << Json(12.9) << QVariant(qlonglong(12)) << true;
    QTest::newRow("texto") << Json("12") << QVariant(u"12"_s) << true;
    // Blanks around a text id are removed before it is judged, which is also why a text of only
    // blanks counts as none.
    QTest::newRow("texto_con_blancos") << Json(" SETP-9 ") << QVariant(u"SETP-9"_s) << true;
    QTest::newRow("cero") << Json(0) << QVariant() << true;
    QTest::newRow("cero_real") << Json(0.4) << QVariant() << true;
    // Zero means no range in either form, as a number or as the text "0".
    QTest::newRow("cero_texto") << Json("0") << QVariant() << true;
    QTest::newRow("texto_vacio") << Json("  ") << QVariant() << true;
    QTest::newRow("nulo") << Json(nullptr) << QVariant() << true;
    // 1e20 does not fit in a 64-bit integer, whose limit is about 9.2e18, so the whole
    // configuration fails to read instead of losing just this range.
    QTest::newRow("fuera_de_rango") << Json(1e20) << QVariant() << false;
}

void TestConfigFe::rangos()
{
    QFETCH(Json, guardado);
    QFETCH(QVariant, rango);
    QFETCH(bool, legible);
    const auto c = ConfiguracionFe::leer(Json{{"fe_activa", true}, {"fe_numbering_range_id", guardado}});
    QCOMPARE(c.has_value(), legible);
    // A row marked as not legible ends here, its one expectation already met; there is no
    // configuration to ask for a range.
    if (!c)
        return;
    const auto id = c->rango(u"fe_numbering_range_id"_s);
    // No range becomes an invalid QVariant, the same value the rows use for none.
    QCOMPARE(id ? id_rango::aVariant(*id) : QVariant(), rango);
    // QVariant can call values of different numeric types equal, so the type is checked too: a
    // number must arrive as qlonglong and a text as QString.
    if (id)
        QCOMPARE(id_rango::aVariant(*id).metaType(), rango.metaType());
    // Only the invoice key was given, so another document's key must have no range of its own.
    QVERIFY(!c->rango(u"fe_numbering_range_nc"_s));
}

ORVANE_TEST(TestConfigFe)
#include "tst_config_fe.moc"
