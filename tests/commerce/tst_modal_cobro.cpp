// The shared charge dialog: the tip chips and "OTRO VALOR" of a table charge, the credit switch
// with and without the customer it needs, the credit days, the electronic-invoice choice, the
// customer's fresh preview over real HTTP (a withholding row and a new amount, and a failed
// preview bringing the caller's total back), cancelling and confirming through the dialog.
#include "commerce/desglose_pagos.h"
#include "commerce/modal_cobro.h"
#include "commerce/piezas_cobro.h"
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The id 31 must come back in the preview request and in the credit result, and the name in the
// customer row and the credit notice, so the expectations below change with this value.
const Json kCliente{{"id_cliente", 31}, {"nombre", "FERRETERÍA LA 14"}, {"identificacion", "900123"}};

// The visible widgets of that name under `raiz`, in creation order.
template <typename W>
QList<W *> visibles(QWidget *raiz, const QString &nombre = {})
{
    // Returned as a copied list, so a caller may click widgets that create or hide others while it
    // walks the result.
    QList<W *> out;
    // With the default empty name findChildren matches by type alone. Visibility is asked relative
    // to the window, so a widget counts when showing the window would show it, even if the window
    // itself is still hidden.
    for (W *w : raiz->findChildren<W *>(nombre))
        if (w->isVisibleTo(raiz->window()))
            out.append(w);
    return out;
}

// The row must hold a label named "valor"; the pointer is used without a check, so a wrong row
// crashes the test instead of failing a comparison.
QString valorDe(QWidget *fila)
{
    return fila->findChild<OrvaneLabel *>(u"valor"_s)->text();
}

// The customer is taken by value because a coroutine may outlive the caller's argument; a
// reference could dangle across the co_await.
QCoro::Task<std::optional<VistaPreviaCobro>> previaCuenta(std::optional<Json> cliente)
{
    // The key is sent in both cases: kCliente gives {"id_cliente":31}, while no customer, or one
    // without an id, gives {"id_cliente":null}.
    Json body{{"id_cliente", cliente ? cliente->value("id_cliente", Json()) : Json()}};
    co_return co_await VentaService::previsualizarRuta(u"/api/salon/cuentas/7/previsualizar"_s, std::move(body));
}

} // namespace

// The fixture base supplies the state, window and server the slots use. Qt Test calls init and
// cleanup around each test function and each data row, so no slot sees a dialog or scripted reply
// left by another.
class TestModalCobro : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.ventana = {900, 900}}); }
    void cleanup() { soltarEntorno(); }

    void filasDeRetencion();
    void propina();
    void creditoPideCliente();
    void facturaElectronica_data();
    void facturaElectronica();
    void clienteConVistaPrevia();
    void cancelarYConfirmar();

private:
    ModalCobro *abrir(OpcionesCobro o);
    OpcionesCobro mesa() const;

};

OpcionesCobro TestModalCobro::mesa() const
{
    // The two summary rows add up to the total, 90000 + 10000 = 100000, but the tip base leaves
    // the delivery out. That is why 10 % is 9000 below and not 10000. No preview function is set
    // here; the test that needs one adds it.
    OpcionesCobro o;
    o.resumen = {{u"Consumo"_s, u"$ 90.000"_s}, {u"Domicilio"_s, u"$ 10.000"_s}};
    o.titulo = u"Cobrar mesa"_s;
    o.subtitulo = u"Mesa 4"_s;
    o.total = 100000;
    o.baseSugerenciaPropina = 90000;
    o.mostrarPropina = true;
    o.permitirCliente = true;
    return o;
}

// Puts the dialog content straight into the test window, without the modal around it. The layout
// makes the window its parent, which owns it from then on, so the raw pointer is good until
// cleanup. Call it once per test, since a widget accepts a single layout.
ModalCobro *TestModalCobro::abrir(OpcionesCobro o)
{
    auto *cobro = new ModalCobro(*state, std::move(o));
    auto *col = new QVBoxLayout(window.get());
    col->addWidget(cobro);
    window->show();
    return cobro;
}

void TestModalCobro::filasDeRetencion()
{
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it inside the class.
    QVERIFY(::filasDeRetencion(std::nullopt).isEmpty());
    VistaPreviaCobro v;
    // A withheld value of zero gives no row, so only the 1200 of ReteICA is expected in the list.
    v.valorReteiva = 0;
    v.valorReteica = 1200;
    QCOMPARE(::filasDeRetencion(v), (QList<FilaResumenCobro>{{u"\u2212 ReteICA"_s, u"- $ 1.200"_s}}));
    // While the preview has no final total, the fallback of 500 is returned; once 95000 is set, it
    // wins over the fallback.
    QCOMPARE(totalPrevisto(v, 500), 500);
    v.totalFinal = 95000;
    QCOMPARE(totalPrevisto(v, 500), 95000);
}

void TestModalCobro::propina()
{
    ModalCobro *cobro = abrir(mesa());
    // Creation order matters here: index 0 is the chip without tip and index 1 the 10 % one, and
    // the clicks below rely on it.
    const auto chips = visibles<QWidget>(cobro, u"chipPropina"_s);
    QCOMPARE(chips.size(), 4);
    QList<Dinero> montos;
    for (int p : {0, 10, 15, 20})
        montos.append(ModalCobro::propinaDe(90000, p));
    // Worked on the base of 90000: 15 % is 13500 and 20 % is 18000.
    QCOMPARE(montos, (QList<Dinero>{0, 9000, 13500, 18000}));
    // value(0) on an empty list gives a null pointer, so this checks that the row with the tip
    // included is not on show before a tip is chosen.
    QVERIFY(!visibles<QWidget>(cobro, u"consumoPropina"_s).value(0));

    // The 10 % chip: the tip goes into the charged amount and the split starts again from it.
    QTest::mouseClick(chips[1], Qt::LeftButton);
    QCOMPARE(cobro->propina(), 9000);
    QCOMPARE(cobro->findChild<AppTextField *>(u"otroValor"_s)->text(), u"9.000"_s);
    // 100000 plus the tip of 9000 makes one cash line of 109000.
    QCOMPARE(cobro->desglose()->pagos(), (QList<FormaPago>{FormaPago{u"Efectivo"_s, 109000, std::nullopt}}));
    QCOMPARE(cobro->pagos(), cobro->desglose()->pagos());
    QCOMPARE(visibles<OrvaneLabel>(cobro, u"consumoPropina"_s).value(0)->text(), u"$ 109.000"_s);
    // The whole object is compared, so an extra key fails too: a single cash payment sends no
    // payment list, and the tip travels on its own instead of inside an amount.
    const Json r = cobro->resultado();
    QCOMPARE(r, Json::parse(R"({"tipo_venta":"Contado","metodo_pago":"Efectivo","facturar_electronicamente":false,
                               "propina":9000})"));

    // Typed by hand, the same amount selects the same chip; another amount selects none.
    QLineEdit *otro = cobro->findChild<AppTextField *>(u"otroValor"_s)->lineEdit();
    // Emptied first, because keyClicks inserts at the cursor and would mix the new digits with the
    // old 9.000.
    otro->clear();
    QTest::keyClicks(otro, u"5000"_s);
    // The amount follows the typing without a click or a focus change: 100000 + 5000.
    QCOMPARE(cobro->montoCobrado(), 105000);
    for (QWidget *chip : chips)
        QVERIFY(!chip->property("elegido").toBool());
    // Four backspaces take back the four digits typed; a 5 left behind would turn the next entry
    // into 59000.
    QTest::keyClick(otro, Qt::Key_Backspace);
    QTest::keyClick(otro, Qt::Key_Backspace);
    QTest::keyClick(otro, Qt::Key_Backspace);
    QTest::keyClick(otro, Qt::Key_Backspace);
    QTest::keyClicks(otro, u"9000"_s);
    QCOMPARE(cobro->propina(), 9000);
    QVERIFY(chips[1]->property("elegido").toBool());
    QVERIFY(!chips[0]->property("elegido").toBool());
    // The split is rebuilt for a typed tip just as for a clicked chip, back to 100000 + 9000.
    QCOMPARE(cobro->desglose()->pagos().value(0).monto, 109000);

    // "Sin propina" brings back the plain amount; no "propina" key then.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    QCOMPARE(cobro->montoCobrado(), 100000);
    QVERIFY(!cobro->resultado().contains("propina"));
}

void TestModalCobro::creditoPideCliente()
{
    ModalCobro *cobro = abrir(mesa());
    auto *tipo = cobro->findChild<AppSegmented *>(u"tipoVenta"_s);
    // The segments are areas of one widget, not child buttons, so the click is aimed at the centre
    // of the second one, the credit choice.
    QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
    QVERIFY(cobro->esCredito());
    QVERIFY(cobro->pagos().isEmpty());
    QCOMPARE(cobro->findChild<OrvaneLabel *>(u"avisoCredito"_s)->text(),
             u"El crédito requiere un cliente identificado: elígelo arriba."_s);
    // No payment at all is a valid credit split, yet without a customer the charge is refused.
    QVERIFY(cobro->bloqueado());
    QVERIFY(cobro->botonConfirmar()->isDisabled());

    // Choosing a customer is a task; waitFor runs the event loop until it ends, so the checks that
    // follow see the final state.
    QCoro::waitFor(cobro->elegirCliente(kCliente));
    QVERIFY(!cobro->bloqueado());
    QVERIFY(!cobro->botonConfirmar()->isDisabled());
    QCOMPARE(visibles<OrvaneLabel>(cobro, u"nombreCliente"_s).value(0)->text(), u"FERRETERÍA LA 14"_s);
    QCOMPARE(cobro->findChild<OrvaneLabel *>(u"avisoCredito"_s)->text(),
             u"Se generará una cuenta por cobrar a nombre de FERRETERÍA LA 14."_s);
    // With the days field untouched the term is 30, and a credit sale without initial payment
    // carries no payment list.
    QCOMPARE(cobro->resultado(), Json::parse(R"({"tipo_venta":"Crédito","metodo_pago":"Crédito","id_cliente":31,
                                                 "facturar_electronicamente":false,"dias_credito":30})"));

    QLineEdit *dias = cobro->findChild<AppTextField *>(u"diasCredito"_s)->lineEdit();
    // An empty field falls back to 30 days, whereas a typed 0 is kept as 0: emptiness and zero are
    // different answers.
    dias->clear();
    QCOMPARE(cobro->resultado()["dias_credito"], Json(30));
    QTest::keyClicks(dias, u"0"_s);
    QCOMPARE(cobro->resultado()["dias_credito"], Json(0));

    // An initial payment of 40000 travels as the payment list of the credit sale.
    for (AppButton *b : visibles<AppButton>(cobro))
        if (b->label() == u"Registrar abono inicial"_s)
            QTest::mouseClick(b, Qt::LeftButton);
    // The amount field is looked up after the click, among the visible ones, since the initial
    // payment has to be opened first. No method is chosen, so "Efectivo" in the result is the
    // default.
    QTest::keyClicks(visibles<AppTextField>(cobro, u"monto"_s).value(0)->lineEdit(), u"40000"_s);
    QCOMPARE(cobro->resultado()["pagos"], Json::parse(R"([{"metodo":"Efectivo","monto":40000}])"));

    // Without customer section, credit needs nobody.
    OpcionesCobro orden;
    orden.total = 50000;
    // Lives on the stack with no parent window, hence its own size and show below; the segment
    // needs real geometry before it can be clicked.
    ModalCobro sinCliente(*state, orden);
    QVERIFY(!sinCliente.findChild<QWidget *>(u"seccionCliente"_s));
    QVERIFY(!sinCliente.findChild<QWidget *>(u"seccionPropina"_s));
    auto *tipo2 = sinCliente.findChild<AppSegmented *>(u"tipoVenta"_s);
    sinCliente.resize(420, 900);
    // Qualified because ModalCobro has a show of its own, the one that opens the dialog, and that
    // name hides the one of QWidget.
    sinCliente.QWidget::show();
    QTest::mouseClick(tipo2, Qt::LeftButton, {}, tipo2->segmentRect(1).center().toPoint());
    QVERIFY(!sinCliente.bloqueado());
    QCOMPARE(sinCliente.findChild<OrvaneLabel *>(u"avisoCredito"_s)->text(), u"Se generará una cuenta por cobrar."_s);
}

// The first three columns are the input, the last two what is expected: whether the tick row
// exists and what the result says about invoicing.
void TestModalCobro::facturaElectronica_data()
{
    QTest::addColumn<bool>("desconocida");
    QTest::addColumn<bool>("disponible");
    QTest::addColumn<bool>("quitarMarca");
    QTest::addColumn<bool>("fila");
    QTest::addColumn<bool>("facturar");
    // An unknown state shows no row and still asks for the invoice, unlike the known inactive
    // state below, which shows no row and asks for none.
    QTest::newRow("desconocida") << true << false << false << false << true;
    QTest::newRow("inactiva") << false << false << false << false << false;
    QTest::newRow("disponible") << false << true << false << true << true;
    // The row starts ticked, so one click is enough to turn the result to false.
    QTest::newRow("disponible_sin_marca") << false << true << true << true << false;
}

void TestModalCobro::facturaElectronica()
{
    QFETCH(bool, desconocida);
    QFETCH(bool, disponible);
    QFETCH(bool, quitarMarca);
    QFETCH(bool, fila);
    QFETCH(bool, facturar);
    OpcionesCobro o;
    o.total = 50000;
    o.feDesconocida = desconocida;
    o.feDisponible = disponible;
    ModalCobro *cobro = abrir(o);
    auto *casilla = cobro->findChild<FilaCasilla *>(u"facturar"_s);
    // The absence of the row is an expected outcome in two of the rows, so the pointer is compared
    // with the column before it is used.
    QCOMPARE(casilla != nullptr, fila);
    if (casilla) {
        QCOMPARE(casilla->explicacion(), u"Se emitirá factura electrónica ante la DIAN."_s);
        if (quitarMarca) {
            QTest::mouseClick(casilla, Qt::LeftButton);  // a tap on the row flips the tick
            QCOMPARE(casilla->explicacion(), u"La venta se registra sin factura electrónica."_s);
        }
    }
    QCOMPARE(cobro->resultado()["facturar_electronicamente"], Json(facturar));
}

void TestModalCobro::clienteConVistaPrevia()
{
    // The ReteIVA of 0 is there on purpose: it must add no row, which leaves one withholding row
    // in the check below.
    server->on("POST", u"/api/salon/cuentas/7/previsualizar"_s,
               ScriptedReply::json(200, Json{{"total_final", 95000}, {"valor_retencion", 5000}, {"valor_reteiva", 0}}));
    OpcionesCobro o = mesa();
    o.previsualizar = [](std::optional<Json> cliente) { return previaCuenta(std::move(cliente)); };
    ModalCobro *cobro = abrir(o);
    // The tip is set before the customer is chosen, to show that it survives the new price
    // unchanged at 9000.
    cobro->fijarPropinaPorcentaje(10);

    QCoro::waitFor(cobro->elegirCliente(kCliente));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/7/previsualizar"_s).value(0).body,
             QByteArray(R"({"id_cliente":31})"));
    const auto retenciones = visibles<QWidget>(cobro, u"filaRetencion"_s);
    QCOMPARE(retenciones.size(), 1);
    QCOMPARE(retenciones[0]->findChild<OrvaneLabel *>(u"etiqueta"_s)->text(), u"\u2212 Retención en la fuente"_s);
    QCOMPARE(valorDe(retenciones[0]), u"- $ 5.000"_s);
    // The row shows the previewed 95000 without the tip; the split below adds it, 95000 + 9000 =
    // 104000.
    QCOMPARE(valorDe(visibles<QWidget>(cobro, u"totalACobrar"_s).value(0)), u"$ 95.000"_s);
    // The split starts again from the new amount plus the tip.
    QCOMPARE(cobro->desglose()->pagos(), (QList<FormaPago>{FormaPago{u"Efectivo"_s, 104000, std::nullopt}}));

    // Removed, with a preview that fails: the caller's total again and no withholding rows.
    server->on("POST", u"/api/salon/cuentas/7/previsualizar"_s, ScriptedReply::json(500, Json{{"error", "x"}}));
    // A click hands back no task to wait for, so the two waits below follow its effects instead.
    QTest::mouseClick(visibles<QWidget>(cobro, u"quitarCliente"_s).value(0), Qt::LeftButton);
    QVERIFY(!cobro->cliente());
    // The count includes the first preview, so 2 means the request of this click has arrived. The
    // reply may still be on its way, which is why the amount gets its own wait.
    waitUntil([&] { return server->count("POST", u"/api/salon/cuentas/7/previsualizar"_s) == 2; }, "second preview");
    waitUntil([&] { return cobro->montoACobrar() == 100000; }, "the caller's total back");
    QVERIFY(visibles<QWidget>(cobro, u"filaRetencion"_s).isEmpty());
    QCOMPARE(valorDe(visibles<QWidget>(cobro, u"totalACobrar"_s).value(0)), u"$ 100.000"_s);
    QVERIFY(visibles<QWidget>(cobro, u"notaSinCliente"_s).value(0));

    // Two choices in a row: only the answer to the newest one counts, however late it comes.
    server->enqueue("POST", u"/api/salon/cuentas/7/previsualizar"_s,
                    ScriptedReply::json(200, Json{{"total_final", 80000}}, 400));
    server->enqueue("POST", u"/api/salon/cuentas/7/previsualizar"_s,
                    ScriptedReply::json(200, Json{{"total_final", 90000}}));
    bool primera = false;
    // Connected and not awaited, so the second choice starts while the first is still pending; the
    // flag records when the first one ends.
    QCoro::connect(cobro->elegirCliente(kCliente), cobro, [&] { primera = true; });
    QCoro::waitFor(cobro->elegirCliente(std::nullopt));
    // Without this wait the check could run before the delayed 80000 arrives and would say nothing
    // about it being ignored.
    waitUntil([&] { return primera; }, "the late answer");
    QCOMPARE(cobro->montoACobrar(), 90000);
}

void TestModalCobro::cancelarYConfirmar()
{
    window->show();
    // Two levels: the outer optional tells whether the dialog has ended, the inner one holds its
    // answer, empty when it was cancelled.
    std::optional<std::optional<Json>> fin;
    QCoro::connect(ModalCobro::show(window.get(), *state, mesa()), window.get(),
                   [&](const std::optional<Json> &r) { fin = r; });
    waitUntil([&] { return window->findChild<ModalCobro *>() != nullptr; }, "dialog");
    ModalCobro *cobro = window->findChild<ModalCobro *>();
    QCOMPARE(AppModal::of(cobro)->options().subtitle, u"Mesa 4"_s);
    QVERIFY(!AppModal::of(cobro)->options().barrierDismissible);
    QTest::mouseClick(cobro->botonCancelar(), Qt::LeftButton);
    waitUntil([&] { return fin.has_value(); }, "cancelled");
    QCOMPARE(*fin, std::nullopt);

    // Cleared so that the next wait cannot pass at once on the outcome of the first dialog.
    fin.reset();
    QCoro::connect(ModalCobro::show(window.get(), *state, mesa()), window.get(),
                   [&](const std::optional<Json> &r) { fin = r; });
    cobro = esperarEnDialogo<ModalCobro>(window.get(), {}, "second dialog");
    QTest::mouseClick(cobro->botonConfirmar(), Qt::LeftButton);
    waitUntil([&] { return fin.has_value(); }, "confirmed");
    // Confirmed untouched, the result has neither tip nor customer keys, although the options
    // offer both.
    QCOMPARE(*fin, std::optional<Json>(Json::parse(
                       R"({"tipo_venta":"Contado","metodo_pago":"Efectivo","facturar_electronicamente":false})")));
}

ORVANE_TEST(TestModalCobro)
#include "tst_modal_cobro.moc"
