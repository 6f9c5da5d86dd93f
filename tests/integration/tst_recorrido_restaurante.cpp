// The restaurant's main job as its administrator works it in the program against the demo: open a
// free table, add a grilled dish with its modifiers from the menu, send it to the kitchen (the
// ticket prints), mark it ready on the kitchen display, and charge the table with a tip, opening
// the register at the charge's gate; the table closes and its sale is in the sales history.
#include "commerce/modal_cobro.h"
#include "kit/form_fields.h"
#include "kit/tabla_lista.h"
#include "restaurant/casilla_linea.h"
#include "restaurant/cocina_screen.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "restaurant/tablero_cocina.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

class TestRecorridoRestaurante : public QObject, protected RecorridoDemo {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void mesaDeLaCartaALaCocinaYAlCobro();

private:
    // Clicks the menu entry of the open batch dialog that reads `nombre`.
    void elegirDeLaCarta(const QString &nombre)
    {
        QListView *vista = nullptr;
        QModelIndex indice;
        waitUntil([&] {
            AppModal *m = dialogoArriba();
            vista = m ? m->findChild<QListView *>(u"resultadosCarta"_s) : nullptr;
            if (!vista)
                return false;
            for (int i = 0; i < vista->model()->rowCount(); ++i)
                if (vista->model()->index(i, 0).data().toString() == nombre)
                    indice = vista->model()->index(i, 0);
            return indice.isValid();
        }, qPrintable(nombre));
        QVERIFY(indice.isValid());
        vista->scrollTo(indice);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(indice).center());
    }
};

void TestRecorridoRestaurante::mesaDeLaCartaALaCocinaYAlCobro()
{
    ingresar(u"restaurante"_s, u"resto1234"_s);

    // A free table of the dining room opens an account for two, with its waiter.
    irA(u"SALON"_s);
    pulsar(esperar(u"mesa105"_s, "table 5"));
    elegir(esperar<AppDropdownField>(u"mesero"_s, "the waiter"), u"Camila Duarte"_s);
    escribir(esperar<AppTextField>(u"comensales"_s, "the diners"), u"2"_s);
    pulsar(botonDelDialogo(u"Abrir cuenta"_s));
    CuentaMesaScreen *cuenta = cuentaAbierta();
    QVERIFY(cuenta);
    QCOMPARE(pedidos("POST", u"/api/salon/cuentas"_s)[0].json(),
             (Json{{"id_negocio", 2}, {"id_mesa", 105}, {"comensales", 2}, {"id_empleado_mesero", 61}}));

    // From the menu: the grilled meat, three-quarters, with extra cheese.
    pulsar(esperar(u"botonAgregar"_s, "botonAgregar"));
    elegirDeLaCarta(u"Carne oreada"_s);
    pulsar(esperar<CasillaLinea>(u"opcion_402"_s, "Tres cuartos"));
    pulsar(esperar<CasillaLinea>(u"opcion_404"_s, "Extra queso"));
    pulsar(esperar<AppButton>(u"agregarModificadores"_s, "the options chosen"));
    QVERIFY(esperar(u"lineaBorrador"_s, "the dish pending in the batch"));
    pulsar(botonDelDialogo(u"Agregar tanda"_s));
    QVERIFY(waitUntil([&] { return !pedidos("POST", u"/api/salon/cuentas/*/lineas"_s).isEmpty(); }, "the batch"));
    QCOMPARE(pedidos("POST", u"/api/salon/cuentas/*/lineas"_s)[0].json(),
             (Json{{"items", {{{"tipo_item", "servicio"}, {"id_servicio", 2001}, {"cantidad", 1}, {"modificadores", {402, 404}}}}}}));
    // The page shows the line and the running total at the price with the cheese.
    QVERIFY(waitUntil([&] {
        const QStringList textos = textosDe(cuentaAbierta());
        return textos.contains(u"Carne oreada"_s) && textos.contains(u"$ 42.500"_s);
    }, "the line and its total"));
    const Json linea = cuentaAbierta()->cuenta()->at("lineas")[0];
    QCOMPARE(linea["modificadores"][0]["nombre"], Json("Tres cuartos"));
    QCOMPARE(linea["modificadores"][1]["nombre"], Json("Extra queso"));

    // To the kitchen: one batch, its ticket printed for the grill.
    pulsar(esperar(u"botonEnviarCocina"_s, "botonEnviarCocina"));
    pulsar(botonDelDialogo(u"Enviar a cocina"_s));
    QVERIFY(esperarToast(u"Enviado a cocina"_s));
    QVERIFY(waitUntil([&] { return platform->printer.documents.size() == 1; }, "the kitchen ticket"));
    const qint64 idLinea = json::integer(cuentaAbierta()->cuenta()->at("lineas")[0], "id_detalle_cuenta_mesa");

    // The kitchen display shows it on the grill, just sent, and marks it ready.
    app->navigator()->pop();
    irA(u"COCINA"_s);
    auto *cocina = esperar<CocinaScreen>({}, "the kitchen display");
    QVERIFY(cocina);
    ColumnaEstacion *parrilla = nullptr;
    qsizetype tarjeta = -1;
    QVERIFY(waitUntil([&] {
        for (ColumnaEstacion *c : cocina->columnas())
            for (qsizetype i = 0; i < c->cuantas(); ++i)
                if (c->tarjeta(i).id == idLinea) {
                    parrilla = c;
                    tarjeta = i;
                }
        return parrilla != nullptr;
    }, "the dish on the board"));
    const TarjetaPlato plato = parrilla->tarjeta(tarjeta);
    QCOMPARE(parrilla->nombre(), u"Parrilla"_s);
    QCOMPARE(plato.titulo, u"Mesa 5 · Salón principal"_s);
    QCOMPARE(plato.linea, u"1 × Carne oreada"_s);
    QCOMPARE(plato.tiempo, u"recién"_s);  // the demo's moments read right in any zone
    // The newest dish is at the foot of its column.
    QScrollBar *barra = parrilla->desplazamiento()->verticalScrollBar();
    barra->setValue(barra->maximum());
    QVERIFY(waitUntil([&] { return !parrilla->rectTarjeta(tarjeta).isEmpty(); }, "the card in sight"));
    QTest::mouseClick(parrilla->areaTarjetas(), Qt::LeftButton, {}, parrilla->rectTarjeta(tarjeta).center());
    QVERIFY(waitUntil([&] { return !pedidos("POST", u"/api/salon/lineas/*/estado"_s).isEmpty(); }, "marked ready"));
    QCOMPARE(pedidos("POST", u"/api/salon/lineas/*/estado"_s)[0].path,
             u"/api/salon/lineas/%1/estado"_s.arg(idLinea));
    QCOMPARE(pedidos("POST", u"/api/salon/lineas/*/estado"_s)[0].json(), (Json{{"estado", "lista"}}));

    // Back at the table: charged with a 10 % tip; the register opens at the charge's gate.
    irA(u"SALON"_s);
    pulsar(esperar(u"mesa105"_s, "table 5, occupied"));
    cuenta = cuentaAbierta();
    QVERIFY(cuenta);
    pulsar(esperar(u"botonCobrar"_s, "botonCobrar"));
    auto *cobro = esperar<ModalCobro>({}, "the charge dialog");
    QVERIFY(cobro);
    QCOMPARE(cobro->montoACobrar(), 42500);
    // The tip chips read "Sin propina", "10%", "15%" and "20%".
    pulsar(cobro->findChildren<QWidget *>(u"chipPropina"_s).value(1));
    QCOMPARE(cobro->propina(), 4250);
    pulsar(cobro->botonConfirmar());
    pulsar(botonDelDialogo(u"Abrir caja"_s));   // "Caja cerrada"
    esperar(u"abrirCaja"_s, "the opening dialog");
    pulsar(botonDelDialogo(u"Abrir"_s));
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/salon/cuentas/*/cobrar"_s).size() == 2; }, "charged again"));
    const RecordedRequest cobrado = pedidos("POST", u"/api/salon/cuentas/*/cobrar"_s).last();
    QCOMPARE(json::num(cobrado.json(), "propina"), 4250.0);
    QCOMPARE(json::str(cobrado.json(), "metodo_pago"), u"Efectivo"_s);
    pulsar(botonDelDialogo(u"No"_s));  // no receipt
    QString codigo;
    QVERIFY(waitUntil([&] {
        for (const QString &m : mensajesToast())
            if (m.startsWith(u"Mesa cobrada · Venta RLF-"_s))
                codigo = m.section(u' ', -1);
        return !codigo.isEmpty();
    }, "charged"));

    // The table is closed and free; the sale, tip included, heads the sales history.
    QVERIFY(waitUntil([&] { return cuentaAbierta() && json::str(*cuentaAbierta()->cuenta(), "estado") == u"cerrada"_s; },
                      "the account closed"));
    app->navigator()->pop();
    irA(u"HISTORIAL_VENTAS"_s);
    auto *tabla = esperar<tabla::TablaLista>({}, "the sales history");
    QVERIFY(tabla);
    QVERIFY(waitUntil([&] {
        QStringList celdas;
        for (int c = 0; tabla->filas() > 0 && c < tabla->columnas().size(); ++c)
            celdas << tabla->celda(0, c).texto;
        return celdas.contains(codigo) && celdas.contains(u"$ 46.750"_s);
    }, "the sale heads the history"));
    sinRutasDesconocidas();
}

ORVANE_TEST(TestRecorridoRestaurante)
#include "tst_recorrido_restaurante.moc"
