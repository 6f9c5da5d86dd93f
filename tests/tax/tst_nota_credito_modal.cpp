// The credit-note dialog over real HTTP against the stand-in: what it offers per item (one product
// sold on two lines, earlier notes off), the figures of a total and a partial note with the
// withholdings kept back, the concept codes of the two modes, the bodies it sends, the refund box
// of a credit sale already paid in part, earlier notes that cannot be read (said, retried, nothing
// registrable) and a sale credited in full; no way out while a note is being registered, and an
// answer that never came keeps the form and sends the same note with the same key. A partial
// note is made from the keyboard alone.
#include "kit/app_button.h"
#include "core/resultado.h"
#include "kit/app_modal.h"
#include "kit/franja_aviso.h"
#include "kit/stepper_cantidad.h"
#include "kit/theme/theme_controller.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "tax/nota_credito_modal.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Product 12 sold on two lines (3 units worth 15.000), one service 5 worth 5.000; 400 of
// withholdings over 20.000 of line subtotals; a queued invoice.
const Json kVenta = Json::parse(R"({"id_venta": 31, "codigo_comercial": "FV-31", "estado": "pagada",
    "estado_dian": "pendiente", "tipo_venta": "Contado", "metodo_pago": "Efectivo", "total": 23800,
    "valor_retencion": 300, "valor_reteica": 100, "detalles": [
    {"tipo_item": "producto", "id_producto": 12, "nombre": "Martillo", "cantidad": 2, "subtotal": 10000, "precio_unitario": 5000},
    {"tipo_item": "servicio", "id_servicio": 5, "nombre": "Instalación", "cantidad": 1, "subtotal": 5000, "precio_unitario": 5000},
    {"tipo_item": "producto", "id_producto": 12, "nombre": "Martillo", "cantidad": 1, "subtotal": 5000, "precio_unitario": 5000}]})");
const QString kAcreditado = u"/api/notas-credito/venta/31"_s;
const QString kCrearCredito = u"/api/notas-credito/crear"_s;

Json acreditado(Json productos, Json servicios = Json::object())
{
    return Json{{"notas", Json::array()}, {"acreditado_por_producto", std::move(productos)},
                {"acreditado_por_servicio", std::move(servicios)}};
}

struct ReembolsoCase {
    QString tipoVenta;
    double saldo = 0;
    QString pagado;      // the refund box's first line; empty: no box
    bool otroMedio = false;
    const char *enviado = nullptr;  // "reembolso_abonos"; null: not sent
};

} // namespace

Q_DECLARE_METATYPE(ReembolsoCase)

class TestNotaCreditoModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        server->on("GET", u"/api/notas-credito/motivos"_s,
                   ScriptedReply::json(200, Json{{"motivos", Json::parse(R"([{"codigo": "1", "nombre": "Devolución parcial"},
                       {"codigo": "2", "nombre": "Anulación de factura electrónica"}, {"codigo": "4", "nombre": "Ajuste de precio"}])")}}));
    }
    void cleanup() { soltarEntorno(); }

    void totalYParcial();
    void reembolso_data();
    void reembolso();
    void anterioresIlegiblesYVentaAcreditada();
    void sinCierreMientrasRegistraYRespuestaPerdida();
    void parcialConTeclado();

private:
    QWidget *abrir(const Json &venta, std::optional<bool> *resultado, bool *termino = nullptr);
    QString codigoElegido(QWidget *c) const { return c->findChild<AppDropdownField *>(u"motivoNota"_s)->value().toString(); }
};

QWidget *TestNotaCreditoModal::abrir(const Json &venta, std::optional<bool> *resultado, bool *termino)
{
    QCoro::connect(NotaCreditoModal::show(window.get(), 2, venta), window.get(),
                   [resultado, termino](std::optional<bool> r) {
                       *resultado = r;
                       if (termino)
                           *termino = true;
                   });
    QWidget *cuerpo = nullptr;
    waitUntil([&] { return (cuerpo = window->findChild<QWidget *>(u"notaCredito"_s)) != nullptr; }, "no dialog");
    return cuerpo;
}

void TestNotaCreditoModal::totalYParcial()
{
    server->on("GET", kAcreditado, ScriptedReply::json(200, acreditado(Json{{"12", 1}}, Json{{"12", 5}})));
    server->enqueue("POST", kCrearCredito, ScriptedReply::json(422, Json{{"error", "La venta tiene un cierre de mes"}}));
    server->on("POST", kCrearCredito, ScriptedReply::json(201, Json{{"success", true},
                                                             {"facturacion_electronica", {{"estado_dian", "pendiente"}}}}));
    std::optional<bool> resultado;
    QWidget *c = abrir(kVenta, &resultado);
    AppModal *modal = AppModal::of(c);
    QCOMPARE(modal->options().subtitle, u"Venta FV-31"_s);
    QCOMPARE(modal->options().width, 560.0);
    // While loading: no buttons.
    QVERIFY(!boton(modal, u"Cancelar"_s));
    waitUntil([&] { return textoDe(AppModal::of(c), u"totalDevolver"_s) != QString(); }, "the dialog does not load");
    QVERIFY(hijoVisible<FranjaAviso>(c, u"avisoDian"_s)->text().startsWith(u"La factura todavía está en cola"_s));

    // Total: 2 hammers left of 3 sold over two lines (the service's 5 under id 12 is another
    // item), the service whole; 15.000 of 20.000 keeps back 300 of the 400 withheld.
    QCOMPARE(textoDe(c, u"cantidad_12"_s), u"x2"_s);
    QCOMPARE(textoDe(c, u"cantidad_-5"_s), u"x1"_s);
    QCOMPARE(hijoVisible(AppModal::of(c), u"valorNota"_s)->findChild<QLabel *>(u"valor"_s)->text(), u"$ 15.000"_s);
    QCOMPARE(hijoVisible(AppModal::of(c), u"retenidoNota"_s)->findChild<QLabel *>(u"valor"_s)->text(), u"- $ 300"_s);
    QCOMPARE(textoDe(AppModal::of(c), u"totalDevolver"_s), u"$ 14.700"_s);
    QCOMPARE(codigoElegido(c), u"2"_s);

    // The concepts: another code survives "Parcial", and "Anular todo" brings back the annulment.
    elegir(hijoVisible<AppDropdownField>(c, u"motivoNota"_s), u"Ajuste de precio"_s);
    pulsarListo(hijoVisible(c, u"modoParcial"_s));
    QCOMPARE(codigoElegido(c), u"4"_s);
    QCOMPARE(textoDe(AppModal::of(c), u"totalDevolver"_s), u"$ 0"_s);
    QVERIFY(!hijoVisible(AppModal::of(c), u"retenidoNota"_s));
    pulsarListo(hijoVisible(c, u"modoTotal"_s));
    QCOMPARE(codigoElegido(c), u"2"_s);
    QCOMPARE(textoDe(c, u"cantidad_12"_s), u"x2"_s);
    pulsarListo(hijoVisible(c, u"modoParcial"_s));
    QCOMPARE(codigoElegido(c), u"1"_s);

    // Partial: one hammer with the stepper, a third of the line's 15.000.
    auto *stepper = hijoVisible<StepperCantidad>(c, u"cantidad_12"_s);
    QVERIFY(stepper);
    QCOMPARE(stepper->maximo(), 2.0);
    pulsarListo(stepper->botonAumentar());
    asentar();
    QCOMPARE(textoDe(AppModal::of(c), u"totalDevolver"_s), u"$ 4.900"_s);
    QTest::keyClicks(static_cast<QWidget *>(hijoVisible<AppTextField>(c, u"observacionNota"_s)->textEdit()), u"  Llego con el mango roto "_s);
    AppButton *anular = boton(modal, u"Anular parcialmente"_s);
    QVERIFY(anular);

    // Refused: the server's words, and the dialog keeps what was chosen.
    pulsar(anular);
    QVERIFY(esperarToast(u"La venta tiene un cierre de mes"_s));
    QVERIFY(ultimoToastEsError());
    QVERIFY(!resultado);
    QCOMPARE(hijoVisible<StepperCantidad>(c, u"cantidad_12"_s)->valor(), 1.0);

    pulsar(boton(modal, u"Anular parcialmente"_s));
    waitUntil([&] { return resultado.has_value(); }, "the dialog does not close");
    QCOMPARE(resultado, std::optional<bool>(true));
    QVERIFY(esperarToast(u"Nota crédito registrada · En cola para transmitir a la DIAN"_s));
    const auto enviadas = server->requests("POST", kCrearCredito);
    QCOMPARE(enviadas.size(), 2);
    QCOMPARE(enviadas.last().body,
             QByteArray(R"({"id_negocio":2,"id_venta":31,"tipo":"parcial","motivo_codigo":"1",)"
                        R"("motivo_descripcion":"Llego con el mango roto","items":[{"tipo_item":"producto","id_producto":12,"cantidad":1}]})"));
}

void TestNotaCreditoModal::reembolso_data()
{
    QTest::addColumn<ReembolsoCase>("c");
    QTest::newRow("credito_abonado_otro_medio")
        << ReembolsoCase{u"Crédito"_s, 996, u"El cliente ya había pagado $ 4 de esta venta."_s, true, "otro"};
    QTest::newRow("credito_abonado_en_efectivo")
        << ReembolsoCase{u"credito"_s, 600, u"El cliente ya había pagado $ 400 de esta venta."_s, false, "efectivo"};
    // Half a peso or less is rounding, not a payment.
    QTest::newRow("credito_sin_abono") << ReembolsoCase{u"Crédito"_s, 999.6, QString(), false, nullptr};
    QTest::newRow("contado") << ReembolsoCase{u"contado"_s, 996, QString(), false, nullptr};
}

void TestNotaCreditoModal::reembolso()
{
    QFETCH(ReembolsoCase, c);
    server->on("GET", kAcreditado, ScriptedReply::json(200, acreditado(Json::object())));
    server->on("POST", kCrearCredito, ScriptedReply::json(201, Json{{"success", true}, {"mensaje", "Nota NC-9 registrada"}}));
    Json venta{{"id_venta", 31}, {"tipo_venta", json::toStd(c.tipoVenta)}, {"total", 1000}, {"saldo_por_cobrar", c.saldo},
               {"estado_dian", "emitida"},
               {"detalles", Json::array({Json{{"id_producto", 7}, {"nombre", "Lija"}, {"cantidad", 1}, {"subtotal", 1000}}})}};
    std::optional<bool> resultado;
    QWidget *cuerpo = abrir(venta, &resultado);
    waitUntil([&] { return textoDe(AppModal::of(cuerpo), u"totalDevolver"_s) != QString(); }, "the dialog does not load");
    QVERIFY(!hijoVisible(cuerpo, u"avisoDian"_s));
    QWidget *caja = hijoVisible(cuerpo, u"cajaReembolso"_s);
    QCOMPARE(caja != nullptr, !c.pagado.isEmpty());
    if (caja) {
        QVERIFY(textosDe(caja).contains(c.pagado));
        QVERIFY(hijoVisible(caja, u"reembolsoEfectivo"_s)->accessibleName().endsWith(u", seleccionado"_s));
        if (c.otroMedio) {
            pulsarListo(hijoVisible(caja, u"reembolsoOtro"_s));
        }
    }
    pulsar(boton(AppModal::of(cuerpo), u"Anular venta"_s));
    waitUntil([&] { return resultado.has_value(); }, "the dialog does not close");
    QVERIFY(esperarToast(u"Nota NC-9 registrada"_s));
    const Json body = server->requests("POST", kCrearCredito).first().json();
    QCOMPARE(body["tipo"], Json("total"));
    QCOMPARE(body["items"], Json::parse(R"([{"tipo_item":"producto","id_producto":7,"cantidad":1}])"));
    QCOMPARE(body.contains("reembolso_abonos"), c.enviado != nullptr);
    if (c.enviado)
        QCOMPARE(body["reembolso_abonos"], Json(c.enviado));
}

void TestNotaCreditoModal::anterioresIlegiblesYVentaAcreditada()
{
    server->enqueue("GET", kAcreditado, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->on("GET", kAcreditado, ScriptedReply::json(200, acreditado(Json{{"12", 3}}, Json{{"5", 1}})));
    Json venta = kVenta;
    venta["estado_dian"] = "no_aplica";
    std::optional<bool> resultado;
    QWidget *c = abrir(venta, &resultado);
    // Earlier notes that cannot be read are no "nothing credited": nothing can be registered.
    QWidget *reintentar = nullptr;
    waitUntil([&] { return (reintentar = hijoVisible(c, u"reintentarNota"_s)) != nullptr; }, "no error view");
    QVERIFY(!hijoVisible(c, u"cantidad_12"_s));
    QVERIFY(boton(AppModal::of(c), u"Anular venta"_s)->isDisabled());
    pulsar(reintentar);
    waitUntil([&] { return hijoVisible(c, u"sinLineas"_s) != nullptr; }, "the retry does not load");
    QCOMPARE(textoDe(c, u"sinLineas"_s),
             u"Esta factura ya fue acreditada por completo. No quedan líneas por devolver."_s);
    pulsar(boton(AppModal::of(c), u"Anular venta"_s));
    QVERIFY(esperarToast(u"Selecciona al menos una línea a devolver"_s));
    QVERIFY(server->requests("POST", kCrearCredito).isEmpty());
    pulsar(boton(AppModal::of(c), u"Cancelar"_s));
    waitUntil([&] { return resultado.has_value(); }, "Cancelar does not close");
    QCOMPARE(resultado, std::optional<bool>(false));
}

void TestNotaCreditoModal::sinCierreMientrasRegistraYRespuestaPerdida()
{
    server->on("GET", kAcreditado, ScriptedReply::json(200, acreditado(Json::object())));
    // A gateway that gave up waiting: the service may have registered the note.
    server->enqueue("POST", kCrearCredito, ScriptedReply::text(504, "<html>Gateway Time-out</html>"));
    server->on("POST", kCrearCredito, ScriptedReply::json(201, Json{{"success", true}}, 400));
    std::optional<bool> resultado;
    bool termino = false;
    QWidget *c = abrir(kVenta, &resultado, &termino);
    waitUntil([&] { return textoDe(AppModal::of(c), u"totalDevolver"_s) != QString(); }, "the dialog does not load");
    AppModal *modal = AppModal::of(c);

    // No answer: the note may exist; the form stays as it was.
    pulsar(boton(modal, u"Anular venta"_s));
    QVERIFY(esperarToast(resultado::textoDesenlaceIncierto()));
    QVERIFY(!termino);
    QCOMPARE(textoDe(c, u"cantidad_12"_s), u"x3"_s);

    // The same note again: the same key. While it is registered nothing closes the dialog.
    AppButton *anular = boton(modal, u"Anular venta"_s);
    pulsar(anular);
    QVERIFY(anular->isBusy());
    pulsar(anular);
    pulsar(boton(modal, u"Cancelar"_s));
    pulsar(modal->closeButton());
    QTest::keyClick(modal, Qt::Key_Escape);
    QTest::mouseClick(modal->barrier(), Qt::LeftButton, {}, QPoint(4, 4));
    asentar();
    QVERIFY(!termino);
    QVERIFY(!modal->isClosing());

    waitUntil([&] { return termino; }, "the answer does not close the dialog");
    QCOMPARE(resultado, std::optional<bool>(true));
    QVERIFY(esperarToast(u"Nota crédito registrada"_s));
    const auto enviadas = server->requests("POST", kCrearCredito);
    QCOMPARE(enviadas.size(), 2);
    QVERIFY(!enviadas[0].header("Idempotency-Key").isEmpty());
    QCOMPARE(enviadas[1].header("Idempotency-Key"), enviadas[0].header("Idempotency-Key"));
    QCOMPARE(enviadas[1].body, enviadas[0].body);
}

// "Parcial" chosen with Space on its chip, Tab to each line's stepper, a quantity typed on one and
// stepped on the other, Enter on the stepper: the note goes with those quantities.
void TestNotaCreditoModal::parcialConTeclado()
{
    server->on("GET", kAcreditado, ScriptedReply::json(200, acreditado(Json::object())));
    server->on("POST", kCrearCredito, ScriptedReply::json(201, Json{{"success", true}}));
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    std::optional<bool> resultado;
    QWidget *c = abrir(kVenta, &resultado);
    QVERIFY(waitUntil([&] {
        QWidget *nota = hijoVisible(c, u"observacionNota"_s);
        return nota && nota->isAncestorOf(QApplication::focusWidget());
    }, "the note's text takes the focus"));
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); };

    // Back from the note's text over the concept to "Parcial", which keeps the keyboard as the
    // lines turn into steppers.
    tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), hijoVisible(c, u"modoParcial"_s));
    tecla(Qt::Key_Space);
    QVERIFY(waitUntil([&] {
        return hijoVisible<StepperCantidad>(c, u"cantidad_12"_s) && QApplication::focusWidget() == hijoVisible(c, u"modoParcial"_s);
    }, "Parcial keeps the focus"));

    // The hammers: 5 typed is past the 3 left, one step down leaves 2 (two thirds of 15.000, less
    // their share of the withholdings); the figures follow each key.
    tecla(Qt::Key_Tab);
    auto *martillo = hijoVisible<StepperCantidad>(c, u"cantidad_12"_s);
    QCOMPARE(QApplication::focusWidget(), martillo);
    QCOMPARE(martillo->contorno(), OrvaneColorsX::c(martillo).accent);
    tecla(Qt::Key_5);
    QCOMPARE(martillo->valor(), 3.0);
    tecla(Qt::Key_Down);
    QCOMPARE(martillo->valor(), 2.0);
    asentar();
    QCOMPARE(textoDe(AppModal::of(c), u"totalDevolver"_s), u"$ 9.800"_s);
    QVERIFY2(textosDe(c).contains(u"Disponible: 3 · $ 10.000"_s), qPrintable(textosDe(c).join(u" | "_s)));

    // The service: one step up to the one there is.
    tecla(Qt::Key_Tab);
    auto *servicio = hijoVisible<StepperCantidad>(c, u"cantidad_-5"_s);
    QCOMPARE(QApplication::focusWidget(), servicio);
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);
    QCOMPARE(servicio->valor(), 1.0);
    tecla(Qt::Key_Return);
    waitUntil([&] { return resultado.has_value(); }, "Enter does not register the note");
    QCOMPARE(resultado, std::optional<bool>(true));
    const Json body = server->requests("POST", kCrearCredito).first().json();
    QCOMPARE(body["tipo"], Json("parcial"));
    QCOMPARE(body["motivo_codigo"], Json("1"));
    QCOMPARE(body["items"], Json::parse(R"([{"tipo_item":"producto","id_producto":12,"cantidad":2},
                                            {"tipo_item":"servicio","id_servicio":5,"cantidad":1}])"));
}

ORVANE_TEST(TestNotaCreditoModal)
#include "tst_nota_credito_modal.moc"
