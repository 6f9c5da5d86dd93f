// The counter sale end to end over real HTTP against the stand-in: a closed register stops the
// charge before any request, the preview feeds "Confirmar venta", the registration bodies of a
// cash, a mixed and a credit sale with the electronic invoice, each with its own Idempotency-Key,
// the success toast with the server's total, the receipt when asked, "requiere_caja" reloading
// the register and showing the gate, a refusal keeping the cart, and one press of "Procesar
// venta" sending one preview.
#include "commerce/caja_provider.h"
#include "commerce/piezas_cobro.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "sales/confirmar_venta_modal.h"
#include "sales/ventas_screen.h"
#include "platform/desktop_settings.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/lector_pdf.h"
#include "support/prueba_servicio.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Plays the cashier on a real VentasScreen with clicks and keystrokes, and judges the result by
// what reached the scripted server, the toasts shown and the documents handed to the printer.
// init() scripts the usual answers, and a test replaces those it wants different. The helpers go
// in a fixed order: abrir() shows the screen, alCarrito() adds the one product, procesar() brings
// up the dialog and confirmar() sends the sale. Server, state and window are fields made anew for
// each test, so request counts start from zero.
const QString kRegistrar = u"/api/ventas/registrar"_s;
const QString kPrevia = u"/api/ventas/previsualizar"_s;
const QString kCajaActual = u"/api/caja/5/actual"_s;

// Answers both the catalogue and the barcode lookup. Its barcode is typed in alCarrito(), and its
// price, tax rate and id reappear in cuerpoEsperado(), so they have to change together.
const Json kMartilloCobro{{"id_producto", 1}, {"tipo_item", "producto"}, {"nombre", "Martillo"},
                          {"referencia", "MAR-16"}, {"codigo_barras", "7701"}, {"precio_venta", 100000},
                          {"iva_rate", 0.19}, {"unidad_medida", "Unidad"}, {"stock_empaquetado", 10},
                          {"stock_menudeo", 0}};

// Has neither phone nor email, which the incomplete customer test builds on. The credit limit of
// 1000000 with no debt leaves ample room for the 95000 sale.
const Json kClienteCobro{{"id_cliente", 4}, {"nombre", "CONSTRUCTORA ANDINA"}, {"identificacion", "900123"},
                         {"cupo_credito", 1000000}, {"saldo_pendiente", 0}};

// The body of a registration as it must go, from "metodo_pago" to "pagos".
QByteArray cuerpoEsperado(const QByteArray &cliente, const QByteArray &medio)
{
    // Bodies are compared byte for byte, so key order and spacing count. The customer is raw JSON,
    // "null" or "4", and the payment part is a run of pairs without outer braces or a final comma,
    // as the comma before "productos" is added here.
    return QByteArray(R"({"id_negocio":5,"id_usuario":9,"id_cliente":)") + cliente + ',' + medio
        + QByteArray(R"(,"productos":[{"tipo_item":"producto","cantidad":1,"total_linea":100000,)"
                     R"("precio_unitario":100000,"iva_rate":0.19,"id_producto":1,"es_menudeo":false}]})");
}

Json ventaRegistrada()
{
    // The figures agree with each other: 100000 with 19 % tax included is 84034 of base (100000 /
    // 1.19) plus 15966 of tax, and taking off the 5000 withheld leaves the total of 95000.
    return Json{{"id_venta", 5001}, {"codigo_comercial", "FV-88"}, {"fecha", "2026-12-16T10:00:00"},
                {"tipo_venta", "Contado"}, {"metodo_pago", "Efectivo"}, {"subtotal", 84034}, {"iva", 15966},
                {"valor_retencion", 5000}, {"total", 95000},
                {"detalles", Json::array({Json{{"nombre", "Martillo"}, {"cantidad", 1}, {"precio_unitario", 100000},
                                               {"subtotal", 100000}, {"iva_rate", 0.19}, {"base_gravable", 84034},
                                               {"tributo", "IVA"}, {"tipo_item", "producto"}}})}};
}

// When the first toast came into view, on the clock given: the first widget shown while a toast
// is up.
class VistaDelToast : public QObject {
public:
    explicit VistaDelToast(const QElapsedTimer &reloj)
        : _reloj(reloj)
    {
        // A filter on the application sees the events of every widget, so the toast need not exist
        // or be known when the watch begins.
        qApp->installEventFilter(this);
    }
    ~VistaDelToast() override { qApp->removeEventFilter(this); }

    // Milliseconds on the given clock, or -1 as long as no toast has been seen; since elapsed() is
    // not negative, -1 also marks that the first sighting is still to come.
    qint64 momento = -1;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (momento < 0 && e->type() == QEvent::Show && !OrvaneToast::items().isEmpty())
            momento = _reloj.elapsed();
        // Returning false lets each event go on to its receiver; the watcher must not change what
        // it measures.
        return false;
    }

private:
    // Held by reference, so the clock has to outlive this object.
    const QElapsedTimer &_reloj;
};

} // namespace

class TestCobroPos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test slot, so no scripted answer,
    // request count or cart carries over to the next test.
    void init();
    void cleanup();

    void cajaCerradaNoPrevisualiza();
    void ventaEnEfectivoConRecibo();
    void ventaMixta();
    void ventaACreditoFacturada();
    void requiereCaja();
    void clienteIncompletoYReintento();
    void rechazoConservaElCarrito();
    void unaPulsacionUnaPrevia();
    void ultimoCuadroDeLaVenta();

private:
    void abrir(bool cajaAbierta = true);
    void alCarrito();
    ConfirmarVentaModal *procesar();
    void confirmar(ConfirmarVentaModal *m);

    std::unique_ptr<ServicioEnPrueba> prueba;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    // Owned by window as its child: valid from abrir() until cleanup(), and not to be deleted by
    // hand.
    VentasScreen *screen = nullptr;
};

void TestCobroPos::init()
{
    prueba = std::make_unique<ServicioEnPrueba>();
    prueba->server->on("GET", u"/api/catalogo/5"_s,
                       ScriptedReply::json(200, Json{{"items", Json::array({kMartilloCobro})}, {"total", 1}, {"page", 1},
                                                     {"per_page", 30}, {"total_pages", 1}}));
    prueba->server->on("GET", u"/api/productos/barcode/5"_s, ScriptedReply::json(200, kMartilloCobro));
    prueba->server->on("GET", u"/api/config/retenciones"_s,
                       ScriptedReply::json(200, Json{{"uvt", 49799}, {"conceptos", Json::array()}}));
    // Invoicing is scripted as active with complete credentials, in keeping with abrir(), which
    // waits for feDisponible(), and with the expected bodies, which ask for an electronic invoice.
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s,
                       ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}}));
    prueba->server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", nullptr}}));
    // The line of 100000 less 5000 withheld. The total differs from the cart's own sum on purpose,
    // so the tests can tell which of the two a screen or a body used.
    prueba->server->on("POST", kPrevia,
                       ScriptedReply::json(200, Json{{"total_final", 95000}, {"valor_retencion", 5000},
                                                     {"valor_reteiva", 0}, {"valor_reteica", 0}}));
    prueba->server->on("POST", kRegistrar,
                       ScriptedReply::json(201, Json{{"mensaje", "Venta registrada"}, {"id_venta", 5001},
                                                     {"consolidado", Json{{"total_final", 95000}}},
                                                     {"venta", ventaRegistrada()}}));
    state = std::make_unique<AppState>();
    window = std::make_unique<QWidget>();
    window->resize(1280, 900);
}

void TestCobroPos::cleanup()
{
    // The window goes first and takes the screen with it, since the screen was built on the state;
    // the service goes last, when nothing is left that could send it a request.
    window.reset();
    state.reset();
    prueba.reset();
}

void TestCobroPos::abrir(bool cajaAbierta)
{
    // Scripted before the screen exists, because loading it sets off the read. A closed register
    // is sent as "caja": null.
    prueba->server->on("GET", kCajaActual,
                       ScriptedReply::json(200, Json{{"caja", cajaAbierta ? Json{{"id_caja_sesion", 3}} : Json()}}));
    state->read<AuthNotifier>().setState(sesionPrueba({.rol = "cajero", .nombreNegocio = "Ferretería El Tornillo"}));
    screen = new VentasScreen(*state, window.get());
    screen->resize(window->size());
    window->show();
    waitUntil([&] { return !screen->cargando() && screen->feDisponible(); }, "the screen loads");
    // A request counted by the server may still be unanswered in the program, so the notifier must
    // also have stopped loading. The count of exactly one is the baseline for requiereCaja(),
    // which expects a second read.
    waitUntil([&] { return prueba->server->count("GET", kCajaActual) == 1 && !state->read<CajaNotifier>().state().isLoading; },
              "the register read");
}

void TestCobroPos::alCarrito()
{
    // Imitates a barcode scanner, which types the code and ends with Return.
    QLineEdit *edit = screen->buscador()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"7701"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    // Waits for exactly one line, so the cart has to be empty before the call.
    waitUntil([&] { return screen->carrito().size() == 1; }, "the scanned line");
}

ConfirmarVentaModal *TestCobroPos::procesar()
{
    // Only for an open register: with a closed one this dialog does not come, which is why
    // cajaCerradaNoPrevisualiza() presses the button itself.
    QTest::mouseClick(screen->botonProcesar(), Qt::LeftButton);
    return esperarEnDialogo<ConfirmarVentaModal>(window.get(), {}, "Confirmar venta");
}

void TestCobroPos::confirmar(ConfirmarVentaModal *m)
{
    QTest::mouseClick(m->botonConfirmar(), Qt::LeftButton);
    // Returns when the request has reached the server, not when its answer has been handled;
    // callers have to wait for the toast, the cart or the gate themselves. It also holds for the
    // first registration only, as later ones find the count already above zero.
    waitUntil([&] { return prueba->server->count("POST", kRegistrar) > 0; }, "the registration");
}

void TestCobroPos::cajaCerradaNoPrevisualiza()
{
    abrir(false);
    alCarrito();
    QTest::mouseClick(screen->botonProcesar(), Qt::LeftButton);
    waitUntil([&] { return window->findChild<QWidget *>(u"cajaCerrada"_s) != nullptr; }, "Caja cerrada");
    QCOMPARE(AppModal::of(window->findChild<QWidget *>(u"cajaCerrada"_s))->findChild<OrvaneLabel *>()->text(),
             u"Caja cerrada"_s);
    QCOMPARE(prueba->server->count("POST", kPrevia), 0);

    // "Abrir caja" offers the opening dialog; the charge does not go on by itself.
    prueba->server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json::object()));
    QTest::mouseClick(boton(window.get(), u"Abrir caja"_s), Qt::LeftButton);
    waitUntil([&] { return window->findChild<QWidget *>(u"abrirCaja"_s) != nullptr; }, "the opening dialog");
    QCOMPARE(prueba->server->count("POST", kPrevia), 0);
    QVERIFY(!window->findChild<ConfirmarVentaModal *>());
}

void TestCobroPos::ventaEnEfectivoConRecibo()
{
    abrir();
    alCarrito();
    ConfirmarVentaModal *m = procesar();
    // value(0) yields an empty request if none was sent, so the comparison fails cleanly instead
    // of reading past the end. No customer was chosen, hence the null.
    QCOMPARE(prueba->server->requests("POST", kPrevia).value(0).body,
             QByteArray(R"({"id_negocio":5,"id_cliente":null,"concepto_retencion":null,"productos":[{"tipo_item":)"
                        R"("producto","cantidad":1,"total_linea":100000,"precio_unitario":100000,"iva_rate":0.19,)"
                        R"("id_producto":1,"es_menudeo":false}]})"));
    // The preview's example: a withholding row and the server's total; one cash payment of it.
    const auto filas = m->findChildren<QWidget *>(u"filaRetencion"_s);
    QCOMPARE(filas.size(), 1);
    // The text is compared exactly: the sign is U+2212, the true minus, not a hyphen.
    QCOMPARE(filas[0]->findChild<OrvaneLabel *>(u"valor"_s)->text(), u"\u2212 $ 5.000"_s);
    QCOMPARE(m->findChild<QWidget *>(u"total"_s)->findChild<OrvaneLabel *>(u"valor"_s)->text(), u"$ 95.000"_s);
    // The proposed payment is the server's 95000 after withholding, not the cart's 100000.
    QCOMPARE(m->pagos(), (QList<FormaPago>{FormaPago{u"Efectivo"_s, 95000, std::nullopt}}));

    QTest::keyClicks(m->findChild<AppTextField *>(u"dineroRecibido"_s)->lineEdit(), u"100000"_s);
    confirmar(m);
    const auto enviado = prueba->server->requests("POST", kRegistrar);
    // Change is 100000 received less 95000 due, so 5000, while the product line keeps its full
    // 100000.
    QCOMPARE(enviado[0].body, cuerpoEsperado("null", R"("metodo_pago":"Efectivo","tipo_venta":"Contado",)"
                                                  R"("efectivo_recibido":100000,"cambio":5000,"concepto_retencion":null,)"
                                                  R"("facturar_electronicamente":true)"));
    QVERIFY(enviado[0].header("Idempotency-Key").startsWith("fe-"));

    waitUntil([&] { return mensajesToast().contains(u"Venta guardada correctamente · Total: $ 95.000"_s); }, "success");
    QVERIFY(screen->carrito().isEmpty());
    waitUntil([&] { return !screen->botonProcesar()->isBusy(); }, "the charge dialog does not close");
    // The receipt of the returned sale goes to the print dialog, with the change handed over.
    waitUntil([&] { return prueba->platform->printer.documents.size() == 1; }, "the receipt");
    QCOMPARE(prueba->platform->printer.jobNames.value(0), u"Recibo FV-88"_s);
    const QString texto = lector_pdf::texto(prueba->platform->printer.documents[0]);
    QVERIFY2(texto.contains(u"FV-88"_s), qPrintable(texto));
}

void TestCobroPos::ventaMixta()
{
    abrir();
    alCarrito();
    ConfirmarVentaModal *m = procesar();
    // No receipt this time.
    QTest::mouseClick(m->findChild<FilaCasilla *>(u"imprimir"_s), Qt::LeftButton);
    QTest::mouseClick(boton(window.get(), u"Dividir el pago"_s), Qt::LeftButton);
    QList<AppTextField *> montos;
    // Hidden fields are also found, so only the visible ones count. The list is emptied on each
    // try, or repeated polling would add the same fields again.
    waitUntil([&] {
        montos.clear();
        for (AppTextField *f : m->findChildren<AppTextField *>(u"monto"_s))
            if (f->isVisible())
                montos << f;
        return montos.size() == 2;
    }, "two cards");
    // Selecting first makes the typed amount replace what the card holds; otherwise the digits
    // would be added to it. The two parts, 60000 and 35000, make up the 95000 due.
    montos[0]->lineEdit()->selectAll();
    QTest::keyClicks(montos[0]->lineEdit(), u"60000"_s);
    QTest::keyClicks(montos[1]->lineEdit(), u"35000"_s);
    AppDropdownField *metodo = nullptr;
    for (AppDropdownField *d : m->findChildren<AppDropdownField *>(u"metodo"_s))
        if (d->isVisible())
            metodo = d;  // the second card's
    metodo->openMenu();
    AppPopupMenu::current(metodo)->choose(1);  // Transferencia
    AppTextField *ref = nullptr;
    for (AppTextField *f : m->findChildren<AppTextField *>(u"referencia"_s))
        if (f->isVisible())
            ref = f;
    // The space at the end is deliberate: the body below expects "TR-55", so the reference has to
    // be trimmed before it is sent.
    QTest::keyClicks(ref->lineEdit(), u"TR-55 "_s);
    // Cash received is set against the cash part alone: 60000 for 60000 gives a change of 0,
    // although the sale is 95000.
    QTest::keyClicks(m->findChild<AppTextField *>(u"dineroRecibido"_s)->lineEdit(), u"60000"_s);
    confirmar(m);
    QCOMPARE(prueba->server->requests("POST", kRegistrar)[0].body,
             cuerpoEsperado("null", R"("metodo_pago":"Mixto","tipo_venta":"Contado","efectivo_recibido":60000,)"
                                 R"("cambio":0,"concepto_retencion":null,"facturar_electronicamente":true,"pagos":)"
                                 R"([{"metodo":"Efectivo","monto":60000},{"metodo":"Transferencia","monto":35000,)"
                                 R"("referencia":"TR-55"}])"));
    waitUntil([&] { return screen->carrito().isEmpty(); }, "the cart emptied");
    // A receipt would be printed from the event loop after the logo's answer: both have run.
    QCoreApplication::processEvents();
    // An empty printer proves something only once no request is pending; checked earlier, it would
    // pass just because a receipt had not arrived yet.
    QVERIFY(waitUntilClientIdle());
    QVERIFY(prueba->platform->printer.documents.isEmpty());
}

void TestCobroPos::ventaACreditoFacturada()
{
    abrir();
    alCarrito();
    // The customer is chosen before the charge starts, so the dialog can carry the name as its
    // subtitle.
    screen->elegirCliente(kClienteCobro);
    ConfirmarVentaModal *m = procesar();
    QCOMPARE(AppModal::of(m)->options().subtitle, u"CONSTRUCTORA ANDINA"_s);
    QTest::mouseClick(m->findChild<QWidget *>(u"tipoCrédito"_s), Qt::LeftButton);
    QTest::keyClicks(m->findChild<AppTextField *>(u"plazo"_s)->lineEdit(), u"30"_s);
    QCOMPARE(m->findChild<FilaCasilla *>(u"facturar"_s)->explicacion(), u"Se emitirá factura electrónica ante la DIAN."_s);
    QTest::mouseClick(m->findChild<FilaCasilla *>(u"imprimir"_s), Qt::LeftButton);
    confirmar(m);
    // A credit sale sends the term in days and leaves out the cash received, the change and the
    // list of payments altogether.
    QCOMPARE(prueba->server->requests("POST", kRegistrar)[0].body,
             cuerpoEsperado("4", R"("metodo_pago":"Crédito","tipo_venta":"Crédito","dias_credito":30,)"
                              R"("concepto_retencion":null,"facturar_electronicamente":true)"));
    waitUntil([&] { return !screen->cliente(); }, "the customer cleared after the sale");
}

void TestCobroPos::requiereCaja()
{
    abrir();
    alCarrito();
    // Scripting the same route again replaces the answer from init(); it has to be in place before
    // confirmar().
    prueba->server->on("POST", kRegistrar,
                       ScriptedReply::json(409, Json{{"requiere_caja", true}, {"mensaje", "Abre una caja"}}));
    ConfirmarVentaModal *m = procesar();
    // Meanwhile the register was closed elsewhere.
    prueba->server->on("GET", kCajaActual, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    confirmar(m);
    waitUntil([&] { return window->findChild<QWidget *>(u"cajaCerrada"_s) != nullptr; }, "the gate");
    // One read from abrir() and one set off by the refusal, which is how the screen learns that
    // the register is closed.
    QCOMPARE(prueba->server->count("GET", kCajaActual), 2);
    QVERIFY(!state->read<CajaNotifier>().state().hayCaja());
    QCOMPARE(screen->carrito().size(), 1);
    QCOMPARE(prueba->server->count("POST", kRegistrar), 1);  // nothing is retried by itself
}

void TestCobroPos::clienteIncompletoYReintento()
{
    abrir();
    alCarrito();
    // A copy with a phone but still no email, so that the email is the one thing the test has to
    // type in the dialog.
    Json sinCorreo = kClienteCobro;
    sinCorreo["telefono"] = "3001234567";
    screen->elegirCliente(sinCorreo);
    // The queued 422 serves the first registration only; the second falls back to the 201 that
    // init() left in place.
    prueba->server->enqueue("POST", kRegistrar, ScriptedReply::json(422, Json{{"cliente_incompleto", true}}));
    prueba->server->on("POST", u"/api/clientes/"_s, ScriptedReply::json(201, Json{{"mensaje", "Cliente guardado"}}));
    Json guardado = sinCorreo;
    guardado["email"] = "compras@andina.co";
    prueba->server->on("GET", u"/api/clientes/5"_s,
                       ScriptedReply::json(200, Json{{"clientes", Json::array({guardado})}, {"total", 1}}));
    confirmar(procesar());

    // The warning, and the customer dialog on the chosen customer.
    waitUntil([&] { return mensajesToast().contains(u"Faltan datos del cliente para poder facturar."_s); },
              "the warning");
    QWidget *dialogo = nullptr;
    // The assignment inside the condition is intended: it keeps the dialog found by the successful
    // try for the checks below.
    waitUntil([&] { return (dialogo = window->findChild<QWidget *>(u"clienteModal"_s)) != nullptr; }, "the dialog");
    QCOMPARE(dialogo->findChild<AppTextField *>(u"identificacion"_s)->text(), u"900123"_s);
    QCOMPARE(screen->carrito().size(), 1);
    QTest::keyClicks(dialogo->findChild<AppTextField *>(u"email"_s)->lineEdit(), u"compras@andina.co"_s);
    QTest::mouseClick(AppModal::of(dialogo)->findChild<AppButton *>(u"guardarCliente"_s), Qt::LeftButton);

    // Saved: the customer is found again by its identification and the sale goes once more,
    // with the same choices and a new key.
    waitUntil([&] { return prueba->server->count("POST", kRegistrar) == 2; }, "the second registration");
    const auto envios = prueba->server->requests("POST", kRegistrar);
    // Equal bodies show that the choices made in the dialog were kept. The key must differ, as the
    // same key would mark the new sending as a repeat of the refused one.
    QCOMPARE(envios[1].body, envios[0].body);
    QVERIFY(envios[1].header("Idempotency-Key") != envios[0].header("Idempotency-Key"));
    QCOMPARE(prueba->server->requests("GET", u"/api/clientes/5"_s).value(0).rawQuery.contains("search=900123"), true);
    waitUntil([&] { return mensajesToast().contains(u"Venta guardada correctamente · Total: $ 95.000"_s); }, "success");
    QVERIFY(screen->carrito().isEmpty());
}

void TestCobroPos::rechazoConservaElCarrito()
{
    abrir();
    alCarrito();
    // The same 409 status as in requiereCaja(), but without "requiere_caja": the body decides
    // whether the gate appears or the server's message is shown as it is.
    prueba->server->on("POST", kRegistrar, ScriptedReply::json(409, Json{{"error", "Stock insuficiente para Martillo"}}));
    confirmar(procesar());
    waitUntil([&] { return mensajesToast().contains(u"Stock insuficiente para Martillo"_s); }, "the refusal");
    QCOMPARE(screen->carrito().size(), 1);
    QVERIFY(prueba->platform->printer.documents.isEmpty());
}

void TestCobroPos::unaPulsacionUnaPrevia()
{
    abrir();
    alCarrito();
    prueba->server->on("POST", kPrevia, ScriptedReply::json(200, Json{{"total_final", 95000}}, 300));
    // Two presses with no wait between them, so the second falls while the first charge is still
    // under way. The later press comes with the dialog already up.
    QTest::mouseClick(screen->botonProcesar(), Qt::LeftButton);
    QTest::mouseClick(screen->botonProcesar(), Qt::LeftButton);
    waitUntil([&] { return window->findChild<ConfirmarVentaModal *>() != nullptr; }, "Confirmar venta");
    QTest::mouseClick(screen->botonProcesar(), Qt::LeftButton);
    QTest::qWait(100);  // a while in which the third press may ask nothing: nothing to wait for
    QCOMPARE(prueba->server->count("POST", kPrevia), 1);
    QCOMPARE(window->findChildren<ConfirmarVentaModal *>().size(), 1);
}


// On demand (ORVANE_BENCH=1), with motion on: from the press of "Confirmar venta" until the screen
// is still again (the dialog faded out, the success toast in, the cart emptied and the catalogue
// read again), the window's thread may work at most 150 ms in all.
void TestCobroPos::ultimoCuadroDeLaVenta()
{
    if (!correrBenchmark())
        QSKIP("medición bajo pedido: ORVANE_BENCH=1");
    DesktopSettings::instance().setReduceMotionForTesting(false);
    // A failing check returns from the test at once, so the override is dropped by a guard on
    // every way out and later tests are not run with motion on.
    const auto restaurar = qScopeGuard([] { DesktopSettings::instance().setReduceMotionForTesting(std::nullopt); });
    abrir();
    qint64 peorCpu = 0;
    qint64 peorToast = 0;
    for (int venta = 0; venta < 5; ++venta) {
        alCarrito();
        ConfirmarVentaModal *m = procesar();
        QTest::qWait(400);  // the dialog's entrance ends: only the sale's own frames are counted
        // Read before the press, since the dialog is gone by the time the text is used as the
        // failure message.
        const QString total = m->findChild<QWidget *>(u"total"_s)->findChild<OrvaneLabel *>(u"valor"_s)->text();
        // A toast left from the sale before would be taken for this one's, both by the watcher and
        // by the message check below.
        soltarToasts();
        QElapsedTimer reloj;
        const qint64 cpu0 = cpuDelHiloMs();
        reloj.start();
        // Pressed directly and not through confirmar(), whose polling would add to the measured
        // time and whose condition already holds from the second sale on.
        QTest::mouseClick(m->botonConfirmar(), Qt::LeftButton);
        // Everything the sale sets off has ended well within a second (a few under the
        // sanitizers). The thread waits in an event loop as the program's own does, woken only by
        // what the sale sets off: a test that polled every few milliseconds would count its own
        // wake-ups too.
        VistaDelToast vista(reloj);
        QEventLoop espera;
        QTimer::singleShot(tiempoDeEspera(1000), &espera, &QEventLoop::quit);
        espera.exec();
        const qint64 toast = vista.momento;
        // Processor time of this thread, not time passed: a reading that goes from 820 to 930 ms
        // counts as 110, however long the thread slept in between.
        const qint64 cpu = cpuDelHiloMs() - cpu0;
        QVERIFY(!window->findChild<ConfirmarVentaModal *>());
        QVERIFY2(mensajesToast().value(0).startsWith(u"Venta guardada correctamente"_s), qPrintable(total));
        qInfo("venta %d: toast a los %lld ms; hilo de la ventana ocupado %lld ms", venta + 1, toast, cpu);
        // The first sale pays once for what any first showing costs (fonts, the toast's pieces).
        if (venta > 0) {
            // Four of the five sales count, and the worst one is judged, so a single slow sale
            // cannot hide in an average.
            peorCpu = std::max(peorCpu, cpu);
            peorToast = std::max(peorToast, toast);
        }
    }
    qInfo("confirmar venta → pantalla quieta: toast a los %lld ms, hilo de la ventana ocupado %lld ms (meta ≤ 150)",
          peorToast, peorCpu);
    // The figures are logged in any case; they make the test fail only where juzgarCifras() says
    // they should be judged.
    if (juzgarCifras())
        QVERIFY2(peorCpu <= 150, qPrintable(QString::number(peorCpu)));
}

ORVANE_TEST(TestCobroPos)
#include "tst_cobro_pos.moc"
