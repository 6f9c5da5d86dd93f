// Emitting a sale's electronic invoice again: the request as sent, success read from the
// answer's "ok" (or a success status with an empty body), and the message of each side.
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives the electronic invoice retry against a scripted HTTP server and checks both ends of the
// call. One test inspects the request that leaves; the other runs a table of replies through the
// same call and compares success, the network-error flag and the message of the result. A reply
// has to be registered on the server before the task is awaited. QtTest runs the setup and the
// teardown around every row of the table, so no recorded request carries over from one row to the
// next.
struct ReintentoCase {
    ScriptedReply reply;
    bool ok = false;
    QString mensaje;  // a text ending in "…" is a prefix
    // Expected errorRed(). It is true when the connection drops and also when the body is not
    // JSON, whatever the status; a refusal in JSON or an empty 500 leaves it false.
    bool red = false;
};
Q_DECLARE_METATYPE(ReintentoCase)

class TestReintentoFactura : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno(); }
    void cleanup() { soltarEntorno(); }
    void peticion();
    void resultado_data();
    void resultado();
};

void TestReintentoFactura::peticion()
{
    server->on("POST", u"/api/facturacion-electronica/4/emitir/57"_s, ScriptedReply::json(200, Json{{"ok", true}}));
    QVERIFY(awaitTask(FacturacionElectronicaService::reintentarFactura(4, 57)));
    const auto &r = server->requests();
    // A failed QCOMPARE returns from the test, so this also guards the r[0] accesses below.
    QCOMPARE(r.size(), 1);
    // With nothing to send, the body is still an empty JSON object, not zero bytes.
    QCOMPARE(r[0].body, QByteArray("{}"));
    QVERIFY(!r[0].hasHeader("Idempotency-Key"));
    QCOMPARE(r[0].header("Authorization"), QByteArray("Bearer tok"));
}

void TestReintentoFactura::resultado_data()
{
    QTest::addColumn<ReintentoCase>("c");
    QTest::newRow("ok") << ReintentoCase{
        ScriptedReply::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Factura validada"}}}}), true,
        u"Factura validada"_s};
    // The status is not what decides.
    QTest::newRow("ok_con_500") << ReintentoCase{ScriptedReply::json(500, Json{{"ok", true}}), true, QString()};
    // Both texts are present here: the one inside "resultado" is shown and "x" is dropped.
    QTest::newRow("mensaje_del_resultado_gana") << ReintentoCase{
        ScriptedReply::json(200, Json{{"ok", false}, {"resultado", {{"mensaje", "Rechazada: NIT"}}}, {"error", "x"}}),
        false, u"Rechazada: NIT"_s};
    QTest::newRow("solo_error") << ReintentoCase{ScriptedReply::json(422, Json{{"ok", false}, {"error", "Sin resolución"}}),
                                                 false, u"Sin resolución"_s};
    QTest::newRow("sin_nada") << ReintentoCase{ScriptedReply::json(200, Json{{"ok", false}}), false, u"Sin respuesta"_s};
    // "ok" has to be the JSON boolean. The string "true" counts as a refusal, and the 200 does not
    // rescue it because the body is not empty.
    QTest::newRow("ok_en_texto") << ReintentoCase{ScriptedReply::json(200, Json{{"ok", "true"}}), false,
                                                  u"Sin respuesta"_s};
    // A success status with nothing to say is done; an empty refusal is not.
    QTest::newRow("200_vacio") << ReintentoCase{ScriptedReply::empty(200), true, QString()};
    QTest::newRow("204") << ReintentoCase{ScriptedReply::empty(204), true, QString()};
    QTest::newRow("500_vacio") << ReintentoCase{ScriptedReply::empty(500), false, u"Sin respuesta"_s};
    QTest::newRow("html") << ReintentoCase{ScriptedReply::text(502, "<html>Bad Gateway</html>"), false,
                                           u"Error de conexión: …"_s, true};
    // The service answered, but nothing that reads: not worded as the connection's fault.
    QTest::newRow("html_en_exito") << ReintentoCase{ScriptedReply::text(200, "<html>Hola</html>"), false,
                                                    resultado::textoFormatoInesperado(), true};
    QTest::newRow("sin_conexion") << ReintentoCase{ScriptedReply::dropped(), false, u"Error de conexión: …"_s, true};
}

void TestReintentoFactura::resultado()
{
    QFETCH(ReintentoCase, c);
    server->on("POST", u"/api/facturacion-electronica/4/emitir/57"_s, c.reply);
    const auto r = awaitTask(FacturacionElectronicaService::reintentarFactura(4, 57));
    QCOMPARE(r.ok(), c.ok);
    QCOMPARE(r.errorRed(), c.red);
    // The ellipsis is a single UTF-16 unit, so chopped(1) removes exactly it: "Error de conexión:
    // …" requires the message to start with "Error de conexión: ", whatever detail follows.
    if (c.mensaje.endsWith(u'…'))
        QVERIFY2(r.mensaje().startsWith(c.mensaje.chopped(1)), qPrintable(r.mensaje()));
    else
        QCOMPARE(r.mensaje(), c.mensaje);
}

ORVANE_TEST(TestReintentoFactura)
#include "tst_reintento_factura.moc"
