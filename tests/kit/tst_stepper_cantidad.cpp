// The quantity stepper: one step down or up held between 0 and the maximum (whole steps to and
// from a fractional maximum), buttons that act only where a step can be taken, a value the owner
// holds, and the keyboard: one stop of Tab with its focus shown, the arrows and typed digits.
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/stepper_cantidad.h"
#include "kit/theme/theme_controller.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

// Keys typed on a stepper reached with Tab, its owner showing back each value it is handed.
struct Tecleo {
    double valor = 0;
    double maximo = 0;
    QList<int> teclas;
    double esperado = 0;
};
Q_DECLARE_METATYPE(Tecleo)

class TestStepperCantidad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paso_data();
    void paso();
    void botonesYValorDelDueno();
    void teclado_data();
    void teclado();
};

void TestStepperCantidad::paso_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<int>("direccion");
    QTest::addColumn<double>("esperado");
    QTest::newRow("sube") << 1.0 << 3.0 << 1 << 2.0;
    QTest::newRow("baja") << 2.0 << 3.0 << -1 << 1.0;
    QTest::newRow("tope_arriba") << 3.0 << 3.0 << 1 << 3.0;
    QTest::newRow("tope_abajo") << 0.0 << 3.0 << -1 << 0.0;
    QTest::newRow("hasta_maximo_fraccion") << 2.0 << 2.5 << 1 << 2.5;
    QTest::newRow("desde_maximo_fraccion") << 2.5 << 2.5 << -1 << 1.5;
    QTest::newRow("fraccion_bajo_uno") << 0.4 << 2.0 << -1 << 0.0;
    QTest::newRow("maximo_cero") << 0.0 << 0.0 << 1 << 0.0;
}

void TestStepperCantidad::paso()
{
    QFETCH(double, valor);
    QFETCH(double, maximo);
    QFETCH(int, direccion);
    QFETCH(double, esperado);
    QCOMPARE(StepperCantidad::paso(valor, maximo, direccion), esperado);
}

void TestStepperCantidad::botonesYValorDelDueno()
{
    QList<double> pedidos;
    StepperCantidad s(0, 1.5, [&](double v) { pedidos << v; });
    s.resize(96, 34);
    s.show();
    QCOMPARE(s.botonDisminuir()->accessibleName(), u"Disminuir cantidad"_s);
    QCOMPARE(s.botonAumentar()->accessibleName(), u"Aumentar cantidad"_s);
    QCOMPARE(s.texto()->text(), u"0"_s);
    // At 0 only the increase acts.
    QTest::mouseClick(s.botonDisminuir(), Qt::LeftButton);
    QVERIFY(pedidos.isEmpty());
    QTest::mouseClick(s.botonAumentar(), Qt::LeftButton);
    QCOMPARE(pedidos, QList<double>{1.0});
    // The owner decides: until it shows the new value, the stepper shows the old one.
    QCOMPARE(s.texto()->text(), u"0"_s);
    s.setValor(1.5);
    QCOMPARE(s.texto()->text(), u"1,5"_s);
    QTest::mouseClick(s.botonAumentar(), Qt::LeftButton);
    QCOMPARE(pedidos.size(), 1);
    QTest::mouseClick(s.botonDisminuir(), Qt::LeftButton);
    QCOMPARE(pedidos.last(), 0.5);
    // A new maximum below the value leaves the increase off.
    s.setMaximo(1);
    QVERIFY(!s.puedeAumentar());
}

void TestStepperCantidad::teclado_data()
{
    QTest::addColumn<Tecleo>("t");
    const int arriba = Qt::Key_Up, abajo = Qt::Key_Down, borrar = Qt::Key_Backspace;
    QTest::newRow("un digito") << Tecleo{0, 5, {Qt::Key_3}, 3};
    QTest::newRow("dos digitos") << Tecleo{0, 20, {Qt::Key_1, Qt::Key_2}, 12};
    QTest::newRow("el primero empieza de nuevo") << Tecleo{2, 9, {Qt::Key_4}, 4};
    QTest::newRow("cero") << Tecleo{3, 9, {Qt::Key_0}, 0};
    QTest::newRow("pasa el maximo") << Tecleo{0, 5, {Qt::Key_7}, 5};
    QTest::newRow("dos digitos pasan el maximo") << Tecleo{0, 12, {Qt::Key_1, Qt::Key_5}, 12};
    QTest::newRow("borrar quita el ultimo") << Tecleo{12, 20, {borrar}, 1};
    QTest::newRow("borrar y teclear") << Tecleo{12, 20, {borrar, Qt::Key_5}, 15};
    QTest::newRow("arriba") << Tecleo{1, 3, {arriba}, 2};
    QTest::newRow("abajo") << Tecleo{2, 3, {abajo, abajo}, 0};
    QTest::newRow("abajo en cero") << Tecleo{0, 3, {abajo}, 0};
    QTest::newRow("arriba en el maximo") << Tecleo{3, 3, {arriba}, 3};
    QTest::newRow("arriba hasta un maximo fraccionario") << Tecleo{2, 2.5, {arriba, arriba}, 2.5};
    QTest::newRow("tras un paso empieza de nuevo") << Tecleo{1, 9, {arriba, Qt::Key_5}, 5};
    QTest::newRow("borrar sobre una fraccion") << Tecleo{2.5, 30, {borrar}, 0};
}

void TestStepperCantidad::teclado()
{
    QFETCH(Tecleo, t);
    QWidget ventana;
    auto *antes = new QLineEdit;
    auto *despues = new QLineEdit;
    QPointer<StepperCantidad> s;
    int cambios = 0;
    s = new StepperCantidad(t.valor, t.maximo, [&](double v) {
        ++cambios;
        s->setValor(v);
    });
    auto *col = new QVBoxLayout(&ventana);
    col->addWidget(antes);
    col->addWidget(s);
    col->addWidget(despues);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    antes->setFocus(Qt::OtherFocusReason);
    const OrvaneColors &c = OrvaneColorsX::c(s);
    QCOMPARE(s->contorno(), c.border2);

    // One stop of Tab, its buttons none, and its outline in the accent while it has the focus.
    QTest::keyClick(antes, Qt::Key_Tab);
    QVERIFY(s->hasFocus());
    QCOMPARE(s->contorno(), c.accent);
    for (const int tecla : std::as_const(t.teclas))
        QTest::keyClick(s, Qt::Key(tecla));
    QCOMPARE(s->valor(), t.esperado);
    // A key that changes nothing hands nothing to the owner.
    QCOMPARE(cambios > 0, t.esperado != t.valor);
    QTest::keyClick(s, Qt::Key_Tab);
    QVERIFY(despues->hasFocus());
    QCOMPARE(s->contorno(), c.border2);
}

ORVANE_TEST(TestStepperCantidad)
#include "tst_stepper_cantidad.moc"
