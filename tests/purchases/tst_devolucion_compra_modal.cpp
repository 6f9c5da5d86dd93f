// The purchase-return dialog over real HTTP against the stand-in: what it offers per product
// (two lines of one product summed, earlier returns off), total and partial modes with the
// stepper, the proportional total, the body for a cash and a credit purchase, the warnings
// after a return, earlier returns that cannot be read (said, retried, nothing registrable), and
// motives that cannot be read (said in the drop-down's place and read again).
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/stepper_cantidad.h"
#include "purchases/devolucion_compra_modal.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The hammer comes on two lines, 3 at 10000 and 1 at 12000, so it costs 42000 for 4, or 10500 each
// on average. The final total is 1.19 times the subtotal (78540 / 66000), and the amounts expected
// on screen follow from these two ratios.
const Json kCompraDevuelta = Json::parse(R"({"id_compra": 40, "codigo_comercial": "COM-0040", "metodo_pago": "contado",
    "total_compra": 66000, "total_final": 78540, "detalles": [
    {"id_producto": 101, "nombre_producto": "Martillo", "cantidad_paquetes": 3, "costo_unitario_paquete": 10000},
    {"id_producto": 205, "nombre_producto": "Puntilla", "cantidad_paquetes": 2, "costo_unitario_paquete": 12000},
    {"id_producto": 101, "nombre_producto": "Martillo", "cantidad_paquetes": 1, "costo_unitario_paquete": 12000}]})");
const QString kDeCompra = u"/api/devoluciones-compra/compra/40"_s;
const QString kCrear = u"/api/devoluciones-compra/crear"_s;

} // namespace

// Each slot scripts the answers it needs, opens the dialog through abrir, works it by pressing its
// widgets and then checks the request that reached the server. The replies have to be in place
// before abrir, since the dialog reads earlier returns and motives on its own.
class TestDevolucionCompraModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}, .mostrar = true});
        // The default motives for every slot; motivosFallidos replaces them before opening the
        // dialog. The tests never pick a motive, so the code "1" in the expected bodies is the
        // first of this list.
        server->on("GET", u"/api/devoluciones-compra/motivos"_s,
                   ScriptedReply::json(200, Json{{"motivos", Json::parse(R"([{"codigo": "1", "nombre": "Avería"},
                                                                            {"codigo": "2", "nombre": "Vencido"}])")}}));
    }
    void cleanup() { soltarEntorno(); }

    void parcialDeContado();
    void creditoTotalYLecturaFallida();
    void motivosFallidos();

private:
    QWidget *abrir(const Json &compra, std::optional<bool> *resultado);
};

// Returns the dialog's body, not the modal around it. The footer's button and the total are looked
// up from AppModal::of(body).
QWidget *TestDevolucionCompraModal::abrir(const Json &compra, std::optional<bool> *resultado)
{
    // The callback writes the dialog's outcome into *resultado when its task ends. Until then the
    // optional stays empty, which is why the tests wait on has_value() to know that the dialog
    // closed with an answer.
    QCoro::connect(DevolucionCompraModal::show(compra, window.get(), 1), window.get(),
                   [resultado](std::optional<bool> r) { *resultado = r; });
    QWidget *cuerpo = nullptr;
    // The predicate stores what it finds, so cuerpo is already set when the wait ends.
    waitUntil([&] { return (cuerpo = window->findChild<QWidget *>(u"devolucionCompra"_s)) != nullptr; }, "no dialog");
    return cuerpo;
}

void TestDevolucionCompraModal::parcialDeContado()
{
    // One hammer of the four came back earlier, so 3 remain available; the nails are not in the
    // map and keep their 2.
    server->on("GET", kDeCompra, ScriptedReply::json(200, Json{{"devuelto_por_producto", {{"101", 1}}}}));
    server->on("POST", kCrear, ScriptedReply::json(201, Json{{"success", true}, {"mensaje", "Devolución DC-7 registrada"},
                                                             {"advertencias", {"Martillo quedó sin existencias"}}}));
    std::optional<bool> resultado;
    QWidget *c = abrir(kCompraDevuelta, &resultado);
    QCOMPARE(AppModal::of(c)->options().subtitle, u"Devolución al proveedor de la compra COM-0040"_s);
    // The total has no text until the earlier returns are read, so a non-empty text marks the end
    // of the load.
    waitUntil([&] { return textoDe(AppModal::of(c), u"totalDevolver"_s) != QString(); }, "the dialog does not load");
    // Total mode: 3 hammers left of 4 bought over two lines, and both boxes of nails.
    QCOMPARE(textoDe(c, u"cantidad_101"_s), u"x3"_s);
    QCOMPARE(textoDe(c, u"cantidad_205"_s), u"x2"_s);
    // 3 x 10500 = 31500 and 2 x 12000 = 24000 make a base of 55500; times 78540 / 66000 that is
    // 66045.
    QCOMPARE(textoDe(AppModal::of(c), u"totalDevolver"_s), u"$ 66.045"_s);  // (31.500 + 24.000) / 66.000 of 78.540
    // The inventory choice says nothing under its title, and leaves no empty line for it.
    auto *inventario = c->findChild<QWidget *>(u"reducirInventario"_s);
    const QRect titulo = inventario->findChild<QWidget *>(u"titulo"_s)->geometry();
    // The space below the title must equal the space above it. QRect::bottom() is the last row
    // inside the rectangle, hence the extra 1: in a box 40 high, a title at 10 and 20 high has its
    // bottom at 29, and 40 - 1 - 29 = 10.
    QCOMPARE(inventario->height() - 1 - titulo.bottom(), titulo.top());
    // In a short window the body scrolls, and the total stays in sight over the footer.
    window->resize(1280, 560);
    AppModal *m = AppModal::of(c);
    // The layout follows the resize through the event loop, so the scroll range is polled. A
    // maximum above 0 means that the body no longer fits.
    QTRY_VERIFY(m->bodyScroll()->verticalScrollBar()->maximum() > 0);
    auto *total = m->findChild<QWidget *>(u"totalDevolver"_s);
    // The total must sit outside the scrolled area, or it would move out of sight with the rows.
    // The check below maps it to the modal's coordinates to prove that it lies wholly inside.
    QVERIFY(!m->bodyScroll()->isAncestorOf(total));
    QVERIFY(total->isVisible());
    QVERIFY(m->rect().contains(QRect(total->mapTo(m, QPoint()), total->size())));
    capturar(window.get(), u"devolucion_compra"_s);
    // The full height comes back before the chips are pressed, so that they are not pressed in the
    // cramped layout.
    window->resize(1280, 900);

    // Partial: everything to 0, then one hammer up with the stepper.
    waitUntil([&] { return c->findChild<QWidget *>(u"modoParcial"_s)->height() > 0; }, "the chips are not laid out");
    pulsar(c->findChild<QWidget *>(u"modoParcial"_s));
    asentar();
    QCOMPARE(textoDe(AppModal::of(c), u"totalDevolver"_s), u"$ 0"_s);
    auto *stepper = c->findChild<StepperCantidad *>(u"cantidad_101"_s);
    QVERIFY(stepper);
    // The stepper's ceiling is what is left to return, 3, and not the 4 that were bought.
    QCOMPARE(stepper->maximo(), 3.0);
    pulsar(stepper->botonAumentar());
    asentar();
    // The stepper is looked up again instead of reusing the pointer, so that the comparison below
    // can tell an updated row from one built anew.
    QCOMPARE(c->findChild<StepperCantidad *>(u"cantidad_101"_s)->valor(), 1.0);
    // The row stays and its line follows the quantity.
    QCOMPARE(c->findChild<StepperCantidad *>(u"cantidad_101"_s), stepper);
    QVERIFY2(textosDe(c).contains(u"Disponible: 3 · base $ 10.500"_s), qPrintable(textosDe(c).join(u" | "_s)));
    pulsar(c->findChild<QWidget *>(u"reembolso_efectivo"_s));
    asentar();
    pulsar(boton(AppModal::of(c), u"Registrar devolución"_s));
    waitUntil([&] { return resultado.has_value(); }, "the dialog does not close");
    QCOMPARE(resultado, std::optional<bool>(true));
    // The body is compared byte by byte, so the order of the keys counts too. The nails stayed at
    // 0 and are left out of the items instead of being sent with a zero quantity.
    QCOMPARE(server->requests("POST", kCrear).first().body,
             QByteArray(R"({"id_negocio":1,"id_compra":40,"tipo":"parcial","motivo_codigo":"1","motivo_descripcion":"",)"
                        R"("reducir_inventario":true,"metodo_reembolso":"efectivo","items":[{"id_producto":101,"cantidad":1}]})"));
    QVERIFY(mensajesToast().contains(u"Devolución DC-7 registrada"_s));
    // A warning from the server gets its own message, with the advice added on a second line.
    QVERIFY(mensajesToast().contains(
        u"Martillo quedó sin existencias\nRevísalo con un ajuste de inventario si hace falta."_s));
}

void TestDevolucionCompraModal::creditoTotalYLecturaFallida()
{
    // The queued reply is used up by the first read and the standing one answers from then on, so
    // the dialog fails once and its retry succeeds.
    server->enqueue("GET", kDeCompra, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->on("GET", kDeCompra, ScriptedReply::json(200, Json{{"devuelto_por_producto", Json::object()}}));
    // This answer carries no message, so the dialog has to fall back on its own text, checked at
    // the end.
    server->on("POST", kCrear, ScriptedReply::json(201, Json{{"success", true}}));
    Json credito = kCompraDevuelta;
    // The credit method is in capitals here while the cash one is in lower case; the dialog has to
    // recognise it in this spelling.
    credito["metodo_pago"] = "CREDITO";
    std::optional<bool> resultado;
    QWidget *c = abrir(credito, &resultado);
    // Earlier returns that cannot be read are no "nothing returned": nothing can be registered.
    QWidget *reintentar = nullptr;
    waitUntil([&] { return (reintentar = c->findChild<QWidget *>(u"reintentarDevolucion"_s)) != nullptr; },
              "no error view");
    // The button is disabled, not just without effect, while the earlier returns are unknown.
    QVERIFY(boton(AppModal::of(c), u"Registrar devolución"_s)->isDisabled());
    pulsar(reintentar);
    waitUntil([&] { return textoDe(AppModal::of(c), u"totalDevolver"_s) != QString(); }, "the retry does not load");
    // On credit there is no choice of refund: the cash chip does not exist and the credit note
    // takes its place.
    QVERIFY(!c->findChild<QWidget *>(u"reembolso_efectivo"_s));
    QVERIFY(c->findChild<QWidget *>(u"notaCredito"_s));
    pulsar(boton(AppModal::of(c), u"Registrar devolución"_s));
    waitUntil([&] { return resultado.has_value(); }, "the dialog does not close");
    // Nothing was returned before, so the total mode sends everything: the hammer's two lines go
    // as one item of 3 + 1 = 4. There is no metodo_reembolso key at all, unlike in the cash
    // purchase.
    QCOMPARE(server->requests("POST", kCrear).first().body,
             QByteArray(R"({"id_negocio":1,"id_compra":40,"tipo":"total","motivo_codigo":"1","motivo_descripcion":"",)"
                        R"("reducir_inventario":true,"items":[{"id_producto":101,"cantidad":4},{"id_producto":205,"cantidad":2}]})"));
    QVERIFY(mensajesToast().contains(u"Devolución registrada"_s));
}

void TestDevolucionCompraModal::motivosFallidos()
{
    // A page of HTML with status 200: the request succeeds and only the reading of the body can
    // fail. It replaces the reply scripted in init.
    server->on("GET", u"/api/devoluciones-compra/motivos"_s, ScriptedReply::text(200, "<html>mantenimiento</html>"));
    // The earlier returns read well here, so the only failure in the dialog is that of the
    // motives.
    server->on("GET", kDeCompra, ScriptedReply::json(200, Json{{"devuelto_por_producto", Json::object()}}));
    std::optional<bool> resultado;
    QWidget *c = abrir(kCompraDevuelta, &resultado);
    QWidget *fallo = nullptr;
    QVERIFY(waitUntil([&] { return (fallo = hijoVisible(c, u"falloMotivos"_s)) != nullptr; }, "the motives' failure"));
    // The failure stands in place of the drop-down; the two are not shown together, neither now
    // nor after the retry.
    QVERIFY(!hijoVisible(c, u"motivoDevolucion"_s));
    QCOMPARE(textoDe(fallo, u"tituloError"_s), u"No se pudieron cargar los motivos"_s);
    QCOMPARE(textoDe(fallo, u"ayudaError"_s), u"La respuesta del servidor no tiene el formato esperado"_s);

    // The good reply is set before the press, since the retry asks the server again at once.
    server->on("GET", u"/api/devoluciones-compra/motivos"_s,
               ScriptedReply::json(200, Json{{"motivos", Json::parse(R"([{"codigo": "1", "nombre": "Avería"}])")}}));
    pulsarListo(hijoVisible<AppButton>(fallo, u"reintentarMotivos"_s));
    AppDropdownField *motivo = nullptr;
    QVERIFY(waitUntil([&] { return (motivo = hijoVisible<AppDropdownField>(c, u"motivoDevolucion"_s)) != nullptr; },
                      "the motives after Reintentar"));
    // The first motive is shown without anyone choosing it.
    QCOMPARE(motivo->shownText(), u"Avería"_s);
    QVERIFY(!hijoVisible(c, u"falloMotivos"_s));
}

ORVANE_TEST(TestDevolucionCompraModal)
#include "tst_devolucion_compra_modal.moc"
