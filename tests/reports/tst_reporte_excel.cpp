// The report as a workbook read back: one sheet "Reporte" and no other, the rows where the
// report's blocks land, figures as numbers and the rest as text, bold, italic and alignment,
// each row's breakdown from column B, the summary lines and the saved file's name.
//
// With ORVANE_BENCH=1 a 10,000-row report is written as a workbook and as an A4 PDF, and
// opened in the viewer, against the clock.
#include "reports/reporte_excel.h"
#include "reports/reporte_pdf.h"
#include "reports/reporte_viewer_screen.h"
#include "reports/reportes_prueba.h"
#include "kit/documento/guardar_archivo.h"
#include "support/await.h"
#include "support/lector_xlsx.h"
#include "support/medicion.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include "core/clock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

LectorXlsx leerLibro(const ReporteData &r)
{
    const std::optional<LectorXlsx> libro = LectorXlsx::leer(ReporteExcel::construir(r));
    if (!libro)
        qFatal("the workbook does not read back");
    return *libro;
}

CeldaXlsx celda(const LectorXlsx &l, const QString &ref)
{
    return l.celda(u"Reporte"_s, ref).value_or(CeldaXlsx{});
}

} // namespace

class TestReporteExcel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hojaYBloques();
    void valoresYEstilos_data();
    void valoresYEstilos();
    void detalleDesdeLaColumnaB();
    void seccionesYSinSubtitulo();
    void archivo();
    void benchmark();
};

void TestReporteExcel::hojaYBloques()
{
    const LectorXlsx l = leerLibro(reportes_prueba::ventas(3));
    QCOMPARE(l.hojas(), QStringList{u"Reporte"_s});
    QVERIFY(!l.entradas().join(u' ').contains(u"sheet2"_s));
    // Title, subtitle, period, a blank row, the table's heading, then its header on row 6.
    QCOMPARE(celda(l, u"A1"_s).valor, u"Ventas por día"_s);
    QVERIFY(!celda(l, u"A1"_s).negrita);
    QCOMPARE(celda(l, u"A2"_s).valor, u"Incluye ventas a crédito y anuladas"_s);
    QCOMPARE(celda(l, u"A3"_s).valor, u"Del 01/03/2025 al 31/03/2025"_s);
    QVERIFY(!l.celda(u"Reporte"_s, u"A4"_s));
    QCOMPARE(celda(l, u"A5"_s).valor, u"Detalle de ventas"_s);
    QVERIFY(celda(l, u"A5"_s).negrita);
    QCOMPARE(celda(l, u"A6"_s).valor, u"Fecha"_s);
    QCOMPARE(celda(l, u"F6"_s).valor, u"Total"_s);
    QCOMPARE(celda(l, u"F6"_s).alineacion, u"right"_s);
    QVERIFY(celda(l, u"F6"_s).negrita);
    // Three rows, then the totals on row 10: "TOTAL" where the first column has none.
    QCOMPARE(celda(l, u"B9"_s).valor, u"FV-1003"_s);
    QCOMPARE(celda(l, u"A10"_s).valor, u"TOTAL"_s);
    QVERIFY(celda(l, u"A10"_s).negrita);
    QCOMPARE(celda(l, u"F10"_s).valor, u"98765432"_s);
    QVERIFY(celda(l, u"F10"_s).numero);
    // The extra table after a blank row, then the cash count with its state in brackets.
    QCOMPARE(celda(l, u"A12"_s).valor, u"Medios de pago"_s);
    QCOMPARE(celda(l, u"B15"_s).valor, u"38765432"_s);
    QCOMPARE(celda(l, u"A17"_s).valor, u"Arqueo de caja (Aun sin arquear)"_s);
    QVERIFY(celda(l, u"A17"_s).negrita);
    QCOMPARE(celda(l, u"A18"_s).valor, u"Concepto"_s);
    QCOMPARE(celda(l, u"B19"_s).valor, u"0"_s);
    QVERIFY(celda(l, u"B19"_s).numero);
    QCOMPARE(celda(l, u"A23"_s).valor, u"Saldo contado (cajero)"_s);
    QCOMPARE(celda(l, u"B23"_s).valor, QString());
    QCOMPARE(celda(l, u"B24"_s).valor, QString());
    QVERIFY(celda(l, u"A22"_s).negrita);  // "Saldo esperado" is highlighted

    // Without subtitle, period or heading the header sits on row 3.
    ReporteData solo = reportes_prueba::ventas(1);
    solo.subtitulo.reset();
    solo.desde.reset();
    solo.hasta.reset();
    solo.meta = Json::object();
    QCOMPARE(celda(leerLibro(solo), u"A3"_s).valor, u"Fecha"_s);
}

void TestReporteExcel::valoresYEstilos_data()
{
    QTest::addColumn<QString>("valor");  // JSON
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("celda");
    QTest::addColumn<bool>("numero");
    QTest::newRow("moneda_texto") << uR"("12500.5")"_s << u"moneda"_s << u"12500.5"_s << true;
    QTest::newRow("moneda_agrupada") << uR"("12.500")"_s << u"moneda"_s << u"12.5"_s << true;
    QTest::newRow("moneda_ilegible") << uR"("n/a")"_s << u"moneda"_s << u"n/a"_s << false;
    QTest::newRow("porcentaje_tal_cual") << u"19.5"_s << u"porcentaje"_s << u"19.5"_s << true;
    QTest::newRow("numero") << u"3"_s << u"numero"_s << u"3"_s << true;
    QTest::newRow("fecha") << uR"("2025-03-31T10:00:00")"_s << u"fecha"_s << u"31/03/2025"_s << false;
    QTest::newRow("fecha_otra") << uR"("marzo")"_s << u"fecha"_s << u"marzo"_s << false;
    QTest::newRow("texto_numero") << u"12.0"_s << u"texto"_s << u"12.0"_s << false;
    QTest::newRow("booleano") << u"true"_s << u"texto"_s << u"true"_s << false;
}

void TestReporteExcel::valoresYEstilos()
{
    QFETCH(QString, valor);
    QFETCH(QString, tipo);
    QFETCH(QString, celda);
    QFETCH(bool, numero);
    ReporteData r;
    r.titulo = u"T"_s;
    r.columnas = {ReporteColumna{u"v"_s, u"V"_s, tipo, u"centro"_s}};
    Json fila{{"destacado", true}, {"informativo", true}};
    fila["v"] = Json::parse(valor.toStdString());
    r.filas = {fila};
    const LectorXlsx l = leerLibro(r);
    const CeldaXlsx c = ::celda(l, u"A4"_s);
    QCOMPARE(c.valor, celda);
    QCOMPARE(c.numero, numero);
    QVERIFY(c.negrita && c.cursiva);
    QCOMPARE(c.alineacion, u"center"_s);
}

void TestReporteExcel::detalleDesdeLaColumnaB()
{
    const LectorXlsx l = leerLibro(reportes_prueba::conDetalle());
    // Title, blank, header on row 3, first supplier on 4, its breakdown from column B.
    QCOMPARE(celda(l, u"A4"_s).valor, u"Distribuidora Pintuco"_s);
    QCOMPARE(celda(l, u"B5"_s).valor, u"Número"_s);
    QVERIFY(celda(l, u"B5"_s).cursiva && !celda(l, u"B5"_s).negrita);
    QCOMPARE(celda(l, u"C6"_s).valor, u"04/03/2025"_s);
    QCOMPARE(celda(l, u"D6"_s).valor, u"850000"_s);
    QVERIFY(celda(l, u"D6"_s).numero);
    QVERIFY(celda(l, u"B7"_s).negrita);  // the highlighted invoice
    QVERIFY(!l.celda(u"Reporte"_s, u"A5"_s));
    // The note in italics in column B, right under its row; an empty breakdown writes nothing.
    QCOMPARE(celda(l, u"A8"_s).valor, u"Ferretería Mayorista del Norte"_s);
    QCOMPARE(celda(l, u"B9"_s).valor, u"Sin compras en el período"_s);
    QVERIFY(celda(l, u"B9"_s).cursiva);
    QCOMPARE(celda(l, u"A10"_s).valor, u"Tornillos y Pernos S.A."_s);
    QCOMPARE(celda(l, u"A11"_s).valor, u"TOTAL"_s);
}

void TestReporteExcel::seccionesYSinSubtitulo()
{
    const ReporteData cartera = ReporteData::fromJson(Json::parse(
        R"({"titulo": "Cartera", "subtitulo": "", "columnas": [{"clave": "c", "etiqueta": "Cliente"}], "filas": [],
            "totales": {"monto": 100, "abonado": 40, "saldo": 60}, "meta": {"diferencia": 0}})"));
    const LectorXlsx l = leerLibro(cartera);
    // An empty subtitle takes no row: header on 3, totals on 4, then the section after a blank.
    QCOMPARE(celda(l, u"A3"_s).valor, u"Cliente"_s);
    QCOMPARE(celda(l, u"A4"_s).valor, u"TOTAL"_s);
    QCOMPARE(celda(l, u"A6"_s).valor, u"Cruce de cartera (Cuadra)"_s);
    QVERIFY(celda(l, u"A6"_s).negrita);
    QCOMPARE(celda(l, u"A7"_s).valor, u"Monto total facturado"_s);
    QCOMPARE(celda(l, u"B7"_s).valor, u"$ 100"_s);
    QVERIFY(!celda(l, u"B7"_s).numero);
    // The separated line leaves a blank row above it and is bold.
    QVERIFY(!l.celda(u"Reporte"_s, u"A9"_s));
    QCOMPARE(celda(l, u"A10"_s).valor, u"Saldo pendiente"_s);
    QVERIFY(celda(l, u"B10"_s).negrita);
}

void TestReporteExcel::archivo()
{
    TestPlatform plataforma;
    QTemporaryDir documentos;
    plataforma.filePicker.documentsFolder = documentos.path();
    Clock::setNowForTesting(QDateTime(QDate(2025, 4, 2), QTime(7, 0, 9)));
    ReporteData r = reportes_prueba::ventas(2);
    r.titulo = u"***"_s;
    const QString ruta = awaitTask(ReporteExcel::exportar(r));
    Clock::resetForTesting();
    QCOMPARE(QFileInfo(ruta).fileName(), u"_20250402_070009.xlsx"_s);
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(LectorXlsx::leer(f.readAll()));

    // A title of any length from the server still gives a file: its name is cut, the date and
    // time kept.
    r.titulo = u"Ventas por producto "_s.repeated(15);
    Clock::setNowForTesting(QDateTime(QDate(2025, 4, 2), QTime(7, 0, 9)));
    const QString larga = awaitTask(ReporteExcel::exportar(r));
    Clock::resetForTesting();
    QVERIFY(QFile::exists(larga));
    const QString nombre = QFileInfo(larga).fileName();
    QVERIFY2(nombre.startsWith(u"ventas_por_producto_ventas_por"_s) && nombre.endsWith(u"_20250402_070009.xlsx"_s),
             qPrintable(nombre));
    QCOMPARE(nombre.size(), documento::kLargoBaseArchivo - 1 + qsizetype(sizeof("_20250402_070009.xlsx") - 1));
}

void TestReporteExcel::benchmark()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    const ReporteData r = reportes_prueba::ventas(10000);
    QElapsedTimer t;
    t.start();
    const QByteArray xlsx = ReporteExcel::construir(r);
    const qint64 msXlsx = t.restart();
    const QByteArray pdf = ReportePdf::construir(r, {}, u"Orvane Vek"_s);
    const qint64 msPdf = t.restart();
    ReporteViewerScreen visor(r, {}, nullptr);
    visor.resize(1280, 800);
    visor.show();
    QCoreApplication::processEvents();
    const qint64 msVisor = t.elapsed();
    qInfo("10000 filas: XLSX %lld ms (%lld KB), PDF A4 %lld ms (%lld KB), visor %lld ms", msXlsx,
          qint64(xlsx.size() / 1024), msPdf, qint64(pdf.size() / 1024), msVisor);
    // What a user waits for a large report: the workbook and the viewer within a second, the A4
    // document within three. Under the sanitizers the same work runs, its times not judged.
    if (juzgarCifras()) {
        QVERIFY2(msXlsx < 1000, qPrintable(QString::number(msXlsx)));
        QVERIFY2(msPdf < 3000, qPrintable(QString::number(msPdf)));
        QVERIFY2(msVisor < 1000, qPrintable(QString::number(msVisor)));
    }
    QBENCHMARK_ONCE {
        ReporteExcel::construir(r);
    }
}

ORVANE_TEST(TestReporteExcel)
#include "tst_reporte_excel.moc"
