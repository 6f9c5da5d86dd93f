// The program's dialogs worked from the keyboard against the demo (customers, the notes of a sale,
// the charge and the register): each opens with the focus in its first input, Escape closes it as
// "Cancelar" does, and Enter in a one-line input presses its primary action. A bookkeeper who
// typed 500000 right after opening "Registrar abono" paid the whole balance: what is typed must
// land in the amount.
#include "kit/app_switch.h"
#include "sales/ventas_catalogo.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

class TestTecladoDialogos : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
    void abonoTecleadoAlAbrir();
};

void TestTecladoDialogos::focoEnterYEscape_data()
{
    using T = TecladoDialogos;
    QTest::addColumn<DialogoConTeclado>("d");
    QTest::newRow("registrar abono") << DialogoConTeclado{.abrir = [](T &t) { t.abrirPagoAProveedor(); },
                                                          .titulo = u"Registrar abono"_s,
                                                          .primerCampo = u"MONTO A PAGAR"_s};
    QTest::newRow("cliente") << DialogoConTeclado{.abrir = [](T &t) {
                                                      t.irA(u"CLIENTES"_s);
                                                      t.pulsarBoton(u"nuevoCliente"_s);
                                                  },
                                                  .titulo = u"Nuevo cliente"_s,
                                                  .primerCampo = u"IDENTIFICACIÓN (CC / NIT) *"_s};
    QTest::newRow("editar cliente") << DialogoConTeclado{.abrir = [](T &t) {
                                                             t.irA(u"CLIENTES"_s);
                                                             t.pulsarAccionEnAlguna(u"editar"_s);
                                                         },
                                                         .titulo = u"Editar cliente"_s,
                                                         .primerCampo = u"NOMBRE / RAZÓN SOCIAL *"_s};
    QTest::newRow("reactivar cliente") << DialogoConTeclado{.abrir = [](T &t) {
                                                                t.irA(u"CLIENTES"_s);
                                                                t.pulsarAccionEnAlguna(u"reactivar"_s);
                                                            },
                                                            .titulo = u"Reactivar cliente"_s,
                                                            .pregunta = true};

    // The notes of a sale, from its detail, and a credit note's own detail.
    QTest::newRow("nota credito") << DialogoConTeclado{.abrir = [](T &t) {
                                                           t.abrirPrimeraVenta();
                                                           t.pulsarEnDialogo(u"Anular venta"_s);
                                                       },
                                                       .titulo = u"Anular venta"_s,
                                                       .primerCampo = u"Observación (opcional)"_s,
                                                       .reabrir = [](T &t) { t.pulsarEnDialogo(u"Anular venta"_s); },
                                                       .enterPropio = true};
    QTest::newRow("nota debito") << DialogoConTeclado{.abrir = [](T &t) {
                                                          t.abrirPrimeraVenta();
                                                          t.pulsarEnDialogo(u"Emitir nota débito"_s);
                                                      },
                                                      .titulo = u"Nota débito"_s,
                                                      .primerCampo = u"Concepto"_s,
                                                      .reabrir = [](T &t) { t.pulsarEnDialogo(u"Emitir nota débito"_s); }};
    QTest::newRow("detalle de nota credito") << DialogoConTeclado{.abrir = [](T &t) {
                                                                      t.irA(u"NOTAS_CREDITO"_s);
                                                                      t.abrirPrimeraFila();
                                                                  },
                                                                  .titulo = u"NC-…"_s};
    // The charge: what the customer hands over is typed first.
    QTest::newRow("confirmar venta") << DialogoConTeclado{.abrir = [](T &t) { t.cobrarUnMartillo(); },
                                                          .titulo = u"Confirmar venta"_s,
                                                          .primerCampo = u"DINERO RECIBIDO"_s,
                                                          .reabrir = [](T &t) { t.cobrarOtraVez(); }};

    // A closed register met at the charge, and opened from there.
    QTest::newRow("caja cerrada") << DialogoConTeclado{.abrir = [](T &t) { t.cobrarMartilloSinAbrir(); },
                                                       .titulo = u"Caja cerrada"_s,
                                                       .reabrir = [](T &t) { t.cobrarOtraVez(); },
                                                       .pregunta = true};
    QTest::newRow("abrir caja desde el cobro") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.cobrarMartilloSinAbrir();
            t.pulsarEnDialogo(u"Abrir caja"_s);
        },
        .titulo = u"Abrir caja"_s,
        .primerCampo = u"BASE INICIAL"_s,
        .reabrir = [](T &t) {
            t.cobrarOtraVez();
            t.pulsarEnDialogo(u"Abrir caja"_s);
        }};
    QTest::newRow("abrir caja") << DialogoConTeclado{.abrir = [](T &t) {
                                                         t.irA(u"INICIO"_s);
                                                         pulsar(t.atajoDeCaja(u"Abrir caja"_s));
                                                     },
                                                     .titulo = u"Abrir caja"_s,
                                                     .primerCampo = u"BASE INICIAL"_s};
    QTest::newRow("no se pudo consultar la caja") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.server->on("GET", u"/api/caja/*/actual"_s, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
            t.cobrarMartilloSinAbrir();
        },
        .titulo = u"No se pudo consultar la caja"_s,
        .reabrir = [](T &t) { t.cobrarOtraVez(); },
        .pregunta = true};
    QTest::newRow("registrar movimiento") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirLaCaja();
            t.irA(u"MOVIMIENTOS_CAJA"_s);
            t.pulsarBoton(u"nuevoMovimiento"_s);
        },
        .titulo = u"Registrar movimiento"_s,
        .primerCampo = u"MONTO"_s,
        .reabrir = [](T &t) { t.pulsarBoton(u"nuevoMovimiento"_s); }};
    QTest::newRow("cerrar caja") << DialogoConTeclado{.abrir = [](T &t) {
                                                          t.abrirLaCaja();
                                                          pulsar(t.atajoDeCaja(u"Cerrar caja"_s));
                                                      },
                                                      .titulo = u"Cerrar caja (arqueo)"_s,
                                                      .primerCampo = u"EFECTIVO CONTADO"_s,
                                                      .reabrir = [](T &t) { pulsar(t.atajoDeCaja(u"Cerrar caja"_s)); }};
    QTest::newRow("cierre mensual") << DialogoConTeclado{.abrir = [](T &t) {
                                                             t.irA(u"REPORTES"_s);
                                                             t.pulsarBoton(u"cierreMensual"_s);
                                                         },
                                                         .titulo = u"Cierre mensual — …"_s,
                                                         .primerCampo = u"NOTAS (opcional)"_s,
                                                         .reabrir = [](T &t) { t.pulsarBoton(u"cierreMensual"_s); }};

    // A sale's detail and what opens from it.
    QTest::newRow("detalle de venta") << DialogoConTeclado{.abrir = [](T &t) { t.abrirPrimeraVenta(); },
                                                           .titulo = u"Venta …"_s};

    // Selling what the system holds no stock of, once the settings allow it.
    QTest::newRow("inventario en negativo") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirAjuste(u"Inventario"_s);
            t.pulsarNombreEnDialogo(u"permitirNegativo"_s);
            t.pulsarEnDialogo(u"Entiendo, permitirlo"_s);
            QVERIFY(waitUntil([&] {
                auto *interruptor = t.dialogoArriba() ? hijoVisible<AppSwitch>(t.dialogoArriba(), u"permitirNegativo"_s)
                                                      : nullptr;
                return interruptor && interruptor->isOn();
            }, "negative stock allowed"));
            t.pulsarEnDialogo(u"Guardar"_s);
            QVERIFY(waitUntil([&] { return !t.dialogoArriba() && clienteSinPeticiones(); }, "the setting saved"));
            t.abrirLaCaja();
            VentasScreen *pos = t.puntoDeVenta();
            QVERIFY(pos);
            T::escanear(pos, u"7702066005566"_s);  // a paint roller, none in stock
            pulsar(pos->botonProcesar());
            t.pulsarEnDialogo(u"Confirmar venta"_s);
        },
        .titulo = u"El inventario quedará en negativo"_s,
        .reabrir = [](T &t) { t.pulsarEnDialogo(u"Confirmar venta"_s); },
        .pregunta = true};

    QTest::newRow("certificado de retencion") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.irA(u"HISTORIAL_VENTAS"_s);
            t.abrirFilaConBoton(u"Ver certificado de retención"_s);
        },
        .titulo = u"Certificado de retención"_s,
        .reabrir = [](T &t) { t.pulsarEnDialogo(u"Ver certificado de retención"_s); },
        .pregunta = true};

    // What opens from the point of sale's catalogue: a product's line, and a new product when the
    // search finds none.
    QTest::newRow("linea del carrito") << DialogoConTeclado{
        .abrir = [](T &t) {
            VentasScreen *pos = t.puntoDeVenta();
            QVERIFY(pos);
            QVERIFY(waitUntil([&] { return pos->lista()->filas() > 0; }, "the catalogue"));
            QTest::mouseClick(pos->lista(), Qt::LeftButton, {}, pos->lista()->rectFila(0).center());
        },
        .titulo = u"…"_s,
        .primerCampo = u"#campoCantidad"_s};
    QTest::newRow("producto desde el punto de venta") << DialogoConTeclado{
        .abrir = [](T &t) {
            VentasScreen *pos = t.puntoDeVenta();
            QVERIFY(pos);
            QTest::keyClicks(pos->buscador()->lineEdit(), u"zzzz sin resultados"_s);
            AppButton *registrar = nullptr;
            QVERIFY(waitUntil([&] { return (registrar = botonAsentado(t.window.get(), u"Registrar producto"_s)); },
                              "Registrar producto"));
            pulsar(registrar);
        },
        .titulo = u"Nuevo producto"_s,
        .primerCampo = u"REFERENCIA"_s};
}

void TestTecladoDialogos::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"demo"_s, u"demo1234"_s);
}

// What is typed right after the dialog opens is the amount paid, and Enter pays it.
void TestTecladoDialogos::abonoTecleadoAlAbrir()
{
    ingresar(u"demo"_s, u"demo1234"_s);
    abrirPagoAProveedor();
    QVERIFY(dialogoAbierto(u"Registrar abono"_s));
    QTest::keyClicks(QApplication::focusWidget(), u"500000"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/compras/pagar"_s).size() == 1; }, "the payment"));
    QCOMPARE(json::num(pedidos("POST", u"/api/compras/pagar"_s)[0].json(), "monto"), 500000.0);
    QVERIFY(esperarToast(u"Pago de $ 500.000 registrado con éxito"_s));
    sinRutasDesconocidas();
}

ORVANE_TEST(TestTecladoDialogos)
#include "tst_teclado_dialogos.moc"
