// The report as a PDF read back: the A4 sheet over several pages (texts in order, the main header
// printed once, totals, blocks and footer), the breakdown under each row, the 80 mm roll as one
// page with its stacked blocks and its empty-report text, the rows packed as the viewer keeps them,
// the saved file's name and printing.
//
// With ORVANE_REPORTES_DIR set, the documents are also written there to be looked at.
#include "reports/reporte_pdf.h"
#include "reports/reportes_prueba.h"
#include "support/await.h"
#include "support/lector_pdf.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include "core/clock.h"
#include "core/fila_compacta.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

void guardarParaVer(const QString &nombre, const QByteArray &pdf)
{
    const QString dir = qEnvironmentVariable("ORVANE_REPORTES_DIR");
    if (dir.isEmpty())
        return;
    QFile f(QDir(dir).filePath(nombre));
    if (f.open(QIODevice::WriteOnly))
        f.write(pdf);
}

QByteArray pdf(const ReporteData &r, bool rollo, const QString &linea = u"Orvane Vek"_s)
{
    return ReportePdf::documento(r, {}, linea, rollo).maquetar().pdf(r.titulo);
}

// "Saldos por cuenta": a third party and 40 accounts, more columns than an A4 page holds.
ReporteData saldosPorCuenta()
{
    ReporteData r;
    r.titulo = u"Saldos por cuenta"_s;
    r.columnas << ReporteColumna{u"tercero"_s, u"Tercero"_s};
    for (int k = 0; k < 40; ++k)
        r.columnas << ReporteColumna{u"c%1"_s.arg(k), u"Cuenta %1"_s.arg(1105 + k), u"moneda"_s, u"der"_s};
    for (int i = 0; i < 3; ++i) {
        Json f{{"tercero", "Tercero " + std::to_string(i)}};
        for (int k = 0; k < 40; ++k)
            f["c" + std::to_string(k)] = 1000000 * i + k;
        r.filas << f;
    }
    r.totales = Json{{"c39", 123456789}};
    return r;
}

// Where each text first appears, in order; -1 when one is missing or out of order.
int enOrden(const QString &texto, const QStringList &partes)
{
    qsizetype desde = 0;
    for (const QString &p : partes) {
        const qsizetype i = texto.indexOf(p, desde);
        if (i < 0)
            return -1;
        desde = i + p.size();
    }
    return int(desde);
}

} // namespace

class TestReportePdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNowForTesting(QDateTime(QDate(2025, 4, 2), QTime(9, 5, 7))); }
    void cleanup() { Clock::resetForTesting(); }
    void hojaA4();
    void detallePorFila();
    void celdasSinPartirPalabras();
    void columnasEnVariasTablas();
    void filasEmpacadas_data();
    void filasEmpacadas();
    void rollo();
    void rolloSinFilas();
    void metaIlegibleNoHaceDocumento();
    void archivoYImpresion();
};

void TestReportePdf::hojaA4()
{
    const QByteArray doc = pdf(reportes_prueba::ventas(), false, u"Ferretería El Progreso · NIT 900123456-7"_s);
    guardarParaVer(u"ventas_a4.pdf"_s, doc);
    const QList<QSizeF> paginas = lector_pdf::paginas(doc);
    QVERIFY2(paginas.size() >= 3, qPrintable(QString::number(paginas.size())));
    for (const QSizeF &p : paginas)
        QCOMPARE(p.toSize(), QSize(595, 842));

    const QString t = lector_pdf::texto(doc);
    QVERIFY2(enOrden(t, {u"FERRETERÍA EL PROGRESO · NIT 900123456-7"_s, u"Ventas por día"_s,
                         u"Incluye ventas a crédito y anuladas"_s, u"Del 01/03/2025 al 31/03/2025"_s,
                         u"Detalle de ventas"_s, u"Fecha Documento Cliente Unidades Margen Total"_s,
                         u"01/03/2025 FV-1001 Consumidor final 1,5 12,5% $ 151.000"_s,
                         u"Constructora Andina S.A.S. & Cía <obra>"_s, u"TOTAL 1.234,5 $ 98.765.432"_s,
                         u"Medios de pago"_s, u"Efectivo $ 60.000.000"_s,
                         u"Arqueo de caja (AUN SIN ARQUEAR)"_s, u"Saldo contado (cajero) -"_s,
                         u"Generado: 02/04/2025 09:05"_s, u"Generado con Orvane Vek v1.2.6"_s})
                 >= 0,
             qPrintable(t.left(600)));
    // The main header is printed once, not at the top of every page.
    QCOMPARE(t.count(u"Documento Cliente"_s), 1);
    QCOMPARE(t.count(u"FV-1120"_s), 1);
}

void TestReportePdf::detallePorFila()
{
    const QByteArray doc = pdf(reportes_prueba::conDetalle(), false);
    guardarParaVer(u"detalle_a4.pdf"_s, doc);
    const QString t = lector_pdf::texto(doc);
    QVERIFY2(enOrden(t, {u"ORVANE VEK"_s, u"Proveedor Facturas Total"_s,
                         u"Distribuidora Pintuco 2 $ 1.850.000"_s, u"Número Fecha Valor"_s,
                         u"FC-88 04/03/2025 $ 850.000"_s, u"FC-91 18/03/2025 $ 1.000.000"_s,
                         u"Ferretería Mayorista del Norte 0"_s, u"Sin compras en el período"_s,
                         u"Tornillos y Pernos S.A. 1 $ 420.000"_s, u"TOTAL 3 $ 2.270.000"_s})
                 >= 0,
             qPrintable(t));
    // A row with an empty breakdown gets no detail header of its own.
    QCOMPARE(t.count(u"Número Fecha Valor"_s), 1);
}

// Seven columns, two of them long names: the dates and the documents still show whole.
void TestReportePdf::celdasSinPartirPalabras()
{
    ReporteData r;
    r.titulo = u"Libro auxiliar"_s;
    r.columnas = {ReporteColumna{u"fecha"_s, u"Fecha"_s, u"fecha"_s}, ReporteColumna{u"cuenta"_s, u"Cuenta"_s},
                  ReporteColumna{u"nombre"_s, u"Nombre"_s}, ReporteColumna{u"documento"_s, u"Documento"_s},
                  ReporteColumna{u"tercero"_s, u"Tercero"_s},
                  ReporteColumna{u"debito"_s, u"Débito"_s, u"moneda"_s, u"der"_s},
                  ReporteColumna{u"credito"_s, u"Crédito"_s, u"moneda"_s, u"der"_s}};
    r.filas = {Json{{"fecha", "2026-12-18"}, {"cuenta", "110505"}, {"nombre", "Caja general de la sede principal"},
                    {"documento", "FV-1264"}, {"tercero", "Constructora Andina S.A.S. & Cía"}, {"debito", 1250000},
                    {"credito", 0}}};
    const QByteArray doc = pdf(r, false);
    guardarParaVer(u"auxiliar_a4.pdf"_s, doc);
    const QString t = lector_pdf::lineas(doc).join(u'\n');
    for (const QString &entera : {u"18/12/2026"_s, u"FV-1264"_s, u"110505"_s, u"1.250.000"_s})
        QVERIFY2(t.contains(entera), qPrintable(t));
}

// A report of more columns than the page holds spreads them over one table after another, each
// starting with the first column again; every label and figure shows whole.
void TestReportePdf::columnasEnVariasTablas()
{
    const QByteArray doc = pdf(saldosPorCuenta(), false);
    guardarParaVer(u"ancho_a4.pdf"_s, doc);
    const QStringList lineas = lector_pdf::lineas(doc);
    const QString t = lineas.join(u'\n');
    for (int k = 0; k < 40; ++k) {
        QVERIFY2(t.contains(u"Cuenta %1"_s.arg(1105 + k)), qPrintable(t));
        QVERIFY2(t.contains(u"$ 2.000.0%1"_s.arg(k, 2, 10, QChar(u'0'))), qPrintable(t));
    }
    QVERIFY(t.contains(u"$ 123.456.789"_s));
    // Several tables, each headed by the first column and each row named in each.
    const qsizetype tablas = lineas.filter(QRegularExpression(u"^Tercero Cuenta"_s)).size();
    QVERIFY2(tablas >= 4, qPrintable(t));
    QCOMPARE(t.count(u"Tercero 2"_s), tablas);
    QCOMPARE(t.count(u"TOTAL"_s), tablas);
}

void TestReportePdf::filasEmpacadas_data()
{
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<bool>("rollo");
    QTest::newRow("ventas_a4") << u"ventas"_s << false;
    QTest::newRow("ventas_rollo") << u"ventas"_s << true;
    QTest::newRow("detalle_a4") << u"detalle"_s << false;
    QTest::newRow("detalle_rollo") << u"detalle"_s << true;
    QTest::newRow("columnas_en_varias_tablas") << u"saldos"_s << false;
}

// The rows packed as the viewer keeps a long report's (with the one mark it reads for every row in
// sight) make the same document as the rows whole, the A4 sheet written page by page.
void TestReportePdf::filasEmpacadas()
{
    QFETCH(QString, reporte);
    QFETCH(bool, rollo);
    const ReporteData r = reporte == u"ventas"_s  ? reportes_prueba::ventas()
                          : reporte == u"detalle"_s ? reportes_prueba::conDetalle()
                                                    : saldosPorCuenta();
    ReporteData empacado = r;
    for (Json &f : empacado.filas)
        f = fila_compacta::de(f, {"destacado"});
    const QByteArray entero = pdf(r, rollo);
    const QByteArray leido = rollo ? pdf(empacado, true) : ReportePdf::construir(empacado, {}, u"Orvane Vek"_s);
    QCOMPARE(lector_pdf::paginas(leido), lector_pdf::paginas(entero));
    QCOMPARE(lector_pdf::lineas(leido), lector_pdf::lineas(entero));
}

void TestReportePdf::rollo()
{
    const QByteArray doc = pdf(reportes_prueba::movimientosCaja(), true);
    guardarParaVer(u"caja_rollo.pdf"_s, doc);
    const QList<QSizeF> paginas = lector_pdf::paginas(doc);
    QCOMPARE(paginas.size(), 1);
    QVERIFY2(std::abs(paginas[0].width() - 226.77) < 0.5, qPrintable(QString::number(paginas[0].width())));

    const QStringList l = lector_pdf::lineas(doc);
    const QString t = l.join(u'\n');
    // A row of several columns is a block: its first text value as title, then label/value lines.
    QVERIFY2(enOrden(t, {u"ORVANE VEK"_s, u"Movimientos de caja"_s, u"08:02"_s, u"Concepto Base inicial"_s,
                         u"Entrada $ 200.000"_s, u"Contado $ 200.000"_s,
                         u"10:15"_s, u"TOTALES"_s, u"Entrada $ 245.000"_s, u"Salida $ 30.000"_s,
                         u"Arqueo de caja (FALTANTE DE $ 1.500)"_s, u"Saldo esperado $ 215.000"_s,
                         u"Diferencia -$ 1.500"_s, u"Generado con Orvane Vek v1.2.6"_s})
                 >= 0,
             qPrintable(t));
    // The cash count's two columns print one line per concept.
    QVERIFY(l.contains(u"Base inicial $ 200.000"_s));
    QVERIFY(l.contains(u"Saldo contado (cajero) $ 213.500"_s));
}

void TestReportePdf::rolloSinFilas()
{
    ReporteData r = reportes_prueba::movimientosCaja();
    r.filas.clear();
    r.meta = Json::object();
    const QByteArray doc = pdf(r, true);
    const QString t = lector_pdf::texto(doc);
    QVERIFY(t.contains(u"Sin datos para el período seleccionado"_s));
    // No totals without rows, even when the report has them.
    QVERIFY(!t.contains(u"TOTALES"_s));

    // On A4 an empty table is its header and totals, with no text of its own.
    const QString a4 = lector_pdf::texto(pdf(r, false));
    QVERIFY(a4.contains(u"Hora Concepto Entrada Salida"_s));
    QVERIFY(!a4.contains(u"Sin datos"_s));
}

void TestReportePdf::metaIlegibleNoHaceDocumento()
{
    ReporteData r = reportes_prueba::conDetalle();
    r.filas[0]["detalle"] = "FC-88";
    QVERIFY_THROWS_EXCEPTION(ReporteInvalido, ReportePdf::construir(r, {}, u"X"_s));
    r = reportes_prueba::ventas(3);
    r.meta["saldo_esperado"] = "215000";
    QVERIFY_THROWS_EXCEPTION(ReporteInvalido, ReportePdf::documento(r, {}, u"X"_s, true));
}

void TestReportePdf::archivoYImpresion()
{
    TestPlatform plataforma;
    QTemporaryDir documentos;
    plataforma.filePicker.documentsFolder = documentos.path();

    ReporteData r = reportes_prueba::ventas(3);
    const QString ruta = awaitTask(ReportePdf::exportar(r, {}, u"Orvane Vek"_s));
    QCOMPARE(QFileInfo(ruta).fileName(), u"ventas_por_d_a_20250402_090507.pdf"_s);
    QCOMPARE(plataforma.launcher.openedFiles, QStringList{ruta});
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(lector_pdf::texto(f.readAll()).contains(u"Ventas por día"_s));

    r.titulo = u"¿¡!?"_s;
    QCOMPARE(QFileInfo(awaitTask(ReportePdf::exportar(r, {}, u"Orvane Vek"_s))).fileName(),
             u"_20250402_090507.pdf"_s);

    // Printing on the roll offers the roll's own paper under the report's title.
    awaitTask(ReportePdf::imprimir(reportes_prueba::movimientosCaja(), {}, u"Orvane Vek"_s, true));
    QCOMPARE(plataforma.printer.jobNames, QStringList{u"Movimientos de caja"_s});
    const QList<QSizeF> impresas = lector_pdf::paginas(plataforma.printer.documents.first());
    QCOMPARE(impresas.size(), 1);
    QVERIFY(std::abs(impresas[0].width() - 226.77) < 0.5);
}

ORVANE_TEST(TestReportePdf)
#include "tst_reporte_pdf.moc"
