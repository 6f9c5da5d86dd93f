// The report as a web page: texts from the report and the business line escaped everywhere they
// appear, the classes of marked rows and summary lines, the breakdown spanning the main columns,
// the embedded logo, the footer and the saved file's name.
#include "reports/reporte_html.h"
#include "reports/reportes_prueba.h"
#include "support/await.h"
#include "support/imagenes.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include "core/clock.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestReporteHtml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapado();
    void clasesYDetalle();
    void bloquesYPie();
    void archivo();
};

void TestReporteHtml::escapado()
{
    ReporteData r = reportes_prueba::ventas(3);
    r.titulo = u"Ventas \"mostrador\" & <web>"_s;
    const QString linea = u"Pinturas & Co. <\"Sede\"> d'Lina"_s;
    const QString html = ReporteHtml::construir(r, codificar(lienzo({40, 20}, Qt::darkBlue)), linea);
    QVERIFY(html.startsWith(u"<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">\n"_s));
    QVERIFY(html.contains(u"<title>Ventas &quot;mostrador&quot; &amp; &lt;web&gt;</title>"_s));
    QVERIFY(html.contains(u"<h1>Ventas &quot;mostrador&quot; &amp; &lt;web&gt;</h1>"_s));
    QVERIFY(html.contains(u"<div class=\"negocio\">PINTURAS &amp; CO. &lt;&quot;SEDE&quot;&gt; D'LINA</div>"_s));
    QVERIFY(html.contains(u"alt=\"Pinturas &amp; Co. &lt;&quot;Sede&quot;&gt; d'Lina\">"_s));
    QVERIFY(html.contains(u"<img class=\"logo\" src=\"data:image/png;base64,"_s));
    QVERIFY(html.contains(u"<td class=\"izq\">Constructora Andina S.A.S. &amp; Cía &lt;obra&gt;</td>"_s));
    QVERIFY(html.contains(u"<div class=\"pie\">Generado por Pinturas &amp; Co. &lt;&quot;Sede&quot;&gt; d'Lina</div>"_s));
    // No raw text of the report slips through.
    QVERIFY(!html.contains(u"<obra>"_s));

    // Bytes that are no PNG or JPEG leave the header without an image.
    QVERIFY(!ReporteHtml::construir(r, QByteArray("GIF89a..."), linea).contains(u"<img"_s));
}

void TestReporteHtml::clasesYDetalle()
{
    ReporteData r = reportes_prueba::ventas(8);
    r.filas[4]["informativo"] = true;  // highlighted and informative at once
    const QString html = ReporteHtml::construir(r, {}, u"Orvane Vek"_s);
    QCOMPARE(html.count(u"<tr class=\"destacado informativo\">"_s), 1);
    QCOMPARE(html.count(u"<tr class=\"informativo\">"_s), 1);
    QVERIFY(html.contains(u"<th class=\"der\">Total</th>"_s));
    QVERIFY(html.contains(u"<td class=\"centro\">12,5%</td>"_s));
    // Totals: "TOTAL" in the first column that has none, blanks elsewhere, values formatted.
    QVERIFY(html.contains(u"<tfoot>\n<tr>\n<td class=\"izq\">TOTAL</td>\n<td class=\"izq\"></td>\n"_s
                          u"<td class=\"izq\"></td>\n<td class=\"der\">1.234,5</td>\n<td class=\"centro\"></td>\n"_s
                          u"<td class=\"der\">$ 98.765.432</td>\n</tr>\n</tfoot>"_s));

    const QString conDetalle = ReporteHtml::construir(reportes_prueba::conDetalle(), {}, u"Orvane Vek"_s);
    // Two of the three rows have a breakdown; it spans the three main columns.
    QCOMPARE(conDetalle.count(u"<tr class=\"fila-detalle\">\n<td colspan=\"3\">"_s), 2);
    QVERIFY(conDetalle.contains(u"<div class=\"nota-detalle\">Sin compras en el período</div>"_s));
    QVERIFY(conDetalle.contains(u"<table class=\"detalle\">\n<thead>\n<tr>\n<th class=\"izq\">Número</th>"_s));
    QVERIFY(conDetalle.contains(u"<tr class=\"destacado\">\n<td class=\"izq\">FC-91</td>\n<td class=\"izq\">18/03/2025</td>\n"_s
                                u"<td class=\"der\">$ 1.000.000</td>"_s));
}

void TestReporteHtml::bloquesYPie()
{
    // The cash count's heading always says its state; the summary box carries its state's class.
    const QString caja = ReporteHtml::construir(reportes_prueba::movimientosCaja(), {}, u"Orvane Vek"_s);
    QVERIFY(caja.contains(u"<h2 class=\"titulo-tabla\">Arqueo de caja (Faltante de $ 1.500)</h2>"_s));
    const QString pendiente = ReporteHtml::construir(reportes_prueba::ventas(2), {}, u"Orvane Vek"_s);
    QVERIFY(pendiente.contains(u"<h2 class=\"titulo-tabla\">Detalle de ventas</h2>"_s));
    QVERIFY(pendiente.contains(u"<h2 class=\"titulo-tabla\">Medios de pago</h2>"_s));
    QVERIFY(pendiente.contains(u"<h2 class=\"titulo-tabla\">Arqueo de caja (Aun sin arquear)</h2>"_s));
    QVERIFY(pendiente.contains(u"<div class=\"sub\">Del 01/03/2025 al 31/03/2025</div>"_s));

    ReporteData cartera = ReporteData::fromJson(Json::parse(
        R"({"titulo": "Cartera", "totales": {"monto": 100, "abonado": 40, "saldo": 60}, "meta": {"diferencia": 5}})"));
    const QString c = ReporteHtml::construir(cartera, {}, u"Orvane Vek"_s);
    QVERIFY(c.contains(u"<div class=\"resumen error\">\n<div class=\"resumen-titulo\">Cruce de cartera (Descuadre de $ 5)</div>"_s));
    QVERIFY(c.contains(u"<div class=\"linea-resumen fuerte separador\"><span>Saldo pendiente</span><strong>$ 60</strong></div>"_s));
    cartera.totales = Json{{"entrada", 3}};
    cartera.meta = Json{{"neto", 3}};
    QVERIFY(ReporteHtml::construir(cartera, {}, u"Orvane Vek"_s).contains(u"<div class=\"resumen\">\n<div class=\"resumen-titulo\">Neto del periodo</div>"_s));

    QVERIFY(pendiente.endsWith(u"<div class=\"pie\">Generado por Orvane Vek</div>\n</div></body></html>\n"_s));
}

void TestReporteHtml::archivo()
{
    TestPlatform plataforma;
    QTemporaryDir documentos;
    plataforma.filePicker.documentsFolder = documentos.path();
    Clock::setNowForTesting(QDateTime(QDate(2025, 4, 2), QTime(18, 30, 1)));
    ReporteData r = reportes_prueba::ventas(2);
    r.titulo = u"—"_s;
    const QString ruta = awaitTask(ReporteHtml::exportar(r, {}, u"Orvane Vek"_s));
    Clock::resetForTesting();
    QCOMPARE(QFileInfo(ruta).fileName(), u"_20250402_183001.html"_s);
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("<h1>\xE2\x80\x94</h1>"));
}

ORVANE_TEST(TestReporteHtml)
#include "tst_reporte_html.moc"
