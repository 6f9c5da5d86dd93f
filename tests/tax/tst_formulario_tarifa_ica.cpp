// The ICA-rate form's rules: the rate typed with a point or a comma, the municipality's code as
// the search gives it, and the body a save sends or the message that stops it.
#include "support/test_registry.h"
#include "tax/tarifas_ica_modal.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Feeds fixed values straight to the form's reading and body-building functions, with no server
// involved. The two readers return optionals, flattened to -1 for the comparison, and cuerpo
// returns a variant holding either a message or a Json body. The body cases start from one valid
// form, and each refused one spoils a single field of a copy, so the message can be traced to that
// field.
const Json kTarifaFormularioNueva = Json::parse(R"({"municipality_id": 76001, "codigo_actividad": "4752",
    "nombre_actividad": "Comercio de ferretería", "tarifa_por_mil": 7.5, "id_negocio": 4})");
// A saved rate as input. Its id, business and active flag are not expected back in the body of an
// edit.
const Json kTarifaFormularioGuardada = Json::parse(R"({"id_tarifa_ica": 10, "id_negocio": 4, "municipality_id": 5001,
    "codigo_actividad": "4330", "nombre_actividad": "Terminación y acabado de edificios", "tarifa_por_mil": 7,
    "activa": false})");

} // namespace

struct FormularioIcaCase {
    FormularioTarifaIca f;
    QString mensaje;  // empty: a body
    // Compared only when mensaje is empty, so the refused rows leave it null.
    Json cuerpo;
};
// Qt Test carries column values by meta-type. The macro specialises a Qt template and therefore
// stands outside the anonymous namespace.
Q_DECLARE_METATYPE(FormularioIcaCase)

class TestFormularioTarifaIca : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tarifa_data();
    void tarifa();
    void codigoMunicipio_data();
    void codigoMunicipio();
    void cuerpo_data();
    void cuerpo();
};

void TestFormularioTarifaIca::tarifa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");  // -1: not a rate
    QTest::newRow("entera") << u"7"_s << 7.0;
    QTest::newRow("punto") << u"7.5"_s << 7.5;
    // The comma is a decimal separator, so this is 13.8 and not 138.
    QTest::newRow("coma") << u"13,8"_s << 13.8;
    QTest::newRow("blancos") << u" 9,66 "_s << 9.66;
    QTest::newRow("dos_puntos") << u"7.5.1"_s << -1.0;
    QTest::newRow("dos_comas") << u"7,5,1"_s << -1.0;
    // A point and a comma together are refused, not read as thousands and decimals.
    QTest::newRow("punto_y_coma") << u"1.000,5"_s << -1.0;
    QTest::newRow("vacia") << u""_s << -1.0;
    QTest::newRow("exponente") << u"1e3"_s << -1.0;
}

void TestFormularioTarifaIca::tarifa()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    const auto leida = tarifas_ica::leerTarifa(texto);
    // -1 can stand for "no value" because no row expects a negative rate. QCOMPARE on doubles is
    // approximate, so 13.8 need not match to the last bit.
    QCOMPARE(leida.value_or(-1), valor);
}

void TestFormularioTarifaIca::codigoMunicipio_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<qint64>("codigo");  // -1: none
    QTest::newRow("texto") << Json{{"codigo", "76001"}} << qint64(76001);
    // The leading zero disappears because the code is compared as a number: "05001" is 5001.
    QTest::newRow("cero_inicial") << Json{{"codigo", "05001"}} << qint64(5001);
    QTest::newRow("numero") << Json{{"codigo", 11001}} << qint64(11001);
    QTest::newRow("no_numero") << Json{{"codigo", "ABC"}} << qint64(-1);
    QTest::newRow("sin_codigo") << Json{{"municipio", "Cali"}} << qint64(-1);
}

void TestFormularioTarifaIca::codigoMunicipio()
{
    QFETCH(Json, item);
    QFETCH(qint64, codigo);
    QCOMPARE(tarifas_ica::codigoMunicipio(item).value_or(-1), codigo);
}

void TestFormularioTarifaIca::cuerpo_data()
{
    QTest::addColumn<FormularioIcaCase>("c");
    // The blanks and the comma are deliberate: kTarifaFormularioNueva expects "4752" and 7.5, so
    // this row also proves the trimming and the conversion.
    FormularioTarifaIca nueva;
    nueva.municipio = 76001;
    nueva.codigoActividad = u" 4752 "_s;
    nueva.nombreActividad = u" Comercio de ferretería "_s;
    nueva.tarifaPorMil = u"7,5"_s;
    QTest::newRow("nueva") << FormularioIcaCase{nueva, {}, kTarifaFormularioNueva};

    const auto editada = FormularioTarifaIca::desde(TarifaIca::leer(kTarifaFormularioGuardada));
    // The municipality comes from the saved record without a new search. Unlike the new rate's
    // body, this one has no id_negocio.
    QTest::newRow("editada_sin_buscar") << FormularioIcaCase{
        editada, {}, Json{{"municipality_id", 5001}, {"codigo_actividad", "4330"},
                          {"nombre_actividad", "Terminación y acabado de edificios"}, {"tarifa_por_mil", 7.0}}};

    FormularioTarifaIca sinMunicipio = nueva;
    sinMunicipio.municipio.reset();
    QTest::newRow("sin_municipio") << FormularioIcaCase{sinMunicipio, u"Busca y elige un municipio"_s, {}};
    FormularioTarifaIca sinNombre = nueva;
    // Blanks alone count as an empty name.
    sinNombre.nombreActividad = u"  "_s;
    QTest::newRow("sin_nombre") << FormularioIcaCase{sinNombre, u"Completa el código y el nombre de la actividad"_s, {}};
    FormularioTarifaIca malaTarifa = nueva;
    malaTarifa.tarifaPorMil = u"7.5.1"_s;
    QTest::newRow("tarifa_con_dos_puntos") << FormularioIcaCase{malaTarifa, u"La tarifa por mil debe ser un número"_s, {}};
}

void TestFormularioTarifaIca::cuerpo()
{
    QFETCH(FormularioIcaCase, c);
    const auto r = c.f.cuerpo(4);
    if (!c.mensaje.isEmpty()) {
        // std::get throws if the variant holds the other alternative, so a body where a message
        // was due also fails the row.
        QCOMPARE(std::get<QString>(r), c.mensaje);
        return;
    }
    QCOMPARE(std::get<Json>(r), c.cuerpo);
    // In the order the service lists them.
    QCOMPARE(std::get<Json>(r).begin().key(), std::string("municipality_id"));
}

ORVANE_TEST(TestFormularioTarifaIca)
#include "tst_formulario_tarifa_ica.moc"
