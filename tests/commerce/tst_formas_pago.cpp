// Payment splits: every message of the split check, the payment keys of a sale request and
// when "pagos" travels, equal parts to the cent, and the customer's credit line.
#include "commerce/formas_pago.h"
#include "kit/format/moneda.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Amounts go through deReal and the result is dereferenced unchecked, so pass only values it
// accepts. Zero and negatives are among them, and the rejected rows below rely on that.
FormaPago pago(const QString &metodo, double monto, std::optional<QString> referencia = std::nullopt)
{
    return FormaPago{metodo, *Dinero::deReal(monto), std::move(referencia)};
}

} // namespace

// One row of the split table. Rows are brace-initialised by position, so reordering or inserting a
// field shifts the meaning of every row.
struct SplitCase {
    QList<FormaPago> pagos;
    bool credito = false;
    Dinero total;
    // nullopt means the split is accepted; otherwise the full message must match.
    std::optional<QString> problema;  // validarPagos
    // Compared byte for byte, so key order and number formatting count too. Rejected splits also
    // have an expected body, because building it does not depend on validation.
    QByteArray campos;                // camposPagoParaBody, as sent
};
// Lets the test table store a SplitCase as a column value and QFETCH read it back.
Q_DECLARE_METATYPE(SplitCase)

class TestFormasPago : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with split() through the _data suffix and runs split() once per row.
    void split_data();
    void split();
    void partesIguales();
    void efectivoYCabecera();
    void pagoComoJson();
    void cupoCredito();
};

void TestFormasPago::split_data()
{
    QTest::addColumn<SplitCase>("c");
    // The missing amount is part of the text, so this constant only fits rows that are short by
    // exactly 10000.
    const QString falta = u"Falta cubrir 10000 del total. Si el cliente queda debiendo, la venta es a crédito."_s;
    const QString seExcede = u"Las formas de pago se pasan del total. El vuelto no se registra como pago."_s;

    // An empty list is not reported as a shortfall: the header falls back to Efectivo and "pagos"
    // is left out.
    QTest::newRow("sin_pagos_contado") << SplitCase{{}, false, 50000, std::nullopt, R"({"metodo_pago":"Efectivo"})"};
    QTest::newRow("sin_pagos_credito") << SplitCase{{}, true, 50000, std::nullopt, R"({"metodo_pago":"Crédito"})"};
    // Two different methods give the header Mixto, and the reference is trimmed on its way into
    // the body.
    QTest::newRow("mixto") << SplitCase{
        {pago(u"Efectivo"_s, 30000), pago(u"Transferencia"_s, 20000, u"  4411 "_s)}, false, 50000, std::nullopt,
        R"({"metodo_pago":"Mixto","pagos":[{"metodo":"Efectivo","monto":30000},)"
        R"({"metodo":"Transferencia","monto":20000,"referencia":"4411"}]})"};
    // The header depends on distinct methods, not on the number of payments: two cash parts stay
    // Efectivo, yet both travel in "pagos".
    QTest::newRow("dos_del_mismo_metodo") << SplitCase{
        {pago(u"Efectivo"_s, 30000), pago(u"Efectivo"_s, 20000)}, false, 50000, std::nullopt,
        R"({"metodo_pago":"Efectivo","pagos":[{"metodo":"Efectivo","monto":30000},{"metodo":"Efectivo","monto":20000}]})"};
    // A single payment equal to the total is fully described by the header, so "pagos" is omitted
    // and its reference does not travel.
    QTest::newRow("unico_exacto") << SplitCase{{pago(u"Datáfono"_s, 50000, u"998"_s)}, false, 50000, std::nullopt,
                                               R"({"metodo_pago":"Datáfono"})"};
    // Once the single payment differs from the total, "pagos" has to travel to carry the 40000.
    QTest::newRow("unico_corto_contado") << SplitCase{{pago(u"Efectivo"_s, 40000)}, false, 50000, falta,
                                                      R"({"metodo_pago":"Efectivo","pagos":[{"metodo":"Efectivo","monto":40000}]})"};
    // On credit the uncovered 10000 is the debt, so the shortfall that fails the previous row is
    // accepted here.
    QTest::newRow("abono_inicial_credito") << SplitCase{
        {pago(u"Efectivo"_s, 40000)}, true, 50000, std::nullopt,
        R"({"metodo_pago":"Crédito","pagos":[{"metodo":"Efectivo","monto":40000}]})"};
    QTest::newRow("credito_cubierto") << SplitCase{{pago(u"Efectivo"_s, 50000)}, true, 50000,
                                                   u"No queda saldo por deber: esta venta es de contado."_s,
                                                   R"({"metodo_pago":"Crédito"})"};
    QTest::newRow("se_pasa") << SplitCase{{pago(u"Efectivo"_s, 60000)}, false, 50000, seExcede,
                                          R"({"metodo_pago":"Efectivo","pagos":[{"metodo":"Efectivo","monto":60000}]})"};
    // Credit does not lift the ceiling: 30000 + 30000 exceeds 50000, and the message is the excess
    // one, not the one for a credit sale with nothing left to owe.
    QTest::newRow("se_pasa_credito") << SplitCase{{pago(u"Efectivo"_s, 30000), pago(u"Datáfono"_s, 30000)}, true,
                                                  50000, seExcede,
                                                  R"({"metodo_pago":"Crédito","pagos":[{"metodo":"Efectivo","monto":30000},)"
                                                  R"({"metodo":"Datáfono","monto":30000}]})"};
    // Validation matches method names case-sensitively, unlike the cash detection tested in
    // efectivoYCabecera. The body repeats the name as given.
    QTest::newRow("metodo_en_minusculas") << SplitCase{{pago(u"efectivo"_s, 50000)}, false, 50000,
                                                       u"Forma de pago no reconocida: efectivo."_s,
                                                       R"({"metodo_pago":"efectivo"})"};
    // The sum already matches the total, so only the zero amount can fail. That payment still
    // counts towards the Mixto header.
    QTest::newRow("monto_cero") << SplitCase{{pago(u"Efectivo"_s, 50000), pago(u"Transferencia"_s, 0)}, false, 50000,
                                             u"Cada forma de pago debe tener un monto mayor que cero."_s,
                                             R"({"metodo_pago":"Mixto","pagos":[{"metodo":"Efectivo","monto":50000},)"
                                             R"({"metodo":"Transferencia","monto":0}]})"};
    // -5 + 10 equals the total of 5, which leaves two faults competing: the first payment's amount
    // and the second's unknown method. The first payment's wins.
    QTest::newRow("primer_problema_decide") << SplitCase{
        {pago(u"Transferencia"_s, -5), pago(u"Cheque"_s, 10)}, false, 5,
        u"Cada forma de pago debe tener un monto mayor que cero."_s,
        R"({"metodo_pago":"Mixto","pagos":[{"metodo":"Transferencia","monto":-5},{"metodo":"Cheque","monto":10}]})"};
    // Short by less than half a cent: nothing missing.
    QTest::newRow("medio_centavo") << SplitCase{{pago(u"Efectivo"_s, 33333.33), pago(u"Efectivo"_s, 33333.33),
                                                 pago(u"Transferencia"_s, 33333.337)},
                                                false, 100000, std::nullopt,
                                                R"({"metodo_pago":"Mixto","pagos":[{"metodo":"Efectivo","monto":33333.33},)"
                                                R"({"metodo":"Efectivo","monto":33333.33},{"metodo":"Transferencia","monto":33333.337}]})"};
    // The real gap is 100 - 98.5 = 1.5; the message shows it in whole pesos, rounded up to 2.
    QTest::newRow("falta_un_peso_medio") << SplitCase{{pago(u"Efectivo"_s, 98.5)}, false, 100,
                                                      u"Falta cubrir 2 del total. Si el cliente queda debiendo, la venta es a crédito."_s,
                                                      R"({"metodo_pago":"Efectivo","pagos":[{"metodo":"Efectivo","monto":98.5}]})"};
}

void TestFormasPago::split()
{
    QFETCH(SplitCase, c);
    QCOMPARE(formas_pago::validarPagos(c.pagos, c.credito, c.total), c.problema);
    QCOMPARE(json::serialize(formas_pago::camposPagoParaBody(c.pagos, c.credito, c.total)), c.campos);
}

void TestFormasPago::partesIguales()
{
    // Unwraps the parts into doubles so that whole lists can be compared.
    const auto partes = [](int n, double total) {
        QList<double> montos;
        for (const Dinero monto : formas_pago::dividirEnPartesIguales(n, *Dinero::deReal(total)))
            montos << monto.aReal();
        return montos;
    };
    // Three parts of 33333.33 add up to 99999.99; the last part takes the leftover cent.
    QCOMPARE(partes(3, 100000), (QList<double>{33333.33, 33333.33, 33333.34}));
    QCOMPARE(partes(1, 1234.567), QList<double>{1234.57});
    // Zero or negative counts yield an empty list instead of dividing.
    QCOMPARE(partes(0, 5000), QList<double>{});
    QCOMPARE(partes(-2, 5000), QList<double>{});
    // The parts of any split cover the total to the cent.
    for (int n = 1; n <= 12; ++n) {
        QList<FormaPago> pagos;
        for (double monto : partes(n, 987654.32))
            pagos << pago(u"Efectivo"_s, monto);
        // Comparing with 0.0 leaves no fuzzy tolerance, so a single stray cent in any split fails.
        QCOMPARE(formas_pago::faltantePara(pagos, *Dinero::deReal(987654.32)).aReal(), 0.0);
    }
}

void TestFormasPago::efectivoYCabecera()
{
    // Cash is recognised despite spaces, capitals or synonyms. The extra 0.004 shows which results
    // are rounded: efectivoDe drops it, while sumaPagos keeps it.
    const QList<FormaPago> pagos{pago(u" CONTADO "_s, 10000.004), pago(u"cash"_s, 5000), pago(u"Datáfono"_s, 7000)};
    QCOMPARE(formas_pago::efectivoDe(pagos).aReal(), 15000.0);
    QCOMPARE(formas_pago::sumaPagos(pagos).aReal(), 22000.004);
    // An overpayment comes back negative, rounded to the cent: -2000.004 becomes -2000.
    QCOMPARE(formas_pago::faltantePara(pagos, 20000).aReal(), -2000.0);
    // The raw gap of 0.006 rounds up to a whole cent.
    QCOMPARE(formas_pago::faltantePara(pagos, *Dinero::deReal(22000.01)).aReal(), 0.01);
    // The whole word must match; starting with a cash name is not enough.
    QVERIFY(!formas_pago::esEfectivo(u"Efectivos"_s));
    QCOMPARE(formas_pago::metodoCabecera({}), u"Efectivo"_s);
    QCOMPARE(formas_pago::metodoCabecera({pago(u"Transferencia"_s, 1), pago(u"Transferencia"_s, 2)}), u"Transferencia"_s);
    QCOMPARE(formas_pago::metodoCabecera(pagos), u"Mixto"_s);
    QCOMPARE(formas_pago::metodos(), (QStringList{u"Efectivo"_s, u"Transferencia"_s, u"Datáfono"_s}));
}

void TestFormasPago::pagoComoJson()
{
    // A reference made only of spaces is left out of the JSON.
    const FormaPago p = pago(u"Transferencia"_s, 50000, u"   "_s);
    QCOMPARE(json::serialize(p.toJson()), QByteArray(R"({"metodo":"Transferencia","monto":50000})"));
    // A reference cannot be cleared through copyWith; the other fields are replaced.
    const FormaPago q = p.copyWith(std::nullopt, *Dinero::deReal(1250.5), std::nullopt).copyWith(u"Datáfono"_s, std::nullopt, u" 77 "_s);
    QCOMPARE(json::serialize(q.toJson()), QByteArray(R"({"metodo":"Datáfono","monto":1250.5,"referencia":"77"})"));
    // The field keeps its spaces; trimming happens only in toJson.
    QCOMPARE(q.copyWith(std::nullopt, std::nullopt, std::nullopt).referencia, std::optional<QString>(u" 77 "_s));
}

void TestFormasPago::cupoCredito()
{
    const auto texto = [](const Json &cliente) { return formas_pago::textoCupoCredito(cliente, moneda::formatoMoneda); };
    // A null customer and a limit of 0 get the same answer.
    QCOMPARE(texto(Json()), u"Este cliente no tiene cupo de crédito definido."_s);
    QCOMPARE(texto(Json{{"cupo_credito", 0}}), u"Este cliente no tiene cupo de crédito definido."_s);
    // 500000 - 600000 would be negative, so the available credit stops at 0 while the debt is
    // shown in full.
    QCOMPARE(texto(Json{{"cupo_credito", 500000}, {"saldo_pendiente", 600000}}),
             u"Cupo disponible: $ 0 (cupo $ 500.000, ya debe $ 600.000)"_s);
    // A missing saldo_pendiente counts as no debt.
    QCOMPARE(texto(Json{{"cupo_credito", 2000000}}), u"Cupo disponible: $ 2.000.000 (cupo $ 2.000.000, ya debe $ 0)"_s);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp; keep
// it after the class.
ORVANE_TEST(TestFormasPago)
#include "tst_formas_pago.moc"
