// The dialogs of purchases, suppliers, the support documents, products and the inventory worked
// from the keyboard against the demo (see teclado_dialogos.h), those opened from a page's search
// or from another dialog included.
#include "inventory/ajuste_controller.h"
#include "inventory/ajuste_inventario_modal.h"
#include "inventory/inventario_screen.h"
#include "kit/app_search_bar.h"
#include "kit/busqueda_paginada.h"
#include "kit/search_dropdown.h"
#include "purchases/compras_screen.h"
#include "purchases/editor_linea_compra.h"
#include "purchases/panel_facturacion_compra.h"
#include "support_docs/documentos_soporte_screen.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// Opens the detail of the list's first row.
void abrirPrimera(T &t, const QString &seccion)
{
    // The section has to be on screen first, since abrirPrimeraFila takes no section and works on
    // the list it finds there.
    t.irA(seccion);
    t.abrirPrimeraFila();
}

// The purchase page with a supplier chosen and a product searched for.
ComprasScreen *compraEmpezada(T &t)
{
    t.irA(u"COMPRAS"_s);
    auto *s = t.esperar<ComprasScreen>({}, "the purchase page");
    // QVERIFY expands to a bare return, which a function that returns a pointer cannot use. So the
    // helpers here give back nullptr when a wait fails, and the row that called them checks the
    // pointer before going on.
    if (!s)
        return nullptr;
    QTest::keyClicks(s->campoProveedor()->campo()->lineEdit(), u"a"_s);
    // The suggestions arrive some time after the typing. Taking first() before the list has filled
    // would read from an empty list.
    if (!waitUntil([&] { return !s->campoProveedor()->resultados().isEmpty(); }, "the suppliers"))
        return nullptr;
    // The supplier is handed straight to the page instead of being clicked in the suggestions,
    // because this step is only the way to the dialog under test.
    s->elegirProveedor(s->campoProveedor()->resultados().first());
    QTest::keyClicks(s->campoProducto()->campo()->lineEdit(), u"mar"_s);
    if (!waitUntil([&] { return !s->campoProducto()->resultados().isEmpty(); }, "the products"))
        return nullptr;
    // The product search is left with its results in place: compraLista takes the first of them
    // for the cart, and the "producto desde la compra" row presses the footer under them.
    return s;
}

// The purchase page with one line in the cart, ready to be paid.
ComprasScreen *compraLista(T &t)
{
    ComprasScreen *s = compraEmpezada(t);
    if (!s)
        return nullptr;
    // compraEmpezada has already waited for these results, so first() has something to give. This
    // opens the line editor for that product, and the quantity must be in before the add button is
    // pressed.
    s->iniciarEdicion(s->campoProducto()->resultados().first());
    escribir(s->editor()->campoCantidad(), u"2"_s);
    pulsar(s->editor()->botonAgregar());
    // The invoice number goes into the payment panel, not the line editor, so it is written once
    // the line has been added. Both rows built on this helper then carry on from that same panel.
    escribir(s->panel()->campoFactura(), u"FE-88"_s);
    return s;
}

// The footer entry `nombre` of a search field's results.
void pulsarPie(BusquedaPaginada *campo, const QString &nombre)
{
    // The search runs again at each poll and its result is kept in `pie` from inside the
    // condition, so the button pressed below is the one the last poll found. When the wait fails,
    // QVERIFY leaves this helper before `pie` is used.
    AppSearchFooterButton *pie = nullptr;
    QVERIFY(waitUntil([&] { return (pie = hijoVisible<AppSearchFooterButton>(campo->panel(), nombre)) != nullptr; },
                      qPrintable(nombre)));
    pulsar(pie->button());
}

// A new inventory adjustment with one product in it, the product's id given back.
AjusteInventarioModal *ajusteConUnProducto(T &t, qint64 *idProducto)
{
    t.irA(u"AJUSTE_INVENTARIO"_s);
    t.pulsarBoton(u"nuevoAjuste"_s);
    auto *ajuste = t.esperar<AjusteInventarioModal>({}, "the adjustment");
    if (!ajuste)
        return nullptr;
    // The search and the adding go through the dialog's controller rather than its widgets. What
    // the keyboard does is tested on the dialog opened afterwards.
    AjusteController &c = ajuste->controller();
    c.buscar(u"ma"_s);
    // Three things must hold together: the search is over, it found something, and no request is
    // still on its way. An empty list alone could just mean that the search has not ended.
    if (!waitUntil([&c] { return !c.buscando() && !c.resultados().isEmpty() && clienteSinPeticiones(); }, "the results"))
        return nullptr;
    c.agregarProducto(c.resultados().first());
    *idProducto = c.resultados().first().id.value_or(0);
    // A product in the controller is not yet a line on screen. The line's reason button showing up
    // tells that it has been drawn, and the "motivo de una linea" row presses that very button
    // next.
    if (!waitUntil([&] { return hijoVisible(ajuste, u"motivoLineaBoton"_s) != nullptr && clienteSinPeticiones(); },
                   "the line"))
        return nullptr;
    return ajuste;
}

// An adjustment whose one line takes out more than the site holds, applied.
void ajusteQueDejaNegativo(T &t)
{
    // The id starts at 0 because ajusteConUnProducto leaves it untouched when it gives up early.
    // With a product added, it is the key by which the controller finds the line to change.
    qint64 id = 0;
    AjusteInventarioModal *ajuste = ajusteConUnProducto(t, &id);
    QVERIFY(ajuste);
    AjusteController &c = ajuste->controller();
    c.cambiarModo(AjusteModo::movimiento);
    // The type is switched rather than set, so this call belongs here once: a second one would
    // turn the line back. The row's reabrir therefore presses the apply button and does not build
    // the adjustment again.
    c.alternarTipo(id);
    // The quantity is passed as text, the way a field would give it. It has to stay above what the
    // site holds of the product, or applying would not raise the warning about negative stock.
    c.setCantidad(id, u"100000"_s);
    c.setMotivo(u"Pérdida"_s);
    // pulsarLibre is a static member of the fixture, so a free function has to name the class. The
    // lambdas written inside the test class may call it bare.
    T::pulsarLibre(ajuste->botonAplicar());
}

} // namespace

// QObject comes first among the bases because moc requires it. The second base brings the fixture
// that the rows' lambdas receive as `t`, along with the check that runs them.
class TestTecladoCompras : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every row and cleanup after it, even when the row failed, so a
    // broken row does not skip the tear-down.
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

// Qt Test builds the whole table before it calls init for the first row. A row may therefore only
// describe its steps in lambdas, which take the fixture as an argument and capture nothing. Where
// a row has a reabrir, it repeats just the last step, on the state that abrir left behind. The
// designated fields must keep the order in which the struct declares them.
void TestTecladoCompras::focoEnterYEscape_data()
{
    // The name and the type of this column must match the QFETCH in focoEnterYEscape, which looks
    // the value up by that name.
    QTest::addColumn<DialogoConTeclado>("d");

    // Suppliers.
    QTest::newRow("proveedor") << DialogoConTeclado{.abrir = conBoton(u"PROVEEDORES"_s, u"nuevoProveedor"_s),
                                                    .titulo = u"Nuevo proveedor"_s,
                                                    .primerCampo = u"NIT / IDENTIFICACIÓN FISCAL"_s};

    // The rows marked as pregunta in this table name no primerCampo: they are dialogs that ask or
    // warn, with no input expected to take the focus.
    QTest::newRow("eliminar proveedor") << DialogoConTeclado{.abrir = conAccionDeFila(u"PROVEEDORES"_s, u"eliminar"_s),
                                                             .titulo = u"…"_s,
                                                             .pregunta = true};
    // Editing is expected to start in the name, whereas a new supplier starts in the NIT. The two
    // rows cannot share one primerCampo, unlike the pair for products further down.
    QTest::newRow("editar proveedor") << DialogoConTeclado{.abrir = conAccionDeFila(u"PROVEEDORES"_s, u"editar"_s),
                                                           .titulo = u"Editar proveedor"_s,
                                                           .primerCampo = u"RAZÓN SOCIAL / NOMBRE COMERCIAL"_s};

    // A purchase: what opens from its searches and its payment.
    QTest::newRow("proveedor desde la compra") << DialogoConTeclado{
        .abrir = [](T &t) {
            // compraEmpezada is not used here because it would choose a supplier, and this row
            // needs the supplier search still open, with its footer showing.
            t.irA(u"COMPRAS"_s);
            auto *s = t.esperar<ComprasScreen>({}, "the purchase page");
            QVERIFY(s);
            QTest::keyClicks(s->campoProveedor()->campo()->lineEdit(), u"aceros"_s);
            pulsarPie(s->campoProveedor(), u"pieProveedor"_s);
        },
        .titulo = u"Nuevo proveedor"_s,
        .primerCampo = u"NIT / IDENTIFICACIÓN FISCAL"_s};
    QTest::newRow("producto desde la compra") << DialogoConTeclado{
        .abrir = [](T &t) {
            ComprasScreen *s = compraEmpezada(t);
            QVERIFY(s);
            // compraEmpezada has already typed in the product search, so its panel is there and
            // the footer can be waited for at once.
            pulsarPie(s->campoProducto(), u"pieProducto"_s);
        },
        .titulo = u"Nuevo producto"_s,
        .primerCampo = u"REFERENCIA"_s};
    QTest::newRow("finalizar compra") << DialogoConTeclado{.abrir = [](T &t) {
                                                               ComprasScreen *s = compraLista(t);
                                                               QVERIFY(s);
                                                               pulsarLibre(s->panel()->botonContinuar());
                                                           },
                                                           .titulo = u"Finalizar proceso de compra"_s,
                                                           .primerCampo = u"Sede / bodega que recibe"_s,
                                                           .reabrir = [](T &t) {
                                                               // The page is looked up again because this lambda
                                                               // captures nothing. The cart and the invoice number
                                                               // are not filled in a second time: abrir left them
                                                               // there.
                                                               pulsarLibre(t.esperar<ComprasScreen>({}, "the purchase")
                                                                               ->panel()
                                                                               ->botonContinuar());
                                                           }};
    QTest::newRow("tarifa de retencion") << DialogoConTeclado{
        .abrir = [](T &t) {
            ComprasScreen *s = compraLista(t);
            QVERIFY(s);
            // toggle flips the switch whatever its state, so reabrir presses the chip alone.
            // Toggling again would turn the withholding back off.
            s->panel()->interruptorRetefuente()->toggle();
            pulsarLibre(s->panel()->chipTarifa());
        },
        .titulo = u"Seleccionar tarifa de retención"_s,
        .reabrir = [](T &t) { pulsarLibre(t.esperar<ComprasScreen>({}, "the purchase")->panel()->chipTarifa()); }};

    // The documents of the purchases; a purchase's return, from its detail, in the same frame as
    // the notes.
    QTest::newRow("devolucion de compra") << DialogoConTeclado{.abrir = [](T &t) { t.abrirDevolucionDeCompra(); },
                                                               .titulo = u"Devolución de compra"_s,
                                                               .primerCampo = u"Observación (opcional)"_s,
                                                               .enterPropio = true};
    QTest::newRow("detalle de compra") << DialogoConTeclado{
        .abrir = [](T &t) { abrirPrimera(t, u"HISTORIAL_COMPRAS"_s); }, .titulo = u"…"_s};
    QTest::newRow("detalle de devolucion") << DialogoConTeclado{
        .abrir = [](T &t) { abrirPrimera(t, u"DEVOLUCIONES_COMPRA"_s); }, .titulo = u"…"_s};
    QTest::newRow("historial de abonos a proveedor") << DialogoConTeclado{
        .abrir = [](T &t) { t.accionDeCuentaPorPagar(ListaCuentas::Accion::historial); },
        .titulo = u"Historial de abonos"_s};

    // The support documents.
    QTest::newRow("documento soporte") << DialogoConTeclado{.abrir = [](T &t) {
                                                                ListaDocumentosSoporte *l = t.documentosSoporte();
                                                                QVERIFY(l);
                                                                // nuevo() returns a coroutine's task. Connecting an
                                                                // empty continuation lets this lambda return without
                                                                // waiting for it to finish, so the test can go on to
                                                                // type in the dialog.
                                                                QCoro::connect(l->nuevo(), l, [] {});
                                                            },
                                                            .titulo = u"Generar documento soporte"_s,
                                                            .primerCampo = u"DESCRIPCIÓN"_s};
    QTest::newRow("pago de documento soporte") << DialogoConTeclado{
        .abrir = [](T &t) {
            ListaDocumentosSoporte *l = t.documentosSoporte();
            QVERIFY(l);
            // The payment needs a document that still owes something, so the first one with a
            // positive balance is taken. The return stops the loop there; without it, further
            // payments would be started and the QFAIL below reached.
            for (const DocumentoSoporte &d : l->registros())
                if (d.saldoPendiente.esPositivo()) {
                    QCoro::connect(l->registrarPago(d), l, [] {});
                    return;
                }
            QFAIL("no document owes anything");
        },
        .titulo = u"Registrar pago"_s,
        .primerCampo = u"MONTO"_s};
    QTest::newRow("anular documento soporte") << DialogoConTeclado{
        .abrir = [](T &t) {
            ListaDocumentosSoporte *l = t.documentosSoporte();
            QVERIFY(l);
            // Any document will do here, whatever its balance, so the first one is taken. The list
            // must hold at least one, as it must for the detail row below.
            QCoro::connect(l->anular(l->registros().first()), l, [] {});
        },
        .titulo = u"Anular …"_s,
        .primerCampo = u"MOTIVO"_s};
    QTest::newRow("detalle de documento soporte") << DialogoConTeclado{
        .abrir = [](T &t) {
            ListaDocumentosSoporte *l = t.documentosSoporte();
            QVERIFY(l);
            l->verDetalle(l->registros().first());
        },
        .titulo = u"…"_s};

    // Products.
    QTest::newRow("producto") << DialogoConTeclado{.abrir = conBoton(u"PRODUCTOS"_s, u"nuevoProducto"_s),
                                                   .titulo = u"Nuevo producto"_s,
                                                   .primerCampo = u"REFERENCIA"_s};
    QTest::newRow("editar producto") << DialogoConTeclado{.abrir = conAccionDeFila(u"PRODUCTOS"_s, u"editar"_s),
                                                          .titulo = u"Editar producto"_s,
                                                          .primerCampo = u"REFERENCIA"_s};
    QTest::newRow("reactivar producto") << DialogoConTeclado{
        .abrir = [](T &t) {
            // The demo's padlock is no longer sold.
            t.irA(u"PRODUCTOS"_s);
            // The search narrows the list to the product that offers "reactivar". reabrir does not
            // type it again, since a second typing would be added to the text already there.
            auto *busqueda = t.esperar<AppSearchBar>({}, "the list's search");
            QVERIFY(busqueda);
            QTest::keyClicks(busqueda->lineEdit(), u"Candado"_s);
            t.pulsarAccionEnAlguna(u"reactivar"_s);
        },
        .titulo = u"Reactivar producto"_s,
        .reabrir = [](T &t) { t.pulsarAccionEnAlguna(u"reactivar"_s); },
        .pregunta = true};
    QTest::newRow("producto que no se puede eliminar") << DialogoConTeclado{
        .abrir = [](T &t) {
            // The reply is scripted before the delete action is pressed, so that the question
            // about deleting meets it. The wildcard stands for the product's id, which makes it
            // hold for whichever row is pressed. With puede_eliminar false the notice is expected
            // instead of the confirmation that "eliminar producto" checks.
            t.server->on("GET", u"/api/productos/*/eliminable"_s,
                         ScriptedReply::json(200, Json{{"nombre", "Martillo"}, {"bloqueado", true},
                                                       {"puede_eliminar", false},
                                                       {"motivo", "Tiene ventas de este mes sin cerrar"}}));
            t.irA(u"PRODUCTOS"_s);
            t.pulsarAccionEnAlguna(u"eliminar"_s);
        },
        .titulo = u"Acción no disponible"_s,
        .reabrir = [](T &t) { t.pulsarAccionEnAlguna(u"eliminar"_s); },
        .pregunta = true};
    QTest::newRow("eliminar producto") << DialogoConTeclado{.abrir = conAccionDeFila(u"PRODUCTOS"_s, u"eliminar"_s),
                                                            .titulo = u"…"_s,
                                                            .pregunta = true};

    // The inventory.
    QTest::newRow("ajuste de inventario")
        << DialogoConTeclado{.abrir = conBoton(u"AJUSTE_INVENTARIO"_s, u"nuevoAjuste"_s),
                             .titulo = u"Nuevo ajuste de inventario"_s,
                             .primerCampo = u"MOTIVO / JUSTIFICACIÓN"_s,
                             .principalActiva = false};
    QTest::newRow("motivo de una linea") << DialogoConTeclado{
        .abrir = [](T &t) {
            // The helper insists on somewhere to put the product's id, though this row has no use
            // for it afterwards.
            qint64 id = 0;
            QVERIFY(ajusteConUnProducto(t, &id));
            t.pulsarNombreEnDialogo(u"motivoLineaBoton"_s);
        },
        .titulo = u"Motivo de esta línea"_s,
        .primerCampo = u"MOTIVO (opcional)"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"motivoLineaBoton"_s); },
        .enterPropio = true};
    QTest::newRow("descartar ajuste") << DialogoConTeclado{
        .abrir = [](T &t) {
            qint64 id = 0;
            AjusteInventarioModal *ajuste = ajusteConUnProducto(t, &id);
            QVERIFY(ajuste);
            // The product added beforehand matters: it gives the adjustment something to lose,
            // which is what the question about discarding is about.
            T::pulsarLibre(ajuste->botonCancelar());
        },
        .titulo = u"Descartar ajuste en curso"_s,
        .reabrir = [](T &t) { T::pulsarLibre(t.esperar<AjusteInventarioModal>({}, "the adjustment")->botonCancelar()); },
        .pregunta = true};
    QTest::newRow("ajuste que deja stock negativo") << DialogoConTeclado{
        .abrir = [](T &t) { ajusteQueDejaNegativo(t); },
        .titulo = u"Algunas líneas dejarán stock negativo"_s,
        .reabrir = [](T &t) { T::pulsarLibre(t.esperar<AjusteInventarioModal>({}, "the adjustment")->botonAplicar()); },
        .pregunta = true};
    QTest::newRow("kardex de un producto") << DialogoConTeclado{.abrir = [](T &t) {
                                                                    t.irA(u"INVENTARIO"_s);
                                                                    t.abrirPrimeraFila();
                                                                },
                                                                .titulo = u"Kardex de inventario"_s};
    QTest::newRow("trasladar stock") << DialogoConTeclado{.abrir = conAccionDeFila(u"INVENTARIO"_s, u"trasladar"_s),
                                                          .titulo = u"Trasladar stock"_s,
                                                          .primerCampo = u"CANTIDAD *"_s};
    // This opens an adjustment already in the list, while the "ajuste de inventario" row starts a
    // new one from the button of the same section.
    QTest::newRow("detalle de ajuste") << DialogoConTeclado{
        .abrir = [](T &t) { abrirPrimera(t, u"AJUSTE_INVENTARIO"_s); }, .titulo = u"…"_s};
}

// Runs once for each row of the table. The steps shared by all the dialogs live in the fixture's
// comprobar, so a new dialog needs a new row and no code here.
void TestTecladoCompras::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"demo"_s, u"demo1234"_s);
}

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included below it, once
// the class is fully declared; without it the link fails.
ORVANE_TEST(TestTecladoCompras)
#include "tst_teclado_compras.moc"
