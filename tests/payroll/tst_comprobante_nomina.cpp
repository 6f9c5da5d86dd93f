// The payslip: its earnings rows (itemised hours in the place of the overtime, the residual,
// the order of the concepts), its deduction rows, the document read back (business, employee,
// period, tables, net pay, footnote), rows that go on to a second page, a month out of range,
// and its file and print job names.
//
// With ORVANE_REPORTES_DIR set, the payslip is also written there to be looked at.
#include "payroll/comprobante_nomina_pdf.h"
#include "kit/documento/guardar_archivo.h"
#include "support/await.h"
#include "support/lector_pdf.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include "core/clock.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

using Filas = QList<FilaConcepto>;
// Lets a Filas value be stored in a QVariant, which is how addColumn<Filas> and QFETCH carry the
// expected rows from the data table to the test.
Q_DECLARE_METATYPE(Filas)

namespace {

// Shared by the tests and const, so a test that needs a different period alters its own copy.
const Json kPeriodo = Json::parse(R"({"anio": 2025, "mes": 3, "quincena": 2,
                                      "fecha_inicio": "2025-03-16", "fecha_fin": "2025-03-31"})");

// Builds a fresh payslip on each call, so a test can erase or add keys without affecting the
// others.
Json comprobante()
{
    // The amounts agree with each other: 650000 + 100000 + 12000 + 3000 = 765000 earned, 28470 +
    // 28470 + 50000 = 106940 deducted, and the difference is 658060. Overtime and surcharges come
    // to 15000, of which the detail itemises 10000, leaving 5000 for the residual row. Change one
    // figure and the totals and expected texts must follow.
    return Json::parse(R"({
        "id_empleado": 17, "empleado_nombre": "Ana María Pérez", "empleado_documento": "1.098.765.432",
        "empleado_cargo": "Cajera", "dias": 15, "ibc": 711750,
        "devengados": {"salario": 650000, "auxilio_transporte": 100000, "horas_extra": 12000, "recargos": 3000},
        "detalle_horas": {"detalle": [{"nombre": "Hora extra diurna", "cantidad": 2, "porcentaje": 25, "valor": 10000}]},
        "total_devengado": 765000,
        "deducciones": {"salud": 28470, "pension": 28470, "embargo": 50000},
        "total_deducido": 106940,
        "neto_pagar": 658060})");
}

// Where each text appears in order; false when one is missing or out of order.
bool enOrden(const QString &texto, const QStringList &partes)
{
    qsizetype desde = 0;
    for (const QString &p : partes) {
        const qsizetype i = texto.indexOf(p, desde);
        if (i < 0) {
            qWarning("missing: %s", qPrintable(p));
            return false;
        }
        // Continues after the match, so a text listed twice must also appear twice. Other text may
        // lie between two parts.
        desde = i + p.size();
    }
    return true;
}

} // namespace

// Q_OBJECT in a .cpp file is why the matching .moc has to be included at the end.
class TestComprobanteNomina : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. The fixed moment is what the footnote (01/04/2025
    // 16:45) and the file name stamp (20250401_164503) are checked against.
    void init() { Clock::setNowForTesting(QDateTime(QDate(2025, 4, 1), QTime(16, 45, 3))); }
    void cleanup() { Clock::resetForTesting(); }
    // Qt Test pairs this with devengados() by the _data suffix and runs that test once per row
    // added here.
    void devengados_data();
    void devengados();
    void documentoLeido();
    void encabezadoSinNegocio();
    void filasQueNoCabenSiguen();
    void archivoEImpresion();
};

void TestComprobanteNomina::devengados_data()
{
    QTest::addColumn<QString>("devengados");
    QTest::addColumn<QString>("horas");  // the `detalle` list of `detalle_horas`
    QTest::addColumn<Filas>("filas");
    const QString hora = uR"([{"nombre": "Hora extra diurna", "cantidad": 2, "porcentaje": 25, "valor": 10000}])"_s;
    // The itemised hour replaces both entries, and what it does not cover becomes the last row:
    // 12000 + 3000 - 10000 = 5000.
    QTest::newRow("horas_y_residual") << uR"({"salario": 650000, "horas_extra": 12000, "recargos": 3000})"_s << hora
                                      << Filas{{u"Salario"_s, 650000}, {u"Hora extra diurna · 2 h × 25 %"_s, 10000},
                                               {u"Otras horas extra y recargos"_s, 5000}};
    // The remainder is 10000.4 - 10000 = 0.4, under half a peso, so no residual row follows.
    QTest::newRow("residual_menor_a_medio_peso")
        << uR"({"horas_extra": 10000.4})"_s << hora << Filas{{u"Hora extra diurna · 2 h × 25 %"_s, 10000}};
    // With nothing itemised, the entries keep their own labels, and the one worth zero gives no
    // row.
    QTest::newRow("sin_horas_solo_recargos") << uR"({"horas_extra": 0, "recargos": 4500})"_s << u"[]"_s
                                             << Filas{{u"Recargos"_s, 4500}};
    QTest::newRow("sin_horas_con_extra") << uR"({"horas_extra": 8000, "recargos": 0})"_s << u"[]"_s
                                         << Filas{{u"Horas extra"_s, 8000}};
    // Itemised hours only stand in for overtime or surcharge entries; with neither present, the
    // detail adds no row.
    QTest::newRow("horas_sin_entrada_de_extra") << uR"({"salario": 1000})"_s << hora << Filas{{u"Salario"_s, 1000}};
    // Known concepts come first in their fixed order, whatever the order of the input. An unknown
    // one goes last under its raw key, and zero or negative amounts are dropped.
    QTest::newRow("orden_y_concepto_ajeno")
        << uR"({"viaticos": 50000, "comisiones": 20000, "salario": 1000, "bonificaciones": -5, "otros_devengados": 0})"_s
        << u"[]"_s << Filas{{u"Salario"_s, 1000}, {u"Comisiones"_s, 20000}, {u"viaticos"_s, 50000}};
    // Quantity and percentage take a decimal comma only when they have a fraction: 2.5 gives
    // "2,5", while 2 stays "2" in the rows above. Here the detail covers the whole 3000, so there
    // is no residual.
    QTest::newRow("decimales_en_la_hora")
        << uR"({"horas_extra": 3000})"_s
        << uR"([{"nombre": "Recargo nocturno", "cantidad": 2.5, "porcentaje": 35.5, "valor": 3000}])"_s
        << Filas{{u"Recargo nocturno · 2,5 h × 35,5 %"_s, 3000}};
    // Parses to a JSON null rather than an object, and must give an empty list.
    QTest::newRow("sin_devengados") << u"null"_s << u"[]"_s << Filas{};
}

void TestComprobanteNomina::devengados()
{
    QFETCH(QString, devengados);
    QFETCH(QString, horas);
    QFETCH(Filas, filas);
    Json c = Json::object();
    c["devengados"] = Json::parse(devengados.toStdString());
    c["detalle_horas"] = Json{{"detalle", Json::parse(horas.toStdString())}};
    QCOMPARE(ComprobanteNominaPdf::filasDevengados(c), filas);
}

void TestComprobanteNomina::documentoLeido()
{
    const Json sesion{{"nombre_negocio", "Ferretería El Progreso"}, {"nit", "900123456-7"},
                      {"direccion_negocio", "Calle 36 # 15-20, Bucaramanga"}, {"telefono_negocio", ""}};
    const QByteArray pdf = ComprobanteNominaPdf::construir(comprobante(), kPeriodo, sesion);
    if (const QString dir = qEnvironmentVariable("ORVANE_REPORTES_DIR"); !dir.isEmpty()) {
        QFile f(dir + u"/comprobante.pdf"_s);
        if (f.open(QIODevice::WriteOnly))
            f.write(pdf);
    }
    QCOMPARE(lector_pdf::paginas(pdf).size(), 1);
    // A4 in points, rounded to whole numbers.
    QCOMPARE(lector_pdf::paginas(pdf).first().toSize(), QSize(595, 842));
    const QString t = lector_pdf::texto(pdf);
    QVERIFY2(enOrden(t, {u"FERRETERÍA EL PROGRESO"_s, u"NIT: 900123456-7"_s, u"Calle 36 # 15-20, Bucaramanga"_s,
                        u"COMPROBANTE DE PAGO DE NÓMINA"_s, u"Empleado: Ana María Pérez"_s,
                        u"Documento: 1.098.765.432"_s, u"Cargo: Cajera"_s,
                        u"Período: Marzo 2025 · Quincena 2"_s, u"Fechas: 16/03/2025 - 31/03/2025"_s,
                        u"Días liquidados: 15"_s, u"IBC: $ 711.750"_s, u"DEVENGADOS"_s, u"Salario $ 650.000"_s,
                        u"Auxilio de transporte $ 100.000"_s, u"Hora extra diurna · 2 h × 25 % $ 10.000"_s,
                        u"Otras horas extra y recargos $ 5.000"_s, u"total devengados $ 765.000"_s, u"DEDUCCIONES"_s,
                        u"Salud (4%) $ 28.470"_s, u"Pensión (4%) $ 28.470"_s, u"total deducciones $ 106.940"_s,
                        u"NETO A PAGAR $ 658.060"_s, u"No constituye documento de nómina electrónica ante la DIAN."_s,
                        u"Generado: 01/04/2025 16:45"_s}),
             qPrintable(t));
    // A deduction outside the six known ones is not printed; the server's total stands.
    QVERIFY(!t.contains(u"embargo"_s));
    // The session's phone is empty, and unlike the NIT its label is then left out.
    QVERIFY(!t.contains(u"Tel:"_s));
    // The search is case-sensitive: it rules out a separate "Recargos" row without tripping on
    // "Otras horas extra y recargos".
    QVERIFY(!t.contains(u"Recargos"_s));

    // A period whose end does not read as a date has no dates line.
    Json periodo = kPeriodo;
    periodo["fecha_fin"] = "fin de mes";
    // With the fortnight gone too, the period line ends at the year, so the next text read is
    // "Días liquidados". The check for "Marzo 2025 Días" below covers both omissions.
    periodo.erase("quincena");
    const QString sinFechas = lector_pdf::texto(ComprobanteNominaPdf::construir(comprobante(), periodo, sesion));
    QVERIFY(!sinFechas.contains(u"Fechas:"_s));
    QVERIFY(sinFechas.contains(u"Período: Marzo 2025 Días"_s));
}

void TestComprobanteNomina::encabezadoSinNegocio()
{
    // No business name: the product's; an empty NIT still prints its label.
    const QString t = lector_pdf::texto(
        ComprobanteNominaPdf::construir(comprobante(), kPeriodo, Json{{"nit", ""}}));
    QVERIFY(t.startsWith(u"ORVANE VEK NIT: COMPROBANTE"_s));
    // Without a session there is no NIT line at all, so the title directly follows the name.
    const QString sinSesion = lector_pdf::texto(ComprobanteNominaPdf::construir(comprobante(), kPeriodo, std::nullopt));
    QVERIFY(sinSesion.startsWith(u"ORVANE VEK COMPROBANTE"_s));

    // A month out of range has no name, and the payslip is still made.
    Json periodo = kPeriodo;
    periodo["mes"] = 13;
    QVERIFY(lector_pdf::texto(ComprobanteNominaPdf::construir(comprobante(), periodo, std::nullopt))
                .contains(u"Período: 2025 · Quincena 2"_s));
    // The missing month name leaves its two surrounding spaces, hence the double space before the
    // year.
    QCOMPARE(ComprobanteNominaPdf::nombreTrabajo(comprobante(), periodo), u"Comprobante Ana María Pérez -  2025"_s);
}

void TestComprobanteNomina::filasQueNoCabenSiguen()
{
    Json c = comprobante();
    // Adds bono_01 to bono_60, worth 1001 to 1060, as unknown concepts, enough rows to overflow
    // one page. Net pay is still expected at 658.060 because it is printed from neto_pagar, not
    // recomputed from the rows.
    for (int i = 1; i <= 60; ++i)
        c["devengados"][QStringLiteral("bono_%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()] = 1000 + i;
    const QByteArray pdf = ComprobanteNominaPdf::construir(c, kPeriodo, std::nullopt);
    QCOMPARE(lector_pdf::paginas(pdf).size(), 2);
    const QString t = lector_pdf::texto(pdf);
    QVERIFY(t.contains(u"bono_60 $ 1.060"_s));
    QVERIFY(t.contains(u"NETO A PAGAR $ 658.060"_s));
}

void TestComprobanteNomina::archivoEImpresion()
{
    TestPlatform plataforma;
    QTemporaryDir documentos;
    plataforma.filePicker.documentsFolder = documentos.path();
    const QString ruta = awaitTask(ComprobanteNominaPdf::exportar(comprobante(), kPeriodo, std::nullopt));
    // The name is lower-cased, and each space or accented letter becomes an underscore: "María
    // Pérez" gives mar_a_p_rez. The month is not padded.
    QCOMPARE(QFileInfo(ruta).fileName(), u"comprobante_nomina_ana_mar_a_p_rez_2025_3_20250401_164503.pdf"_s);
    QCOMPARE(plataforma.launcher.openedFiles, QStringList{ruta});

    Json sinNombre = comprobante();
    // Without a name, the employee id, 17, takes its place in the file name.
    sinNombre.erase("empleado_nombre");
    QCOMPARE(ComprobanteNominaPdf::baseArchivo(sinNombre, kPeriodo), u"comprobante_nomina_17_2025_3"_s);

    // A name of any length still gives a file, named with its first part and the moment.
    Json nombreLargo = comprobante();
    // 30 repetitions of 11 characters make 330, or 390 bytes in UTF-8, more than common file
    // systems accept in one name.
    nombreLargo["empleado_nombre"] = json::toStd(u"María José "_s.repeated(30));
    const QString larga = awaitTask(ComprobanteNominaPdf::exportar(nombreLargo, kPeriodo, std::nullopt));
    QVERIFY(QFile::exists(larga));
    QVERIFY2(QFileInfo(larga).fileName().endsWith(u"_20250401_164503.pdf"_s), qPrintable(larga));
    // The 20 covers what follows the base: 16 characters of "_20250401_164503" and 4 of ".pdf".
    // The size is taken in UTF-8 bytes, not characters.
    QVERIFY(QFileInfo(larga).fileName().toUtf8().size() <= documento::kLargoBaseArchivo + 20);

    awaitTask(ComprobanteNominaPdf::imprimir(comprobante(), kPeriodo, std::nullopt));
    // A single job name also shows that the two exports above printed nothing.
    QCOMPARE(plataforma.printer.jobNames, QStringList{u"Comprobante Ana María Pérez - Marzo 2025"_s});
    QCOMPARE(lector_pdf::paginas(plataforma.printer.documents.first()).first().toSize(), QSize(595, 842));
}

ORVANE_TEST(TestComprobanteNomina)
#include "tst_comprobante_nomina.moc"
