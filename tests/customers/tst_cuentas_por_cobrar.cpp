// The accounts receivable: the three figures by due date and which receivable is overdue, the
// payment dialog's prefill, tolerance and method text, payment dates on the local clock, and the
// screen as a user meets it over real HTTP against the stand-in (a payment with its key, a
// refused one and one whose answer was lost, kept on screen, the error state, the history).
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/resultado.h"
#include "core/clock.h"
#include "commerce/abono_modales.h"
#include "commerce/cartera.h"
#include "customers/cuentas_por_cobrar_screen.h"
#include "commerce/lista_cuentas.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "core/auth_provider.h"
#include "support/montos.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Wednesday 16 December 2026, 15:30 on the local clock.
const QDateTime kAhora(QDate(2026, 12, 16), QTime(15, 30));

// Builds one receivable as the server would send it. The sale code follows the id, so id 9 gives
// "FV-9", the text later expected in the dialogs' subtitles.
Json cuenta(qint64 id, double saldo, const Json &vence, const char *cliente = "CLIENTE")
{
    Json c{{"id_cxc", id}, {"nombre_cliente", cliente}, {"codigo_venta", json::toStd(u"FV-%1"_s.arg(id))},
           {"saldo_pendiente", saldo}};
    // A null date leaves the key out altogether, so the rows without a date test a missing field
    // and not a null one.
    if (!vence.is_null())
        c["fecha_vencimiento"] = vence;
    return c;
}

// Each balance fills its own decimal places, so a sum tells which rows went into it: 123450 is all
// five, 120000 the first two, 3000 the third alone. Keep that property when changing a balance.
Json cartera5()
{
    return Json::array({cuenta(1, 100000, "2026-12-15", "AYER"), cuenta(2, 20000, "2026-12-16", "HOY"),
                        cuenta(3, 3000, "2026-12-19T10:00:00", "EN TRES DIAS"),
                        cuenta(4, 400, "2026-12-24", "EN OCHO DIAS"), cuenta(5, 50, nullptr, "SIN FECHA")});
}

} // namespace

// Qt Test runs init and cleanup around each test slot, so every test starts with its own
// environment. The helpers stay outside the slots section, or Qt Test would take those without
// parameters for tests.
class TestCuentasPorCobrar : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void resumenYVencidas();
    void montosYMetodo();
    void fechaDePago();
    void cargaYTarjetas();
    void abonoConSuClave();
    void abonoRechazadoYErrorDeCarga();
    void historial();

private:
    CuentasPorCobrarScreen *abrir();
    FormularioAbono *abrirCobro(CuentasPorCobrarScreen *s, int fila);
    void pulsar(QWidget *root, const char *nombre);

};

void TestCuentasPorCobrar::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}});
    // The due dates in the data are set around this moment; on the real clock, which rows are
    // overdue would change with the day of the run.
    Clock::setNowForTesting(kAhora);
}

void TestCuentasPorCobrar::cleanup()
{
    soltarEntorno();
}

void TestCuentasPorCobrar::resumenYVencidas()
{
    const cartera::Resumen r = cartera::calcularResumen(cartera5(), kAhora);
    QCOMPARE(r.total.aReal(), 123450.0);
    QCOMPARE(r.vencido.aReal(), 120000.0);   // yesterday and today
    QCOMPARE(r.proximos.aReal(), 3000.0);    // in three days; eight days and no date only in the total
    // Due today is not overdue yet, with or without a time; yesterday is.
    QVERIFY(cartera::vencida(cuenta(1, 1, "2026-12-15"), kAhora));
    // The row's mark and the overdue figure draw the line at different places: the 20000 due today
    // is part of the 120000 above, yet its row is not marked.
    QVERIFY(!cartera::vencida(cuenta(1, 1, "2026-12-16"), kAhora));
    // 08:00 is already past at the fixed 15:30, so this holds only if days are compared and not
    // moments.
    QVERIFY(!cartera::vencida(cuenta(1, 1, "2026-12-16T08:00:00"), kAhora));
    QVERIFY(!cartera::vencida(cuenta(1, 1, nullptr), kAhora));
    // A text that is no date counts as no date, so the row is not overdue.
    QVERIFY(!cartera::vencida(cuenta(1, 1, "mañana"), kAhora));
    // Without codigo_venta the invoice number stands in; with neither, the caller's fallback text
    // is returned.
    QCOMPARE(cartera::codigoVenta(Json{{"numero_factura", "FE-9"}}, u"N/A"_s), u"FE-9"_s);
    QCOMPARE(cartera::codigoVenta(Json::object(), u"N/A"_s), u"N/A"_s);
}

void TestCuentasPorCobrar::montosYMetodo()
{
    // The prefill is rounded to the nearest whole peso, so it can be slightly above the real
    // balance: 150000.6 gives 150.001, which is 0.4 too much. The tolerance below is what lets
    // that prefill be paid.
    QCOMPARE(cartera::montoInicial(dineroDe(150000.4)), u"150.000"_s);
    QCOMPARE(cartera::montoInicial(dineroDe(150000.6)), u"150.001"_s);
    // Up to 0.9 above the balance is accepted; a whole peso more is not.
    QVERIFY(!cartera::excede(150001, dineroDe(150000.6)));
    QVERIFY(!cartera::excede(150000, 150000));
    QVERIFY(cartera::excede(150001, 150000));
    // 150000.6 less 150001 would be -0.4; the new balance stops at zero.
    QCOMPARE(cartera::nuevoSaldo(dineroDe(150000.6), 150001).aReal(), 0.0);
    // The detail counts only for "Otro"; with another method it is ignored, as the "x" is here.
    QCOMPARE(cartera::textoMetodo(u"Transferencia"_s, u"x"_s), u"Transferencia"_s);
    QCOMPARE(cartera::textoMetodo(u"Otro"_s, u"Tarjeta **** 4242"_s), u"OTRO: Tarjeta **** 4242"_s);
    QCOMPARE(cartera::textoMetodo(u"Otro"_s, QString()), u"OTRO: Sin detalle"_s);
}

void TestCuentasPorCobrar::fechaDePago()
{
    // QCOMPARE matches the text exactly, so the no-break space between "p." and "m." is part of
    // the expected format.
    QCOMPARE(cartera::fechaPago(Json{{"fecha_pago", "2026-03-04T15:05:00"}}), u"04/03/2026 — 03:05 p.\u00A0m."_s);
    QCOMPARE(cartera::fechaPago(Json{{"fecha_pago", "2026-03-04T09:05:00"}}), u"04/03/2026 — 09:05 a.\u00A0m."_s);
    // A moment with a zone is shown on the local clock.
    const QDateTime utc(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC);
    // The expected text is worked out through the machine's own zone and carries no offset, so the
    // test holds wherever it runs.
    const QString local = utc.toLocalTime().toString(Qt::ISODate);
    QCOMPARE(cartera::fechaPago(Json{{"fecha_pago", "2026-03-04T23:30:00Z"}}),
             cartera::fechaPago(Json{{"fecha_pago", json::toStd(local)}}));
    QCOMPARE(cartera::fechaPago(Json::object()), u"-"_s);
}

CuentasPorCobrarScreen *TestCuentasPorCobrar::abrir()
{
    // Business 3 is the 3 at the end of the receivables address that the tests script; change one
    // and the other must follow.
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .usuario = 1}));
    // The window is the parent and owns the screen, so callers must not delete the pointer they
    // get.
    auto *s = new CuentasPorCobrarScreen(*state, window.get());
    s->resize(window->size());
    // A child made before its window is shown appears with it. The isVisible checks depend on
    // this, because a widget under a hidden window is never visible.
    window->show();
    return s;
}

void TestCuentasPorCobrar::pulsar(QWidget *root, const char *nombre)
{
    auto *w = root->findChild<QWidget *>(QString::fromLatin1(nombre));
    // A failed check returns from this helper only: the test is marked as failed, but its caller
    // goes on to the next line. The name doubles as the failure message.
    QVERIFY2(w, nombre);
    QTest::mouseClick(w, Qt::LeftButton);
}

FormularioAbono *TestCuentasPorCobrar::abrirCobro(CuentasPorCobrarScreen *s, int fila)
{
    ListaCuentas *l = s->lista();
    // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list itself.
    const QRect r = l->rectAccion(fila, ListaCuentas::Accion::abonar);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    return esperarEnDialogo<FormularioAbono>(window.get(), {}, "the payment dialog does not open");
}

void TestCuentasPorCobrar::cargaYTarjetas()
{
    server->on("GET", u"/api/ventas/cxc/3"_s, ScriptedReply::json(200, cartera5(), 100));
    auto *s = abrir();
    // Before any answer the card shows a dash; "$ 0" is kept for a portfolio that was read and is
    // empty, as checked at the end.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiCarteraTotal"_s)->value(), u"—"_s);
    // The start is awaited first, because "not loading" is also true before the load begins and
    // the next wait could then pass too early.
    waitUntil([&] { return s->cargando(); }, "the first load does not start");
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiCarteraTotal"_s)->value(), u"$ 123.450"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiVencido"_s)->value(), u"$ 120.000"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiProximos"_s)->value(), u"$ 3.000"_s);
    QVERIFY(s->lista()->isVisible());
    QCOMPARE(s->lista()->filas(), 5);
    QVERIFY(s->lista()->vencida(0));
    QVERIFY(!s->lista()->vencida(1));  // due today
    QVERIFY(!s->lista()->vencida(4));

    // An empty portfolio.
    server->on("GET", u"/api/ventas/cxc/3"_s, ScriptedReply::json(200, Json::array()));
    // Waiting on the task itself runs the event loop until this load has ended, so the checks
    // after it need no polling.
    QCoro::waitFor(s->cargar());
    QVERIFY(s->findChild<QWidget *>(u"carteraAlDia"_s)->isVisible());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiCarteraTotal"_s)->value(), u"$ 0"_s);
}

void TestCuentasPorCobrar::abonoConSuClave()
{
    server->on("GET", u"/api/ventas/cxc/3"_s,
                       ScriptedReply::json(200, Json::array({cuenta(9, 150000.6, "2026-12-20")})));
    server->on("POST", u"/api/ventas/cobrar"_s,
                       ScriptedReply::json(200, Json{{"success", true}, {"nuevo_saldo", 0}}));
    auto *s = abrir();
    waitUntil([&] { return s->lista()->filas() == 1 && !s->cargando(); }, "no receivables");
    FormularioAbono *f = abrirCobro(s, 0);
    // The subtitle rounds the balance of 150000.6 just as the prefill does, so the two agree on
    // screen.
    QCOMPARE(AppModal::of(f)->options().subtitle, u"Venta: FV-9 · Saldo: $ 150.001"_s);
    QCOMPARE(f->campoMonto()->text(), u"150.001"_s);
    // The prefilled 150001 is 0.4 above the balance, within the tolerance, so no warning is due.
    QVERIFY(!f->avisoExceso()->isVisible());
    QCOMPARE(f->estimado()->text(), u"$ 0"_s);

    // One peso more turns the field to danger at once and is refused on confirming.
    f->campoMonto()->lineEdit()->selectAll();
    // Only digits are typed, over the selected text; the field adds the thousands dot. 150002 is
    // 1.4 above the balance, past the 0.9 allowed.
    QTest::keyClicks(f->campoMonto()->lineEdit(), u"150002"_s);
    QCOMPARE(f->campoMonto()->text(), u"150.002"_s);
    QVERIFY(f->avisoExceso()->isVisible());
    // The confirm button is looked up from the modal around the form, while the method buttons are
    // found in the form itself.
    pulsar(AppModal::of(f), "confirmarAbono");
    QCOMPARE(ultimoToast(), u"El monto supera el saldo pendiente ($ 150.001)."_s);
    f->campoMonto()->lineEdit()->clear();
    QTest::keyClicks(f->campoMonto()->lineEdit(), u"0"_s);
    pulsar(AppModal::of(f), "confirmarAbono");
    QCOMPARE(ultimoToast(), u"Escribe un monto mayor que cero."_s);
    // Both refusals happen in the dialog, before any request is made.
    QCOMPARE(server->count("POST", u"/api/ventas/cobrar"_s), 0);

    f->campoMonto()->lineEdit()->selectAll();
    QTest::keyClicks(f->campoMonto()->lineEdit(), u"50000"_s);
    // 150000.6 less 50000 leaves 100000.6, shown as 100.001.
    QCOMPARE(f->estimado()->text(), u"$ 100.001"_s);
    pulsar(f, "metodo_Otro");
    QVERIFY(f->campoDetalle()->isVisible());
    QTest::keyClicks(f->campoDetalle()->lineEdit(), u"Tarjeta 4242"_s);
    pulsar(AppModal::of(f), "confirmarAbono");
    waitUntil([&] { return ultimoToast() == u"Abono de $ 50.000 registrado con éxito"_s; }, "no success toast");
    const auto pagos = server->requests("POST", u"/api/ventas/cobrar"_s);
    QCOMPARE(pagos.size(), 1);
    // The comparison is byte for byte, so it also fixes the order of the keys and an amount
    // written without decimals.
    QCOMPARE(pagos.first().body, QByteArray(R"({"id_cxc":9,"monto":50000,"metodo_pago":"OTRO: Tarjeta 4242"})"));
    QVERIFY(pagos.first().header("Idempotency-Key").startsWith("fe-"));
    // One read on opening and one after the payment. Nothing is awaited after the toast, so the
    // reload must be requested before the toast is shown.
    QCOMPARE(server->count("GET", u"/api/ventas/cxc/3"_s), 2);

    // "Cobrar todo" puts the whole balance back; the next payment carries a new key.
    f = abrirCobro(s, 0);
    f->campoMonto()->lineEdit()->selectAll();
    // Another amount is typed first, so that the full balance seen afterwards can only come from
    // the button.
    QTest::keyClicks(f->campoMonto()->lineEdit(), u"1"_s);
    pulsar(f, "todoElSaldo");
    QCOMPARE(f->campoMonto()->text(), u"150.001"_s);
    pulsar(AppModal::of(f), "confirmarAbono");
    waitUntil([&] { return server->count("POST", u"/api/ventas/cobrar"_s) == 2; }, "no second payment");
    const auto dos = server->requests("POST", u"/api/ventas/cobrar"_s);
    // The earlier choice of "Otro" does not carry over: a newly opened dialog pays in "Efectivo".
    QCOMPARE(dos.last().body, QByteArray(R"({"id_cxc":9,"monto":150001,"metodo_pago":"Efectivo"})"));
    QVERIFY(dos.first().header("Idempotency-Key") != dos.last().header("Idempotency-Key"));
}

void TestCuentasPorCobrar::abonoRechazadoYErrorDeCarga()
{
    // A queued reply is used once, before the standing one: the first read gets this 500 and the
    // retry gets the list set below.
    server->enqueue("GET", u"/api/ventas/cxc/3"_s, ScriptedReply::json(500, Json{{"error", "x"}}));
    server->on("GET", u"/api/ventas/cxc/3"_s,
                       ScriptedReply::json(200, Json::array({cuenta(9, 1000, nullptr)})));
    server->enqueue("POST", u"/api/ventas/cobrar"_s,
                            ScriptedReply::json(400, Json{{"success", false}, {"error", "La caja está cerrada"}}));
    auto *s = abrir();
    waitUntil([&] { return s->conError(); }, "no error state");
    QVERIFY(s->findChild<QWidget *>(u"errorCuentas"_s)->isVisible());
    // The server answered: not worded as a connection failure.
    QCOMPARE(s->findChild<OrvaneLabel *>(u"ayudaErrorCuentas"_s)->text(),
             u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiVencido"_s)->value(), u"—"_s);
    pulsar(s, "reintentarCuentas");
    waitUntil([&] { return !s->conError() && s->lista()->filas() == 1 && !s->cargando(); }, "the retry does not load");

    // A refusal, then an answer that comes too late: the dialog stays with the typed amount, and
    // the payment sent again after the lost answer is the same payment.
    // 20 s become 200 ms (more in a slow build, where an answer that comes at once takes longer).
    ApiClient::setTimeScaleForTesting(tiempoDeEspera(200) / 20000.0);
    FormularioAbono *f = abrirCobro(s, 0);
    f->campoMonto()->lineEdit()->selectAll();
    QTest::keyClicks(f->campoMonto()->lineEdit(), u"600"_s);
    pulsar(AppModal::of(f), "confirmarAbono");
    waitUntil([&] { return ultimoToast() == u"La caja está cerrada"_s; }, "no refusal toast");
    QVERIFY(!AppModal::of(f)->isClosing());
    QCOMPARE(f->campoMonto()->text(), u"600"_s);
    // The failed read and the retry make two; a refused payment does not reload the list.
    QCOMPARE(server->count("GET", u"/api/ventas/cxc/3"_s), 2);

    ScriptedReply tarde = ScriptedReply::json(200, Json{{"success", true}});
    // The server keeps this answer back until releaseHeld, so the client gives up waiting without
    // knowing whether the payment was recorded.
    tarde.held = true;
    server->enqueue("POST", u"/api/ventas/cobrar"_s, tarde);
    pulsar(AppModal::of(f), "confirmarAbono");
    waitUntil([&] { return ultimoToast() == resultado::textoDesenlaceIncierto(); }, "no unknown-outcome toast");
    server->releaseHeld();
    QVERIFY(!AppModal::of(f)->isClosing());
    QCOMPARE(f->campoMonto()->text(), u"600"_s);

    // A payment that went through is told even when the reload after it fails.
    server->on("POST", u"/api/ventas/cobrar"_s, ScriptedReply::json(200, Json{{"success", true}}));
    server->enqueue("GET", u"/api/ventas/cxc/3"_s, ScriptedReply::json(503, Json::object()));
    pulsar(AppModal::of(f), "confirmarAbono");
    waitUntil([&] { return ultimoToast() == u"Abono de $ 600 registrado con éxito"_s; }, "no success toast");
    // Checked right after the toast, so the failed reload must have ended before success is
    // announced.
    QVERIFY(s->conError());
    const auto pagos = server->requests("POST", u"/api/ventas/cobrar"_s);
    QCOMPARE(pagos.size(), 3);
    // A clear refusal ends that attempt, so the next one gets a new key. After the lost answer the
    // key is repeated, which lets a server recognise the same payment and not charge it twice.
    QVERIFY(pagos[1].header("Idempotency-Key") != pagos[0].header("Idempotency-Key"));
    QCOMPARE(pagos[2].header("Idempotency-Key"), pagos[1].header("Idempotency-Key"));
    QCOMPARE(pagos[2].body, pagos[0].body);
}

void TestCuentasPorCobrar::historial()
{
    server->on("GET", u"/api/ventas/cxc/3"_s, ScriptedReply::json(200, Json::array({cuenta(9, 1000, nullptr)})));
    // Three replies are queued in the order the test uses them: two payments, a failure, and an
    // empty list for the retry. One payment has no method and the other no date, and both must
    // still be listed.
    server->enqueue("GET", u"/api/ventas/cxc/abonos/9"_s,
                            ScriptedReply::json(200, Json::array({Json{{"monto", 2000}, {"fecha_pago", "2026-12-01T10:00:00"}},
                                                                  Json{{"monto", 500.5}, {"metodo_pago", "Transferencia"}}}),
                                                100));
    server->enqueue("GET", u"/api/ventas/cxc/abonos/9"_s, ScriptedReply::json(500, Json::object()));
    server->enqueue("GET", u"/api/ventas/cxc/abonos/9"_s, ScriptedReply::json(200, Json::array()));
    auto *s = abrir();
    waitUntil([&] { return s->lista()->filas() == 1 && !s->cargando(); }, "no receivables");
    const auto abrirHistorial = [&] {
        QTest::mouseClick(s->lista()->viewport(), Qt::LeftButton, {},
                          s->lista()->rectAccion(0, ListaCuentas::Accion::historial).center());
    };
    // The body is looked up afresh on each call, since the dialog is closed and opened again
    // during the test and a kept pointer could outlive it.
    const auto cuerpoAbierto = [&] { return enDialogoAbierto(window.get(), u"historialAbonos"_s); };
    abrirHistorial();
    waitUntil([&] { return window->findChild<QWidget *>(u"esperaHistorial"_s) != nullptr; }, "no spinner");
    waitUntil([&] { return cuerpoAbierto() != nullptr; }, "no history dialog");
    auto *lista = cuerpoAbierto()->findChild<QListView *>(u"listaAbonos"_s);
    QVERIFY(lista);
    QCOMPARE(lista->model()->rowCount(), 2);
    QCOMPARE(AppModal::of(cuerpoAbierto())->options().subtitle, u"Venta: FV-9"_s);
    AppModal::of(cuerpoAbierto())->close();
    // Closing is awaited, or the next lookup could find the old dialog still on its way out.
    waitUntil([&] { return cuerpoAbierto() == nullptr; }, "the history stays open");

    // A failed read is an error with a retry, which reads again.
    abrirHistorial();
    waitUntil([&] { return cuerpoAbierto() && cuerpoAbierto()->findChild<QWidget *>(u"reintentarHistorial"_s); },
              "no error in the history");
    QCOMPARE(cuerpoAbierto()->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    pulsar(cuerpoAbierto(), "reintentarHistorial");
    waitUntil([&] { return cuerpoAbierto() && cuerpoAbierto()->findChild<QWidget *>(u"sinAbonos"_s); },
              "no empty history after the retry");
    // Two openings and one retry: each opening asks the server again and does not reuse what was
    // read before.
    QCOMPARE(server->count("GET", u"/api/ventas/cxc/abonos/9"_s), 3);
}

// The class is declared in a source file, so its moc output has to be included after it for
// Q_OBJECT to link.
ORVANE_TEST(TestCuentasPorCobrar)
#include "tst_cuentas_por_cobrar.moc"
