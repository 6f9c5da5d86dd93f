// Purchase entry as a user drives it, over real HTTP against the stand-in: the two searches and
// their queries, the line editor tying cost, margin and price, the cart, the charges with
// discount, freight and withholding, and the registration body for cash, credit and a multi-site
// business; the draft kept per business and user across section switches; a registration whose
// answer never came sent again as the same document.
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/caja_provider.h"
#include "commerce/sede_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/busqueda_paginada.h"
#include "kit/input_box.h"
#include "kit/orvane_label.h"
#include "kit/search_dropdown.h"
#include "kit/theme/theme_controller.h"
#include "purchases/borrador_compra.h"
#include "purchases/compra_item_tile.h"
#include "purchases/compra_service.h"
#include "purchases/compras_screen.h"
#include "purchases/editor_linea_compra.h"
#include "purchases/panel_facturacion_compra.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/fallo_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const QString kProveedores = u"/api/proveedores/1"_s;
const QString kInventario = u"/api/productos/inventario/1"_s;
const QString kRegistro = u"/api/compras/registro"_s;

const Json kProveedor = Json::parse(R"({"id_proveedor": 7, "nombre_empresa": "FERRETERÍA MAYORISTA",
    "nit": "900111222-3", "activo": true})");

// A hammer with VAT 19 % bought at 1.000 and sold at 1.785; a soda sold with INC 8 % whose
// purchase VAT is 19 %.
const Json kProductos = Json::parse(R"([
    {"id_producto": 101, "nombre": "Martillo", "referencia": "MAR-16", "ultimo_costo_neto": "1000",
     "precio_venta": "1785", "iva_rate": 0.19},
    {"id_producto": 102, "nombre": "Gaseosa", "codigo_comercial": "GAS-1", "codigo_barras": "7701234000017",
     "ultimo_costo_neto": 1000,
     "precio_venta": null, "iva_rate": 0.08, "iva_compra_rate": 0.19, "tribute_id": 4}
])");

Json sesion(qint64 negocio, qint64 usuario)
{
    return Json{{"id_negocio", negocio}, {"id_usuario", usuario}, {"id_sede", 3}};
}

} // namespace

class TestComprasScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}});
        BorradorCompra::olvidarTodos();
        server->on("GET", kProveedores,
                   ScriptedReply::json(200, Json{{"proveedores", Json::array({kProveedor})}, {"total_pages", 1}}));
        server->on("GET", kInventario, ScriptedReply::json(200, Json{{"items", kProductos}, {"total_pages", 1}}));
    }
    void cleanup()
    {
        BorradorCompra::olvidarTodos();
        soltarEntorno();
    }

    void busquedasEditorYCarrito();
    void cargosYRetencion();
    void cuerpoDelRegistro_data();
    void cuerpoDelRegistro();
    void cifrasSalenComoSeVen();
    void costoDeLineaSaleComoSeVe();
    void registroDeContadoDesdeElDialogo();
    void casillaDeCajaSigueLaCaja();
    void registroSinRespuestaSeRepiteIgual();
    void borradorPorCuenta();
    void ventanaAngosta();
    void camposEnterosEnVentanaBaja();
    void proveedorNuevoSeEligePorSuNit();
    void tecladoDeLasSugerencias();
    void busquedaFallida_data();
    void busquedaFallida();

private:
    ComprasScreen *abrir(qint64 negocio = 1, qint64 usuario = 1);
    void llenarCompra(ComprasScreen *s);
};

ComprasScreen *TestComprasScreen::abrir(qint64 negocio, qint64 usuario)
{
    state->read<AuthNotifier>().setState(sesion(negocio, usuario));
    auto *s = new ComprasScreen(*state, window.get());
    s->resize(window->size());
    window->show();
    return s;
}

// One supplier, two hammers at 1.000 + VAT and the invoice number.
void TestComprasScreen::llenarCompra(ComprasScreen *s)
{
    s->elegirProveedor(kProveedor);
    awaitTask(s->campoProducto()->buscar(u"mar"_s));
    s->iniciarEdicion(kProductos[0]);
    escribir(s->editor()->campoCantidad(), u"2"_s);
    pulsar(s->editor()->botonAgregar());
    escribir(s->panel()->campoFactura(), u"  FE-88 "_s);
}

void TestComprasScreen::busquedasEditorYCarrito()
{
    auto *s = abrir();
    // Blanks alone ask nothing.
    awaitTask(s->campoProveedor()->buscar(u"   "_s));
    QVERIFY(server->requests("GET", kProveedores).isEmpty());
    awaitTask(s->campoProveedor()->buscar(u"ferre mayo"_s));
    QCOMPARE(server->requests("GET", kProveedores).last().rawQuery,
             "page=1&limit=20&search=ferre+mayo&sortBy=NOMBRE&ascending=true&filtroEstado=ACTIVOS");
    s->elegirProveedor(s->campoProveedor()->resultados().first());
    QVERIFY(s->campoProveedor()->hayEleccion());
    QCOMPARE(s->campoProveedor()->campo()->text(), u"FERRETERÍA MAYORISTA"_s);

    awaitTask(s->campoProducto()->buscar(u"mar"_s));
    QCOMPARE(server->requests("GET", kInventario).last().rawQuery,
             "page=1&per_page=20&search=mar&sort_by=nombre&ascending=true&estado=ACTIVOS");

    // Cost and price read from the product; the margin follows, then the price follows the margin.
    s->iniciarEdicion(kProductos[0]);
    EditorLineaCompra *e = s->editor();
    QVERIFY(e->isVisible());
    QCOMPARE(e->campoCosto()->text(), u"1.000,00"_s);
    QCOMPARE(e->campoPrecio()->text(), u"1.785"_s);
    QCOMPARE(e->campoMargen()->text(), u"33,33"_s);
    escribir(e->campoMargen(), u"12,5"_s);  // typed with its decimals after a comma, as it shows them
    QCOMPARE(e->campoPrecio()->text(), u"1.360"_s);
    escribir(e->campoMargen(), u"50"_s);
    QCOMPARE(e->campoPrecio()->text(), u"2.380"_s);
    escribir(e->campoCantidad(), u"2"_s);
    pulsar(e->botonAgregar());
    QVERIFY(!e->abierto());
    QCOMPARE(s->carrito().size(), 1);
    const LineaCompra martillo = s->carrito().first();
    QCOMPARE(martillo.costo, Dinero(1190));
    QCOMPARE(martillo.cantidad, 2.0);
    QCOMPARE(martillo.pvpNuevo, Dinero(2380));
    QCOMPARE(s->tiles().first()->total()->text(), u"$ 2.380,00"_s);

    // The INC item: its purchase VAT is part of the cost the margin is measured on; off, it is not.
    s->iniciarEdicion(kProductos[1]);
    QVERIFY(e->itemConInc());
    QCOMPARE(e->campoMargen()->text(), QString());  // no price: nothing to measure
    escribir(e->campoMargen(), u"25"_s);
    QCOMPARE(e->campoPrecio()->text(), u"1.714"_s);
    e->setAplicaIva(false);
    QCOMPARE(e->campoMargen()->text(), u"36,99"_s);
    escribir(e->campoCantidad(), QString());  // an empty quantity counts one
    pulsar(e->botonAgregar());
    QCOMPARE(s->carrito().size(), 2);
    QCOMPARE(s->carrito()[1].cantidad, 1.0);
    QCOMPARE(s->carrito()[1].costo, Dinero(1000));
    QVERIFY(!s->carrito()[1].aplicaIva);
    QCOMPARE(s->carrito()[1].ivaRate, 0.19);

    // Editing line 2, deleting line 1 keeps the editor on the same line; the update replaces it.
    s->editarLinea(1);
    QCOMPARE(e->indiceEdicion(), std::optional<int>(1));
    QCOMPARE(e->campoCosto()->text(), u"1.000,00"_s);
    s->eliminarLinea(0);
    QCOMPARE(e->indiceEdicion(), std::optional<int>(0));
    escribir(e->campoCantidad(), u"6"_s);
    pulsar(e->botonAgregar());
    QCOMPARE(s->carrito().size(), 1);
    QCOMPARE(s->carrito()[0].nombre, u"Gaseosa"_s);
    QCOMPARE(s->carrito()[0].cantidad, 6.0);
    // Deleting the edited line closes the editor.
    s->editarLinea(0);
    s->eliminarLinea(0);
    QVERIFY(!e->abierto());
    QVERIFY(s->findChild<QWidget *>(u"carritoVacio"_s)->isVisible());

    // While chosen the supplier cannot be typed over; "Limpiar" deselects it and empties the field.
    QVERIFY(s->campoProveedor()->campo()->lineEdit()->isReadOnly());
    QVERIFY(s->campoProveedor()->campo()->clearShown());
    pulsar(s->campoProveedor()->campo()->clearButton());
    QVERIFY(!s->proveedor());
    QCOMPARE(s->campoProveedor()->campo()->text(), QString());
    QVERIFY(!s->campoProveedor()->campo()->lineEdit()->isReadOnly());
}

void TestComprasScreen::cargosYRetencion()
{
    auto *s = abrir();
    PanelFacturacionCompra *p = s->panel();
    // A discount alone: shown negated, and the total is the freight.
    escribir(p->campoDescuento(), u"200"_s);
    escribir(p->campoFlete(), u"100"_s);
    QCOMPARE(p->valorDescuento()->text(), u"-$ 200,00"_s);
    QCOMPARE(p->valorTotal()->text(), u"$ 100,00"_s);
    QVERIFY(!p->botonContinuar()->isEnabled());

    llenarCompra(s);
    QVERIFY(p->botonContinuar()->isEnabled());
    // The rate chip does nothing while the withholding is off.
    QVERIFY(p->chipTarifa()->isDisabled());
    QCOMPARE(p->valorTotal()->text(), u"$ 2.242,00"_s);  // 1.800 + 342 + 100
    p->interruptorRetefuente()->toggle();
    QVERIFY(!p->chipTarifa()->isDisabled());
    QCOMPARE(p->valorRetencion()->text(), u"- $ 45,00"_s);
    QCOMPARE(p->valorTotal()->text(), u"$ 2.197,00"_s);

    QCoro::connect(s->cambiarPorcentajeRetencion(), s, [] {});
    AppModal *tarifas = nullptr;
    waitUntil([&] { return (tarifas = modalAbierto(window.get())) != nullptr; }, "no rate chooser");
    QVERIFY(textosDe(tarifas).contains(u"Tarifa del 11,0% (Compras/Servicios)"_s));
    QVERIFY(textosDe(tarifas).contains(u"ACTIVO"_s));
    pulsar(tarifas->findChild<QWidget *>(u"tarifa3"_s));  // 6.0
    waitUntil([&] { return s->porcentajeRetencion() == 6.0; }, "the rate is not taken");
    QCOMPARE(p->chipTarifa()->label(), u"Tarifa: 6,0% ✎"_s);
    QCOMPARE(p->valorRetencion()->text(), u"- $ 108,00"_s);
    // Off again: the withholding is 0 and the total rises by as much.
    p->interruptorRetefuente()->toggle();
    QCOMPARE(p->valorTotal()->text(), u"$ 2.242,00"_s);

    // Blanks alone are no invoice number.
    escribir(p->campoFactura(), u"   "_s);
    QVERIFY(!p->botonContinuar()->isEnabled());
}

void TestComprasScreen::cuerpoDelRegistro_data()
{
    QTest::addColumn<bool>("multisede");
    QTest::addColumn<bool>("credito");
    QTest::addColumn<bool>("conCaja");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<std::optional<qint64>>("sedeElegida");
    QTest::addColumn<QByteArray>("esperado");  // the keys after `metodo_pago`
    const auto opt = [](qint64 v) { return std::optional<qint64>(v); };
    QTest::newRow("contado_sin_caja") << false << false << false << u"30"_s << std::optional<qint64>()
                                      << QByteArray(R"("metodo_pago":"contado","estado_pago":"pagado","fecha_vencimiento":null)");
    QTest::newRow("contado_con_caja") << false << false << true << u"30"_s << std::optional<qint64>()
                                      << QByteArray(R"("metodo_pago":"contado","pagada_con_caja":true,"estado_pago":"pagado","fecha_vencimiento":null)");
    // The register box ticked and then credit chosen: not paid from the register.
    QTest::newRow("credito_vacio_son_30") << false << true << true << QString() << std::optional<qint64>()
                                          << QByteArray(R"("metodo_pago":"credito","estado_pago":"pendiente","fecha_vencimiento":"2026-04-14T09:30:05.250")");
    QTest::newRow("credito_0_es_ahora") << false << true << false << u"0"_s << std::optional<qint64>()
                                        << QByteArray(R"("metodo_pago":"credito","estado_pago":"pendiente","fecha_vencimiento":"2026-03-15T09:30:05.250")");
    // A multi-site business: the site the drop-down shows (the user's) receives the goods.
    QTest::newRow("multisede_sin_tocar") << true << false << false << u"30"_s << std::optional<qint64>()
                                         << QByteArray(R"("metodo_pago":"contado","id_sede":3,"estado_pago":"pagado","fecha_vencimiento":null)");
    QTest::newRow("multisede_elegida") << true << true << false << u"15"_s << opt(4)
                                       << QByteArray(R"("metodo_pago":"credito","id_sede":4,"estado_pago":"pendiente","fecha_vencimiento":"2026-03-30T09:30:05.250")");
    QTest::newRow("una_sede") << false << false << false << u"30"_s << std::optional<qint64>()
                              << QByteArray(R"("metodo_pago":"contado","estado_pago":"pagado","fecha_vencimiento":null)");
}

void TestComprasScreen::cuerpoDelRegistro()
{
    QFETCH(bool, multisede);
    QFETCH(bool, credito);
    QFETCH(bool, conCaja);
    QFETCH(QString, dias);
    QFETCH(std::optional<qint64>, sedeElegida);
    QFETCH(QByteArray, esperado);
    server->on("GET", u"/api/sedes/1"_s,
               ScriptedReply::json(200, Json{{"multisede", multisede},
                                             {"sedes", Json::parse(R"([{"id_sede": 2, "nombre": "Centro", "activo": true},
                                                                       {"id_sede": 3, "nombre": "Norte", "activo": true},
                                                                       {"id_sede": 4, "nombre": "Bodega", "activo": true}])")}}));
    auto *s = abrir();
    awaitTask(state->read<SedeNotifier>().cargar(1));
    llenarCompra(s);
    escribir(s->panel()->campoDescuento(), u"200"_s);
    escribir(s->panel()->campoFlete(), u"100"_s);
    s->panel()->interruptorRetefuente()->toggle();
    EleccionPagoCompra &pago = *s->eleccionPago();
    pago.pagadaConCaja = conCaja;
    pago.credito = credito;
    pago.dias = dias;
    pago.idSede = sedeElegida;

    const QDateTime ahora(QDate(2026, 3, 15), QTime(9, 30, 5, 250));
    const QByteArray cuerpo = json::serializeCuerpo(s->registro(ahora).cuerpo());
    const QByteArray comienzo =
        R"({"id_negocio":1,"id_proveedor":7,"numero_factura":"FE-88","subtotal":2000,"descuento":200,"flete":100,)"
        R"("impuesto_iva":342,"retencion_fuente":45,"total_final":2197,)";
    const QByteArray productos =
        R"("productos":[{"id_producto":101,"cantidad":2,"costo_unitario":1190,"precio_venta_sugerido":1785,)"
        R"("margen_real":33.33,"aplica_iva":true,"iva_rate":0.19}]})";
    QCOMPARE(cuerpo, comienzo + esperado + ',' + productos);
}

void TestComprasScreen::cifrasSalenComoSeVen()
{
    // A discount of a third-ish share leaves the VAT and the withholding with a third decimal:
    // the panel shows centavos, and the registration carries those same centavos.
    auto *s = abrir();
    llenarCompra(s);
    PanelFacturacionCompra *p = s->panel();
    escribir(p->campoDescuento(), u"333,33"_s);
    p->interruptorRetefuente()->toggle();
    QCOMPARE(textoDe(p, u"ivaCompra"_s), u"$ 316,67"_s);
    QCOMPARE(p->valorRetencion()->text(), u"- $ 41,67"_s);
    QCOMPARE(p->valorTotal()->text(), u"$ 1.941,67"_s);
    const QByteArray cuerpo = json::serializeCuerpo(s->registro(QDateTime::currentDateTime()).cuerpo());
    QVERIFY2(cuerpo.contains(R"("subtotal":2000,"descuento":333.33,"flete":0,"impuesto_iva":316.67,)"
                             R"("retencion_fuente":41.67,"total_final":1941.67,)"),
             cuerpo.constData());
}

void TestComprasScreen::costoDeLineaSaleComoSeVe()
{
    // A base cost of 1.866,67 with its 19 % VAT is 2.221,3373: the line shows 2.221,34 a unit, and
    // that is the unit cost the registration carries and the charges add up.
    auto *s = abrir();
    s->elegirProveedor(kProveedor);
    awaitTask(s->campoProducto()->buscar(u"mar"_s));
    s->iniciarEdicion(kProductos[0]);
    escribir(s->editor()->campoCantidad(), u"3"_s);
    s->editor()->campoCosto()->setText(u"1.866,67"_s);
    pulsar(s->editor()->botonAgregar());
    auto *tile = hijoVisible<CompraItemTile>(s, {});
    QVERIFY(tile);
    QVERIFY2(textosDe(tile).join(u'|').contains(u"COSTO UN. (IVA INC): $ 2.221,34"_s), qPrintable(textosDe(tile).join(u'|')));
    QCOMPARE(textoDe(tile, u"totalItemCompra"_s), u"$ 6.664,02"_s);
    QCOMPARE(s->panel()->valorTotal()->text(), u"$ 6.664,02"_s);
    const QByteArray cuerpo = json::serializeCuerpo(s->registro(QDateTime::currentDateTime()).cuerpo());
    QVERIFY2(cuerpo.contains(R"("total_final":6664.02,)"), cuerpo.constData());
    QVERIFY2(cuerpo.contains(R"("cantidad":3,"costo_unitario":2221.34,)"), cuerpo.constData());
}

void TestComprasScreen::registroDeContadoDesdeElDialogo()
{
    server->on("POST", kRegistro, ScriptedReply::json(201, Json{{"mensaje", "Compra COM-0001 registrada"}}, 150));
    auto *s = abrir();
    llenarCompra(s);
    pulsar(s->panel()->botonContinuar());
    AppModal *pago = nullptr;
    waitUntil([&] { return (pago = modalAbierto(window.get())) != nullptr; }, "no payment dialog");
    QCOMPARE(textoDe(pago, u"totalPago"_s), u"$ 2.380,00"_s);
    // Cash, paid from the register; the term is hidden for cash.
    QVERIFY(!pago->findChild<QWidget *>(u"diasCredito"_s)->isVisible());
    pago->findChild<QCheckBox *>(u"casilla"_s)->setChecked(true);
    pulsar(boton(pago, u"Confirmar operación"_s));
    waitUntil([&] { return server->requests("POST", kRegistro).size() == 1; }, "no registration");
    // While it runs the purchase cannot go again.
    QVERIFY(s->registrando());
    QVERIFY(!s->panel()->botonContinuar()->isEnabled());
    QVERIFY(esperarToast(u"¡COMPRA GUARDADA EXITOSAMENTE!"_s));
    const RecordedRequest r = server->requests("POST", kRegistro).first();
    QVERIFY(!r.header("Idempotency-Key").isEmpty());
    QCOMPARE(json::isTrue(r.json(), "pagada_con_caja"), true);
    QCOMPARE(r.json()["estado_pago"], Json("pagado"));

    // The form is empty again; rate and site stay.
    waitUntil([&] { return modalAbierto(window.get()) == nullptr; }, "the spinner stays");
    QVERIFY(s->carrito().isEmpty());
    QVERIFY(!s->proveedor());
    QVERIFY(!s->campoProveedor()->hayEleccion());
    QCOMPARE(s->panel()->campoFactura()->text(), QString());
    QCOMPARE(s->panel()->campoDescuento()->text(), u"0"_s);
    QCOMPARE(s->panel()->campoFlete()->text(), u"0"_s);
    QCOMPARE(s->eleccionPago()->dias, u"30"_s);
    QVERIFY(!s->eleccionPago()->credito);
    QVERIFY(!s->eleccionPago()->pagadaConCaja);
    QVERIFY(!s->retefuente());
    delete s;
    QVERIFY(!BorradorCompra::de(u"1-1"_s));
}

void TestComprasScreen::casillaDeCajaSigueLaCaja()
{
    const QString actual = u"/api/caja/1/actual"_s;
    const Json abierta{{"caja", {{"id_caja_sesion", 12}, {"base_inicial", 50000}}}};
    server->on("GET", u"/api/caja/1/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", nullptr}}));
    server->on("GET", actual, ScriptedReply::json(200, abierta));
    server->on("POST", kRegistro, ScriptedReply::json(201, Json{{"mensaje", "Compra COM-0001 registrada"}}));
    auto *s = abrir();
    llenarCompra(s);
    const auto abrirPago = [&] {
        pulsar(s->panel()->botonContinuar());
        AppModal *pago = nullptr;
        waitUntil([&] { return (pago = modalAbierto(window.get())) != nullptr; }, "no payment dialog");
        waitUntilClientIdle();
        return pago;
    };
    AppModal *pago = abrirPago();
    auto *casilla = pago->findChild<QCheckBox *>(u"casilla"_s);
    auto *aviso = pago->findChild<QWidget *>(u"sinCajaAbierta"_s);
    QVERIFY(casilla->isEnabled());
    QVERIFY(!aviso->isVisible());
    casilla->setChecked(true);

    // The register is closed elsewhere meanwhile: the purchase does not go, the dialog stays
    // open with the reason, and the box is cleared.
    server->on("GET", actual, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    pulsar(boton(pago, u"Confirmar operación"_s));
    waitUntil([&] { return aviso->isVisible(); }, "no word of the closed register");
    QCOMPARE(modalAbierto(window.get()), pago);
    QVERIFY(!casilla->isChecked());
    QVERIFY(!pago->findChild<QWidget *>(u"pagadaConCaja"_s)->isEnabled());
    QVERIFY(!s->eleccionPago()->pagadaConCaja);
    QVERIFY(server->requests("POST", kRegistro).isEmpty());
    // To look at it in both themes: ORVANE_CAPTURAS_DIR=/tmp/x bin/tst_purchases tst_compras_screen
    if (const QString dir = qEnvironmentVariable("ORVANE_CAPTURAS_DIR"); !dir.isEmpty())
        for (const bool oscuro : {false, true}) {
            ThemeController::app().setDark(oscuro, false);
            QVERIFY(window->grab().save(QDir(dir).filePath(oscuro ? u"pago_sin_caja_oscuro.png"_s : u"pago_sin_caja.png"_s)));
            ThemeController::app().setDark(false, false);
        }

    // Closed and opened again: the box still clear, and it can be ticked once a register opens.
    pulsar(boton(pago, u"Cancelar"_s));
    waitUntil([&] { return modalAbierto(window.get()) == nullptr; }, "the dialog stays");
    s->eleccionPago()->pagadaConCaja = true;  // as a draft from before the register closed
    pago = abrirPago();
    casilla = pago->findChild<QCheckBox *>(u"casilla"_s);
    QVERIFY(!casilla->isChecked());
    QVERIFY(!s->eleccionPago()->pagadaConCaja);
    server->on("GET", actual, ScriptedReply::json(200, abierta));
    awaitTask(state->read<CajaNotifier>().cargar(1));
    QVERIFY(pago->findChild<QWidget *>(u"pagadaConCaja"_s)->isEnabled());
    QVERIFY(!pago->findChild<QWidget *>(u"sinCajaAbierta"_s)->isVisible());
    casilla->setChecked(true);
    pulsar(boton(pago, u"Confirmar operación"_s));
    waitUntil([&] { return server->requests("POST", kRegistro).size() == 1; }, "no registration");
    QVERIFY(json::isTrue(server->requests("POST", kRegistro).first().json(), "pagada_con_caja"));
}

void TestComprasScreen::registroSinRespuestaSeRepiteIgual()
{
    // 20 s become 1 s: room for a busy machine's other requests, the first answer well after it.
    ApiClient::setTimeScaleForTesting(0.05);
    // The first answer comes after the client gave up waiting.
    server->enqueue("POST", kRegistro, ScriptedReply::json(201, Json::object(), 3000));
    server->enqueue("POST", kRegistro, ScriptedReply::json(409, Json{{"error", "La factura FE-88 ya existe"}}));
    server->on("POST", kRegistro, ScriptedReply::json(201, Json::object()));
    auto *s = abrir();
    llenarCompra(s);
    s->eleccionPago()->credito = true;

    awaitTask(s->guardarCompra());
    // The outcome is unknown: the form stays, and the text says it may have been registered.
    QCOMPARE(ultimoToast(), resultado::textoDesenlaceIncierto());
    QCOMPARE(s->carrito().size(), 1);
    QTest::qWait(20);  // the clock moves on; the due date must not
    awaitTask(s->guardarCompra());
    const QList<RecordedRequest> enviados = server->requests("POST", kRegistro);
    QCOMPARE(enviados.size(), 2);
    QCOMPARE(enviados[1].body, enviados[0].body);
    QCOMPARE(enviados[1].header("Idempotency-Key"), enviados[0].header("Idempotency-Key"));
    // A refusal settles it: the form stays, and the next send is a new request.
    QCOMPARE(ultimoToast(), u"La factura FE-88 ya existe"_s);
    QCOMPARE(s->carrito().size(), 1);
    escribir(s->panel()->campoFactura(), u"FE-89"_s);
    awaitTask(s->guardarCompra());
    const QList<RecordedRequest> todos = server->requests("POST", kRegistro);
    QCOMPARE(todos.size(), 3);
    QVERIFY(todos[2].header("Idempotency-Key") != todos[0].header("Idempotency-Key"));
    QVERIFY(s->carrito().isEmpty());
}

void TestComprasScreen::borradorPorCuenta()
{
    auto *s = abrir(1, 1);
    llenarCompra(s);
    escribir(s->panel()->campoDescuento(), u"50"_s);
    s->eleccionPago()->credito = true;
    s->panel()->interruptorRetefuente()->toggle();
    QCoro::connect(s->cambiarPorcentajeRetencion(), s, [] {});
    AppModal *tarifas = nullptr;
    waitUntil([&] { return (tarifas = modalAbierto(window.get())) != nullptr; }, "no rate chooser");
    pulsar(tarifas->findChild<QWidget *>(u"tarifa3"_s));
    waitUntil([&] { return s->porcentajeRetencion() == 6.0; }, "the rate is not taken");
    waitUntil([&] { return modalAbierto(window.get()) == nullptr; }, "the chooser stays");
    delete s;  // the user goes to another section

    // Another user of the same business, and the same user in another business, find none.
    s = abrir(1, 2);
    QVERIFY(s->carrito().isEmpty());
    delete s;
    s = abrir(2, 1);
    QVERIFY(s->carrito().isEmpty());
    delete s;

    // The account comes back to its purchase; rate and register box start afresh.
    s = abrir(1, 1);
    QCOMPARE(s->carrito().size(), 1);
    QCOMPARE(s->proveedor(), std::optional<Json>(kProveedor));
    QCOMPARE(s->campoProveedor()->campo()->text(), u"FERRETERÍA MAYORISTA"_s);
    QCOMPARE(s->panel()->campoFactura()->text(), u"  FE-88 "_s);
    QCOMPARE(s->panel()->campoDescuento()->text(), u"50"_s);
    QVERIFY(s->eleccionPago()->credito);
    QVERIFY(s->retefuente());
    QCOMPARE(s->porcentajeRetencion(), 2.5);
    QCOMPARE(s->panel()->chipTarifa()->label(), u"Tarifa: 2,5% ✎"_s);
    // A restored line has no product record until a search brings it: it does not open.
    s->editarLinea(0);
    QVERIFY(!s->editor()->abierto());
    awaitTask(s->campoProducto()->buscar(u"mar"_s));
    s->editarLinea(0);
    QVERIFY(s->editor()->abierto());

    // Left with only a discount typed: no draft. With only an invoice number: a draft.
    s->eliminarLinea(0);
    pulsar(s->campoProveedor()->campo()->clearButton());
    escribir(s->panel()->campoFactura(), u"   "_s);
    delete s;
    QVERIFY(!BorradorCompra::de(u"1-1"_s));
    s = abrir(1, 1);
    escribir(s->panel()->campoFactura(), u"FE-90"_s);
    delete s;
    QVERIFY(BorradorCompra::de(u"1-1"_s));
}

// In a narrow window the two search fields stack, and nothing needs more width than there is.
void TestComprasScreen::ventanaAngosta()
{
    auto *s = abrir();
    s->resize(764, 700);
    asentar();
    const auto alto = [s](QWidget *w) { return w->mapTo(s, QPoint()).y(); };
    QVERIFY(alto(s->campoProducto()) > alto(s->campoProveedor()));
    QVERIFY(s->minimumSizeHint().width() <= 764);
    s->resize(1020, 700);
    asentar();
    QCOMPARE(alto(s->campoProducto()), alto(s->campoProveedor()));
}

// At 1024 × 720 the section is laid out 880 wide under a sideways scroll bar. With a supplier
// chosen, a line in the cart and the editor open on a name that wraps, every field box of the
// editor still shows whole, its bottom edge in sight.
void TestComprasScreen::camposEnterosEnVentanaBaja()
{
    auto *s = abrir();
    s->resize(880, 706);
    s->elegirProveedor(kProveedor);
    s->iniciarEdicion(kProductos[0]);
    pulsar(s->editor()->botonAgregar());
    Json largo = kProductos[0];
    largo["nombre"] = "Martillo de uña 16 oz mango fibra antideslizante";
    s->iniciarEdicion(largo);
    asentar();
    EditorLineaCompra *e = s->editor();
    QVERIFY(e->isVisible());
    for (AppTextField *f : {e->campoCantidad(), e->campoCosto(), e->campoPrecio(), e->campoMargen()}) {
        const QRect visto = f->box()->visibleRegion().boundingRect();
        QVERIFY2(visto.height() >= f->box()->sizeHint().height(),
                 qPrintable(f->objectName() + u": "_s + QString::number(visto.height()) + u" px de "_s
                            + QString::number(f->box()->sizeHint().height())));
    }
    // Short of height the column scrolls; with room it fills the height and does not.
    auto *columna = s->findChild<QScrollArea *>(u"columnaCompra"_s);
    QVERIFY(columna->verticalScrollBar()->maximum() > 0);
    s->resize(1020, 780);
    asentar();
    QCOMPARE(columna->verticalScrollBar()->maximum(), 0);
    QCOMPARE(columna->widget()->height(), columna->viewport()->height());
    // The page shows through the column: a filled column kept the other theme's background
    // after a theme switch.
    QVERIFY(!columna->widget()->autoFillBackground());
}

// A supplier registered from here is looked up by its NIT and chosen only by an exact match,
// never the first result that merely contains the NIT.
void TestComprasScreen::proveedorNuevoSeEligePorSuNit()
{
    server->on("POST", u"/api/proveedores/"_s, ScriptedReply::json(201, Json{{"id_proveedor", 31}}));
    const Json parecido = Json{{"id_proveedor", 30}, {"nombre_empresa", "ACEROS DEL NORTE 2"}, {"nit", "900222333-10"}};
    const Json nuevo = Json{{"id_proveedor", 31}, {"nombre_empresa", "ACEROS DEL NORTE"}, {"nit", "900222333-1"}};
    auto *s = abrir();
    awaitTask(s->campoProveedor()->buscar(u"aceros"_s));
    server->on("GET", kProveedores,
               ScriptedReply::json(200, Json{{"proveedores", Json::array({parecido, nuevo})}, {"total_pages", 1}}));
    pulsar(s->campoProveedor()->panel()->findChild<AppSearchFooterButton *>(u"pieProveedor"_s)->button());
    AppModal *dialogo = nullptr;
    waitUntil([&] { return (dialogo = modalAbierto(window.get())) != nullptr; }, "no supplier dialog");
    escribir(campoConEtiqueta(dialogo, u"NIT / IDENTIFICACIÓN FISCAL"_s), u"900222333-1"_s);
    escribir(campoConEtiqueta(dialogo, u"RAZÓN SOCIAL / NOMBRE COMERCIAL"_s), u"Aceros del norte"_s);
    pulsar(boton(dialogo, u"Registrar"_s));
    QVERIFY(esperarToast(u"PROVEEDOR REGISTRADO EXITOSAMENTE"_s));
    waitUntil([&] { return s->proveedor().has_value(); }, "the new supplier is not chosen");
    QCOMPARE(s->proveedor(), std::optional<Json>(nuevo));
    QCOMPARE(server->requests("GET", kProveedores).last().rawQuery,
             "page=1&limit=5&search=900222333-1&sortBy=NOMBRE&ascending=true&filtroEstado=ACTIVOS");
}

// The product search from the keyboard: the arrows move through the results, Enter takes the
// highlighted one, Escape closes the list, and so do leaving the field and a click elsewhere; a
// scanned barcode and Enter take its product at once.
void TestComprasScreen::tecladoDeLasSugerencias()
{
    ComprasScreen *s = abrir();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QLineEdit *entrada = s->campoProducto()->campo()->lineEdit();
    const auto buscarConTeclado = [&](const QString &texto) {
        entrada->setFocus();
        s->campoProducto()->vaciar();
        QTest::keyClicks(entrada, texto);
        QVERIFY(waitUntil([&] { return s->campoProducto()->panel() && s->campoProducto()->panel()->isVisible(); },
                          "the results"));
    };

    buscarConTeclado(u"a"_s);
    AppSearchResultsPanel *panel = s->campoProducto()->panel();
    QCOMPARE(panel->itemCount(), 2);
    QTest::keyClick(entrada, Qt::Key_Down);
    QTest::keyClick(entrada, Qt::Key_Down);
    QTest::keyClick(entrada, Qt::Key_Down);  // stays on the last
    QCOMPARE(panel->resaltada(), 1);
    QTest::keyClick(entrada, Qt::Key_Up);
    QCOMPARE(panel->resaltada(), 0);
    QTest::keyClick(entrada, Qt::Key_Return);
    QCOMPARE(json::intId(*s->editor()->producto(), "id_producto"), std::optional<qint64>(101));
    QVERIFY(!s->campoProducto()->panel());

    // Escape, another field taking the focus, a click outside: each closes the list.
    buscarConTeclado(u"a"_s);
    QTest::keyClick(entrada, Qt::Key_Escape);
    QVERIFY(!s->campoProducto()->panel());
    buscarConTeclado(u"a"_s);
    s->panel()->campoFactura()->lineEdit()->setFocus();
    QVERIFY(!s->campoProducto()->panel());
    buscarConTeclado(u"a"_s);
    QTest::mousePress(s->panel(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!s->campoProducto()->panel());

    // The scanner types the code and Enter faster than the pause that opens the list.
    entrada->setFocus();
    s->campoProducto()->vaciar();
    QTest::keyClicks(entrada, u"7701234000017"_s);
    QTest::keyClick(entrada, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return s->editor()->producto() && json::intId(*s->editor()->producto(), "id_producto") == 102; },
                      "the scanned product"));
    QVERIFY(!s->campoProducto()->panel());
    QCOMPARE(entrada->text(), QString());
}

void TestComprasScreen::busquedaFallida_data()
{
    // Which search and how it fails.
    QTest::addColumn<bool>("productos");
    QTest::addColumn<FalloPrueba>("fallo");
    QTest::newRow("productos_ilegible") << true << FalloPrueba::ilegible("<html>mantenimiento</html>");
    QTest::newRow("productos_500") << true << FalloPrueba::delServidor();
    QTest::newRow("proveedores_ilegible") << false << FalloPrueba::ilegible(R"({"proveedores":7})");
    QTest::newRow("proveedores_404") << false << FalloPrueba::delServidor(404, R"({"error":"No encontrado"})");
}

// A search that failed says what it was, by its kind, and "Reintentar" asks again for the same
// text.
void TestComprasScreen::busquedaFallida()
{
    QFETCH(bool, productos);
    QFETCH(FalloPrueba, fallo);
    const QString ruta = productos ? kInventario : kProveedores;
    server->on("GET", ruta, fallo.respuesta());
    ComprasScreen *s = abrir();
    BusquedaPaginada *campo = productos ? s->campoProducto() : s->campoProveedor();
    awaitTask(campo->buscar(u"mar"_s));
    QVERIFY(campo->panel() && campo->panel()->showsFallo());
    QVERIFY(!campo->panel()->showsEmptyText());
    QCOMPARE(textoDe(campo->panel(), u"tituloError"_s), u"No se pudo buscar"_s);
    QCOMPARE(textoDe(campo->panel(), u"ayudaError"_s), fallo.ayuda);

    server->on("GET", ruta, productos ? ScriptedReply::json(200, Json{{"items", kProductos}, {"total_pages", 1}})
                                      : ScriptedReply::json(200, Json{{"proveedores", Json::array({kProveedor})},
                                                                      {"total_pages", 1}}));
    pulsar(hijoVisible<AppButton>(campo->panel(), u"reintentar"_s + (productos ? u"Producto"_s : u"Proveedor"_s)));
    QVERIFY(waitUntil([campo] { return campo->panel() && campo->panel()->itemCount() > 0; }, "the results"));
    QCOMPARE(server->count("GET", ruta), 2);
    QVERIFY(QString::fromUtf8(server->requests("GET", ruta).last().rawQuery).contains(u"mar"_s));
}

ORVANE_TEST(TestComprasScreen)
#include "tst_compras_screen.moc"
