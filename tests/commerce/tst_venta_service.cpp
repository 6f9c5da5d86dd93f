// The sale service over real HTTP against the loopback stand-in: every request exactly as sent
// (path, query, body, headers), and how each answer reads: the sale result with its gates, the
// history page, the receivables, the payments, and the failures (a refusal, an HTML error page,
// no connection at all).
#include "core/api_client.h"
#include "core/api_config.h"
#include "commerce/venta_service.h"
#include "support/montos.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Sends sale, preview, history and receivables calls to a scripted local server and checks both
// what went out and how the answer was read. The two outcome tables each pair a scripted reply
// with the result it must produce, and one test body per table runs all its rows. The other tests
// script their own routes, await the service call, then look at the requests the server recorded.
// Scripting must come before the call. Replies put in a queue are used up in order, ahead of the
// standing reply for the same route.
struct RegistroCase {
    ScriptedReply reply;
    bool success = false;
    // nullopt demands that the result carry no message at all. The test compares presence before
    // it compares text.
    std::optional<QString> mensaje;  // exactly; a text ending in "…" is a prefix
    bool requiereCaja = false;
    // A row that sets this must also send "email" as its one missing field, because the test then
    // expects exactly that list.
    bool clienteIncompleto = false;
    // True also demands that both gates, consolidado and camposFaltantes be empty, so a row cannot
    // combine it with requiereCaja or clienteIncompleto.
    bool errorRed = false;
    // True makes the test read the fixed sale: id 57, code FV-57 and a consolidated total of
    // 11900. A row that sets it must send all three.
    bool conVenta = false;
};
Q_DECLARE_METATYPE(RegistroCase)

struct AbonoCase {
    ScriptedReply reply;
    bool ok = false;
    QString mensaje;  // a text ending in "…" is a prefix
    bool red = false;
    // Compared only when ok is true, so the failure rows leave it null.
    Json nuevoSaldo;  // on success, as sent
};
Q_DECLARE_METATYPE(AbonoCase)

namespace {

// The ellipsis is one character, so chopped(1) leaves the prefix: "Error de conexión: …" accepts
// any text that begins with "Error de conexión: ". A failed check returns from this helper only;
// the calling test is marked as failed but goes on with its next line.
void compararTexto(const QString &real, const QString &esperado)
{
    if (esperado.endsWith(u'…'))
        QVERIFY2(real.startsWith(esperado.chopped(1)), qPrintable(real));
    else
        QCOMPARE(real, esperado);
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data builds the table for the slot
// without that ending, and init() and cleanup() run around each row as well as around each plain
// test.
class TestVentaService : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno(); }
    void cleanup() { soltarEntorno(); }

    void vistaPreviaSinClave();
    void vistaPreviaLeeSoloUnObjetoLegible();
    void registroConClaveNuevaCadaVez();
    void resultadoDeVenta_data();
    void resultadoDeVenta();
    void conversionPasaLasClavesDeVentaPrevia();
    void historialPideLaPaginaExacta();
    void historialFallosPorTipo();
    void cuentasPorCobrar();
    void abonoEnviaEnterosYClaveNueva();
    void resultadoDeAbono_data();
    void resultadoDeAbono();
    void historialDeAbonos();
    void conexionRechazadaEsErrorDeRed();
};

// Covers both preview calls, the one with a fixed path and the one whose path the caller gives.
// Neither may carry an Idempotency-Key, unlike registrarVenta and registrarAbono.
void TestVentaService::vistaPreviaSinClave()
{
    // The answer leaves out the reteiva figure, which must then read as 0, and has an unknown key,
    // which must not spoil the reading.
    server->on("POST", u"/api/ventas/previsualizar"_s,
               ScriptedReply::json(200, Json{{"total_final", 95000}, {"valor_retencion", 5000}, {"otra", "x"}}));
    server->on("POST", u"/api/salon/cuentas/8/previsualizar"_s, ScriptedReply::json(200, Json::object()));

    // The nulls and the empty list are there on purpose: they must reach the wire as null and [],
    // not be dropped.
    const Json cuerpo{{"id_negocio", 3}, {"id_cliente", nullptr}, {"concepto_retencion", nullptr},
                      {"productos", Json::array()}};
    const auto v = awaitTask(VentaService::previsualizarVenta(cuerpo));
    QVERIFY(v);
    QCOMPARE(*v->totalFinal, 95000);
    QCOMPARE(v->valorRetencion, 5000);
    QCOMPARE(v->valorReteiva, 0);
    const auto ruta = awaitTask(VentaService::previsualizarRuta(u"/api/salon/cuentas/8/previsualizar"_s,
                                                                Json{{"id_cliente", nullptr}}));
    QVERIFY(ruta);
    QVERIFY(!ruta->totalFinal);  // the caller keeps its own total

    // The first call is awaited before the second starts, so the recorded order is fixed and the
    // indexes can be trusted.
    const auto &r = server->requests();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].body, QByteArray(R"({"id_negocio":3,"id_cliente":null,"concepto_retencion":null,"productos":[]})"));
    QCOMPARE(r[1].target(), u"/api/salon/cuentas/8/previsualizar"_s);
    QCOMPARE(r[1].body, QByteArray(R"({"id_cliente":null})"));
    for (const auto &req : r) {
        QVERIFY(!req.hasHeader("Idempotency-Key"));
        QCOMPARE(req.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(req.header("Content-Type"), QByteArray("application/json"));
    }
}

// A preview exists only for status 200 with an object whose figures are numbers. The empty object
// on 201 fails here, although the same object on 200 is accepted from the other preview call.
void TestVentaService::vistaPreviaLeeSoloUnObjetoLegible()
{
    const QString ruta = u"/api/ventas/previsualizar"_s;
    // The text "95000" is not converted to a number, and a readable total under status 500 is not
    // used either.
    for (const ScriptedReply &reply : {ScriptedReply::json(200, Json::array({1})), ScriptedReply::json(201, Json::object()),
                                       ScriptedReply::json(500, Json{{"total_final", 1}}),
                                       ScriptedReply::json(200, Json{{"total_final", "95000"}}),
                                       ScriptedReply::text(200, "<html></html>"), ScriptedReply::dropped()}) {
        // One reply is queued per turn, so each call meets exactly the reply of its own turn.
        server->enqueue("POST", ruta, reply);
        QVERIFY(!awaitTask(VentaService::previsualizarVenta(Json::object())));
    }
}

// The key belongs to the call, not to the content: the same body sent twice must get two keys, or
// a server that honours them would take the second sale for a repeat of the first.
void TestVentaService::registroConClaveNuevaCadaVez()
{
    server->on("POST", u"/api/ventas/registrar"_s, ScriptedReply::json(201, Json::object()));
    // id_usuario is text here and must stay quoted on the wire, while id_negocio stays a bare
    // number.
    const Json cuerpo{{"id_negocio", 1}, {"id_usuario", "7"}, {"id_cliente", nullptr}, {"metodo_pago", "Efectivo"},
                      {"tipo_venta", "Contado"}, {"productos", Json::array()}};
    awaitTask(VentaService::registrarVenta(cuerpo));
    awaitTask(VentaService::registrarVenta(cuerpo));

    const auto r = server->requests("POST", u"/api/ventas/registrar"_s);
    QCOMPARE(r.size(), 2);
    // The caller's body goes out unchanged, in its order.
    QCOMPARE(r[0].body, QByteArray(R"({"id_negocio":1,"id_usuario":"7","id_cliente":null,"metodo_pago":"Efectivo",)"
                                   R"("tipo_venta":"Contado","productos":[]})"));
    QCOMPARE(r[1].body, r[0].body);
    const QByteArray k0 = r[0].header("Idempotency-Key"), k1 = r[1].header("Idempotency-Key");
    QVERIFY(k0.startsWith("fe-"));
    QVERIFY(k1.startsWith("fe-"));
    QVERIFY(k0 != k1);
}

void TestVentaService::resultadoDeVenta_data()
{
    QTest::addColumn<RegistroCase>("c");
    const Json venta{{"id_venta", 57}, {"codigo_comercial", "FV-57"}, {"total", 11900}};
    // The values after the reply are, in order: success, mensaje, requiereCaja, clienteIncompleto,
    // errorRed, conVenta. Later rows stop early and leave the rest false.
    QTest::newRow("201_con_venta") << RegistroCase{
        ScriptedReply::json(201, Json{{"id_venta", 57}, {"venta", venta}, {"consolidado", {{"total_final", 11900}}}}),
        true, std::nullopt, false, false, false, true};
    QTest::newRow("200_con_mensaje") << RegistroCase{ScriptedReply::json(200, Json{{"mensaje", "Venta registrada"}}), true,
                                                  u"Venta registrada"_s};
    // An accepted status with nothing in the body is still a registered sale.
    QTest::newRow("201_vacio") << RegistroCase{ScriptedReply::empty(201), true, std::nullopt};
    // The gate travels on a refusal that was read properly, so errorRed stays false and the
    // server's own message is kept.
    QTest::newRow("requiere_caja") << RegistroCase{
        ScriptedReply::json(409, Json{{"requiere_caja", true}, {"mensaje", "Abre una caja para vender"}}), false,
        u"Abre una caja para vender"_s, true};
    // A gate opens only on a JSON true. The text "true" and the number 1 both leave their flags
    // false, and with no message in the answer the fixed text is used.
    QTest::newRow("requiere_caja_en_texto_no_cuenta") << RegistroCase{
        ScriptedReply::json(409, Json{{"requiere_caja", "true"}, {"cliente_incompleto", 1}}), false,
        u"Error en la transacción"_s};
    // There is no "mensaje" here, so the text comes from "error"; the list of missing fields is
    // handed on with the gate.
    QTest::newRow("cliente_incompleto") << RegistroCase{
        ScriptedReply::json(422, Json{{"cliente_incompleto", true}, {"error", "Falta el correo del cliente"},
                                      {"campos_faltantes", {"email"}}}),
        false, u"Falta el correo del cliente"_s, false, true};
    QTest::newRow("400_vacio") << RegistroCase{ScriptedReply::json(400, Json::object()), false, u"Error en la transacción"_s};
    QTest::newRow("400_solo_error") << RegistroCase{ScriptedReply::json(400, Json{{"error", "Sin stock"}}), false,
                                                 u"Sin stock"_s};
    // With both keys present "mensaje" wins; "error" speaks only in its absence.
    QTest::newRow("mensaje_gana_a_error") << RegistroCase{
        ScriptedReply::json(400, Json{{"error", "técnico"}, {"mensaje", "Para el cajero"}}), false, u"Para el cajero"_s};
    // A null "mensaje" counts as absent, so it neither blanks the text nor hides "error".
    QTest::newRow("mensaje_nulo_cede_a_error") << RegistroCase{
        ScriptedReply::json(400, Json{{"mensaje", nullptr}, {"error", "Sin stock"}}), false, u"Sin stock"_s};
    // A 500 that is not JSON is reported as a connection error with a varying tail, hence the
    // prefix. It does not get the uncertain-outcome text that the 502 row expects.
    QTest::newRow("pagina_html") << RegistroCase{ScriptedReply::text(500, "<html><body>Error</body></html>"), false,
                                              u"Error de conexión con el servidor: …"_s, false, false, true};
    // A gateway that lost the request on its way, or the connection itself: the sale may exist.
    QTest::newRow("pasarela_502") << RegistroCase{ScriptedReply::text(502, "<html><body>Bad Gateway</body></html>"),
                                               false, resultado::textoDesenlaceIncierto(), false, false, true};
    // An accepted status whose body does not read is a sale made all the same: reporting it as a
    // connection error would invite charging it again under a new key.
    QTest::newRow("lista_json") << RegistroCase{ScriptedReply::json(200, Json::array()), true, std::nullopt};
    QTest::newRow("201_html") << RegistroCase{ScriptedReply::text(201, "<html><body>OK</body></html>"), true, std::nullopt};
    QTest::newRow("conexion_cortada") << RegistroCase{ScriptedReply::dropped(), false,
                                                   resultado::textoDesenlaceIncierto(), false, false, true};
}

// The request body is empty because only the scripted answer decides the result.
void TestVentaService::resultadoDeVenta()
{
    QFETCH(RegistroCase, c);
    server->on("POST", u"/api/ventas/registrar"_s, c.reply);
    const ResultadoVenta r = awaitTask(VentaService::registrarVenta(Json::object()));
    QCOMPARE(r.success, c.success);
    // Presence is compared first: a mismatch ends the test here, before the next lines dereference
    // the message.
    QCOMPARE(r.mensaje.has_value(), c.mensaje.has_value());
    if (c.mensaje)
        compararTexto(*r.mensaje, *c.mensaje);
    QCOMPARE(r.requiereCaja, c.requiereCaja);
    QCOMPARE(r.clienteIncompleto, c.clienteIncompleto);
    QCOMPARE(r.errorRed, c.errorRed);
    QCOMPARE(r.venta.has_value(), c.conVenta);
    if (c.conVenta) {
        QCOMPARE(json::str(*r.venta, "codigo_comercial"), u"FV-57"_s);
        QCOMPARE(*r.idVenta, 57);
        QCOMPARE(json::num(*r.consolidado, "total_final"), 11900.0);
    }
    if (c.clienteIncompleto)
        QCOMPARE(r.camposFaltantes, Json::array({"email"}));
    if (c.errorRed) {
        // No other key of the answer is taken from a failed exchange.
        QVERIFY(!r.requiereCaja && !r.clienteIncompleto && !r.consolidado && r.camposFaltantes.is_null());
    }
}

// Calls the decoder directly on a hand-made response, with no server involved.
void TestVentaService::conversionPasaLasClavesDeVentaPrevia()
{
    // The conversions of other documents answer the same way; one decoder reads them.
    ApiResponse respuesta;
    // A refusal can still name a sale generated earlier, so those two keys must be read on a 409
    // too.
    respuesta.statusCode = 409;
    // Each of the last three keys has the wrong type: text for an object, a list for an object,
    // text for a number. All three must come out empty, while the keys of the earlier sale are
    // kept as raw JSON.
    respuesta.body = R"({"id_venta_generada": 88, "codigo_venta_generada": "FV-88", "consolidado": "no es objeto",
                        "venta": [1], "id_venta": "88"})";
    const ResultadoVenta r = ResultadoVenta::leer(respuesta);
    QVERIFY(!r.success);
    QCOMPARE(r.idVentaGenerada, Json(88));
    QCOMPARE(r.codigoVentaGenerada, Json("FV-88"));
    // The caller's fallback is not used, since a refusal without a message already carries the
    // fixed text.
    QCOMPARE(r.mensajeO(u"No se pudo convertir"_s), u"Error en la transacción"_s);
    QVERIFY(!r.consolidado && !r.venta && !r.idVenta);
    QCOMPARE(r.status, 409);
}

void TestVentaService::historialPideLaPaginaExacta()
{
    // The scripted figures agree with each other: 120 rows at 50 per page make 3 pages. The count
    // of 7.0 must read as the integer 7.
    server->on("GET", u"/api/ventas/historial/4"_s,
               ScriptedReply::json(200, Json{{"items", {{{"id_venta", 1}}, {{"id_venta", 2}}}},
                                             {"total", 120},
                                             {"page", 2},
                                             {"total_pages", 3},
                                             {"resumen_hoy", {{"cantidad", 7.0}, {"total", 845000.5}}}}));
    const auto r = awaitTask(VentaService::fetchHistorialVentasPaginado(4, 2, u"José Pérez & Cía"_s, u"fecha"_s, false));
    QVERIFY(r);
    QCOMPARE(r.valor().registros.items.size(), 2u);
    QCOMPARE(r.valor().registros.total, 120);
    QCOMPARE(r.valor().registros.totalPaginas, 3);
    QCOMPARE(*r.valor().ventasHoy, 7);
    // The expected amount goes through dineroDe as well, so the half unit is compared in the money
    // type and not as a raw double.
    QCOMPARE(*r.valor().vendidoHoy, dineroDe(845000.5));

    // A null search text still sends "search=" with nothing after it; the parameter is not left
    // out.
    awaitTask(VentaService::fetchHistorialVentasPaginado(4, 1, QString(), u"total"_s, true));
    const auto &sent = server->requests();
    QCOMPARE(sent[0].path, u"/api/ventas/historial/4"_s);
    // The ampersand in the search must be sent as %26, or it would end the parameter there.
    // Accented letters go as UTF-8 bytes, so é becomes %C3%A9.
    QCOMPARE(sent[0].rawQuery,
             QByteArray("page=2&per_page=50&search=Jos%C3%A9%20P%C3%A9rez%20%26%20C%C3%ADa&sort_by=fecha&ascending=false"));
    QCOMPARE(sent[1].rawQuery, QByteArray("page=1&per_page=50&search=&sort_by=total&ascending=true"));
}

void TestVentaService::historialFallosPorTipo()
{
    const QString ruta = u"/api/ventas/historial/4"_s;
    // The calls below use up these replies strictly in this order, so adding or moving one means
    // changing the checks in step.
    server->enqueue("GET", ruta, ScriptedReply::json(500, Json{{"error", "Falla interna"}}));
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json::array()));
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json{{"items", Json::array()}, {"total", "abc"}}));
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json{{"items", Json::array()}, {"resumen_hoy", {{"total", "1"}}}}));
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json{{"items", Json::array()}, {"resumen_hoy", nullptr}}));
    // Every later request loses its connection (a dropped GET is sent again once by the network
    // layer).
    server->on("GET", ruta, ScriptedReply::dropped());
    const auto pedir = [] { return awaitTask(VentaService::fetchHistorialVentasPaginado(4, 1, {}, u"fecha"_s, false)); };

    const auto servidor = pedir();
    // The server answered with readable JSON, so this is a refusal with its status kept, not a
    // connection error.
    QVERIFY(!servidor && !servidor.errorRed());
    QCOMPARE(servidor.status(), 500);
    // The three turns meet a list instead of an object, a total of "abc", and a day summary whose
    // total is text.
    for (int i = 0; i < 3; ++i) {
        const auto ilegible = pedir();  // a page whose figures cannot be read is no page
        QVERIFY(!ilegible);
        QVERIFY(ilegible.errorRed());
    }
    // A null summary leaves the page valid, with both day figures unset and not zero.
    const auto sinResumen = pedir();
    QVERIFY(sinResumen);
    QVERIFY(!sinResumen.valor().ventasHoy && !sinResumen.valor().vendidoHoy);
    const auto red = pedir();
    QVERIFY(red.errorRed());
    // Status 0 stands for no answer at all.
    QCOMPARE(red.status(), 0);
}

void TestVentaService::cuentasPorCobrar()
{
    const QString ruta = u"/api/ventas/cxc/4"_s;
    // The balance has a fraction so that the whole-object comparison below also shows that it is
    // not rounded.
    const Json cuenta{{"id_cxc", 12}, {"nombre_cliente", "Ana"}, {"saldo_pendiente", 150000.4}};
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json::array({cuenta, Json{{"id_cxc", 13}}})));
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    // A balance sent as text spoils the whole list, while the entry without any balance in the
    // first reply is accepted.
    server->enqueue("GET", ruta, ScriptedReply::json(200, Json::array({Json{{"saldo_pendiente", "150000"}}})));
    server->enqueue("GET", ruta, ScriptedReply::json(403, Json{{"error", "Sin permiso"}}));

    const auto ok = awaitTask(VentaService::fetchCuentasPorCobrar(4));
    QVERIFY(ok);
    QCOMPARE(ok.valor().size(), 2u);
    QCOMPARE(ok.valor()[0], cuenta);
    // This call and the next take the second and third replies: an object where a list belongs,
    // then the balance as text.
    QVERIFY(awaitTask(VentaService::fetchCuentasPorCobrar(4)).errorRed());
    QVERIFY(awaitTask(VentaService::fetchCuentasPorCobrar(4)).errorRed());
    const auto negado = awaitTask(VentaService::fetchCuentasPorCobrar(4));
    QVERIFY(!negado && !negado.errorRed());
    QCOMPARE(negado.status(), 403);
    QCOMPARE(server->requests().first().target(), ruta);
}

// A whole amount goes out as 150000 with no decimal point, and an amount with a fraction keeps it
// as 150000.6. Each payment gets its own key.
void TestVentaService::abonoEnviaEnterosYClaveNueva()
{
    server->on("POST", u"/api/ventas/cobrar"_s, ScriptedReply::json(200, Json{{"success", true}}));
    awaitTask(VentaService::registrarAbono(12, u"Efectivo"_s, 150000));
    awaitTask(VentaService::registrarAbono(12, u"OTRO: Tarjeta débito"_s, dineroDe(150000.6)));

    const auto r = server->requests("POST", u"/api/ventas/cobrar"_s);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].body, QByteArray(R"({"id_cxc":12,"monto":150000,"metodo_pago":"Efectivo"})"));
    QCOMPARE(r[1].body, QByteArray(R"({"id_cxc":12,"monto":150000.6,"metodo_pago":"OTRO: Tarjeta débito"})"));
    QVERIFY(r[0].header("Idempotency-Key").startsWith("fe-"));
    QVERIFY(r[0].header("Idempotency-Key") != r[1].header("Idempotency-Key"));
}

void TestVentaService::resultadoDeAbono_data()
{
    QTest::addColumn<AbonoCase>("c");
    QTest::newRow("exito_sin_mensaje") << AbonoCase{
        ScriptedReply::json(200, Json{{"success", true}, {"nuevo_saldo", 50000}}), true, u"Abono registrado con éxito"_s,
        false, 50000};
    QTest::newRow("exito_con_mensaje") << AbonoCase{
        ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Abono aplicado"}, {"nuevo_saldo", 0}}), true,
        u"Abono aplicado"_s, false, 0};
    // Status 200 is not enough for a payment: "success" must be true as well.
    QTest::newRow("200_success_false") << AbonoCase{
        ScriptedReply::json(200, Json{{"success", false}, {"error", "La cuenta ya está saldada"}}), false,
        u"La cuenta ya está saldada"_s};
    // The failure side reads "error" only: a "mensaje" of a refusal is not its message.
    QTest::newRow("rechazo_con_mensaje") << AbonoCase{
        ScriptedReply::json(400, Json{{"mensaje", "Abono registrado"}}), false, u"No se pudo registrar el abono"_s};
    // A payment is accepted on 200 only, unlike a sale, which also counts as made on 201.
    QTest::newRow("201_no_es_exito") << AbonoCase{ScriptedReply::json(201, Json{{"success", true}}), false,
                                                  u"No se pudo registrar el abono"_s};
    // An empty 200 is a failure but not a connection error, unlike the HTML page on the same
    // status.
    QTest::newRow("200_vacio") << AbonoCase{ScriptedReply::empty(200), false, u"No se pudo registrar el abono"_s};
    QTest::newRow("html") << AbonoCase{ScriptedReply::text(500, "<html>Error</html>"), false,
                                       u"Error de conexión: …"_s, true};
    // Answered on the success status with nothing that reads: said as it is, not as the connection.
    QTest::newRow("html_en_200") << AbonoCase{ScriptedReply::text(200, "<html>Hola</html>"), false,
                                              resultado::textoFormatoInesperado(), true};
    QTest::newRow("pasarela_502") << AbonoCase{ScriptedReply::text(502, "<html>Bad Gateway</html>"), false,
                                               resultado::textoDesenlaceIncierto(), true};
    QTest::newRow("sin_conexion") << AbonoCase{ScriptedReply::dropped(), false, resultado::textoDesenlaceIncierto(), true};
}

void TestVentaService::resultadoDeAbono()
{
    QFETCH(AbonoCase, c);
    server->on("POST", u"/api/ventas/cobrar"_s, c.reply);
    const auto r = awaitTask(VentaService::registrarAbono(12, u"Efectivo"_s, 1000));
    QCOMPARE(r.ok(), c.ok);
    compararTexto(r.mensaje(), c.mensaje);
    QCOMPARE(r.errorRed(), c.red);
    if (c.ok)
        QCOMPARE(r.valor(), c.nuevoSaldo);
}

void TestVentaService::historialDeAbonos()
{
    const QString ruta = u"/api/ventas/cxc/abonos/12"_s;
    const Json abonos = Json::array({Json{{"monto", 50000}, {"fecha_pago", "2025-03-01T10:00:00Z"}}});
    // The list must come back exactly as sent, with nothing converted.
    server->enqueue("GET", ruta, ScriptedReply::json(200, abonos));
    server->enqueue("GET", ruta, ScriptedReply::json(500, Json::object()));
    QCOMPARE(awaitTask(VentaService::fetchHistorialAbonos(12)).valor(), abonos);
    // A failed read is told apart from a receivable without payments.
    QVERIFY(!awaitTask(VentaService::fetchHistorialAbonos(12)));
    QCOMPARE(server->requests().first().target(), ruta);
}

// A refused connection never carried the request, so the sale and the payment give the plain
// connection text here and not the uncertain outcome of a dropped one.
void TestVentaService::conexionRechazadaEsErrorDeRed()
{
    // A port that nothing listens on: the connection is refused.
    QTcpServer libre;
    // Listening without naming a port lets the system pick a free one. The number has to be read
    // before close(), and after that nothing answers on it.
    QVERIFY(libre.listen(QHostAddress::LocalHost));
    const quint16 puerto = libre.serverPort();
    libre.close();
    ApiConfig::setBaseUrlForTesting(u"http://127.0.0.1:%1"_s.arg(puerto));

    const ResultadoVenta venta = awaitTask(VentaService::registrarVenta(Json::object()));
    QVERIFY(!venta.success && venta.errorRed);
    QVERIFY(venta.mensaje->startsWith(u"Error de conexión con el servidor: "_s));
    const auto pagina = awaitTask(VentaService::fetchHistorialVentasPaginado(1, 1, {}, u"fecha"_s, false));
    QVERIFY(!pagina && pagina.errorRed());
    QCOMPARE(pagina.status(), 0);
    QVERIFY(awaitTask(VentaService::fetchCuentasPorCobrar(1)).errorRed());
    QVERIFY(awaitTask(VentaService::fetchHistorialAbonos(1)).errorRed());
    const auto abono = awaitTask(VentaService::registrarAbono(1, u"Efectivo"_s, 10));
    QVERIFY(abono.errorRed());
    QVERIFY(abono.mensaje().startsWith(u"Error de conexión: "_s));
    QVERIFY(!awaitTask(VentaService::previsualizarVenta(Json::object())));
}

// The class is declared in a source file, so the .moc include below has to bring in its
// meta-object code, or the program would not link.
ORVANE_TEST(TestVentaService)
#include "tst_venta_service.moc"
