// The quantity stepper: one step down or up held between 0 and the maximum (whole steps to and
// from a fractional maximum), buttons that act only where a step can be taken, and a value the
// owner holds.
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/stepper_cantidad.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestStepperCantidad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paso_data();
    void paso();
    void botonesYValorDelDueno();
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

ORVANE_TEST(TestStepperCantidad)
#include "tst_stepper_cantidad.moc"
