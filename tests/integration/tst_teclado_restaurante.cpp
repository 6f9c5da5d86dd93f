// The restaurant's dialogs worked from the keyboard against the demo restaurant (see
// teclado_dialogos.h): the dining room, a table's account and what opens from it (a batch and a
// dish's options, the charge and a new customer from it) and the delivery orders.
#include "commerce/modal_cobro.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// The account of the demo's occupied table, open on its page.
void abrirMesaOcupada(T &t)
{
    t.irA(u"SALON"_s);
    t.pulsarBoton(u"mesa104"_s);
    QVERIFY(t.cuentaAbierta());
}

// A button of the account's page (opened first when another page shows), pressed once it takes
// presses; a line action (`boton` is its tooltip) of the first line that offers it.
void enLaCuenta(T &t, const QString &boton)
{
    if (!qobject_cast<CuentaMesaScreen *>(t.app->navigator()->top()))
        abrirMesaOcupada(t);
    t.pulsarBoton(boton);
}

// The account's charge dialog, charged with the dishes not yet sent to the kitchen.
void cobrarLaMesa(T &t)
{
    enLaCuenta(t, u"botonCobrar"_s);
    t.pulsarEnDialogo(u"Cobrar igual"_s);
}

// A customer searched for in the charge dialog, and registered from its results.
void nuevoClienteDelCobro(T &t)
{
    auto *cobro = t.esperar<ModalCobro>({}, "the charge dialog");
    QVERIFY(cobro);
    t.registrarClienteNuevo(cobro, u"zzzz"_s);
}

// The charge confirmed: with the register closed, the gate's question.
void cobrarSinCaja(T &t)
{
    cobrarLaMesa(t);
    auto *cobro = t.esperar<ModalCobro>({}, "the charge dialog");
    QVERIFY(cobro);
    T::pulsarLibre(cobro->botonConfirmar());
}

} // namespace

class TestTecladoRestaurante : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

void TestTecladoRestaurante::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");

    // The dining room.
    QTest::newRow("abrir cuenta") << DialogoConTeclado{.abrir = conBoton(u"SALON"_s, u"mesa105"_s),
                                                       .titulo = u"Abrir cuenta"_s,
                                                       .primerCampo = u"COMENSALES"_s};
    QTest::newRow("pedido sin mesa") << DialogoConTeclado{.abrir = conBoton(u"SALON"_s, u"nuevoPedido"_s),
                                                          .titulo = u"Nuevo pedido sin mesa"_s,
                                                          .primerCampo = u"A NOMBRE DE"_s};

    // A table's account: its batch, the kitchen, and its own operations.
    QTest::newRow("agregar a la cuenta") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonAgregar"_s); },
                                                              .titulo = u"Agregar a la cuenta"_s,
                                                              .primerCampo = u"BUSCAR EN LA CARTA"_s,
                                                              .reabrir = [](T &t) { t.pulsarBoton(u"botonAgregar"_s); }};
    QTest::newRow("opciones de un plato") << DialogoConTeclado{
        .abrir = [](T &t) {
            enLaCuenta(t, u"botonAgregar"_s);
            t.pulsarPlato(u"Carne oreada"_s);
        },
        .titulo = u"Modificadores"_s,
        .reabrir = [](T &t) { t.pulsarPlato(u"Carne oreada"_s); }};
    QTest::newRow("enviar a cocina") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonEnviarCocina"_s); },
                                                          .titulo = u"Enviar a cocina"_s,
                                                          .reabrir = [](T &t) { t.pulsarBoton(u"botonEnviarCocina"_s); },
                                                          .pregunta = true};
    QTest::newRow("reimprimir tanda") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonReimprimir"_s); },
                                                           .titulo = u"Reimprimir tanda"_s,
                                                           .primerCampo = u"TANDA"_s,
                                                           .reabrir = [](T &t) { t.pulsarBoton(u"botonReimprimir"_s); }};
    QTest::newRow("mover cuenta") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonMover"_s); },
                                                       .titulo = u"Mover cuenta"_s,
                                                       .primerCampo = u"MESA DESTINO"_s,
                                                       .reabrir = [](T &t) { t.pulsarBoton(u"botonMover"_s); }};
    QTest::newRow("unir cuentas") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonUnir"_s); },
                                                       .titulo = u"Unir otra cuenta a esta"_s,
                                                       .primerCampo = u"CUENTA ORIGEN"_s,
                                                       .reabrir = [](T &t) { t.pulsarBoton(u"botonUnir"_s); }};
    QTest::newRow("dividir cuenta") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonDividir"_s); },
                                                         .titulo = u"Dividir cuenta"_s,
                                                         .primerCampo = u"MESA DE LA CUENTA NUEVA (OPCIONAL)"_s,
                                                         .reabrir = [](T &t) { t.pulsarBoton(u"botonDividir"_s); }};
    QTest::newRow("anular cuenta") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"botonAnular"_s); },
                                                        .titulo = u"Anular cuenta"_s,
                                                        .primerCampo = u"MOTIVO"_s,
                                                        .reabrir = [](T &t) { t.pulsarBoton(u"botonAnular"_s); },
                                                        .principalActiva = false};
    QTest::newRow("editar linea") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"Editar línea"_s); },
                                                       .titulo = u"Editar línea"_s,
                                                       .primerCampo = u"CANTIDAD"_s};
    QTest::newRow("quitar linea") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"Quitar línea"_s); },
                                                       .titulo = u"Quitar línea"_s,
                                                       .pregunta = true};
    QTest::newRow("anular linea") << DialogoConTeclado{.abrir = [](T &t) { enLaCuenta(t, u"Anular (merma)"_s); },
                                                       .titulo = u"Anular línea"_s,
                                                       .primerCampo = u"MOTIVO"_s,
                                                       .principalActiva = false};

    QTest::newRow("entrega") << DialogoConTeclado{.abrir = [](T &t) {
                                                      t.irA(u"SALON"_s);
                                                      t.pulsarBoton(u"pedido904"_s);
                                                      QVERIFY(t.cuentaAbierta());
                                                      t.pulsarBoton(u"botonEntrega"_s);
                                                  },
                                                  .titulo = u"Entrega"_s,
                                                  .primerCampo = u"A NOMBRE DE"_s,
                                                  .reabrir = [](T &t) { t.pulsarBoton(u"botonEntrega"_s); }};

    // The charge, and what opens from it.
    QTest::newRow("cobrar con platos sin enviar") << DialogoConTeclado{
        .abrir = [](T &t) { enLaCuenta(t, u"botonCobrar"_s); },
        .titulo = u"¿Cobrar con platos sin enviar?"_s,
        .reabrir = [](T &t) { t.pulsarBoton(u"botonCobrar"_s); },
        .pregunta = true};
    QTest::newRow("cobrar la mesa") << DialogoConTeclado{.abrir = [](T &t) { cobrarLaMesa(t); },
                                                         .titulo = u"Cobrar mesa"_s,
                                                         .primerCampo = u"#BusquedaCliente"_s,
                                                         .reabrir = [](T &t) {
                                                             t.pulsarBoton(u"botonCobrar"_s);
                                                             t.pulsarEnDialogo(u"Cobrar igual"_s);
                                                         }};
    QTest::newRow("cobrar sin caja") << DialogoConTeclado{.abrir = [](T &t) { cobrarSinCaja(t); },
                                                          .titulo = u"Caja cerrada"_s,
                                                          .pregunta = true};
    QTest::newRow("imprimir el recibo") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirLaCaja();
            cobrarSinCaja(t);
        },
        .titulo = u"¿Imprimir el recibo?"_s,
        .reabrir = [](T &t) {
            // The table is charged and closed: the delivery order is charged next.
            t.app->navigator()->pop();
            t.pulsarBoton(u"pedido904"_s);
            QVERIFY(t.cuentaAbierta());
            t.pulsarBoton(u"botonCobrar"_s);
            auto *cobro = t.esperar<ModalCobro>({}, "the charge dialog");
            QVERIFY(cobro);
            T::pulsarLibre(cobro->botonConfirmar());
        },
        .pregunta = true};
    QTest::newRow("cliente desde el cobro") << DialogoConTeclado{
        .abrir = [](T &t) {
            cobrarLaMesa(t);
            nuevoClienteDelCobro(t);
        },
        .titulo = u"Nuevo cliente"_s,
        .primerCampo = u"IDENTIFICACIÓN (CC / NIT) *"_s,
        .reabrir = [](T &t) { nuevoClienteDelCobro(t); }};
}

void TestTecladoRestaurante::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"restaurante"_s, u"resto1234"_s);
}

ORVANE_TEST(TestTecladoRestaurante)
#include "tst_teclado_restaurante.moc"
