// The point of sale's "Confirmar venta": the summary of the preview example, the credit half
// that needs a customer, cash received and change (refused below the cash part), the credit
// term, the credit sale's down payment, the negative-stock question on confirming; and the
// request bodies and stock lines the checkout builds.
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "sales/cobro_venta.h"
#include "sales/confirmar_venta_modal.h"
#include "commerce/desglose_pagos.h"
#include "support/buscar.h"
#include "support/montos.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

// Drives the sale confirmation dialog with simulated clicks and keys, then checks the choice it
// returns and the helpers that turn a choice into a request. A dialog test fills in an entry,
// opens it through abrir and reads the outcome from fin, which stays unset while the dialog is
// open. The body and stock tests call the cobro_venta functions directly with hand-built carts.
// The choice type is registered as a metatype so that the data-driven body test can carry it in a
// column. The platform and window are new for each test, and the window is destroyed first.
Q_DECLARE_METATYPE(EleccionCobro)

namespace {

// The debt of 600000 is above the limit of 500000, so limit minus debt gives -100000. This is the
// case where the dialog has to show $ 0 available instead of a negative figure.
const Json kClienteConCupo{{"id_cliente", 31}, {"nombre", "FERRETERÍA LA 14"}, {"cupo_credito", 500000},
                    {"saldo_pendiente", 600000}};

// Builds a product line at a fixed unit price of 1000, so the line total follows from the
// quantity: 3 units give 3000. The two stock figures go under separate keys, and the stock check
// counts both.
Json lineaConStock(qint64 id, const char *nombre, double cantidad, double stock, double menudeo = 0)
{
    return Json{{"tipo_item", "producto"}, {"id_producto", id}, {"nombre", nombre}, {"cantidad", cantidad},
                {"precio_unitario", 1000}, {"total_linea", 1000 * cantidad}, {"stock_empaquetado", stock},
                {"stock_menudeo", menudeo}};
}

} // namespace

class TestConfirmarVenta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void resumenDeLaVistaPrevia();
    void creditoSinCliente();
    void efectivoYCambio();
    void creditoConAbono();
    void inventarioNegativo();
    void cuerpoRegistro_data();
    void cuerpoRegistro();
    void lineasSinExistencia();

private:
    ConfirmarVentaModal *abrir(EntradaConfirmarVenta e);

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<QWidget> window;
    // The outer optional is set once the dialog's task finishes, and the inner one holds the
    // choice, or nothing if it ended without one. An unset fin therefore means the dialog has not
    // finished.
    std::optional<std::optional<EleccionCobro>> fin;
};

// QtTest runs this before each test function and each data row, so fin has to be cleared here or
// the result of an earlier dialog would pass for the current one.
void TestConfirmarVenta::init()
{
    platform = std::make_unique<TestPlatform>();
    window = std::make_unique<QWidget>();
    window->resize(1000, 900);
    window->show();
    fin.reset();
}

void TestConfirmarVenta::cleanup()
{
    // The window goes first because it owns the dialogs, which are then destroyed while the
    // platform still exists.
    window.reset();
    platform.reset();
}

// Starts the dialog without waiting for its result and returns once the dialog exists under the
// window. The test can then operate it while the task is still pending.
ConfirmarVentaModal *TestConfirmarVenta::abrir(EntradaConfirmarVenta e)
{
    // The window is also the context object, so the callback that writes fin does not run after
    // the window has been destroyed.
    QCoro::connect(ConfirmarVentaModal::show(window.get(), std::move(e)), window.get(),
                   [this](const std::optional<EleccionCobro> &r) { fin = r; });
    ConfirmarVentaModal *m = nullptr;
    waitUntil([&] { return (m = window->findChild<ConfirmarVentaModal *>()) != nullptr; }, "dialog");
    return m;
}

void TestConfirmarVenta::resumenDeLaVistaPrevia()
{
    // A cart of 100000 whose preview gives 95000 after 5000 of income-tax withholding.
    VistaPreviaCobro vista;
    vista.totalFinal = 95000;
    vista.valorRetencion = 5000;
    EntradaConfirmarVenta e;
    // The two parts add up to the cart: 84033.61 + 15966.39 = 100000. The withholding of 5000 is
    // taken from that total, not from the subtotal.
    e.subtotal = dineroDe(84033.61);
    e.iva = dineroDe(15966.39);
    // The preview's 95000 takes precedence over the cart total of 100000 passed as second
    // argument, as the total row checked below shows.
    e.total = totalPrevisto(vista, 100000);
    e.retenciones = filasDeRetencion(vista, u"\u2212 "_s);
    ConfirmarVentaModal *m = abrir(e);
    QCOMPARE(AppModal::of(m)->options().subtitle, u"CONSUMIDOR FINAL"_s);
    const auto filas = m->findChildren<QWidget *>(u"filaRetencion"_s);
    QCOMPARE(filas.size(), 1);
    QCOMPARE(filas[0]->findChild<OrvaneLabel *>(u"etiqueta"_s)->text(), u"\u2212 Retención en la fuente"_s);
    QCOMPARE(filas[0]->findChild<OrvaneLabel *>(u"valor"_s)->text(), u"\u2212 $ 5.000"_s);
    QCOMPARE(m->findChild<QWidget *>(u"total"_s)->findChild<OrvaneLabel *>(u"valor"_s)->text(), u"$ 95.000"_s);
    // With no input from the cashier, the payments default to one cash payment for the whole total
    // and no reference.
    QCOMPARE(m->pagos(), (QList<FormaPago>{FormaPago{u"Efectivo"_s, 95000, std::nullopt}}));
    QCOMPARE(m->findChild<FilaCasilla *>(u"facturar"_s), nullptr);  // e-invoicing not available
}

void TestConfirmarVenta::creditoSinCliente()
{
    ConfirmarVentaModal *m = abrir(EntradaConfirmarVenta{.total = 50000});
    QTest::mouseClick(m->findChild<QWidget *>(u"tipoCrédito"_s), Qt::LeftButton);
    QCOMPARE(ultimoToast(), u"Las ventas a crédito requieren un cliente asignado"_s);
    // The refused click must leave the sale as a cash sale; the toast alone would not prove that
    // the type did not change.
    QVERIFY(!m->esCredito());
}

void TestConfirmarVenta::efectivoYCambio()
{
    EntradaConfirmarVenta e;
    e.total = 95000;
    e.cliente = kClienteConCupo;
    e.feDisponible = true;
    ConfirmarVentaModal *m = abrir(e);
    QCOMPARE(AppModal::of(m)->options().subtitle, u"FERRETERÍA LA 14"_s);
    waitUntil([&] { return m->findChild<QWidget *>(u"filaEfectivo"_s)->isVisible(); }, "cash row");
    QLineEdit *recibido = m->findChild<AppTextField *>(u"dineroRecibido"_s)->lineEdit();
    auto *cambio = m->findChild<OrvaneLabel *>(u"cambio"_s);

    // Left empty: nothing about cash is sent.
    QCOMPARE(m->eleccion()->efectivoRecibido, std::nullopt);
    // An empty field must give nullopt for the change too, not 0, because 0 would mean that the
    // exact amount was handed over.
    QCOMPARE(m->eleccion()->cambio, std::nullopt);

    // Less than the cash part: the change shows 0 and confirming is refused with a warning.
    QTest::keyClicks(recibido, u"90000"_s);
    // 90000 - 95000 would be -5000; the label stops at zero instead of showing a negative change.
    QCOMPARE(cambio->text(), u"$ 0"_s);
    QTest::mouseClick(m->botonConfirmar(), Qt::LeftButton);
    QCOMPARE(ultimoToast(), u"El dinero recibido ($ 90.000) no alcanza para la parte en efectivo ($ 95.000)."_s);
    QVERIFY(!fin);
    QVERIFY(!AppModal::of(m)->isClosing());

    // keyClicks types into the existing text, so without this the field would hold both amounts
    // run together.
    recibido->clear();
    QTest::keyClicks(recibido, u"100000"_s);
    // 100000 received - 95000 in cash = 5000 of change.
    QCOMPARE(cambio->text(), u"$ 5.000"_s);
    QTest::mouseClick(m->botonConfirmar(), Qt::LeftButton);
    waitUntil([&] { return fin.has_value(); }, "confirmed");
    EleccionCobro esperado;
    esperado.metodoPago = u"Efectivo"_s;
    esperado.tipoVenta = u"Contado"_s;
    esperado.efectivoRecibido = 100000;
    esperado.cambio = 5000;
    esperado.facturar = true;
    // The first star opens the outer optional, the second the choice inside it. Comparing the
    // whole struct also proves that the fields not set above keep their defaults.
    QCOMPARE(**fin, esperado);
}

void TestConfirmarVenta::creditoConAbono()
{
    EntradaConfirmarVenta e;
    e.total = 50000;
    e.cliente = kClienteConCupo;
    ConfirmarVentaModal *m = abrir(e);
    QTest::mouseClick(m->findChild<QWidget *>(u"tipoCrédito"_s), Qt::LeftButton);
    QVERIFY(m->esCredito());
    QCOMPARE(m->findChild<OrvaneLabel *>(u"cupoCredito"_s)->text(),
             u"Cupo disponible: $ 0 (cupo $ 500.000, ya debe $ 600.000)"_s);
    // On credit with no down payment there is no cash part, so the row is hidden until a cash
    // amount is entered further down.
    QVERIFY(!m->findChild<QWidget *>(u"filaEfectivo"_s)->isVisible());

    // A cash down payment shows the cash field, but a credit sale does not send what was handed.
    pulsar(boton(m, u"Registrar abono inicial"_s));
    AppTextField *monto = hijoVisible<AppTextField>(m, u"monto"_s);
    QTest::keyClicks(monto->lineEdit(), u"20000"_s);
    QVERIFY(m->findChild<QWidget *>(u"filaEfectivo"_s)->isVisible());
    QTest::keyClicks(m->findChild<AppTextField *>(u"dineroRecibido"_s)->lineEdit(), u"50000"_s);
    QTest::keyClicks(m->findChild<AppTextField *>(u"plazo"_s)->lineEdit(), u"45"_s);
    const auto eleccion = m->eleccion();
    QVERIFY(eleccion);
    QCOMPARE(eleccion->metodoPago, u"Crédito"_s);
    QCOMPARE(eleccion->efectivoRecibido, std::nullopt);
    QCOMPARE(eleccion->cambio, std::nullopt);
    QCOMPARE(eleccion->diasCredito, std::optional<qint64>(45));
    // The down payment of 20000 travels in the payments list while the method stays credit; the
    // remaining 30000 is not listed as a payment.
    QCOMPARE(eleccion->pagos, std::optional<QList<FormaPago>>({FormaPago{u"Efectivo"_s, 20000, std::nullopt}}));
}

void TestConfirmarVenta::inventarioNegativo()
{
    EntradaConfirmarVenta e;
    e.total = 3000;
    // Three are sold and two are in stock, so the helper returns one line of text, which the
    // question then shows.
    e.sinExistencia = cobro_venta::lineasSinExistencia({lineaConStock(7, "Tornillo", 3, 2)}, true);
    ConfirmarVentaModal *m = abrir(e);
    QTest::mouseClick(m->botonConfirmar(), Qt::LeftButton);
    QWidget *pregunta = nullptr;
    waitUntil([&] { return (pregunta = window->findChild<QWidget *>(u"inventarioNegativo"_s)) != nullptr; }, "question");
    QCOMPARE(pregunta->findChild<OrvaneLabel *>(u"lineaSinExistencia"_s)->text(), u"•  Tornillo  ·  se venden 3 y hay 2"_s);
    // Going back to the cart only closes the question: the confirm button stops being busy, fin
    // stays unset and the dialog remains open.
    QTest::mouseClick(boton(window.get(), u"Revisar carrito"_s), Qt::LeftButton);
    waitUntil([&] { return !m->botonConfirmar()->isBusy(); }, "question answered");
    QVERIFY(!fin);
    QVERIFY(!AppModal::of(m)->isClosing());

    QTest::mouseClick(m->botonConfirmar(), Qt::LeftButton);
    // The earlier answer is not remembered, so a second confirmation has to ask again.
    waitUntil([&] { return boton(window.get(), u"Continuar y cobrar"_s) != nullptr; }, "question again");
    QTest::mouseClick(boton(window.get(), u"Continuar y cobrar"_s), Qt::LeftButton);
    waitUntil([&] { return fin.has_value(); }, "confirmed");
    // Checks the inner optional: the dialog ended with a choice and was not merely dismissed.
    QVERIFY(fin->has_value());
}

void TestConfirmarVenta::cuerpoRegistro_data()
{
    QTest::addColumn<EleccionCobro>("eleccion");
    QTest::addColumn<QByteArray>("claves");  // the body between "id_cliente" and "productos"
    // The values are positional: the change of 5000 comes third, the credit days fourth and the
    // cash received fifth. Reordering the struct's fields would silently change what these rows
    // mean.
    EleccionCobro efectivo{u"Efectivo"_s, u"Contado"_s, 5000, std::nullopt, 100000, true, true, std::nullopt};
    QTest::newRow("efectivo") << efectivo
                              << QByteArray(R"("metodo_pago":"Efectivo","tipo_venta":"Contado","efectivo_recibido":100000,)"
                                            R"("cambio":5000,"concepto_retencion":null,"facturar_electronicamente":true)");
    // The reference " 77 " must arrive trimmed as "77", and the cash part, which has none, must
    // leave the key out.
    EleccionCobro mixto{u"Mixto"_s, u"Contado"_s, std::nullopt, std::nullopt, std::nullopt, false, true,
                        QList<FormaPago>{{u"Efectivo"_s, 30000, std::nullopt}, {u"Transferencia"_s, 20000, u" 77 "_s}}};
    QTest::newRow("mixto") << mixto
                           << QByteArray(R"("metodo_pago":"Mixto","tipo_venta":"Contado","concepto_retencion":null,)"
                                         R"("facturar_electronicamente":false,"pagos":[{"metodo":"Efectivo","monto":30000},)"
                                         R"({"metodo":"Transferencia","monto":20000,"referencia":"77"}])");
    EleccionCobro credito{u"Crédito"_s, u"Crédito"_s, std::nullopt, 30, std::nullopt, false, false, std::nullopt};
    QTest::newRow("credito_30") << credito
                                << QByteArray(R"("metodo_pago":"Crédito","tipo_venta":"Crédito","dias_credito":30,)"
                                              R"("concepto_retencion":null,"facturar_electronicamente":false)");
    // Zero days must drop "dias_credito" from the body altogether, whereas the row above sends 30.
    credito.diasCredito = 0;
    QTest::newRow("credito_0") << credito
                               << QByteArray(R"("metodo_pago":"Crédito","tipo_venta":"Crédito",)"
                                             R"("concepto_retencion":null,"facturar_electronicamente":false)");
}

void TestConfirmarVenta::cuerpoRegistro()
{
    QFETCH(EleccionCobro, eleccion);
    QFETCH(QByteArray, claves);
    const QList<Json> carrito{lineaConStock(7, "Tornillo", 2, 10)};
    const Json body = cobro_venta::cuerpoRegistro(5, Json("12"), std::nullopt, std::nullopt, carrito, eleccion);
    // Comparing serialized bytes pins the order of the keys as well as their values, and shows
    // that the user id "12" stays a string.
    QCOMPARE(json::serializeCuerpo(body),
             QByteArray(R"({"id_negocio":5,"id_usuario":"12","id_cliente":null,)") + claves
                 + QByteArray(R"(,"productos":[{"tipo_item":"producto","cantidad":2,"total_linea":2000,)"
                              R"("precio_unitario":1000,"iva_rate":0.19,"id_producto":7,"es_menudeo":false}]})"));
    // The preview of the same cart, with a customer and a concept.
    QCOMPARE(json::serializeCuerpo(cobro_venta::cuerpoPrevisualizacion(5, kClienteConCupo, u"servicios"_s, {})),
             QByteArray(R"({"id_negocio":5,"id_cliente":31,"concepto_retencion":"servicios","productos":[]})"));
}

void TestConfirmarVenta::lineasSinExistencia()
{
    // Product 7 appears twice, 2 + 1 = 3 against a stock of 2, so it is short only when its lines
    // are added up. The cable sells 1.5 against 1 + 0.5 = 1.5, which is enough, and the service
    // has no stock to check.
    const QList<Json> carrito{lineaConStock(7, "Tornillo", 2, 2), Json{{"tipo_item", "servicio"}, {"id_servicio", 3}},
                              lineaConStock(9, "Cable", 1.5, 1, 0.5), lineaConStock(7, "Tornillo x", 1, 2)};
    // The two lines of one product give a single warning, which carries the name from the later
    // line. With false as second argument the same cart gives none.
    QCOMPARE(cobro_venta::lineasSinExistencia(carrito, true), QStringList{u"Tornillo x  ·  se venden 3 y hay 2"_s});
    QVERIFY(cobro_venta::lineasSinExistencia(carrito, false).isEmpty());
}

ORVANE_TEST(TestConfirmarVenta)
#include "tst_confirmar_venta.moc"
