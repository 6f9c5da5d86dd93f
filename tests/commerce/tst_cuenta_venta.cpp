// A sale's arithmetic from end to end, one ticket per row: line totals rounded to whole pesos
// (fractions, halves, periodic quantities), the gross total and the base without tax over many
// lines, what the payments leave missing, the change from the cash handed over, and the equal
// split of the total. Every expected figure was worked out apart, in exact decimals.
#include "commerce/carrito.h"
#include "commerce/formas_pago.h"
#include "support/montos.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace cuenta_venta_prueba {

struct Linea {
    Dinero precio;
    double cantidad = 1;
    double tasa = 0.19;
};

// A cart line as the line editor leaves it: its total is price × quantity in whole pesos.
Json lineaCarrito(const Linea &l)
{
    return Json{{"tipo_item", "producto"},
                {"precio_unitario", l.precio},
                {"cantidad", l.cantidad},
                {"total_linea", l.precio.por(l.cantidad, Dinero::Unidad::peso)},
                {"iva_rate", l.tasa}};
}

QList<Json> repetir(int veces, const Linea &l)
{
    return QList<Json>(veces, lineaCarrito(l));
}

FormaPago pago(const QString &metodo, Dinero monto)
{
    return FormaPago{metodo, monto, std::nullopt};
}

Dinero c(qint64 centavos)
{
    return Dinero::centavos(centavos);
}

} // namespace cuenta_venta_prueba

struct CuentaVentaCaso {
    QList<Json> carrito;
    QList<FormaPago> pagos;
    std::optional<Dinero> recibido;  // cash handed over
    int partes = 0;
    Dinero bruto;
    Dinero subtotal;
    Dinero faltante;
    std::optional<Dinero> vuelto;
    QList<Dinero> partesIguales;
};
Q_DECLARE_METATYPE(CuentaVentaCaso)

class TestCuentaVenta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticket_data();
    void ticket();
};

void TestCuentaVenta::ticket_data()
{
    using namespace cuenta_venta_prueba;
    const QString efectivo = formas_pago::kEfectivo.toString();
    const QString transferencia = formas_pago::kTransferencia.toString();
    const QString datafono = formas_pago::kDatafono.toString();
    QTest::addColumn<CuentaVentaCaso>("c");

    QTest::newRow("mostrador_mixto") << CuentaVentaCaso{
        {lineaCarrito({38900}), lineaCarrito({12500}), lineaCarrito({18700})},
        {pago(efectivo, 40000), pago(transferencia, 30100)}, Dinero(50000), 3,
        70100, Dinero::milesimas(58907563), 0, Dinero(10000), {c(2336666), c(2336666), c(2336668)}};

    // 2500 × 0.5; 3333 × 0.33333 = 1110.99 → 1111; 5 × 0.3 = 1.5 → 2 (away from zero, though
    // 0.3 as a real is a hair below); 4999 × 0.1 = 499.9 → 500; 1000 × 1/3 → 333.
    QTest::newRow("fracciones_y_medios_pesos") << CuentaVentaCaso{
        {lineaCarrito({2500, 0.5, 0}), lineaCarrito({3333, 0.33333}), lineaCarrito({5, 0.3, 0}),
         lineaCarrito({4999, 0.1, 0.05}), lineaCarrito({1000, 1.0 / 3})},
        {pago(efectivo, 3000), pago(datafono, 196)}, Dinero(3000), 2,
        3196, Dinero::milesimas(2941635), 0, Dinero(0), {1598, 1598}};

    QList<Json> setecientas = repetir(500, {11900});
    setecientas += repetir(250, {1050, 1, 0.05});
    QTest::newRow("setecientas_cincuenta_lineas") << CuentaVentaCaso{
        setecientas, {pago(transferencia, 6212500)}, std::nullopt, 9,
        6212500, 5250000, 0, std::nullopt,
        {c(69027777), c(69027777), c(69027777), c(69027777), c(69027777), c(69027777), c(69027777), c(69027777),
         c(69027784)}};

    // Each 1234.56 goes in as a line of 1235 pesos.
    QTest::newRow("mil_lineas_con_centavos") << CuentaVentaCaso{
        repetir(1000, {dineroDe(1234.56)}), {pago(efectivo, 1000000), pago(transferencia, 235000)}, Dinero(1000000), 3,
        1235000, Dinero::milesimas(1037815126), 0, Dinero(0), {c(41166666), c(41166666), c(41166668)}};

    QTest::newRow("consumo_inc") << CuentaVentaCaso{
        repetir(9, {135, 1, 0.08}), {pago(efectivo, 1215)}, Dinero(2000), 4,
        1215, 1125, 0, Dinero(785), {c(30375), c(30375), c(30375), c(30375)}};

    // The payments pass the total, and the cash handed over does not cover its part.
    QTest::newRow("se_pasa_y_no_alcanza") << CuentaVentaCaso{
        {lineaCarrito({10000, 3})}, {pago(efectivo, 10000), pago(datafono, 25000)}, Dinero(8000), 0,
        30000, Dinero::milesimas(25210084), -5000, Dinero(-2000), {}};

    // Short by three thousandths: nothing missing to the cent.
    QTest::newRow("medio_centavo") << CuentaVentaCaso{
        {lineaCarrito({100000, 1, 0})},
        {pago(efectivo, dineroDe(33333.33)), pago(efectivo, dineroDe(33333.33)),
         pago(transferencia, dineroDe(33333.337))},
        Dinero(70000), 3, 100000, 100000, 0, c(333334), {c(3333333), c(3333333), c(3333334)}};
}

void TestCuentaVenta::ticket()
{
    QFETCH(CuentaVentaCaso, c);
    const Dinero bruto = carrito::totalBrutoCarrito(c.carrito);
    QCOMPARE(bruto, c.bruto);
    QCOMPARE(carrito::subtotalCarrito(c.carrito), c.subtotal);
    QCOMPARE(formas_pago::faltantePara(c.pagos, bruto), c.faltante);
    if (c.recibido)
        QCOMPARE(formas_pago::vuelto(*c.recibido, c.pagos), *c.vuelto);
    const QList<Dinero> partes = formas_pago::dividirEnPartesIguales(c.partes, bruto);
    QCOMPARE(partes, c.partesIguales);
    // The parts always add up to the total, to the cent.
    if (!partes.isEmpty()) {
        Dinero suma;
        for (const Dinero p : partes)
            suma += p;
        QCOMPARE(suma, bruto.redondeado(Dinero::Unidad::centavo));
    }
}

ORVANE_TEST(TestCuentaVenta)
#include "tst_cuenta_venta.moc"
