// The accounts payable as a user meets them over real HTTP against the stand-in: the three
// figures and the overdue mark from a set clock, the payment dialog's amount rules and the bodies
// it sends, and what a failed load, a refused payment and an unreadable history say.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/montos.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QString kCuentas = u"/api/compras/cxp/3"_s;
const QString kPagar = u"/api/compras/pagar"_s;

Json cuenta(qint64 id, double saldo, const Json &vence, const char *proveedor = "PROVEEDOR")
{
    Json c{{"id_cxp", id}, {"nombre_proveedor", proveedor}, {"numero_factura", json::toStd(u"FE-%1"_s.arg(id))},
           {"saldo_pendiente", saldo}};
    if (!vence.is_null())
        c["fecha_vencimiento"] = vence;
    return c;
}

} // namespace

class TestCuentasPorPagar : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    void init();
    void cleanup() { soltarEntorno(); }

    void cifrasYVencidas();
    void montosYCuerpos();
    void textosDeFallo();
    void soloLaUltimaRespuesta();

private:
    CuentasPorPagarScreen *abrir();
    FormularioAbono *abrirPago(CuentasPorPagarScreen *s, int fila);
    QWidget *historialAbierto();

    std::optional<ZonaFija> _zona;
};

void TestCuentasPorPagar::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}});
    // Sunday 10 May 2026, 10:00 in Bogotá.
    Clock::setNowForTesting(QDateTime(QDate(2026, 5, 10), QTime(10, 0)));
}

CuentasPorPagarScreen *TestCuentasPorPagar::abrir()
{
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .usuario = 1}));
    auto *s = new CuentasPorPagarScreen(*state, window.get());
    s->resize(window->size());
    window->show();
    waitUntil([&] { return !s->cargando() && (s->conError() || s->lista()->filas() > 0 || !s->cuentas().empty()); },
              "the payables do not load");
    return s;
}

FormularioAbono *TestCuentasPorPagar::abrirPago(CuentasPorPagarScreen *s, int fila)
{
    ListaCuentas *l = s->lista();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rectAccion(fila, ListaCuentas::Accion::abonar).center());
    return esperarEnDialogo<FormularioAbono>(window.get(), {}, "the payment dialog does not open");
}

QWidget *TestCuentasPorPagar::historialAbierto()
{
    return enDialogoAbierto(window.get(), u"historialAbonos"_s);
}

void TestCuentasPorPagar::cifrasYVencidas()
{
    // Row by row: where the balance counts, and whether its card reads "Vencida".
    struct Caso {
        Json vence;
        double saldo;
        bool vencida;
    };
    const QList<Caso> casos = {
        {"2026-05-10", 1, true},                      // today, a date alone: midnight has passed
        {"2026-05-10T18:00:00", 20, false},           // today, later: due today, not yet overdue
        {"2026-05-10T14:30:00Z", 300, true},          // 09:30 in Bogotá: passed, read on the local clock
        {"2026-05-17T09:00:00", 4000, false},         // within seven days
        {"2026-05-17T11:00:00", 50000, false},        // just past seven days: only in the total
        {nullptr, 600000, false},                     // no due date: only in the total
        {"2026-05-09T23:59:00", 7000000, true},       // yesterday
    };
    Json lista = Json::array();
    for (int i = 0; i < casos.size(); ++i)
        lista.push_back(cuenta(i + 1, casos[i].saldo, casos[i].vence));
    server->on("GET", kCuentas, ScriptedReply::json(200, lista));
    auto *s = abrir();
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiCarteraTotal"_s)->value(), u"$ 7.654.321"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiVencido"_s)->value(), u"$ 7.000.321"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiProximos"_s)->value(), u"$ 4.000"_s);
    for (int i = 0; i < casos.size(); ++i)
        QVERIFY2(s->lista()->vencida(i) == casos[i].vencida, qPrintable(u"row %1"_s.arg(i)));

    server->on("GET", kCuentas, ScriptedReply::json(200, Json::array()));
    QCoro::waitFor(s->cargar());
    QVERIFY(hijoVisible<QWidget>(s, u"carteraAlDia"_s));
}

void TestCuentasPorPagar::montosYCuerpos()
{
    server->on("GET", kCuentas, ScriptedReply::json(200, Json::array({cuenta(9, 1000000.40, "2026-05-20")})));
    server->on("POST", kPagar, ScriptedReply::json(200, Json{{"success", true}, {"nuevo_saldo", 0}}));
    auto *s = abrir();
    FormularioAbono *f = abrirPago(s, 0);
    QCOMPARE(AppModal::of(f)->options().subtitle, u"Factura: FE-9 · Saldo: $ 1.000.000"_s);
    QCOMPARE(f->campoMonto()->text(), u"1.000.000"_s);

    // Up to 0.9 above the balance goes; more is refused, before anything is sent.
    const auto probar = [&](const QString &monto) {
        f->campoMonto()->lineEdit()->selectAll();
        if (monto.isEmpty())
            f->campoMonto()->lineEdit()->clear();
        else
            QTest::keyClicks(f->campoMonto()->lineEdit(), monto);
    };
    probar(u"1000002"_s);
    QVERIFY(f->avisoExceso()->isVisible());
    pulsar(boton(AppModal::of(f), u"Confirmar pago"_s));
    QVERIFY(esperarToast(u"El monto supera el saldo pendiente ($ 1.000.000)."_s));
    probar(QString());
    pulsar(boton(AppModal::of(f), u"Confirmar pago"_s));
    QVERIFY(esperarToast(u"Escribe un monto mayor que cero."_s));
    QCOMPARE(server->count("POST", kPagar), 0);

    // "Pagar todo" after an amount above the balance puts the balance back and clears the warning.
    probar(u"5000000"_s);
    QVERIFY(f->avisoExceso()->isVisible());
    pulsar(f->findChild<QWidget *>(u"todoElSaldo"_s));
    QCOMPARE(f->campoMonto()->text(), u"1.000.000"_s);
    QVERIFY(!f->avisoExceso()->isVisible());
    QCOMPARE(f->estimado()->text(), u"$ 0"_s);

    probar(u"1000001"_s);
    QVERIFY(!f->avisoExceso()->isVisible());
    pulsar(f->findChild<QWidget *>(u"metodo_Otro"_s));
    pulsar(boton(AppModal::of(f), u"Confirmar pago"_s));
    QVERIFY(esperarToast(u"Pago de $ 1.000.001 registrado con éxito"_s));

    f = abrirPago(s, 0);
    pulsar(f->findChild<QWidget *>(u"metodo_Transferencia"_s));
    pulsar(boton(AppModal::of(f), u"Confirmar pago"_s));
    QVERIFY(esperarToast(u"Pago de $ 1.000.000 registrado con éxito"_s));

    const auto pagos = server->requests("POST", kPagar);
    QCOMPARE(pagos.size(), 2);
    QCOMPARE(pagos[0].body, QByteArray(R"({"id_cxp":9,"monto":1000001,"metodo_pago":"OTRO: Sin detalle"})"));
    QCOMPARE(pagos[1].body, QByteArray(R"({"id_cxp":9,"monto":1000000,"metodo_pago":"Transferencia"})"));
    QVERIFY(!pagos[0].header("Idempotency-Key").isEmpty());
    QVERIFY(pagos[0].header("Idempotency-Key") != pagos[1].header("Idempotency-Key"));
    // Each payment reads the payables again.
    QCOMPARE(server->count("GET", kCuentas), 3);
}

void TestCuentasPorPagar::textosDeFallo()
{
    server->enqueue("GET", kCuentas, ScriptedReply::json(500, Json{{"error", "x"}}));
    server->on("GET", kCuentas, ScriptedReply::json(200, Json::array({cuenta(9, 1000, nullptr)})));
    auto *s = abrir();
    QVERIFY(s->conError());
    QVERIFY(hijoVisible<QWidget>(s, u"errorCuentas"_s));
    for (const char *kpi : {"kpiCarteraTotal", "kpiVencido", "kpiProximos"})
        QCOMPARE(s->findChild<AppKpiCard *>(QString::fromLatin1(kpi))->value(), u"—"_s);
    pulsar(s->findChild<QWidget *>(u"reintentarCuentas"_s));
    waitUntil([&] { return !s->cargando() && s->lista()->filas() == 1; }, "the retry does not load");

    // A refused payment says the server's reason and keeps the dialog with what was typed.
    server->enqueue("POST", kPagar, ScriptedReply::json(200, Json{{"success", false}, {"error", "La factura ya fue pagada"}}));
    FormularioAbono *f = abrirPago(s, 0);
    f->campoMonto()->lineEdit()->selectAll();
    QTest::keyClicks(f->campoMonto()->lineEdit(), u"400"_s);
    pulsar(boton(AppModal::of(f), u"Confirmar pago"_s));
    QVERIFY(esperarToast(u"La factura ya fue pagada"_s));
    QVERIFY(ultimoToastEsError());
    QVERIFY(!AppModal::of(f)->isClosing());
    QCOMPARE(f->campoMonto()->text(), u"400"_s);
    AppModal::of(f)->close();

    // A history that cannot be read is a failure with a retry, never "no payments".
    server->enqueue("GET", u"/api/compras/cxp/pagos/9"_s, ScriptedReply::json(500, Json::object()));
    server->enqueue("GET", u"/api/compras/cxp/pagos/9"_s, ScriptedReply::json(200, Json::array()));
    QTest::mouseClick(s->lista()->viewport(), Qt::LeftButton, {},
                      s->lista()->rectAccion(0, ListaCuentas::Accion::historial).center());
    waitUntil([&] { return historialAbierto() && historialAbierto()->findChild<QWidget *>(u"reintentarHistorial"_s); },
              "no failure in the history");
    QCOMPARE(AppModal::of(historialAbierto())->options().subtitle, u"Factura: FE-9"_s);
    QVERIFY(!historialAbierto()->findChild<QWidget *>(u"sinAbonos"_s));
    pulsar(historialAbierto()->findChild<QWidget *>(u"reintentarHistorial"_s));
    waitUntil([&] { return historialAbierto() && historialAbierto()->findChild<OrvaneLabel *>(u"sinAbonos"_s); },
              "no empty history after the retry");
    QCOMPARE(historialAbierto()->findChild<OrvaneLabel *>(u"sinAbonos"_s)->text(), u"No hay pagos registrados"_s);
}

void TestCuentasPorPagar::soloLaUltimaRespuesta()
{
    // The first load answers late with an older list; the reload's answer is the one shown.
    server->enqueue("GET", kCuentas, ScriptedReply::json(200, Json::array({cuenta(1, 10, nullptr), cuenta(2, 20, nullptr)}), 400));
    server->enqueue("GET", kCuentas, ScriptedReply::json(200, Json::array({cuenta(3, 30, nullptr)})));
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .usuario = 1}));
    auto *s = new CuentasPorPagarScreen(*state, window.get());
    window->show();
    waitUntil([&] { return server->count("GET", kCuentas) == 1; }, "the first load does not start");
    QCoro::waitFor(s->cargar());
    QCOMPARE(s->lista()->filas(), 1);
    QTest::qWait(600);
    QCOMPARE(s->lista()->filas(), 1);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiCarteraTotal"_s)->value(), u"$ 30"_s);
}

ORVANE_TEST(TestCuentasPorPagar)
#include "tst_cuentas_por_pagar.moc"
