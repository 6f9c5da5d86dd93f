// The cash-register service and provider over real HTTP against the loopback stand-in: the
// requests as sent, the success and message rules of each write, and how the app-wide state
// moves (open, close, pending month, reloads, reset).
#include "commerce/caja_provider.h"
#include "commerce/caja_service.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "support/montos.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Checks what CajaService sends and how it reads answers, and then how CajaNotifier turns those
// results into the app-wide state. The service tests script a reply, await the call and compare
// the recorded request or the returned result; the notifier tests look at the state left behind.
// The last three hold replies back so that an answer arrives after a newer load, a write or a
// reset, and must then change nothing. In them the order is essential: start the call, wait until
// the server has counted it, do the newer step, release, and await the old task before checking.
struct EscrituraCase {
    // Together with path, the route on which the reply is scripted; it must match the request that
    // call sends.
    QByteArray method = "POST";
    QString path;
    ScriptedReply reply;
    // A callable and not a task, so the request goes out only once the test has scripted the
    // reply.
    std::function<QCoro::Task<Resultado<Json>>()> call;
    bool success = false;
    QString message;
};
Q_DECLARE_METATYPE(EscrituraCase)

class TestCaja : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // The default environment carries a token; aperturaEnviaLoQueSeEscribio checks that it is
    // sent.
    void init() { prepararEntorno(); }
    void cleanup() { soltarEntorno(); }

    void aperturaEnviaLoQueSeEscribio();
    void cuerposDeMovimientoCierreYMes();
    void resultadosDeEscritura_data();
    void resultadosDeEscritura();
    void lecturas();
    void vistaPreviaDelCierreMensual();
    void detalleDeSesion();

    void cargarLeeCajaYMesEnOrden();
    void cargarSinRespuestaEsUnError();
    void abrirYCerrarMuevenElEstado();
    void movimientoRecargaSoloSiSalioBien();
    void copyWithDelMesPendiente();
    void unaRecargaAnteriorNoPisaLaNueva();
    void unaLecturaAnteriorNoDeshaceElCierreNiLaApertura();
    void reinicioDescartaLoQueLlegueDespues();
};

void TestCaja::aperturaEnviaLoQueSeEscribio()
{
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 5}}}}));

    awaitTask(CajaService::abrir(3, std::nullopt, QString(), 150000));
    // A base of 0 is a real amount and is sent, and notes of two spaces count as not empty.
    awaitTask(CajaService::abrir(3, 9, u"  "_s, 0));

    const auto sent = server->requests("POST", u"/api/caja/abrir"_s);
    QCOMPARE(sent.size(), 2);
    // Whole amounts travel as integers, as ids do; notes only when not empty, sent untrimmed.
    QCOMPARE(sent[0].body, QByteArray(R"({"id_negocio":3,"base_inicial":150000})"));
    // Comparing bytes fixes the key order too: notes come before the site.
    QCOMPARE(sent[1].body, QByteArray(R"({"id_negocio":3,"base_inicial":0,"notas":"  ","id_sede":9})"));
    // One fresh key per call.
    const QByteArray k0 = sent[0].header("Idempotency-Key"), k1 = sent[1].header("Idempotency-Key");
    QVERIFY(k0.startsWith("fe-"));
    QVERIFY(k1.startsWith("fe-"));
    // A server that honours the key would take a second opening with the same key for a repeat of
    // the first.
    QVERIFY(k0 != k1);
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok"));
}

void TestCaja::cuerposDeMovimientoCierreYMes()
{
    // The wildcard answers every write below this path. 201 is not a success for cerrar, which
    // does not matter here because only the requests are checked.
    server->on("POST", u"/api/caja/**"_s, ScriptedReply::json(201, Json::object()));

    awaitTask(CajaService::registrarMovimiento(12, u"gasto"_s, u"Domicilio"_s, u"salida"_s, 8000));
    // The half must survive the conversion to money and back: the body carries 99500.5.
    awaitTask(CajaService::cerrar(12, QString(), dineroDe(99500.5)));
    awaitTask(CajaService::cerrar(12, u"faltó cambio"_s, 1));
    awaitTask(CajaService::cerrarMes(3, 2025, 3, QString()));

    const auto &r = server->requests();
    // The four requests are indexed in the order of the calls above, so a call added there shifts
    // the checks.
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].path, u"/api/caja/12/movimiento"_s);
    // The body's order is not the call's: the category is the first text argument, but tipo comes
    // first in the JSON.
    QCOMPARE(r[0].body, QByteArray(R"({"tipo":"salida","categoria":"gasto","concepto":"Domicilio","monto":8000})"));
    QCOMPARE(r[1].path, u"/api/caja/12/cerrar"_s);
    QCOMPARE(r[1].body, QByteArray(R"({"saldo_contado":99500.5})"));
    // A whole amount loses its decimals, so 1 is sent and not 1.0; the accented notes go as UTF-8.
    QCOMPARE(r[2].body, QByteArray(R"({"saldo_contado":1,"notas":"faltó cambio"})"));
    QCOMPARE(r[3].path, u"/api/caja/3/cierre-mensual"_s);
    // Empty notes are left out here as well. The business id travels in the path, not in the body.
    QCOMPARE(r[3].body, QByteArray(R"({"anio":2025,"mes":3})"));
    for (const auto &req : r)
        QVERIFY(req.header("Idempotency-Key").startsWith("fe-"));
}

void TestCaja::resultadosDeEscritura_data()
{
    QTest::addColumn<EscrituraCase>("c");
    // The ids in these four callables must match the paths of the rows below: register 4 and
    // business 1.
    const auto abrir = [] { return CajaService::abrir(1, std::nullopt, QString(), 10); };
    const auto cerrar = [] { return CajaService::cerrar(4, QString(), 10); };
    const auto mov = [] { return CajaService::registrarMovimiento(4, u"gasto"_s, u"x"_s, u"salida"_s, 1); };
    const auto mes = [] { return CajaService::cerrarMes(1, 2025, 2, QString()); };

    // A failure without a text of the server's reads "Error"; "No se pudo conectar con el
    // servidor" is kept for answers that never came.
    QTest::newRow("apertura_201") << EscrituraCase{"POST", u"/api/caja/abrir"_s,
        ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 1}}}}), abrir, true, u"Caja abierta"_s};
    // Opening succeeds on 201 only; another 2xx status is a failure.
    QTest::newRow("apertura_200_es_fallo") << EscrituraCase{"POST", u"/api/caja/abrir"_s,
        ScriptedReply::json(200, Json::object()), abrir, false, u"Error"_s};
    // The server's error text becomes the message, and the test reads the pending month from the
    // same answer.
    QTest::newRow("apertura_con_mes_pendiente") << EscrituraCase{"POST", u"/api/caja/abrir"_s,
        ScriptedReply::json(409, Json{{"error", "Cierra marzo"}, {"mes_pendiente", {{"mes", 3}}}}), abrir, false,
        u"Cierra marzo"_s};
    QTest::newRow("cierre_200") << EscrituraCase{"POST", u"/api/caja/4/cerrar"_s,
        ScriptedReply::json(200, Json::object()), cerrar, true, u"Caja cerrada"_s};
    // Closing is the reverse of opening: 200 succeeds and 201 does not.
    QTest::newRow("cierre_201_es_fallo") << EscrituraCase{"POST", u"/api/caja/4/cerrar"_s,
        ScriptedReply::json(201, Json::object()), cerrar, false, u"Error"_s};
    // The status alone decides success, so an empty body is no failure and the service supplies
    // the text.
    QTest::newRow("movimiento_sin_cuerpo") << EscrituraCase{"POST", u"/api/caja/4/movimiento"_s,
        ScriptedReply::empty(201), mov, true, u"Movimiento registrado"_s};
    // A text from the server is shown even when the write succeeded, in place of the service's
    // own.
    QTest::newRow("movimiento_error_del_servidor_aun_con_exito") << EscrituraCase{"POST", u"/api/caja/4/movimiento"_s,
        ScriptedReply::json(201, Json{{"error", "Aviso"}}), mov, true, u"Aviso"_s};
    QTest::newRow("mes_201") << EscrituraCase{"POST", u"/api/caja/1/cierre-mensual"_s,
        ScriptedReply::json(201, Json::object()), mes, true, u"Mes cerrado"_s};
    // A body that is not JSON gives no message, so a plain 500 falls back to "Error".
    QTest::newRow("mes_html") << EscrituraCase{"POST", u"/api/caja/1/cierre-mensual"_s,
        ScriptedReply::text(500, "<html>Internal error</html>"), mes, false, u"Error"_s};
    // A gateway's 502 does not tell whether the write was carried out, so it gets the
    // uncertain-outcome text, as a dropped connection does, and not "Error".
    QTest::newRow("mes_pasarela_502") << EscrituraCase{"POST", u"/api/caja/1/cierre-mensual"_s,
        ScriptedReply::text(502, "<html>Bad gateway</html>"), mes, false, resultado::textoDesenlaceIncierto()};
    QTest::newRow("sin_conexion") << EscrituraCase{"POST", u"/api/caja/4/cerrar"_s, ScriptedReply::dropped(), cerrar,
        false, resultado::textoDesenlaceIncierto()};
}

void TestCaja::resultadosDeEscritura()
{
    QFETCH(EscrituraCase, c);
    // Scripted before the call is made; the callable has sent nothing until now.
    server->on(c.method, c.path, c.reply);
    const Resultado<Json> r = awaitTask(c.call());
    QCOMPARE(r.ok(), c.success);
    QCOMPARE(r.mensaje(), c.message);
    // A refused opening keeps the pending month in the answer's body.
    if (c.reply.status == 409)
        QCOMPARE(r.cuerpo()["mes_pendiente"]["mes"], 3);
}

void TestCaja::lecturas()
{
    // The business id picks the scenario: 7 has data, 8 mostly has nothing, 9 fails or answers
    // without a figure, and 10 sends values of the wrong kind.
    server->on("GET", u"/api/caja/7/actual"_s, ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 2}}}}));
    server->on("GET", u"/api/caja/8/actual"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    // The body names a session, but under status 500 it must not be used.
    server->on("GET", u"/api/caja/9/actual"_s, ScriptedReply::json(500, Json{{"caja", {{"id_caja_sesion", 2}}}}));
    server->on("GET", u"/api/caja/7/mes-pendiente"_s,
               ScriptedReply::json(200, Json{{"pendiente", {{"anio", 2025}, {"mes", 3}, {"nombre_mes", "Marzo"}}}}));
    server->on("GET", u"/api/caja/8/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    server->on("GET", u"/api/caja/7/base-sugerida"_s, ScriptedReply::json(200, Json{{"base_sugerida", 120000}}));
    server->on("GET", u"/api/caja/8/base-sugerida"_s,
               ScriptedReply::json(200, Json{{"base_sugerida", 50000.5}, {"origen", "caja_anterior"}}));
    server->on("GET", u"/api/caja/9/base-sugerida"_s, ScriptedReply::json(200, Json::object()));

    server->on("GET", u"/api/caja/10/actual"_s, ScriptedReply::json(200, Json{{"caja", "abierta"}}));
    server->on("GET", u"/api/caja/10/base-sugerida"_s, ScriptedReply::json(200, Json{{"base_sugerida", "120000"}}));

    // An open register, none open, and a read that failed are three different answers.
    QCOMPARE(awaitTask(CajaService::cajaActual(7)).valor(), std::optional<Json>(Json{{"id_caja_sesion", 2}}));
    const auto ninguna = awaitTask(CajaService::cajaActual(8));
    // Both halves are needed: ok() tells that the read worked, and the empty value that no
    // register is open.
    QVERIFY(ninguna.ok() && !ninguna.valor());
    const auto fallida = awaitTask(CajaService::cajaActual(9));
    QVERIFY(!fallida.ok());
    // The failed result keeps the HTTP status, so a caller can tell what kind of failure it was.
    QCOMPARE(fallida.status(), 500);
    // The answer arrived with status 200, yet a text in place of a record is reported like a read
    // that failed.
    QVERIFY(awaitTask(CajaService::cajaActual(10)).errorRed());  // a session that is not a record
    QCOMPARE(json::str(*awaitTask(CajaService::mesPendiente(7)).valor(), "nombre_mes"), u"Marzo"_s);
    QVERIFY(!awaitTask(CajaService::mesPendiente(8)).valor());

    // Copied out, because the awaited result is a temporary that ends with this statement.
    const BaseSugerida a = awaitTask(CajaService::baseSugerida(7)).valor();
    QCOMPARE(a.monto, 120000);
    // A missing origin stays empty and is not replaced by a text.
    QVERIFY(!a.origen);
    const BaseSugerida b = awaitTask(CajaService::baseSugerida(8)).valor();
    // The fraction is kept; both sides are compared as converted money, not as raw doubles.
    QCOMPARE(b.monto, dineroDe(50000.5));
    QCOMPARE(*b.origen, u"caja_anterior"_s);
    // An answer without the figure suggests 0, while a figure of the wrong kind fails the read.
    QCOMPARE(awaitTask(CajaService::baseSugerida(9)).valor().monto, 0);
    QVERIFY(!awaitTask(CajaService::baseSugerida(10)));  // a figure that is not a number
    QVERIFY(!awaitTask(CajaService::baseSugerida(11)));  // 404 of the stand-in
}

void TestCaja::vistaPreviaDelCierreMensual()
{
    // Five replies on one route, taken one per call: the good preview first, then the four
    // failures in the order of the list errores.
    server->enqueue("GET", u"/api/caja/3/cierre-mensual/preview"_s,
                    ScriptedReply::json(200, Json{{"titulo", "Cierre"}, {"totales", {{"base", 10}}},
                                                  {"meta", {{"puede_cerrar", true}}}}));
    server->enqueue("GET", u"/api/caja/3/cierre-mensual/preview"_s, ScriptedReply::json(409, Json{{"error", "X"}}));
    // Without a text from the server, the service gives its own message for this operation.
    server->enqueue("GET", u"/api/caja/3/cierre-mensual/preview"_s, ScriptedReply::json(409, Json::object()));
    server->enqueue("GET", u"/api/caja/3/cierre-mensual/preview"_s, ScriptedReply::text(200, "no es json"));
    // One field of the wrong kind refuses the whole report, with the same message as a body that
    // is not JSON.
    server->enqueue("GET", u"/api/caja/3/cierre-mensual/preview"_s,
                    ScriptedReply::json(200, Json{{"filas", "no es una lista"}}));

    const auto ok = awaitTask(CajaService::previewCierreMensual(3, 2025, 3));
    QVERIFY(ok);
    QCOMPARE(ok.valor().titulo, u"Cierre"_s);
    QVERIFY(json::isTrue(ok.valor().meta, "puede_cerrar"));
    // The year and the month travel in the query, the business in the path.
    QCOMPARE(server->requests().last().rawQuery, QByteArray("anio=2025&mes=3"));

    // Entry by entry these match the queued failures: the server's text, no text, not JSON, and a
    // value of the wrong kind.
    const auto errores = {u"X"_s, u"No se pudo generar la vista previa"_s, resultado::textoFormatoInesperado(),
                          resultado::textoFormatoInesperado()};
    for (const QString &esperado : errores) {
        // Each pass uses up one queued reply, so the list and the queue must have the same length
        // and order.
        const auto r = awaitTask(CajaService::previewCierreMensual(3, 2025, 3));
        QVERIFY(!r);
        QCOMPARE(r.mensaje(), esperado);
    }
}

void TestCaja::detalleDeSesion()
{
    // The report leaves out its title and the end of the period, to show what takes their place.
    server->on("GET", u"/api/caja/12/detalle"_s,
               ScriptedReply::json(200, Json{{"columnas", {{{"clave", "entrada"}, {"tipo", "moneda"}, {"alinear", "der"}}}},
                                             {"filas", {{{"entrada", 5000}}}},
                                             {"periodo", {{"desde", "2025-03-01"}}},
                                             {"meta", {{"saldo_esperado", 5000}}}}));
    server->on("GET", u"/api/caja/13/detalle"_s, ScriptedReply::json(200, Json{{"totales", Json::array()}}));

    const auto leido = awaitTask(CajaService::detalle(12));
    QVERIFY(leido);
    const ReporteData *r = &leido.valor();
    // The default title when the answer brings none.
    QCOMPARE(r->titulo, u"Reporte"_s);
    QCOMPARE(*r->desde, u"2025-03-01"_s);
    // Half a period is accepted: the start is known and the end stays empty.
    QVERIFY(!r->hasta);
    QCOMPARE(r->columnas.size(), 1);
    // "der" in the column's alinear is what makes it align to the right.
    QVERIFY(r->columnas[0].esDerecha());
    QCOMPARE(r->filas.size(), 1);
    // A report with a value of the wrong kind is not available.
    QVERIFY(!awaitTask(CajaService::detalle(13)));
    QVERIFY(!awaitTask(CajaService::detalle(14)));
}

void TestCaja::cargarLeeCajaYMesEnOrden()
{
    auto &caja = state->read<CajaNotifier>();
    // A fresh state is neither loading nor in possession of a register or a month.
    QVERIFY(!caja.state().caja && !caja.state().isLoading && !caja.state().mesPendiente);

    server->on("GET", u"/api/caja/3/actual"_s,
               ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 2}, {"base_inicial", 100}}}}, 50));
    server->on("GET", u"/api/caja/3/mes-pendiente"_s,
               ScriptedReply::json(200, Json{{"pendiente", {{"anio", 2025}, {"mes", 2}, {"nombre_mes", "Febrero"}}}}));
    // Records isLoading at each change signal, so the list also counts the signals.
    QList<bool> cargando;
    connect(&caja, &Provider::changed, this, [&] { cargando << caja.state().isLoading; });

    awaitTask(caja.cargar(3));
    // Exactly two signals: one when loading starts and one when both reads are done. Publishing
    // the session before the month would add a third entry.
    QCOMPARE(cargando, (QList<bool>{true, false}));
    QCOMPARE(json::integer(*caja.state().caja, "id_caja_sesion"), 2);
    QCOMPARE(json::str(*caja.state().mesPendiente, "nombre_mes"), u"Febrero"_s);
    // One after the other: the pending month is asked only once the session read finished.
    const auto &r = server->requests();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].path, u"/api/caja/3/actual"_s);
    QCOMPARE(r[1].path, u"/api/caja/3/mes-pendiente"_s);
}

void TestCaja::cargarSinRespuestaEsUnError()
{
    // The scale shortens the client's waits: 20 s times 0.002 is 40 ms, well below the delay of
    // 400 given to the reply.
    ApiClient::setTimeScaleForTesting(0.002);  // 20 s become 40 ms
    // The wildcard covers the month's route too, so a request for it would be answered and
    // counted.
    server->on("GET", u"/api/caja/3/**"_s, ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 2}}}}, 400));
    auto &caja = state->read<CajaNotifier>();
    awaitTask(caja.cargar(3));
    // Not a closed register: an error, with nothing known.
    QVERIFY(caja.state().error);
    QVERIFY(!caja.state().caja);
    // The loading mark must fall on failure too, or the screen would wait for ever.
    QVERIFY(!caja.state().isLoading);
    QVERIFY(!caja.state().mesPendiente);
    // A service that does not answer is waited for once: the pending month is not asked.
    QCOMPARE(server->requests().size(), 1);

    // A register known open stays shown as it was when a reload fails, marked as an error; the
    // next good load clears the mark.
    ApiClient::setTimeScaleForTesting(1);
    // These replies have to prevail over the delayed wildcard above, which still matches both
    // paths.
    server->on("GET", u"/api/caja/3/actual"_s, ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 2}}}}));
    server->on("GET", u"/api/caja/3/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    awaitTask(caja.cargar(3));
    QVERIFY(!caja.state().error);
    QCOMPARE(json::integer(*caja.state().caja, "id_caja_sesion"), 2);
    // Only the session route changes; the month's route keeps answering with an empty object.
    server->on("GET", u"/api/caja/3/actual"_s, ScriptedReply::json(503, Json{{"error", "Mantenimiento"}}));
    awaitTask(caja.cargar(3));
    QVERIFY(caja.state().error);
    // The register comes from the previous good load, since the 503 body names none.
    QCOMPARE(json::integer(*caja.state().caja, "id_caja_sesion"), 2);
    // An answer that no register is open is not an error.
    server->on("GET", u"/api/caja/3/actual"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    awaitTask(caja.cargar(3));
    QVERIFY(!caja.state().error);
    // A null session in a good answer clears the register, which a failed read does not do.
    QVERIFY(!caja.state().caja);
}

void TestCaja::abrirYCerrarMuevenElEstado()
{
    auto &caja = state->read<CajaNotifier>();
    // Four openings and two closings are queued, and the steps below consume them in this order. A
    // call added between them would take the reply meant for the next.
    server->enqueue("POST", u"/api/caja/abrir"_s,
                    ScriptedReply::json(409, Json{{"error", "Mes"}, {"mes_pendiente", {{"anio", 2025}, {"mes", 1}}}}));
    server->enqueue("POST", u"/api/caja/abrir"_s, ScriptedReply::json(400, Json{{"error", "Otro"}}));
    // Status 201 makes this a success although the body has no session.
    server->enqueue("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"ok", true}}));
    server->enqueue("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 8}}}}));
    server->enqueue("POST", u"/api/caja/8/cerrar"_s, ScriptedReply::json(500, Json::object()));
    server->enqueue("POST", u"/api/caja/8/cerrar"_s, ScriptedReply::json(200, Json::object()));

    // Refused because a month waits: the month is known, no register.
    QVERIFY(!awaitTask(caja.abrir(3, std::nullopt, QString(), 0)));
    // The month is taken from the body of the refusal; no load has run in this test.
    QCOMPARE(caja.state().mesPendiente->at("mes"), 1);
    QVERIFY(!caja.state().caja);
    // Refused without a month: nothing changes.
    awaitTask(caja.abrir(3, std::nullopt, QString(), 0));
    // Still January from the first refusal: an error without a month does not erase what is known.
    QCOMPARE(caja.state().mesPendiente->at("mes"), 1);
    // Accepted without a session in the answer: the previous value stays.
    QVERIFY(awaitTask(caja.abrir(3, std::nullopt, QString(), 0)));
    QVERIFY(!caja.state().caja);
    // Accepted with a session: open at once, without a further request.
    const int antes = server->requests().size();
    // The queued answer carries session 8, which the closings below act on.
    awaitTask(caja.abrir(3, std::nullopt, QString(), 0));
    QCOMPARE(json::integer(*caja.state().caja, "id_caja_sesion"), 8);
    QCOMPARE(server->requests().size(), antes + 1);

    // A failed close changes nothing; a good one clears the register and keeps the month.
    awaitTask(caja.cerrar(8, QString(), 0));
    QVERIFY(caja.state().caja);
    awaitTask(caja.cerrar(8, QString(), 0));
    QVERIFY(!caja.state().caja);
    // The month outlives the opening, the failed close and the good close alike.
    QCOMPARE(caja.state().mesPendiente->at("mes"), 1);
}

void TestCaja::movimientoRecargaSoloSiSalioBien()
{
    auto &caja = state->read<CajaNotifier>();
    // The refused movement comes first, so that the count of reloads can be checked at zero before
    // the good one.
    server->enqueue("POST", u"/api/caja/8/movimiento"_s, ScriptedReply::json(400, Json::object()));
    server->enqueue("POST", u"/api/caja/8/movimiento"_s, ScriptedReply::json(201, Json::object()));
    server->on("GET", u"/api/caja/3/actual"_s,
               ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 8}, {"total_salidas", 500}}}}));
    server->on("GET", u"/api/caja/3/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));

    // 8 is the session that the movement belongs to, and 3 the business whose register is reloaded
    // afterwards.
    awaitTask(caja.registrarMovimiento(8, u"gasto"_s, u"a"_s, 3, u"salida"_s, 500));
    // A refused movement changed nothing on the server, so there is nothing to read again.
    QCOMPARE(server->count("GET", u"/api/caja/3/actual"_s), 0);
    QVERIFY(awaitTask(caja.registrarMovimiento(8, u"gasto"_s, u"a"_s, 3, u"salida"_s, 500)));
    // The totals are fresh when the operation completes.
    QCOMPARE(server->count("GET", u"/api/caja/3/actual"_s), 1);
    // The state was empty before, so this total can only come from the reload and not from adding
    // the movement locally.
    QCOMPARE(json::num(*caja.state().caja, "total_salidas"), 500.0);
}

void TestCaja::copyWithDelMesPendiente()
{
    // A plain state without notifier or server: only the copying rules are tested.
    CajaState s;
    s.caja = Json{{"id_caja_sesion", 1}};
    s.mesPendiente = Json{{"mes", 2}};
    QVERIFY(s.copyWith().mesPendiente);                                    // left out: kept
    // For the month, an argument left out and an empty one differ, so it can be cleared by passing
    // an empty optional. An empty session means kept, which is why clearing the register needs the
    // flag in third place.
    QVERIFY(!s.copyWith({}, {}, false, std::optional<Json>()).mesPendiente);  // given empty: cleared
    QVERIFY(s.copyWith({}, {}, false).caja);                               // no session given: kept
    QVERIFY(!s.copyWith(Json{{"id_caja_sesion", 2}}, {}, true).caja);      // limpiarCaja wins
}

void TestCaja::unaRecargaAnteriorNoPisaLaNueva()
{
    auto &caja = state->read<CajaNotifier>();
    // The first load's answer comes last (held until the second load is done) and names a
    // register that was closed meanwhile.
    ScriptedReply tarde = ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 1}}}});
    tarde.held = true;
    // Replies are handed out by arrival, so the held one must be queued first to reach the older
    // load.
    server->enqueue("GET", u"/api/caja/3/actual"_s, tarde);
    server->enqueue("GET", u"/api/caja/3/actual"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    server->on("GET", u"/api/caja/3/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    auto viejo = caja.cargar(3);
    // Waits until the older request has taken the held reply. Started earlier, the newer load
    // could take it, and the next line would wait for a release that comes only after it.
    QTRY_COMPARE(server->count("GET", u"/api/caja/3/actual"_s), 1);
    awaitTask(caja.cargar(3));
    // One release confirms that the older answer had not gone out before the newer load ended.
    QCOMPARE(server->releaseHeld(), 1);
    // The older task must have dealt with its late answer before the state is read.
    awaitTask(std::move(viejo));
    // A register here would be number 1 of the older answer, put back after the newer one had said
    // that none is open.
    QVERIFY(!caja.state().caja);
    // Nor may the discarded load leave the loading mark raised.
    QVERIFY(!caja.state().isLoading);
}

void TestCaja::unaLecturaAnteriorNoDeshaceElCierreNiLaApertura()
{
    auto &caja = state->read<CajaNotifier>();
    // Session 8 is the one that the loop closes; the opening that follows answers with session 9.
    const Json abierta{{"caja", {{"id_caja_sesion", 8}}}};
    const Json cerrada{{"caja", nullptr}};
    server->on("GET", u"/api/caja/3/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    server->on("POST", u"/api/caja/8/cerrar"_s, ScriptedReply::json(200, Json::object()));
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 9}}}}));
    // The register open; a read in flight that will say so once the register has been closed,
    // and then one that will say it is closed once it has been opened again.
    server->enqueue("GET", u"/api/caja/3/actual"_s, ScriptedReply::json(200, abierta));
    // The first pass needs a register already open, or closing it would prove nothing.
    awaitTask(caja.cargar(3));
    // The passes build on each other: the first leaves the register closed, which is where the
    // second, the opening, begins.
    for (const Json &tarde : {abierta, cerrada}) {
        // The late answer decides the write: one that says open goes with closing, and the other
        // way round.
        const bool cerrando = tarde == abierta;
        ScriptedReply retenida = ScriptedReply::json(200, tarde);
        retenida.held = true;
        server->enqueue("GET", u"/api/caja/3/actual"_s, retenida);
        // Requests add up over the passes, so the wait below compares with the count at this
        // moment and not with a fixed number.
        const int lecturas = server->count("GET", u"/api/caja/3/actual"_s);
        auto lectura = caja.cargar(3);
        QTRY_COMPARE(server->count("GET", u"/api/caja/3/actual"_s), lecturas + 1);
        // Only the chosen call is made. It finishes while the read is still held, so the read's
        // answer is older than the write.
        QVERIFY(awaitTask(cerrando ? caja.cerrar(8, QString(), 0) : caja.abrir(3, std::nullopt, QString(), 0)));
        QCOMPARE(server->releaseHeld(), 1);
        awaitTask(std::move(lectura));
        // First pass: no register, although the late answer names 8. Second pass: a register,
        // although the late answer says none.
        QCOMPARE(bool(caja.state().caja), !cerrando);
        // The write overtook the load, but the loading mark must still come down when the load
        // ends.
        QVERIFY(!caja.state().isLoading);
    }
}

void TestCaja::reinicioDescartaLoQueLlegueDespues()
{
    auto &caja = state->read<CajaNotifier>();
    // Both answers are held until after the sign-out.
    ScriptedReply actual = ScriptedReply::json(200, Json{{"caja", {{"id_caja_sesion", 1}}}});
    actual.held = true;
    ScriptedReply abierta = ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 4}}}});
    abierta.held = true;
    server->on("GET", u"/api/caja/3/actual"_s, actual);
    // Not held: should the discarded load go on to ask for the month, the answer would come at
    // once and the last check would catch it.
    server->on("GET", u"/api/caja/3/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", {{"mes", 1}}}}));
    server->on("POST", u"/api/caja/abrir"_s, abierta);
    // Neither task is awaited yet, so the load and the opening are under way together.
    auto carga = caja.cargar(3);
    auto apertura = caja.abrir(3, std::nullopt, QString(), 0);
    // Both requests must have reached the server before the reset; otherwise it would not meet
    // them in flight.
    QTRY_VERIFY(server->count("GET", u"/api/caja/3/actual"_s) == 1 && server->count("POST", u"/api/caja/abrir"_s) == 1);
    // Sign-out while both are in flight: the next business starts from nothing.
    state->invalidate<CajaNotifier>();
    // Two released replies prove that both answers come after the reset.
    QCOMPARE(server->releaseHeld(), 2);
    awaitTask(std::move(carga));
    // A late answer to a write is discarded like that of a read, even though the server did open
    // the register.
    awaitTask(std::move(apertura));
    // Neither session 1 of the load nor session 4 of the opening may appear.
    QVERIFY(!caja.state().caja);
    QVERIFY(!caja.state().isLoading);
    QVERIFY(!caja.state().mesPendiente);
}

ORVANE_TEST(TestCaja)
#include "tst_caja.moc"
