// Money and quantity formats, the lenient reader and the live input formatters.
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <limits>

using namespace Qt::StringLiterals;

using Formato = QString (*)(double);
// addColumn only accepts types known to the meta-type system, so both the function pointer and the
// optional must be declared before a data slot uses them as a column.
Q_DECLARE_METATYPE(Formato)
Q_DECLARE_METATYPE(std::optional<double>)

class TestFormatos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs slots by name: formatos_data() fills the table, then formatos() runs once per
    // row. Renaming one without the other breaks the pair. Slots with no _data partner run a
    // single time.
    void formatos_data();
    void formatos();
    void formatosDeDinero_data();
    void formatosDeDinero();
    void parse_data();
    void parse();
    void porcentajes_data();
    void porcentajes();
    void numeroRecibido();
    void plural_data();
    void plural();
    void conteoYUnidades();
    void inputFormatters_data();
    void inputFormatters();
    void monedaRechazaDesbordeYConservaElAnterior();
    void validatorEnUnCampo();
};

void TestFormatos::formatos_data()
{
    // The column holds a plain function pointer, so the lambdas below must capture nothing; one
    // with a capture would not convert to Formato.
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    // Money goes through the amount the figure is (to the nearest thousandth).
    const Formato moneda = [](double v) { return moneda::formatoMoneda(*Dinero::deReal(v)); };
    const Formato monedaDec = [](double v) { return moneda::formatoMonedaDecimal(*Dinero::deReal(v)); };
    const Formato miles = [](double v) { return moneda::formatoMiles(*Dinero::deReal(v)); };
    const Formato milesDec = [](double v) { return moneda::formatoMilesDecimal(*Dinero::deReal(v)); };
    // deReal's result is dereferenced without a check, here and in the other money lambdas, so a
    // row must hold an amount it can represent.
    const Formato milesEnteros = [](double v) { return moneda::formatoMilesEnteros(*Dinero::deReal(v)); };
    const Formato cant = [](double v) { return cantidad::formatearCantidad(v); };
    // The cast drops any fraction before the formatter sees it, so the rows for this format use
    // whole figures.
    const Formato conteo = [](double v) { return moneda::formatoConteo(qint64(v)); };
    const Formato numero = [](double v) { return moneda::formatoNumero(v, 0, 2); };

    QTest::newRow("moneda_miles") << moneda << 1234567.0 << u"$ 1.234.567"_s;
    QTest::newRow("moneda_cero") << moneda << 0.0 << u"$ 0"_s;
    // An exact half goes away from zero. Rounding half to even would give 1.234 here, so this row
    // tells the two rules apart.
    QTest::newRow("moneda_redondeo_medio") << moneda << 1234.5 << u"$ 1.235"_s;
    QTest::newRow("moneda_negativa") << moneda << -1234567.0 << u"-$ 1.234.567"_s;
    // -0.4 rounds to zero, and the sign must go with it: no "-$ 0".
    QTest::newRow("moneda_negativa_a_cero") << moneda << -0.4 << u"$ 0"_s;
    QTest::newRow("moneda_cien") << moneda << 100.0 << u"$ 100"_s;
    QTest::newRow("moneda_mil") << moneda << 1000.0 << u"$ 1.000"_s;
    QTest::newRow("moneda_dos_decimales") << monedaDec << 1234.5 << u"$ 1.234,50"_s;
    // 0.125 is exact both as a real and in thousandths, so this is a true half cent: 0,13, where
    // half to even would give 0,12.
    QTest::newRow("moneda_dos_decimales_redondeo") << monedaDec << 0.125 << u"$ 0,13"_s;
    QTest::newRow("moneda_dos_decimales_negativa") << monedaDec << -1234.5 << u"-$ 1.234,50"_s;
    QTest::newRow("miles") << miles << 1234567.0 << u"1.234.567"_s;
    // deReal has already rounded 1234.5678 to 1234.568, and this format shows all three decimals.
    // The next row, with two, gets no padding zero.
    QTest::newRow("miles_decimales") << miles << 1234.5678 << u"1.234,568"_s;
    QTest::newRow("miles_negativo") << miles << -1500.25 << u"-1.500,25"_s;
    QTest::newRow("miles_dos_decimales") << milesDec << 1234.5 << u"1.234,50"_s;
    // This format cuts instead of rounding: 1234.999 stays at 1.234, where formatoMoneda would
    // show 1.235.
    QTest::newRow("miles_enteros_corta") << milesEnteros << 1234.999 << u"1.234"_s;
    // The cut goes toward zero, so -1500.75 gives -1.500 and not -1.501.
    QTest::newRow("miles_enteros_negativo") << milesEnteros << -1500.75 << u"-1.500"_s;
    QTest::newRow("conteo") << conteo << 1234567.0 << u"1.234.567"_s;
    QTest::newRow("conteo_negativo") << conteo << -1500.0 << u"-1.500"_s;
    QTest::newRow("conteo_cero") << conteo << 0.0 << u"0"_s;
    QTest::newRow("cantidad_media") << cant << 2.5 << u"2,5"_s;
    // Quantities keep at most five decimals; the rows around it show that trailing zeros are not
    // written.
    QTest::newRow("cantidad_tercio") << cant << 1.0 / 3 << u"0,33333"_s;
    QTest::newRow("cantidad_entera") << cant << 3.0 << u"3"_s;
    QTest::newRow("cantidad_miles") << cant << 12500.75 << u"12.500,75"_s;
    // A figure beyond what a real holds exactly in an integer is still written out in full.
    QTest::newRow("numero_enorme") << numero << 1e16 << u"10.000.000.000.000.000"_s;
    QTest::newRow("numero_decimales") << numero << -1234.567 << u"-1.234,57"_s;
}

void TestFormatos::formatos()
{
    QFETCH(Formato, formato);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(formato(valor), texto);
}

void TestFormatos::formatosDeDinero_data()
{
    QTest::addColumn<Dinero>("monto");
    QTest::addColumn<QStringList>("textos");  // moneda, moneda con decimales, miles, miles con decimales
    // Builds the amount from whole thousandths, with no real in between, so the half cases below
    // are exact.
    const auto m = [](qint64 milesimas) { return Dinero::milesimas(milesimas); };
    QTest::newRow("pesos") << Dinero::pesos(1234567)
                           << QStringList{u"$ 1.234.567"_s, u"$ 1.234.567,00"_s, u"1.234.567"_s, u"1.234.567,00"_s};
    // 1234500 thousandths are 1234.5: the whole format rounds up to 1.235, the two-decimal ones
    // pad to 1.234,50 and plain thousands writes only the decimal it needs.
    QTest::newRow("medio_peso") << m(1234500) << QStringList{u"$ 1.235"_s, u"$ 1.234,50"_s, u"1.234,5"_s, u"1.234,50"_s};
    // 1.005 as a real is 1.00499999…, which a real-based format writes as 1,00.
    QTest::newRow("medio_centavo") << m(1005) << QStringList{u"$ 1"_s, u"$ 1,01"_s, u"1,005"_s, u"1,01"_s};
    QTest::newRow("negativo") << m(-1234567)
                              << QStringList{u"-$ 1.235"_s, u"-$ 1.234,57"_s, u"-1.234,567"_s, u"-1.234,57"_s};
    // Only the whole-peso format rounds -0.4 to zero and drops the sign; the other three still
    // show a figure other than zero and keep it.
    QTest::newRow("negativo_a_cero") << m(-400) << QStringList{u"$ 0"_s, u"-$ 0,40"_s, u"-0,4"_s, u"-0,40"_s};
    // -0.005 is half a cent below zero and rounds away from it, to -0,01, mirroring the positive
    // row.
    QTest::newRow("medio_centavo_negativo") << m(-5) << QStringList{u"$ 0"_s, u"-$ 0,01"_s, u"-0,005"_s, u"-0,01"_s};
    QTest::newRow("cero") << Dinero() << QStringList{u"$ 0"_s, u"$ 0,00"_s, u"0"_s, u"0,00"_s};
    // The limit is 2^53 pesos. In thousandths that is 9007199254740992000, still under the qint64
    // maximum of 9223372036854775807, so the formats must write it without overflowing.
    QTest::newRow("limite") << Dinero::pesos(Dinero::kLimitePesos)
                            << QStringList{u"$ 9.007.199.254.740.992"_s, u"$ 9.007.199.254.740.992,00"_s,
                                           u"9.007.199.254.740.992"_s, u"9.007.199.254.740.992,00"_s};
}

void TestFormatos::formatosDeDinero()
{
    QFETCH(Dinero, monto);
    QFETCH(QStringList, textos);
    // The list follows the column's order: moneda, moneda with decimals, miles, miles with
    // decimals. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{moneda::formatoMoneda(monto), moneda::formatoMonedaDecimal(monto), moneda::formatoMiles(monto),
                          moneda::formatoMilesDecimal(monto)}),
             textos);
}

void TestFormatos::parse_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<std::optional<double>>("valor");
    QTest::newRow("coma_decimal") << u"1.234,56"_s << std::optional(1234.56);
    QTest::newRow("moneda") << u"$ 12.000"_s << std::optional(12000.0);
    // A point is read as grouping even where it groups nothing, so "1.5" is 15. Only the comma
    // marks decimals in this reader.
    QTest::newRow("punto_es_miles") << u"1.5"_s << std::optional(15.0);
    QTest::newRow("negativo") << u"-5"_s << std::optional(-5.0);
    // A minus counts only in front; after the digits it is ignored, so the result is 5 and not -5.
    QTest::newRow("guion_al_final") << u"5-"_s << std::optional(5.0);
    QTest::newRow("moneda_negativa") << u"-$ 1.234.567"_s << std::optional(-1234567.0);
    QTest::newRow("dos_decimales") << u"$ 1.234,50"_s << std::optional(1234.5);
    QTest::newRow("solo_decimales") << u",5"_s << std::optional(0.5);
    QTest::newRow("letras") << u"abc"_s << std::optional<double>();
    // A second comma makes the text unreadable as a whole; the reader does not settle for 1,2.
    QTest::newRow("dos_comas") << u"1,2,3"_s << std::optional<double>();
    QTest::newRow("vacio") << QString() << std::optional<double>();
    // Signs and separators without a single digit give no value, rather than zero.
    QTest::newRow("solo_signos") << u"-.,"_s << std::optional<double>();
}

void TestFormatos::parse()
{
    QFETCH(QString, texto);
    QFETCH(std::optional<double>, valor);
    QCOMPARE(cantidad::parseCantidad(texto), valor);
    // The same row checks all three readers: where parseCantidad finds no value, the OCero
    // variants must give zero.
    QCOMPARE(cantidad::parseCantidadOCero(texto), valor.value_or(0));
    QCOMPARE(moneda::parseDineroOCero(texto), valor ? *Dinero::deReal(*valor) : Dinero());
}

void TestFormatos::plural_data()
{
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<QString>("plural");
    QTest::newRow("consonante") << u"unidad"_s << u"unidades"_s;
    QTest::newRow("vocal") << u"caja"_s << u"cajas"_s;
    // The added syllable makes the written accent unnecessary, so it goes: "botón" gives
    // "botones".
    QTest::newRow("acento_antes") << u"botón"_s << u"botones"_s;
    QTest::newRow("acento_lejos") << u"lápiz"_s << u"lápizes"_s;
    QTest::newRow("ese_final") << u"gas"_s << u"gas"_s;
    QTest::newRow("e_acentuada") << u"café"_s << u"cafés"_s;
    // A final í takes "es", while the é in the row above takes a plain "s".
    QTest::newRow("i_acentuada") << u"rubí"_s << u"rubíes"_s;
    QTest::newRow("vacio") << u""_s << u""_s;
    // Outer spaces are trimmed and the capital letter is kept.
    QTest::newRow("espacios_y_mayusculas") << u"  Litro "_s << u"Litros"_s;
    // Symbols and abbreviations take no plural ("4 und", never "4 undes").
    QTest::newRow("abreviatura_und") << u"und"_s << u"und"_s;
    QTest::newRow("simbolo_kg") << u"KG"_s << u"KG"_s;
    // The closing point marks an abbreviation, which is returned as it came.
    QTest::newRow("abreviatura_con_punto") << u"caj."_s << u"caj."_s;
    // Three letters like "und", yet it takes a plural: length alone cannot be what marks an
    // abbreviation.
    QTest::newRow("palabra_corta") << u"par"_s << u"pares"_s;
}

void TestFormatos::plural()
{
    QFETCH(QString, unidad);
    QFETCH(QString, plural);
    QCOMPARE(cantidad::pluralUnidad(unidad), plural);
}

// A share a field shows with a comma reads back; one typed with a point as a number pad writes
// it reads too.
void TestFormatos::porcentajes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<std::optional<double>>("valor");
    QTest::newRow("coma") << u"22,79"_s << std::optional(22.79);
    // With a comma present, the point is grouping: -1.234,50 is -1234.5.
    QTest::newRow("coma_negativa_agrupada") << u"-1.234,50"_s << std::optional(-1234.5);
    // Without a comma the point is the decimal mark, so this gives 25.5; parseCantidad would read
    // the same digits as 255. Outer spaces are ignored.
    QTest::newRow("punto") << u" 25.5 "_s << std::optional(25.5);
    QTest::newRow("entero_negativo") << u"-25"_s << std::optional(-25.0);
    QTest::newRow("letras") << u"veinte"_s << std::optional<double>();
    QTest::newRow("vacio") << QString() << std::optional<double>();
}

void TestFormatos::porcentajes()
{
    QFETCH(QString, texto);
    QFETCH(std::optional<double>, valor);
    QCOMPARE(moneda::parsePorcentaje(texto), valor);
}

void TestFormatos::numeroRecibido()
{
    QCOMPARE(moneda::formatoNumeroRecibido(u"2.5"_s), u"2,5"_s);
    // A decimal part of zeros is dropped along with its mark.
    QCOMPARE(moneda::formatoNumeroRecibido(u"4.0"_s), u"4"_s);
    QCOMPARE(moneda::formatoNumeroRecibido(u"0.966"_s), u"0,966"_s);
    QCOMPARE(moneda::formatoNumeroRecibido(u"-1.61"_s), u"-1,61"_s);
    // Text that is not a plain number stays as it came.
    QCOMPARE(moneda::formatoNumeroRecibido(u"2,5"_s), u"2,5"_s);
    QCOMPARE(moneda::formatoNumeroRecibido(u"exento"_s), u"exento"_s);
}

void TestFormatos::conteoYUnidades()
{
    QCOMPARE(cantidad::conteo(1, u"producto"_s), u"1 producto"_s);
    QCOMPARE(cantidad::conteo(0, u"producto"_s), u"0 productos"_s);
    // The third argument gives the plural outright; without it, as in the other calls, the plural
    // is derived from the singular.
    QCOMPARE(cantidad::conteo(2, u"sesión"_s, u"sesiones"_s), u"2 sesiones"_s);
    QCOMPARE(cantidad::conteo(1500, u"fila"_s), u"1.500 filas"_s);

    QCOMPARE(cantidad::formatearCantidadConUnidad(u"  kg "_s, 2.5), u"2,5 kg"_s);
    // With no unit the figure stands alone, with no space after it.
    QCOMPARE(cantidad::formatearCantidadConUnidad(QString(), 2.5), u"2,5"_s);
    QCOMPARE(cantidad::formatearCantidadConUnidad(u"Unidad"_s, 14), u"14 Unidades"_s);
    QCOMPARE(cantidad::formatearCantidadConUnidad(u"Unidad "_s, 1), u"1 Unidad"_s);
    // A quantity beside its unit: the plural unless it is exactly one, either way.
    QCOMPARE(cantidad::cantidadConUnidad(14, u"Unidad"_s), u"14 Unidades"_s);
    QCOMPARE(cantidad::cantidadConUnidad(1, u"Unidad"_s), u"1 Unidad"_s);
    // Minus one counts as one, so the unit stays singular; zero and -2.5 take the plural.
    QCOMPARE(cantidad::cantidadConUnidad(-1, u"caja"_s), u"-1 caja"_s);
    QCOMPARE(cantidad::cantidadConUnidad(0, u"caja"_s), u"0 cajas"_s);
    QCOMPARE(cantidad::cantidadConUnidad(-2.5, u"Caja"_s), u"-2,5 Cajas"_s);
    QCOMPARE(cantidad::cantidadConUnidad(1500, u"und"_s), u"1.500 und"_s);

    // The 1e-10 kg stands for the residue of real arithmetic: it must vanish from the text instead
    // of showing as "0 kg".
    const cantidad::PorUnidad mezcla{{u"unidad"_s, 2}, {u"caja"_s, 1}, {u"kg"_s, 1e-10}};
    // "caja" comes out first although the input lists it second, so the text does not follow the
    // order of the entries.
    QCOMPARE(cantidad::cantidadesPorUnidad(mezcla), u"1 caja · 2 unidades"_s);
    // The flag puts a plus before positive figures; negative ones keep their own minus, as the
    // next check shows.
    QCOMPARE(cantidad::cantidadesPorUnidad(mezcla, true), u"+1 caja · +2 unidades"_s);
    QCOMPARE(cantidad::cantidadesPorUnidad({{u"caja"_s, -1}, {u"litro"_s, -2.5}}, true), u"-1 caja · -2,5 litros"_s);
    QCOMPARE(cantidad::cantidadesPorUnidad({}), u"-"_s);

    // The server's order is kept; a missing value counts as 0.
    const Json obj = Json::parse(R"({"unidad": 3, "caja": 1.5, "kg": null})");
    const cantidad::PorUnidad leido = cantidad::mapaPorUnidad(&obj);
    QCOMPARE(leido, (cantidad::PorUnidad{{u"unidad"_s, 3}, {u"caja"_s, 1.5}, {u"kg"_s, 0}}));
    // A null pointer is accepted and gives an empty map.
    QVERIFY(cantidad::mapaPorUnidad(nullptr).isEmpty());
}

struct Edicion {
    // Held through the base type so one column can carry every kind of formatter, and shared
    // because the test table copies its rows while several of them use the same instance.
    std::shared_ptr<const TextInputFormatter> formatter;
    TextEditValue nuevo;
    // Compared whole, so a row fails on a wrong caret even when the text is right.
    TextEditValue esperado;
};
// Has to follow the complete struct and precede the first use of Edicion as a column.
Q_DECLARE_METATYPE(Edicion)

void TestFormatos::inputFormatters_data()
{
    QTest::addColumn<Edicion>("e");
    const auto mon = std::make_shared<moneda::MonedaInputFormatter>();
    const auto dec = std::make_shared<moneda::MonedaDecimalInputFormatter>();
    const auto cant = std::make_shared<cantidad::CantidadInputFormatter>();
    const auto cifra = std::make_shared<DecimalInputFormatter>();

    // Seven digits gain two points, so a caret at the end moves from 7 to 9.
    QTest::newRow("moneda_agrupa") << Edicion{mon, {u"1234567"_s, 7}, {u"1.234.567"_s, 9}};
    // Caret after the fourth digit of "12345" ends after the fourth digit of "12.345".
    QTest::newRow("moneda_caret_en_medio") << Edicion{mon, {u"12345"_s, 4}, {u"12.345"_s, 5}};
    // The stale point in "1.2345" is thrown away and the digits are grouped afresh.
    QTest::newRow("moneda_caret_inicio") << Edicion{mon, {u"1.2345"_s, 0}, {u"12.345"_s, 0}};
    QTest::newRow("moneda_borrar_todo") << Edicion{mon, {u""_s, 0}, {u""_s, 0}};
    QTest::newRow("moneda_sin_digitos") << Edicion{mon, {u"$ "_s, 2}, {u""_s, 0}};
    // Deleting the "." of "1.234" before the caret leaves the caret after the same digit.
    QTest::newRow("moneda_borra_punto") << Edicion{mon, {u"1234"_s, 1}, {u"1.234"_s, 1}};
    // Leading zeros go, and the caret moves back by the two that stood before it: 4 becomes 2.
    QTest::newRow("moneda_ceros_iniciales") << Edicion{mon, {u"0012"_s, 4}, {u"12"_s, 2}};
    // The third decimal is cut, not rounded: 567 leaves 56. One point gained and one digit lost
    // keep the caret at 8.
    QTest::newRow("decimal_corta") << Edicion{dec, {u"1234,567"_s, 8}, {u"1.234,56"_s, 8}};
    // Everything from the second comma on is dropped, the 4 included.
    QTest::newRow("decimal_dos_comas") << Edicion{dec, {u"12,3,4"_s, 6}, {u"12,3"_s, 4}};
    // A zero is put before a leading comma, which pushes the caret from 2 to 3.
    QTest::newRow("decimal_sin_entero") << Edicion{dec, {u",5"_s, 2}, {u"0,5"_s, 3}};
    QTest::newRow("decimal_entero") << Edicion{dec, {u"1234"_s, 4}, {u"1.234"_s, 5}};
    QTest::newRow("decimal_punto_ignorado") << Edicion{dec, {u"1.234."_s, 6}, {u"1.234"_s, 5}};
    QTest::newRow("decimal_vacio") << Edicion{dec, {u""_s, 0}, {u""_s, 0}};
    // Here a typed point becomes the decimal comma, whereas the money formatter above ignores it.
    QTest::newRow("cantidad_punto") << Edicion{cant, {u"2.5"_s, 3}, {u"2,5"_s, 3}};
    QTest::newRow("cantidad_cinco_decimales") << Edicion{cant, {u"1,1234567"_s, 9}, {u"1,12345"_s, 7}};
    QTest::newRow("cantidad_dos_comas") << Edicion{cant, {u"1,2,3"_s, 5}, {u"1,2"_s, 3}};
    QTest::newRow("cantidad_letras") << Edicion{cant, {u"abc"_s, 3}, {u""_s, 0}};
    // The caret stood after "12x"; with the letter gone it lands after the two digits that remain
    // before it.
    QTest::newRow("cantidad_letra_en_medio") << Edicion{cant, {u"12x3"_s, 3}, {u"123"_s, 2}};
    // A margin or a rate keeps either decimal mark as typed; a letter before the caret moves it back.
    QTest::newRow("cifra_coma_y_punto") << Edicion{cifra, {u"25,1"_s, 4}, {u"25,1"_s, 4}};
    QTest::newRow("cifra_punto") << Edicion{cifra, {u"2.5"_s, 3}, {u"2.5"_s, 3}};
    QTest::newRow("cifra_letras") << Edicion{cifra, {u"1a2%b"_s, 4}, {u"12"_s, 2}};
}

void TestFormatos::inputFormatters()
{
    QFETCH(Edicion, e);
    // The previous value is a text no row expects, so a formatter that wrongly refused an edit and
    // returned it would fail the comparison.
    QCOMPARE(e.formatter->formatEditUpdate({u"previo"_s, 1}, e.nuevo), e.esperado);
}

void TestFormatos::monedaRechazaDesbordeYConservaElAnterior()
{
    const TextEditValue anterior{u"922.337.203.685.477.580"_s, 23};
    // The largest qint64, the last whole figure the money formatter takes.
    const TextEditValue max{u"9223372036854775807"_s, 19};
    QCOMPARE(moneda::MonedaInputFormatter().formatEditUpdate(anterior, max).text, u"9.223.372.036.854.775.807"_s);
    // One more than the largest qint64. The refusal must hand back the previous value whole, caret
    // included.
    const TextEditValue desborde{u"9223372036854775808"_s, 19};
    QCOMPARE(moneda::MonedaInputFormatter().formatEditUpdate(anterior, desborde), anterior);
    // Nineteen digits plus ",5" put the caret at 21. The whole part alone overflows, so the
    // decimal formatter refuses the edit too.
    QCOMPARE(moneda::MonedaDecimalInputFormatter().formatEditUpdate(anterior, {desborde.text + u",5"_s, 21}), anterior);
}

void TestFormatos::validatorEnUnCampo()
{
    QLineEdit campo;
    // The field is the validator's parent and deletes it; setValidator does not take ownership by
    // itself.
    campo.setValidator(new FormatterValidator({std::make_shared<moneda::MonedaInputFormatter>()}, &campo));
    campo.setFocus();
    // Keys arrive one at a time, so the text is regrouped between them and the caret must stay at
    // the end for the next digit to land right.
    QTest::keyClicks(&campo, u"12345"_s);
    QCOMPARE(campo.text(), u"12.345"_s);
    QCOMPARE(campo.cursorPosition(), 6);
    // A digit typed in the middle keeps the caret after it.
    campo.setCursorPosition(2);  // "12|.345"
    // The 9 goes in after "12" and the point moves one digit along; the caret ends at 3, just
    // before that point.
    QTest::keyClicks(&campo, u"9"_s);
    QCOMPARE(campo.text(), u"129.345"_s);
    QCOMPARE(campo.cursorPosition(), 3);
    // An overflowing edit is refused: the text stays.
    campo.setText(u"922.337.203.685.477.580"_s);
    campo.end(false);
    // The 8 would make 9223372036854775808, one past the qint64 maximum.
    QTest::keyClicks(&campo, u"8"_s);
    QCOMPARE(campo.text(), u"922.337.203.685.477.580"_s);
}

ORVANE_TEST(TestFormatos)
#include "tst_formatos.moc"
