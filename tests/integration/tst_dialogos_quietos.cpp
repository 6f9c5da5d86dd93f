// Dialogs of the demo whose content changes while they are used.
//
// Once the user acts in a dialog its card keeps its top edge, and what sits over the changing part
// (a field, the footer's button) stays where it was, so a click lands where it was aimed: "Nuevo
// pedido" once moved up as its error came and went, and a click meant for "Cargo de envío" landed
// on its label, then its buttons moved down under the error; the modifiers dialog's "Agregar"
// moved when "Falta elegir" went.
//
// Whatever its body does, a dialog's buttons stay whole in the window, at 1024 × 768 and at
// 1280 × 800: they were cut under a body that scrolled while the card had room to grow.
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "restaurant/casilla_linea.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"


#include <functional>

using namespace Qt::StringLiterals;

class TestDialogosQuietos;

// One dialog: how it opens, the widgets that must not move once shown, and the steps that
// change its content.
struct DialogoQuieto {
    std::function<void(TestDialogosQuietos &)> abrir;
    QString cuerpo;           // object name of a widget that shows once the dialog is open
    QStringList vigilados;    // object names of what must stay put
    QList<std::function<void(TestDialogosQuietos &)>> pasos;
};
Q_DECLARE_METATYPE(DialogoQuieto)

// One dialog brought to a state where its body is long: who opens it and how, its title, and the
// buttons that must be seen whole.
struct DialogoALaVista {
    QString usuario, clave;
    std::function<void(TestDialogosQuietos &)> abrir;
    QString titulo;
    QStringList botones;
    QString enteros;        // object name of the rows that must be seen whole too; none: no rows
    bool centrado = false;  // its content arrived before any act in it: centred at its size
};
Q_DECLARE_METATYPE(DialogoALaVista)

namespace {

// Sizes the program's window as a screen of that size would.
void tamanoDeVentana(QWidget *ventana, QWidget *app, QSize tamano)
{
    ventana->resize(tamano);
    app->setGeometry(QRect(QPoint(), tamano));
}

// `w` whole in the window: no parent (a scrolled body, the card) and no window edge cuts it.
bool enteroALaVista(QWidget *w)
{
    QWidget *ventana = w->window();
    const QRect propio(w->mapTo(ventana, QPoint()), w->size());
    QRect visto = propio & ventana->rect();
    for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        visto &= QRect(p->mapTo(ventana, QPoint()), p->size());
    return w->isVisible() && visto == propio;
}

} // namespace

class TestDialogosQuietos : public QObject, protected RecorridoDemo {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void bordeYBotonesQuietos_data();
    void bordeYBotonesQuietos();
    void botonesALaVista_data();
    void botonesALaVista();
    void enterAbreElPedido();
    void calendarioDelEmpleado();

public:
    void pulsarNombre(const QString &nombre) { pulsar(esperar(nombre, qPrintable(nombre))); }
    template <typename W = QWidget>
    W *enDialogo(const QString &nombre)
    {
        return dialogoArriba() ? hijoVisible<W>(dialogoArriba(), nombre) : nullptr;
    }

    // "Domicilio" chosen in the new-order dialog, and its delivery fields shown.
    void domicilio()
    {
        AppSegmented *tipo = nullptr;
        QVERIFY(waitUntil([&] { return (tipo = enDialogo<AppSegmented>(u"tipoPedido"_s)); }, "the new order"));
        QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
        QVERIFY(waitUntil([&] { return enDialogo(u"cargoEnvio"_s); }, "the delivery fields"));
    }

    // Opens the account of an occupied table and picks a dish of the menu in its batch dialog.
    void elegirPlato(const QString &plato)
    {
        abrirTanda();
        pulsarPlato(plato);
    }

    // "Agregar a la cuenta" of an occupied table.
    void abrirTanda()
    {
        irA(u"SALON"_s);
        pulsarNombre(u"mesa104"_s);
        pulsarNombre(u"botonAgregar"_s);
    }
};

void TestDialogosQuietos::bordeYBotonesQuietos_data()
{
    using T = TestDialogosQuietos;
    QTest::addColumn<QSize>("pantalla");
    QTest::addColumn<DialogoQuieto>("d");
    for (const QSize pantalla : {QSize(1024, 768), QSize(1280, 800)}) {
        const QString tam = u" "_s + QString::number(pantalla.width());
        // The delivery fields, which do not fit under the card's first top edge in a window 800
        // tall: the card is centred afresh once as they open. The missing address comes and goes
        // in the room kept for it above the buttons.
        QTest::newRow(qPrintable(u"nuevo pedido"_s + tam)) << pantalla << DialogoQuieto{
            [](T &t) {
                t.irA(u"SALON"_s);
                t.pulsarNombre(u"nuevoPedido"_s);
                t.domicilio();
            },
            u"cargoEnvio"_s,
            {u"tipoPedido"_s, u"direccion"_s, u"cargoEnvio"_s, u"abrirPedido"_s},
            {
                // No address: the error shows under the delivery fields.
                [](T &t) {
                    pulsar(t.botonDelDialogo(u"Abrir pedido"_s));
                    QVERIFY(waitUntil([&] { return t.enDialogo(u"mensajePedido"_s); }, "the missing address"));
                },
                [](T &t) {
                    auto *direccion = t.enDialogo<AppTextField>(u"direccion"_s);
                    QVERIFY(direccion);
                    direccion->editor()->setFocus();
                    QTest::keyClicks(direccion->editor(), u"Calle 10 # 4-21"_s);
                    QVERIFY(!t.enDialogo(u"mensajePedido"_s));
                },
            }};
        QTest::newRow(qPrintable(u"modificadores"_s + tam)) << pantalla << DialogoQuieto{
            [](T &t) { t.elegirPlato(u"Carne oreada"_s); },
            u"agregarModificadores"_s,
            {u"agregarModificadores"_s},
            {
                // The required doneness chosen: "Falta elegir" goes.
                [](T &t) {
                    QVERIFY(t.enDialogo(u"faltaElegir"_s));
                    pulsar(t.dialogoArriba()->findChildren<CasillaLinea *>().value(0));
                    QVERIFY(!t.enDialogo(u"faltaElegir"_s));
                },
            }};
    }
}

void TestDialogosQuietos::bordeYBotonesQuietos()
{
    QFETCH(QSize, pantalla);
    QFETCH(DialogoQuieto, d);
    tamanoDeVentana(window.get(), app, pantalla);
    ingresar(u"restaurante"_s, u"resto1234"_s);
    d.abrir(*this);
    QVERIFY(waitUntil([&] { return enDialogo(d.cuerpo) != nullptr; }, "the dialog"));
    asentar();
    AppModal *m = dialogoArriba();
    const int arriba = m->y();
    QHash<QString, QPoint> donde;
    for (qsizetype i = 0; i < d.pasos.size(); ++i) {
        // Where each watched widget is first seen is where it stays.
        for (const QString &nombre : d.vigilados)
            if (QWidget *w = enDialogo(nombre); w && !donde.contains(nombre))
                donde[nombre] = w->mapTo(m->barrier(), QPoint());
        d.pasos[i](*this);
        if (QTest::currentTestFailed())
            return;
        asentar();
        const QString paso = u"step "_s + QString::number(i + 1);
        QVERIFY2(dialogoArriba() == m, qPrintable(paso));
        QVERIFY2(m->y() == arriba, qPrintable(paso + u": top "_s + QString::number(m->y()) + u", was "_s
                                              + QString::number(arriba)));
        for (auto it = donde.cbegin(); it != donde.cend(); ++it) {
            QWidget *w = enDialogo(it.key());
            QVERIFY2(w, qPrintable(paso + u": "_s + it.key() + u" is gone"_s));
            QVERIFY2(w->mapTo(m->barrier(), QPoint()) == it.value(), qPrintable(paso + u": "_s + it.key() + u" moved"_s));
        }
    }
}

void TestDialogosQuietos::botonesALaVista_data()
{
    using T = TestDialogosQuietos;
    QTest::addColumn<QSize>("pantalla");
    QTest::addColumn<DialogoALaVista>("d");
    const QString resto = u"restaurante"_s, claveResto = u"resto1234"_s;
    const QString demo = u"demo"_s, claveDemo = u"demo1234"_s;
    for (const QSize pantalla : {QSize(1024, 768), QSize(1280, 800)}) {
        const QString tam = u" "_s + QString::number(pantalla.width());
        // Its buttons stand in its body, under the delivery fields and the missing address.
        QTest::newRow(qPrintable(u"nuevo pedido, domicilio sin dirección"_s + tam))
            << pantalla
            << DialogoALaVista{resto, claveResto,
                               [](T &t) {
                                   t.irA(u"SALON"_s);
                                   t.pulsarNombre(u"nuevoPedido"_s);
                                   t.domicilio();
                                   pulsar(t.botonDelDialogo(u"Abrir pedido"_s));
                                   QVERIFY(waitUntil([&] { return t.enDialogo(u"mensajePedido"_s); },
                                                     "the missing address"));
                               },
                               u"Nuevo pedido sin mesa"_s, {u"Cancelar"_s, u"Abrir pedido"_s}};
        QTest::newRow(qPrintable(u"agregar a la cuenta, tres platos"_s + tam))
            << pantalla
            << DialogoALaVista{resto, claveResto,
                               [](T &t) {
                                   t.abrirTanda();
                                   for (const QString &plato :
                                        {u"Gaseosa 400 ml"_s, u"Agua con gas 600 ml"_s, u"Cerveza nacional 330 ml"_s})
                                       t.pulsarPlato(plato);
                                   QVERIFY(waitUntil([&] {
                                       int lineas = 0;
                                       for (QWidget *w : t.dialogoArriba()->findChildren<QWidget *>(u"lineaBorrador"_s))
                                           lineas += w->isVisible();
                                       return lineas == 3;
                                   }, "three lines"));
                               },
                               u"Agregar a la cuenta"_s, {u"Cancelar"_s, u"Agregar tanda"_s}, u"lineaBorrador"_s};
        // Both read what they show once open.
        QTest::newRow(qPrintable(u"devolución de compra"_s + tam))
            << pantalla
            << DialogoALaVista{demo, claveDemo, [](T &t) { t.abrirDevolucionDeCompra(); }, u"Devolución de compra"_s,
                               {u"Cancelar"_s, u"Registrar devolución"_s}, {}, true};
        QTest::newRow(qPrintable(u"generar documento soporte"_s + tam))
            << pantalla
            << DialogoALaVista{demo, claveDemo,
                               [](T &t) {
                                   t.irA(u"MOVIMIENTOS_CAJA"_s);
                                   t.pulsarNombre(u"abrirDocumentosSoporte"_s);
                                   t.pulsarNombre(u"generarDocumentoSoporte"_s);
                                   auto *proveedor = t.esperar<AppDropdownField>(u"proveedorSoporte"_s, "the form");
                                   QVERIFY(waitUntil([&] { return proveedor->items().size() > 1; }, "the suppliers"));
                               },
                               u"Generar documento soporte"_s, {u"Cancelar"_s, u"Generar documento soporte"_s}, {},
                               true};
        // A body much taller than the window.
        QTest::newRow(qPrintable(u"nuevo empleado"_s + tam))
            << pantalla
            << DialogoALaVista{demo, claveDemo,
                               [](T &t) {
                                   t.irA(u"EMPLEADOS"_s);
                                   t.pulsarNombre(u"nuevoEmpleado"_s);
                               },
                               u"Nuevo empleado"_s, {u"Cancelar"_s, u"Registrar"_s}, {}, true};
    }
}

void TestDialogosQuietos::botonesALaVista()
{
    QFETCH(QSize, pantalla);
    QFETCH(DialogoALaVista, d);
    tamanoDeVentana(window.get(), app, pantalla);
    ingresar(d.usuario, d.clave);
    d.abrir(*this);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(waitUntil([&] { return dialogoArriba() && dialogoArriba()->accessibleName() == d.titulo; },
                      qPrintable(d.titulo)));
    QVERIFY(waitUntilClientIdle());
    asentar();
    AppModal *m = dialogoArriba();
    // What is not whole once the card has settled (the rows of `enteros` that show, each).
    QString cortado;
    const auto todoALaVista = [&] {
        cortado.clear();
        for (const QString &etiqueta : d.botones)
            if (AppButton *b = botonAunOculto(m, etiqueta); !b || !enteroALaVista(b))
                cortado = etiqueta;
        int filas = 0;
        for (QWidget *fila : m->findChildren<QWidget *>(d.enteros.isEmpty() ? u"-"_s : d.enteros)) {
            if (!fila->isVisible())
                continue;  // one taken out, on its way
            ++filas;
            if (!enteroALaVista(fila))
                cortado = d.enteros + u' ' + QString::number(filas);
        }
        if (!d.enteros.isEmpty() && filas == 0)
            cortado = d.enteros;
        return cortado.isEmpty();
    };
    QVERIFY2(waitUntil(todoALaVista, "the dialog whole in the window"), qPrintable(cortado));
    if (d.centrado)
        QCOMPARE(m->y(), (pantalla.height() - m->height()) / 2);
}

// Enter in a field of the new order opens it, as "Abrir pedido" does from its body.
void TestDialogosQuietos::enterAbreElPedido()
{
    ingresar(u"restaurante"_s, u"resto1234"_s);
    irA(u"SALON"_s);
    pulsarNombre(u"nuevoPedido"_s);
    auto *receptor = esperar<AppTextField>(u"receptor"_s, "the new order");
    QVERIFY(receptor);
    escribir(receptor, u"Marta Gómez"_s);
    QTest::keyClick(receptor->editor(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/salon/cuentas"_s).size() == 1; }, "the order"));
    QCOMPARE(json::str(pedidos("POST", u"/api/salon/cuentas"_s)[0].json(), "nombre_receptor"), u"Marta Gómez"_s);
    QCOMPARE(json::str(pedidos("POST", u"/api/salon/cuentas"_s)[0].json(), "tipo_pedido"), u"llevar"_s);
    sinRutasDesconocidas();
}

// The employee's date of hire, the lowest field of its dialog at 1024 × 768: typed, its calendar
// opens on the month of that date and inside the window.
void TestDialogosQuietos::calendarioDelEmpleado()
{
    tamanoDeVentana(window.get(), app, {1024, 768});
    ingresar(u"demo"_s, u"demo1234"_s);
    irA(u"EMPLEADOS"_s);
    pulsarNombre(u"nuevoEmpleado"_s);
    auto *ingreso = esperar<app_date_field::AppDateField>(u"fechaIngreso"_s, "the date of hire");
    QVERIFY(ingreso);
    dialogoArriba()->bodyScroll()->ensureWidgetVisible(ingreso);
    asentar();
    teclearFecha(ingreso, QDate(2019, 5, 14));
    pulsar(ingreso->calendarButton());
    app_date_field::CalendarioPopup *cal = ingreso->calendario();
    QVERIFY(cal);
    asentar();
    QCOMPARE(cal->titulo(), u"mayo 2019"_s);
    const QRect panel(cal->panel()->mapTo(window.get(), QPoint()), cal->panel()->size());
    QVERIFY2(window->rect().contains(panel), qPrintable(u"%1,%2 %3x%4"_s.arg(panel.x()).arg(panel.y())
                                                            .arg(panel.width()).arg(panel.height())));
}

ORVANE_TEST(TestDialogosQuietos)
#include "tst_dialogos_quietos.moc"
