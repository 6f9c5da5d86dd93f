// The quote's PDF read back: texts and figures on A4 and on the 80 mm roll, the A4 flow over
// pages with the table's header row only at its start, the roll as one page as tall as its
// content, totals that add up with every withholding present, and printing under the quote's
// job name on its own paper.
#include "kit/documento/documento.h"
#include "quotes/cotizacion_pdf.h"
#include "support/await.h"
#include "support/imagenes.h"
#include "support/lector_pdf.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
#include <QtTest/QtTest>

#include <ctime>

using namespace Qt::StringLiterals;

struct CotizacionPdfCase {
    Json cotizacion;
    Json identidad;
    bool rollo = false;
    QStringList lineas;    // whole lines that must appear, in this order
    QStringList ausentes;  // texts that must appear nowhere
};
Q_DECLARE_METATYPE(CotizacionPdfCase)

namespace {

Json linea(const QString &nombre, double cantidad, double subtotal, double tasa, Json extra = Json::object())
{
    Json l{{"nombre", json::toStd(nombre)}, {"cantidad", cantidad}, {"subtotal", subtotal}, {"iva_rate", tasa}};
    l.update(extra);
    return l;
}

Json identidad()
{
    return Json{{"nombre_negocio", "Ferretería El Tornillo"},
                {"nit", "900123456-7"},
                {"direccion_negocio", "Calle 10 # 4-56, Bogotá"},
                {"telefono_negocio", "601 555 0101"}};
}

// Sent, with a withholding at 2.5 %, ReteIVA and ReteICA: the total offered is what is left.
// Its issue moment is 02:00 UTC of the 6th, still the 5th on the local clock.
Json conRetenciones()
{
    return Json{{"id_cotizacion", 12},
                {"codigo_comercial", "COT-0012"},
                {"fecha", "2025-03-06T02:00:00Z"},
                {"fecha_vencimiento", "2025-03-20"},
                {"estado_efectivo", "enviada"},
                {"nombre_cliente", "Distribuciones Andinas SAS"},
                {"identificacion_cliente", " 900555111-2 "},
                {"notas", "  Precios sujetos a disponibilidad.\nEntrega en obra.  "},
                {"detalles", Json::array({linea(u"Cemento gris 50 kg"_s, 4, 119000, 0.19),
                                          linea(u"Arena de río m3"_s, 2, 59500, 0.19)})},
                {"valor_retencion", 3750},
                {"tarifa_retencion", 2.5},
                {"valor_reteiva", 4275},
                {"valor_reteica", 1449},
                {"total", 169026}};
}

// Expired, without code, expiry, customer, notes or lines: the totals are the quote's own.
Json vencidaSinLineas()
{
    return Json{{"id_cotizacion", 57},
                {"fecha", "2025-02-01T10:00:00"},
                {"estado_efectivo", "vencida"},
                {"fecha_vencimiento", "2025-02-16T10:00:00"},
                {"notas", "   "},
                {"subtotal", 50000},
                {"iva", 9500},
                {"total", 59500}};
}

// Restaurant menu items with the consumption tax only, at 8 %.
Json soloInc()
{
    return Json{{"id_cotizacion", 58},
                {"codigo_comercial", "COT-0058"},
                {"fecha", "no es una fecha"},
                {"detalles", Json::array({linea(u"Bandeja paisa"_s, 2, 64800, 0.08, Json{{"tributo", "INC"}})})},
                {"total", 64800}};
}

// Lines at 19 % and at 5 %: no single VAT rate to name.
Json dosTarifas()
{
    return Json{{"codigo_comercial", "COT-0059"},
                {"detalles", Json::array({linea(u"Taladro percutor 1/2"_s, 1, 119000, 0.19),
                                          linea(u"Arroz 5 kg"_s, 1, 21000, 0.05)})},
                {"total", 140000}};
}

QList<QPair<QString, CotizacionPdfCase>> casos()
{
    const QStringList conRetencionesTotales{u"Subtotal $ 150.000"_s, u"IVA (19%) $ 28.500"_s,
                                            u"Retención (2,5%) - $ 3.750"_s, u"ReteIVA - $ 4.275"_s,
                                            u"ReteICA - $ 1.449"_s, u"TOTAL OFERTADO $ 169.026"_s};
    Json sinNombre = identidad();
    sinNombre.erase("nombre_negocio");
    sinNombre["nit"] = "";
    return {
        {u"a4_con_retenciones"_s,
         {conRetenciones(), identidad(), false,
          QStringList{u"FERRETERÍA EL TORNILLO"_s, u"NIT 900123456-7"_s, u"COTIZACIÓN"_s,
                      u"Calle 10 # 4-56, Bogotá COT-0012"_s, u"Tel. 601 555 0101"_s,
                      u"FECHA DE EMISIÓN VÁLIDA HASTA"_s, u"05/03/2025 20/03/2025"_s, u"CLIENTE"_s,
                      u"Distribuciones Andinas SAS"_s, u"900555111-2"_s,
                      u"PRODUCTO CANTIDAD PRECIO UNIT. (SIN IVA) SUBTOTAL (SIN IVA)"_s,
                      u"Cemento gris 50 kg 4 $ 25.000 $ 100.000"_s, u"Arena de río m3 2 $ 25.000 $ 50.000"_s}
              + conRetencionesTotales
              + QStringList{u"CONDICIONES / NOTAS"_s, u"Precios sujetos a disponibilidad."_s, u"Entrega en obra."_s,
                            u"Generado con Orvane Vek v1.2.6"_s},
          {u"06/03/2025"_s, u"VENCIÓ EL"_s, u"CONSUMIDOR FINAL"_s}}},
        {u"rollo_con_retenciones"_s,
         {conRetenciones(), identidad(), true,
          QStringList{u"FERRETERÍA EL TORNILLO"_s, u"NIT 900123456-7"_s, u"Calle 10 # 4-56, Bogotá"_s,
                      u"Tel. 601 555 0101"_s, u"COTIZACIÓN"_s, u"COTIZACIÓN COT-0012"_s, u"Fecha 05/03/2025"_s,
                      u"Válida hasta 20/03/2025"_s, u"Cliente Distribuciones Andinas SAS"_s,
                      u"Identificación 900555111-2"_s, u"DESCRIPCIÓN VALOR SIN IVA"_s, u"Cemento gris 50 kg"_s,
                      u"4 x $ 25.000 $ 100.000"_s, u"Arena de río m3"_s, u"2 x $ 25.000 $ 50.000"_s}
              + conRetencionesTotales
              + QStringList{u"CONDICIONES / NOTAS"_s, u"Precios sujetos a disponibilidad."_s, u"Entrega en obra."_s,
                            u"Generado con Orvane Vek v1.2.6"_s},
          {u"06/03/2025"_s, u"Venció el"_s, u"PRODUCTO"_s}}},
        {u"a4_vencida_sin_lineas"_s,
         {vencidaSinLineas(), sinNombre, false,
          {u"ORVANE VEK"_s, u"Calle 10 # 4-56, Bogotá COTIZACIÓN"_s, u"Tel. 601 555 0101 #57"_s, u"FECHA DE EMISIÓN VENCIÓ EL"_s,
           u"01/02/2025 16/02/2025"_s, u"CONSUMIDOR FINAL"_s,
           u"PRODUCTO CANTIDAD PRECIO UNIT. (SIN IVA) SUBTOTAL (SIN IVA)"_s, u"Subtotal $ 50.000"_s,
           u"IVA $ 9.500"_s, u"TOTAL OFERTADO $ 59.500"_s},
          {u"NIT "_s, u"CONDICIONES"_s, u"VÁLIDA HASTA"_s, u"Retención"_s, u"ReteIVA"_s, u"ReteICA"_s}}},
        {u"rollo_vencida_sin_lineas"_s,
         {vencidaSinLineas(), Json::object(), true,
          {u"ORVANE VEK"_s, u"COTIZACIÓN #57"_s, u"Fecha 01/02/2025"_s, u"Venció el 16/02/2025"_s,
           u"Cliente CONSUMIDOR FINAL"_s, u"DESCRIPCIÓN VALOR SIN IVA"_s, u"Subtotal $ 50.000"_s,
           u"IVA $ 9.500"_s, u"TOTAL OFERTADO $ 59.500"_s},
          {u"NIT "_s, u"Identificación"_s, u"CONDICIONES"_s, u"Válida hasta"_s}}},
        {u"a4_solo_inc_sin_vencimiento"_s,
         {soloInc(), identidad(), false,
          {u"FECHA DE EMISIÓN VÁLIDA HASTA"_s, u"- Sin vencimiento"_s, u"Bandeja paisa 2 $ 30.000 $ 60.000"_s,
           u"Subtotal $ 60.000"_s, u"Impuesto al consumo (8%) $ 4.800"_s, u"TOTAL OFERTADO $ 64.800"_s},
          {u"IVA $"_s, u"IVA ("_s}}},
        {u"rollo_solo_inc_sin_fecha"_s,
         {soloInc(), identidad(), true,
          {u"COTIZACIÓN COT-0058"_s, u"Válida hasta Sin vencimiento"_s, u"Subtotal $ 60.000"_s,
           u"Impuesto al consumo (8%) $ 4.800"_s, u"TOTAL OFERTADO $ 64.800"_s},
          {u"Fecha "_s, u"IVA $"_s, u"IVA ("_s}}},
        {u"a4_dos_tarifas_de_iva"_s,
         {dosTarifas(), identidad(), false,
          {u"Taladro percutor 1/2 1 $ 100.000 $ 100.000"_s, u"Arroz 5 kg 1 $ 20.000 $ 20.000"_s,
           u"Subtotal $ 120.000"_s, u"IVA $ 20.000"_s, u"TOTAL OFERTADO $ 140.000"_s},
          {u"IVA ("_s}}},
    };
}

QByteArray pdfDe(const Json &cotizacion, const Json &identidad, bool rollo, const QByteArray &logo = {})
{
    return CotizacionPdf::documento(cotizacion, identidad, logo, rollo).pdf();
}

// The lines of one page, as pdftotext lays them out.
QStringList lineasDePagina(const QByteArray &pdf, int pagina)
{
    QTemporaryFile f;
    if (!f.open())
        return {};
    f.write(pdf);
    f.flush();
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(pagina), u"-l"_s, QString::number(pagina),
                             f.fileName(), u"-"_s});
    p.waitForFinished();
    QStringList out;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        l = l.simplified();
        if (!l.isEmpty())
            out.append(l);
    }
    return out;
}

// The figures of the rows from "Subtotal" to the total, added with their signs; and the total.
QPair<qint64, qint64> sumaDeTotales(const QStringList &lineas)
{
    static const QRegularExpression cifra(u"(- )?\\$ ([0-9.]+)$"_s);
    qint64 suma = 0;
    bool dentro = false;
    for (const QString &l : lineas) {
        dentro = dentro || l.startsWith(u"Subtotal "_s);
        if (!dentro)
            continue;
        const auto m = cifra.match(l);
        if (!m.hasMatch())
            continue;
        const qint64 valor = m.captured(2).remove(u'.').toLongLong();
        if (l.startsWith(u"TOTAL OFERTADO"_s))
            return {suma, valor};
        suma += m.capturedLength(1) > 0 ? -valor : valor;
    }
    return {suma, -1};
}

void verificarEnOrden(const QStringList &lineas, const QStringList &esperadas)
{
    const QString todo = lineas.join(u'\n');
    qsizetype desde = 0;
    for (const QString &esperada : esperadas) {
        const qsizetype en = lineas.indexOf(esperada, desde);
        QVERIFY2(en >= 0, qPrintable(u"falta «"_s + esperada + u"» después de la línea "_s + QString::number(desde)
                                     + u":\n"_s + todo));
        desde = en + 1;
    }
}

} // namespace

class TestCotizacionPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void textos_data();
    void textos();
    void a4FluyeSinRepetirLaCabeceraDeLaTabla();
    void rolloEsUnaPaginaDe80mm();
    void cotizacionIlegibleNoSeImprime();
    void imprimeConElNombreDeLaCotizacion();
};

void TestCotizacionPdf::initTestCase()
{
    // Zoned times print on the local clock: Bogotá, five hours behind UTC.
    qputenv("TZ", "America/Bogota");
    tzset();
}

void TestCotizacionPdf::textos_data()
{
    QTest::addColumn<CotizacionPdfCase>("c");
    for (const auto &[nombre, c] : casos())
        QTest::newRow(qPrintable(nombre)) << c;
}

void TestCotizacionPdf::textos()
{
    QFETCH(CotizacionPdfCase, c);
    const QByteArray pdf = pdfDe(c.cotizacion, c.identidad, c.rollo);
    const QStringList lineas = lector_pdf::lineas(pdf);
    verificarEnOrden(lineas, c.lineas);
    const QString todo = lineas.join(u'\n');
    for (const QString &ausente : c.ausentes)
        QVERIFY2(!todo.contains(ausente), qPrintable(u"sobra «"_s + ausente + u"»:\n"_s + todo));

    // The rows over the total add up to it, withholdings included.
    const auto [suma, total] = sumaDeTotales(lineas);
    QVERIFY(total >= 0);
    QCOMPARE(suma, total);

    const QList<QSizeF> paginas = lector_pdf::paginas(pdf);
    QCOMPARE(paginas.size(), 1);
    QCOMPARE(paginas.first().width(), c.rollo ? 227.0 : 595.0);
    if (!c.rollo)
        QCOMPARE(paginas.first().height(), 842.0);
}

void TestCotizacionPdf::a4FluyeSinRepetirLaCabeceraDeLaTabla()
{
    Json c = conRetenciones();
    Json detalles = Json::array();
    for (int i = 1; i <= 60; ++i)
        detalles.push_back(linea(u"Artículo %1"_s.arg(i, 2, 10, QChar(u'0')), 1, 1190, 0.19));
    c["detalles"] = detalles;
    c["valor_retencion"] = 0;
    c["valor_reteiva"] = 0;
    c["valor_reteica"] = 0;
    c["total"] = 71400;
    const QByteArray pdf = pdfDe(c, identidad(), false);

    // Every page A4; the table's header row only at its start on the first page, the identity,
    // validity and customer blocks only there too.
    const QList<QSizeF> paginas = lector_pdf::paginas(pdf);
    QVERIFY(paginas.size() >= 2);
    QStringList todas;
    const QString cabecera = u"PRODUCTO CANTIDAD PRECIO UNIT. (SIN IVA) SUBTOTAL (SIN IVA)"_s;
    for (int p = 1; p <= paginas.size(); ++p) {
        QCOMPARE(paginas.at(p - 1), QSizeF(595, 842));
        const QStringList lineas = lineasDePagina(pdf, p);
        QCOMPARE(lineas.count(cabecera), p == 1 ? 1 : 0);
        QCOMPARE(lineas.contains(u"FERRETERÍA EL TORNILLO"_s), p == 1);
        QCOMPARE(lineas.contains(u"CLIENTE"_s), p == 1);
        todas += lineas;
    }
    // The table goes on over page 2.
    QVERIFY(lineasDePagina(pdf, 2).contains(u"Artículo 60 1 $ 1.000 $ 1.000"_s));
    // Every line once, in order; the totals, notes and footer after the last.
    QStringList esperadas;
    for (int i = 1; i <= 60; ++i)
        esperadas << u"Artículo %1 1 $ 1.000 $ 1.000"_s.arg(i, 2, 10, QChar(u'0'));
    esperadas << u"Subtotal $ 60.000"_s << u"IVA (19%) $ 11.400"_s << u"TOTAL OFERTADO $ 71.400"_s
              << u"CONDICIONES / NOTAS"_s << u"Precios sujetos a disponibilidad."_s << u"Generado con Orvane Vek v1.2.6"_s;
    verificarEnOrden(todas, esperadas);
    QCOMPARE(todas.filter(u"Artículo "_s).size(), 60);
}

void TestCotizacionPdf::rolloEsUnaPaginaDe80mm()
{
    Json c = conRetenciones();
    Json detalles = Json::array();
    for (int i = 1; i <= 60; ++i)
        detalles.push_back(linea(u"Artículo %1"_s.arg(i), 1, 1190, 0.19));
    c["detalles"] = detalles;
    const double corto = lector_pdf::paginas(pdfDe(conRetenciones(), identidad(), true)).first().height();
    const QByteArray largo = pdfDe(c, identidad(), true);
    const QList<QSizeF> paginas = lector_pdf::paginas(largo);
    // One page 80 mm (226.77 pt) wide, as long as its many lines.
    QCOMPARE(paginas.size(), 1);
    QCOMPARE(paginas.first().width(), 227.0);
    QVERIFY2(paginas.first().height() > corto + 59 * 20, qPrintable(QString::number(paginas.first().height())));
    QVERIFY(lector_pdf::lineas(largo).contains(u"Artículo 60"_s));

    // A logo makes the header taller; bytes that are no image leave no trace.
    const QByteArray png = codificar(lienzo({400, 100}, Qt::darkBlue));
    const QByteArray conLogo = pdfDe(conRetenciones(), identidad(), true, png);
    QCOMPARE(lector_pdf::imagenes(conLogo).size(), 1);
    QVERIFY(lector_pdf::paginas(conLogo).first().height() > corto);
    const QByteArray roto = pdfDe(conRetenciones(), identidad(), true, "no es una imagen");
    QCOMPARE(lector_pdf::imagenes(roto).size(), 0);
    QCOMPARE(lector_pdf::paginas(roto).first().height(), corto);
}

void TestCotizacionPdf::cotizacionIlegibleNoSeImprime()
{
    TestPlatform plataforma;
    Json c = conRetenciones();
    c["valor_reteiva"] = "4275";  // a figure of the wrong kind: no invented row
    bool fallo = false;
    try {
        awaitTask(CotizacionPdf::imprimir(c, identidad(), {}, false));
    } catch (const documento::ErrorDocumento &) {
        fallo = true;
    }
    QVERIFY(fallo);
    QVERIFY(plataforma.printer.jobNames.isEmpty());
}

void TestCotizacionPdf::imprimeConElNombreDeLaCotizacion()
{
    TestPlatform plataforma;
    awaitTask(CotizacionPdf::imprimir(conRetenciones(), identidad(), {}, true));
    QCOMPARE(plataforma.printer.jobNames, QStringList{u"Cotización COT-0012"_s});
    // The printer was offered the roll's own paper and painted the same layout.
    const QByteArray impreso = plataforma.printer.documents.first();
    QCOMPARE(lector_pdf::paginas(impreso), lector_pdf::paginas(pdfDe(conRetenciones(), identidad(), true)));
    QVERIFY(lector_pdf::lineas(impreso).contains(u"TOTAL OFERTADO $ 169.026"_s));

    // Without a code the job is named by the id; A4 is offered as A4; the saved bytes are the
    // same document.
    plataforma.printer.cancel = true;
    awaitTask(CotizacionPdf::imprimir(vencidaSinLineas(), identidad(), {}, false));
    QCOMPARE(plataforma.printer.jobNames.last(), u"Cotización 57"_s);
    const QByteArray guardado = awaitTask(CotizacionPdf::construir(vencidaSinLineas(), identidad(), {}, false));
    // The saved copy carries the same name as its title, accent included.
    QCOMPARE(lector_pdf::titulo(guardado), u"Cotización 57"_s);
    QCOMPARE(lector_pdf::lineas(guardado), lector_pdf::lineas(pdfDe(vencidaSinLineas(), identidad(), false)));
}

ORVANE_TEST(TestCotizacionPdf)
#include "tst_cotizacion_pdf.moc"
