// The money type: one rounding rule to the unit asked for, no drift over long sums, amounts read
// or refused as the server sends them, and whole pesos written back as JSON integers.
#include "core/dinero.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <limits>

namespace {

using U = Dinero::Unidad;

Dinero pesos(qint64 p) { return Dinero::pesos(p); }
Dinero milesimas(qint64 m) { return Dinero::milesimas(m); }

} // namespace

// One computation that cannot always be exact: amount × factor or amount ÷ divisor.
struct RedondeoDinero {
    Dinero monto;
    bool divide = false;
    double factor = 1;
    U unidad = U::milesima;
    Dinero esperado;
};
Q_DECLARE_METATYPE(RedondeoDinero)

class TestDinero : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redondeo_data();
    void redondeo();
    void redondeadoAUnidad();
    void lectura_data();
    void lectura();
    void comoJson();
    void repartir();
    void sumasLargasSinDeriva();
    void desbordeSatura();
};

void TestDinero::redondeo_data()
{
    QTest::addColumn<RedondeoDinero>("c");
    const auto por = [](Dinero m, double f, U u, Dinero e) { return RedondeoDinero{m, false, f, u, e}; };
    const auto entre = [](Dinero m, double d, U u, Dinero e) { return RedondeoDinero{m, true, d, u, e}; };

    // Taking the tax out of a price: the rate counts as the decimal it is written as.
    QTest::newRow("iva_19_exacto") << entre(pesos(11900), 1.19, U::milesima, pesos(10000));
    QTest::newRow("inc_8_135") << entre(pesos(135), 1.08, U::milesima, pesos(125));
    QTest::newRow("base_a_pesos") << entre(pesos(10000), 1.19, U::peso, pesos(8403));
    QTest::newRow("base_a_centavos") << entre(pesos(10000), 1.19, U::centavo, Dinero::centavos(840336));
    QTest::newRow("base_a_milesimas") << entre(pesos(10000), 1.19, U::milesima, milesimas(8403361));
    // 119.594 ÷ 1.19 = 100.49916…: straight to pesos, never through 100.50 first.
    QTest::newRow("sin_doble_redondeo") << entre(milesimas(119594), 1.19, U::peso, pesos(100));
    QTest::newRow("medio_peso_se_aleja") << entre(milesimas(119595), 1.19, U::peso, pesos(101));
    QTest::newRow("medio_peso_negativo") << entre(milesimas(-119595), 1.19, U::peso, pesos(-101));
    QTest::newRow("divisor_cero_no_divide") << entre(pesos(500), 0, U::peso, pesos(500));
    QTest::newRow("entre_tres") << entre(pesos(1000), 3, U::centavo, Dinero::centavos(33333));

    // A line total: price × quantity to whole pesos.
    QTest::newRow("media_unidad") << por(pesos(2500), 0.5, U::peso, pesos(1250));
    // 0.3 as a real is 0.29999999999999998…; as typed, 5 × 0.3 is 1.5, which rounds away to 2.
    QTest::newRow("cantidad_decimal") << por(pesos(5), 0.3, U::peso, pesos(2));
    QTest::newRow("cantidad_decimal_negativa") << por(pesos(-5), 0.3, U::peso, pesos(-2));
    QTest::newRow("fraccion_de_cinco_decimales") << por(pesos(3333), 0.33333, U::peso, pesos(1111));
    QTest::newRow("fraccion_periodica") << por(pesos(1000), 1.0 / 3, U::peso, pesos(333));
    QTest::newRow("propina_15") << por(pesos(90000), 0.15, U::peso, pesos(13500));
    QTest::newRow("propina_media") << por(pesos(4999), 0.10, U::peso, pesos(500));
    QTest::newRow("centavos_por_cantidad") << por(milesimas(2500500), 0.5, U::milesima, milesimas(1250250));
    QTest::newRow("cantidad_no_finita") << por(pesos(10), std::numeric_limits<double>::infinity(), U::peso, Dinero());
}

void TestDinero::redondeo()
{
    QFETCH(RedondeoDinero, c);
    QCOMPARE(c.divide ? c.monto.entre(c.factor, c.unidad) : c.monto.por(c.factor, c.unidad), c.esperado);
}

void TestDinero::redondeadoAUnidad()
{
    QCOMPARE(milesimas(1234567).redondeado(U::centavo), Dinero::centavos(123457));
    QCOMPARE(milesimas(-5).redondeado(U::centavo), Dinero::centavos(-1));
    QCOMPARE(milesimas(4).redondeado(U::centavo), Dinero());
    QCOMPARE(milesimas(2500).redondeado(U::peso), pesos(3));
    QCOMPARE(milesimas(-2500).redondeado(U::peso), pesos(-3));
    QCOMPARE(milesimas(2499).redondeado(U::peso), pesos(2));
}

void TestDinero::lectura_data()
{
    QTest::addColumn<Json>("valor");
    QTest::addColumn<std::optional<Dinero>>("esperado");
    const qint64 limite = Dinero::kLimitePesos;
    QTest::newRow("entero") << Json(1500000) << std::optional(pesos(1500000));
    QTest::newRow("real_entero") << Json(1500000.0) << std::optional(pesos(1500000));
    QTest::newRow("centavos") << Json(1234.56) << std::optional(milesimas(1234560));
    QTest::newRow("tercer_decimal") << Json(33333.337) << std::optional(milesimas(33333337));
    QTest::newRow("negativo") << Json(-2500.5) << std::optional(milesimas(-2500500));
    QTest::newRow("limite") << Json(limite) << std::optional(pesos(limite));
    QTest::newRow("limite_negativo") << Json(-limite) << std::optional(pesos(-limite));
    QTest::newRow("pasa_el_limite") << Json(limite + 1) << std::optional<Dinero>();
    QTest::newRow("sin_signo_enorme") << Json(std::numeric_limits<std::uint64_t>::max()) << std::optional<Dinero>();
    QTest::newRow("1e20") << Json(1e20) << std::optional<Dinero>();
    QTest::newRow("-1e20") << Json(-1e20) << std::optional<Dinero>();
    QTest::newRow("texto") << Json("12000") << std::optional<Dinero>();
    QTest::newRow("booleano") << Json(true) << std::optional<Dinero>();
    QTest::newRow("nulo") << Json() << std::optional<Dinero>();
}

void TestDinero::lectura()
{
    QFETCH(Json, valor);
    QFETCH(std::optional<Dinero>, esperado);
    QCOMPARE(Dinero::fromJson(valor), esperado);
    const Json registro{{"monto", valor}};
    // A missing or null key is not unreadable: it takes the default.
    QCOMPARE(Dinero::leer(registro, "monto", pesos(7)), valor.is_null() ? std::optional(pesos(7)) : esperado);
    QCOMPARE(Dinero::leer(registro, "otra", pesos(7)), std::optional(pesos(7)));
    // The lenient reading also takes numeric text, and never an amount beyond the limit.
    QCOMPARE(Dinero::de(registro, "monto", pesos(7)),
             valor.is_string() ? pesos(12000) : esperado.value_or(pesos(7)));
}

void TestDinero::comoJson()
{
    QCOMPARE(json::serialize(pesos(1500000).aJson()), QByteArray("1500000"));
    QCOMPARE(json::serialize(milesimas(1250500).aJson()), QByteArray("1250.5"));
    QCOMPARE(json::serialize(milesimas(33333337).aJson()), QByteArray("33333.337"));
    QCOMPARE(json::serialize(milesimas(-5).aJson()), QByteArray("-0.005"));
    QCOMPARE(json::serialize(pesos(-Dinero::kLimitePesos).aJson()), QByteArray("-9007199254740992"));
    QCOMPARE(json::serialize(Dinero().aJson()), QByteArray("0"));
    // What goes out reads back as the same amount.
    for (const Dinero m : {milesimas(1), milesimas(-999), milesimas(8403361), pesos(Dinero::kLimitePesos)})
        QCOMPARE(Dinero::fromJson(*json::parse(json::serialize(m.aJson()))), std::optional(m));
}

void TestDinero::repartir()
{
    QCOMPARE(pesos(100000).repartir(3),
             (QList<Dinero>{Dinero::centavos(3333333), Dinero::centavos(3333333), Dinero::centavos(3333334)}));
    QCOMPARE(milesimas(1234567).repartir(1), QList<Dinero>{Dinero::centavos(123457)});
    QCOMPARE(pesos(-100).repartir(3),
             (QList<Dinero>{Dinero::centavos(-3333), Dinero::centavos(-3333), Dinero::centavos(-3334)}));
    QCOMPARE(pesos(10).repartir(3, U::peso), (QList<Dinero>{pesos(3), pesos(3), pesos(4)}));
    QCOMPARE(pesos(5000).repartir(0), QList<Dinero>{});
    // The parts always give back the amount to the cent.
    for (int partes = 1; partes <= 30; ++partes) {
        Dinero suma;
        for (const Dinero parte : milesimas(987654321).repartir(partes))
            suma += parte;
        QCOMPARE(suma, milesimas(987654321).redondeado(U::centavo));
    }
}

void TestDinero::sumasLargasSinDeriva()
{
    Dinero decimos;
    for (int i = 0; i < 100000; ++i)
        decimos += *Dinero::deReal(0.1);
    QCOMPARE(decimos, pesos(10000));
    // A centavo next to a huge amount survives, where a real would drop it.
    const Dinero enorme = pesos(Dinero::kLimitePesos);
    QCOMPARE(enorme + Dinero::centavos(1) - enorme, Dinero::centavos(1));
    // 500 lines of 11900 at 19 %: gross and base exact, and the tax is their difference.
    Dinero bruto;
    for (int i = 0; i < 500; ++i)
        bruto += pesos(11900);
    QCOMPARE(bruto, pesos(5950000));
    QCOMPARE(bruto - bruto.entre(1.19), pesos(950000));
    QCOMPARE(pesos(11900) * 500, bruto);
}

void TestDinero::desbordeSatura()
{
    const Dinero enorme = pesos(Dinero::kLimitePesos);
    Dinero suma;
    for (int i = 0; i < 4; ++i)
        suma += enorme;
    QVERIFY(suma.esPositivo());
    QVERIFY(suma > enorme);
    QVERIFY((-suma).esNegativo());
    QVERIFY((enorme * -4).esNegativo());
    QVERIFY(enorme.por(1e6).esPositivo());
}

ORVANE_TEST(TestDinero)
#include "tst_dinero.moc"
