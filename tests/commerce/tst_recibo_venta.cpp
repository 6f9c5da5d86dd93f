// The 80 mm sale receipt read back from its PDF: the texts and figures of a cash sale, a mixed
// payment, a credit sale with withholdings, electronic documents in their three DIAN states and a
// restaurant sale with consumption tax; the page 80 mm wide and as tall as its content; the QR
// code; the logo slot; printing through the print service.
//
// With ORVANE_RECIBOS_DIR set, every receipt of the table is also written there to be looked at.
// With ORVANE_BENCH=1 the layout-and-write benchmark runs.
#include "commerce/recibo_venta_pdf.h"
#include "support/await.h"
#include "support/imagenes.h"
#include "support/lector_pdf.h"
#include "support/medicion.h"
#include "support/sesion_prueba.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

// One row of the receipt table: the first four fields go to the document as they are, the last two
// say what to look for in the text read back. The order matters, because the rows are built by
// position.
struct ReciboCase {
    Json venta;
    Json sesion;
    // Without a value the figure was not given, as in a reprint; 0 is a given figure, which the
    // credit case uses to show that neither cash line is printed there.
    std::optional<Dinero> cambio;
    std::optional<Dinero> efectivo;
    QStringList lineas;    // lines that must appear, in this order (each whole)
    QStringList ausentes;  // texts that must not appear anywhere
};
// Qt Test stores the column as a QVariant, which needs this. The macro has to stand at global
// scope, so the struct stays outside the unnamed namespace below.
Q_DECLARE_METATYPE(ReciboCase)

namespace {

const QString kCufe = u"3f1c0a9be2d84c7f96b1e05a7d2c4f8813ab5e6c9d0f7a21b4c8e3d5f6a7b9c0e1d2c3b4a5968778695a4b3c2d1e0f9a"_s;
// Built from kCufe, so it must stay after it: objects of one source file are initialised in the
// order they are written.
const QString kQr = u"https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey="_s + kCufe;

Json sesionFerreteria()
{
    return sesionPrueba({.negocio = 1,
                         .nombreNegocio = "Ferretería El Tornillo",
                         .ajustes = {{"doc_pie_legal", "Responsable de IVA. Resolución DIAN 18764000001."}},
                         .extra = {{"nit", "900123456-7"},
                                   {"direccion_negocio", "Calle 10 # 4-56, Bogotá"},
                                   {"telefono_negocio", "601 555 0101"}}});
}

// The subtotal includes the tax and the receipt prints it without: 119000 at 0.19 is shown as
// 100.000. Keys in extra are merged last and replace those of the same name.
Json lineaRecibo(const char *nombre, double cantidad, double subtotal, double tasa, Json extra = Json::object())
{
    Json l{{"nombre", nombre}, {"cantidad", cantidad}, {"subtotal", subtotal}, {"iva_rate", tasa}};
    l.update(extra);
    return l;
}

// The base of most other sales here. The lines add up to the total, 119000 + 11900 = 130900, which
// the receipt splits into 110000 net and 20900 of IVA. Changing a figure changes the expected
// lines of each case built on it.
Json ventaContado()
{
    return Json{{"id_venta", 1001},
                {"codigo_comercial", "V-1001"},
                {"fecha", "2025-03-05T14:30:00"},
                {"nombre_usuario", "Ana Gómez"},
                {"tipo_venta", "contado"},
                {"metodo_pago", "Efectivo"},
                {"detalles", Json::array({lineaRecibo("Taladro percutor 1/2", 1, 119000, 0.19),
                                          lineaRecibo("Tornillo drywall 6x1", 10, 11900, 0.19)})},
                {"total", 130900}};
}

// The two payments add up to the unchanged total, 50000 + 80900 = 130900. The cash one has an
// empty reference, which must print no "Ref:" line.
Json ventaMixta()
{
    Json v = ventaContado();
    v["codigo_comercial"] = "V-1002";
    v["metodo_pago"] = "Mixto";
    v["nombre_cliente"] = "Distribuciones Andinas SAS";
    v["identificacion_cliente"] = "900555111-2";
    v["pagos"] = Json::array({Json{{"metodo", "Efectivo"}, {"monto", 50000}, {"referencia", ""}},
                              Json{{"metodo", "Transferencia"}, {"monto", 80900}, {"referencia", "4411"}}});
    return v;
}

Json ventaCredito()
{
    // The total is already net of the withholdings: 119000 - 2500 - 2850 - 966 = 112684. The
    // withholding rate is written as a percentage, 2.5, while the line rates are fractions such as
    // 0.19.
    return Json{{"id_venta", 1003},
                {"codigo_comercial", "V-1003"},
                {"fecha", "2025-03-05T10:00:00"},
                {"nombre_usuario", "Ana Gómez"},
                {"nombre_cliente", "Constructora Los Pinos SAS"},
                {"identificacion_cliente", "901222333-4"},
                {"tipo_venta", "credito"},
                {"metodo_pago", "Crédito"},
                {"fecha_vencimiento", "2025-04-04"},
                {"detalles", Json::array({lineaRecibo("Cemento gris 50 kg", 4, 119000, 0.19)})},
                {"valor_retencion", 2500},
                {"tarifa_retencion", 2.5},
                {"valor_reteiva", 2850},
                {"valor_reteica", 966},
                {"total", 112684}};
}

Json ventaDian(const char *estado, const char *tipo)
{
    Json v = ventaContado();
    v["codigo_comercial"] = "V-1004";
    // The Z makes this a UTC time; in Bogotá it is 14:30, which the issued invoice case expects to
    // read.
    v["fecha"] = "2025-03-05T19:30:00Z";
    v["estado_dian"] = estado;
    v["tipo_documento_dian"] = tipo;
    // Set in all the states, so the cases can show that the number is printed for an issued
    // document and left out for a pending or rejected one.
    v["numero_dian"] = "FE-1234";
    v["nombre_cliente"] = "Distribuciones Andinas SAS";
    // Turned into a std::string so that the text is compared; == on two char pointers would
    // compare addresses.
    if (std::string(estado) == "emitida") {
        v["qr_url"] = json::toStd(kQr);
        v["cufe"] = json::toStd(kCufe);
    }
    return v;
}

Json ventaRestaurante()
{
    // A modifier with a price change prints it, one with 0 prints its name alone. The 2000 is
    // already inside the line's subtotal and is not added again.
    const Json modificadores = Json::array({Json{{"nombre", "Extra chicharrón"}, {"delta_precio", 2000}},
                                            Json{{"nombre", "Sin cebolla"}, {"delta_precio", 0}}});
    // There is no commercial code, so the receipt is headed by the id as "#77". At 8 % the
    // subtotals 64800 and 10800 are 60000 and 10000 net with 5600 of tax, and the total includes
    // the tip: 70000 + 5600 + 7000 = 82600.
    return Json{{"id_venta", 77},
                {"fecha", "2025-03-05T13:05:00"},
                {"nombre_usuario", "Mesero Luis"},
                {"metodo_pago", "Datáfono"},
                {"detalles", Json::array({lineaRecibo("Bandeja paisa", 2, 64800, 0.08,
                                                Json{{"tributo", "INC"}, {"modificadores", modificadores}}),
                                          lineaRecibo("Limonada de coco", 2, 10800, 0.08, Json{{"tributo", "INC"}})})},
                {"propina", 7000},
                {"total", 82600}};
}

QList<QPair<QString, ReciboCase>> casos()
{
    // A separate copy of the session whose legal footer is nothing but blanks, used by the
    // restaurant case.
    Json sinPie = sesionFerreteria();
    sinPie["ajustes_operativos"]["doc_pie_legal"] = "   ";
    // Each entry is a name, used as row tag and file name, and a case: sale, session, change, cash
    // received, expected lines, absent texts. In the first one the change fits the sale, 150000 -
    // 130900 = 19100.
    return {
        {u"contado"_s,
         {ventaContado(), sesionFerreteria(), 19100, 150000,
          {u"FERRETERÍA EL TORNILLO"_s, u"NIT 900123456-7"_s, u"Calle 10 # 4-56, Bogotá"_s, u"Tel. 601 555 0101"_s,
           u"RECIBO DE VENTA"_s, u"RECIBO V-1001"_s, u"Fecha 05/03/2025 14:30"_s, u"Vendedor Ana Gómez"_s,
           u"Cliente Consumidor Final"_s, u"DESCRIPCIÓN VALOR SIN IVA"_s, u"Taladro percutor 1/2"_s,
           u"1 x $ 100.000 $ 100.000"_s, u"Tornillo drywall 6x1"_s, u"10 x $ 1.000 $ 10.000"_s,
           u"Subtotal $ 110.000"_s, u"IVA (19%) $ 20.900"_s, u"TOTAL $ 130.900"_s, u"FORMA DE PAGO EFECTIVO"_s,
           u"Recibido $ 150.000"_s, u"Cambio $ 19.100"_s, u"¡GRACIAS POR SU COMPRA!"_s,
           u"Responsable de IVA. Resolución DIAN 18764000001."_s, u"Generado con Orvane Vek v1.2.6"_s},
          {u"VALIDACIÓN DIAN"_s, u"Identificación"_s, u"Retención"_s, u"Propina"_s, u"FORMAS DE PAGO"_s}}},
        {u"contado_reimpreso"_s,
         {ventaContado(), sesionFerreteria(), std::nullopt, std::nullopt,
          {u"TOTAL $ 130.900"_s, u"FORMA DE PAGO EFECTIVO"_s, u"¡GRACIAS POR SU COMPRA!"_s},
          {u"Recibido"_s, u"Cambio"_s}}},
        {u"mixto"_s,
         {ventaMixta(), sesionFerreteria(), std::nullopt, std::nullopt,
          {u"Cliente Distribuciones Andinas SAS"_s, u"Identificación 900555111-2"_s, u"TOTAL $ 130.900"_s,
           u"FORMAS DE PAGO"_s, u"EFECTIVO $ 50.000"_s, u"TRANSFERENCIA $ 80.900"_s, u"Ref: 4411"_s},
          {u"FORMA DE PAGO MIXTO"_s, u"Ref: "_s + u"EFECTIVO"_s, u"Recibido"_s}}},
        {u"credito_con_retenciones"_s,
         {ventaCredito(), sesionFerreteria(), 0, 120000,
          {u"RECIBO DE VENTA"_s, u"Cemento gris 50 kg"_s, u"4 x $ 25.000 $ 100.000"_s, u"Subtotal $ 100.000"_s,
           u"IVA (19%) $ 19.000"_s, u"Retención (2,5%) - $ 2.500"_s, u"ReteIVA - $ 2.850"_s,
           u"ReteICA - $ 966"_s, u"TOTAL $ 112.684"_s, u"FORMA DE PAGO CRÉDITO"_s, u"Vence 04/04/2025"_s},
          {u"Recibido"_s, u"Cambio"_s}}},
        {u"factura_emitida"_s,
         {ventaDian("emitida", "factura"), sesionFerreteria(), std::nullopt, std::nullopt,
          {u"FACTURA ELECTRÓNICA DE VENTA"_s, u"RECIBO V-1004"_s, u"Fecha 05/03/2025 14:30"_s,
           u"TOTAL $ 130.900"_s, u"VALIDACIÓN DIAN"_s, u"N° FE-1234"_s, u"CUFE"_s, u"¡GRACIAS POR SU COMPRA!"_s},
          {u"RECIBO DE VENTA"_s, u"En trámite"_s, u"Aún no validado"_s}}},
        {u"pos_pendiente"_s,
         {ventaDian("pendiente", "equivalente"), sesionFerreteria(), std::nullopt, std::nullopt,
          // The long title wraps inside its box on the 80 mm roll.
          {u"DOCUMENTO EQUIVALENTE"_s, u"ELECTRÓNICO POS"_s, u"VALIDACIÓN DIAN"_s,
           u"En trámite de validación ante la DIAN."_s},
          {u"N° FE-1234"_s, u"CUFE"_s}}},
        {u"factura_rechazada"_s,
         {ventaDian("rechazada", "factura"), sesionFerreteria(), std::nullopt, std::nullopt,
          {u"FACTURA ELECTRÓNICA DE VENTA"_s, u"VALIDACIÓN DIAN"_s, u"Aún no validado por la DIAN."_s},
          {u"N° FE-1234"_s, u"En trámite"_s}}},
        {u"restaurante_inc"_s,
         {ventaRestaurante(), sinPie, std::nullopt, std::nullopt,
          {u"RECIBO #77"_s, u"Vendedor Mesero Luis"_s, u"DESCRIPCIÓN VALOR SIN IMPUESTOS"_s, u"Bandeja paisa"_s,
           u"+ Extra chicharrón +$ 2.000"_s, u"+ Sin cebolla"_s, u"2 x $ 30.000 $ 60.000"_s,
           u"Limonada de coco"_s, u"2 x $ 5.000 $ 10.000"_s, u"Subtotal $ 70.000"_s,
           u"Impuesto al consumo (8%) $ 5.600"_s, u"Propina (voluntaria) $ 7.000"_s, u"TOTAL $ 82.600"_s,
           u"FORMA DE PAGO DATÁFONO"_s, u"¡GRACIAS POR SU COMPRA!"_s, u"Generado con Orvane Vek v1.2.6"_s},
          {u"IVA"_s, u"VALOR SIN IVA"_s, u"+ Sin cebolla +"_s}}},
    };
}

// The path from a case to PDF bytes that the tests share; with no logo given, the header holds
// text only.
QByteArray pdfDe(const ReciboCase &c, const QByteArray &logo = {})
{
    return ReciboVentaPdf::documento(c.venta, c.sesion, c.cambio, c.efectivo, logo).pdf();
}

// Rows of the page (at 72 dpi, one pixel a point) that hold ink: the first and the last.
QPair<int, int> filasConTinta(const QImage &pagina)
{
    // Stays at -1, as does the last row, when the page has no ink, which then fails the margin
    // checks of the caller.
    int primera = -1;
    int ultima = -1;
    for (int y = 0; y < pagina.height(); ++y) {
        for (int x = 0; x < pagina.width(); ++x) {
            // The threshold leaves out pale pixels, such as the faint edges of smoothed letters,
            // which would otherwise shift the measured margins.
            if (qGray(pagina.pixel(x, y)) < 200) {
                if (primera < 0)
                    primera = y;
                ultima = y;
                // One dark pixel settles the row; this leaves the inner loop and the scan goes on
                // with the next row.
                break;
            }
        }
    }
    return {primera, ultima};
}

// Without an ink rectangle the picture is one flat colour.
QByteArray png(int ancho, int alto, const QColor &fondo, const QRect &tinta = {})
{
    return codificar(lienzo({ancho, alto}, fondo, tinta));
}

} // namespace

class TestReciboVenta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void recibo_data();
    void recibo();
    void paginaDeRolloAltaComoSuContenido();
    void codigoQrLlevaLaDireccionDeLaVenta();
    void sinSesionNiPieLegal();
    void logoEnElEncabezado();
    void ventaIlegibleNoSeImprime();
    void imprimeConElNombreDeLaVenta();
    void benchmark();
};

void TestReciboVenta::initTestCase()
{
    // Zoned times print on the local clock: Bogotá, five hours behind UTC.
    qputenv("TZ", "America/Bogota");
    // Changing the environment is not enough once the C library has read the zone; tzset makes it
    // read TZ again. It happens before any receipt is made, as the expected times depend on it.
    tzset();
    // Runs only when the variable is set; a normal test run writes no files.
    if (const QByteArray dir = qgetenv("ORVANE_RECIBOS_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        for (const auto &[nombre, c] : casos()) {
            QFile f(QString::fromLocal8Bit(dir) + u'/' + nombre + u".pdf"_s);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // These copies carry a logo, unlike the documents the table test reads, so the whole
            // header can be looked at.
            f.write(pdfDe(c, png(600, 200, Qt::white, QRect(60, 40, 480, 120))));
        }
    }
}

void TestReciboVenta::recibo_data()
{
    // The cases become rows tagged with their names, so a single receipt can be run by its tag.
    QTest::addColumn<ReciboCase>("c");
    for (const auto &[nombre, c] : casos())
        QTest::newRow(qPrintable(nombre)) << c;
}

void TestReciboVenta::recibo()
{
    QFETCH(ReciboCase, c);
    const QByteArray pdf = pdfDe(c);
    const QStringList lineas = lector_pdf::lineas(pdf);
    // The joined text serves the search for absent texts and also the failure messages, which show
    // the whole receipt.
    const QString todo = lineas.join(u'\n');
    qsizetype desde = 0;
    for (const QString &esperada : c.lineas) {
        // On a list of strings indexOf compares whole elements, so "TOTAL $ 130.900" does not
        // match inside a longer line.
        const qsizetype en = lineas.indexOf(esperada, desde);
        QVERIFY2(en >= 0, qPrintable(u"falta «"_s + esperada + u"» después de la línea "_s + QString::number(desde)
                                     + u":\n"_s + todo));
        // The next search starts after the line just found, which enforces the order and makes a
        // repeated line need a second occurrence. Other lines may stand in between.
        desde = en + 1;
    }
    // Unlike the expected lines, these are searched as fragments: the "IVA" of the restaurant case
    // may not appear even inside another word.
    for (const QString &ausente : c.ausentes)
        QVERIFY2(!todo.contains(ausente), qPrintable(u"sobra «"_s + ausente + u"»:\n"_s + todo));
}

void TestReciboVenta::paginaDeRolloAltaComoSuContenido()
{
    for (const auto &[nombre, c] : casos()) {
        const QByteArray pdf = pdfDe(c);
        const QList<QSizeF> paginas = lector_pdf::paginas(pdf);
        // The height grows with the content, so a long receipt still has to come out as one page.
        QCOMPARE(paginas.size(), 1);
        // 80 mm are 226.77 points; the page is made of whole points.
        QCOMPARE(paginas.first().width(), 227.0);
        // The ink starts at the top margin (6 mm) and ends a margin plus 14 points of blank paper
        // above the bottom edge.
        const QImage pagina = lector_pdf::imagen(pdf, 72);
        QCOMPARE(pagina.height(), int(paginas.first().height()));
        const auto [primera, ultima] = filasConTinta(pagina);
        // 6 mm are 17.01 points. The 2 points of slack cover the space between the top of the
        // first line and the ink of its letters.
        QVERIFY2(std::abs(primera - 17) <= 2, qPrintable(nombre + u": "_s + QString::number(primera)));
        // Counts the empty rows under the last ink: on a page 500 rows high with ink down to row
        // 468 it is 31.
        const int blancoAbajo = pagina.height() - 1 - ultima;
        // The target is 17 + 14 = 31. One less is accepted for rounding and four more for the
        // space under the last letters and the rounding of the page to whole points.
        QVERIFY2(blancoAbajo >= 17 + 14 - 1 && blancoAbajo <= 17 + 14 + 4,
                 qPrintable(nombre + u": "_s + QString::number(blancoAbajo)));
    }
}

void TestReciboVenta::codigoQrLlevaLaDireccionDeLaVenta()
{
    const ReciboCase emitida{ventaDian("emitida", "factura"), sesionFerreteria(), {}, {}, {}, {}};
    // Compares the complete list, so a second code or a different address fails as well.
    QCOMPARE(lector_pdf::codigosQr(pdfDe(emitida)), QStringList{kQr});
    // The CUFE is printed whole under its label, however it wraps.
    QVERIFY(lector_pdf::texto(pdfDe(emitida)).remove(u' ').contains(kCufe));
    // Pending and rejected documents carry no QR code.
    for (const char *estado : {"pendiente", "rechazada"}) {
        Json v = ventaDian(estado, "factura");
        // ventaDian leaves the address out in these states, so it is added by hand: what keeps the
        // code off the paper must be the state and not a lacking key.
        v["qr_url"] = json::toStd(kQr);
        QCOMPARE(lector_pdf::codigosQr(pdfDe(ReciboCase{v, sesionFerreteria(), {}, {}, {}, {}})), QStringList());
    }
}

void TestReciboVenta::sinSesionNiPieLegal()
{
    // With no session there is no business name, address or footer to print, and the receipt must
    // still come out.
    const QByteArray pdf = ReciboVentaPdf::documento(ventaContado(), std::nullopt, {}, {}, {}).pdf();
    const QStringList lineas = lector_pdf::lineas(pdf);
    // The product name takes the place of the business name, and the title follows it directly,
    // with no empty NIT, address or telephone line between them.
    QCOMPARE(lineas.first(), u"ORVANE VEK"_s);
    QCOMPARE(lineas.at(1), u"RECIBO DE VENTA"_s);
    const qsizetype gracias = lineas.indexOf(u"¡GRACIAS POR SU COMPRA!"_s);
    // Also rules out -1, with which the next check would read the first line of the receipt.
    QVERIFY(gracias > 0);
    // The neighbouring line is checked, so a legal footer or an empty line in its place would be
    // noticed.
    QCOMPARE(lineas.at(gracias + 1), u"Generado con Orvane Vek v1.2.6"_s);
}

void TestReciboVenta::logoEnElEncabezado()
{
    const ReciboCase c{ventaContado(), sesionFerreteria(), {}, {}, {}, {}};
    // The same sale without logo is the yardstick: the page grows with its content, so the
    // difference in height is the room the logo takes.
    const double sinLogo = lector_pdf::paginas(pdfDe(c)).first().height();

    // 600 × 200 pixels fill the 45 mm width: 127.6 × 42.5 points, with 6 points under it.
    const QByteArray conLogo = pdfDe(c, png(600, 200, QColor(20, 60, 140)));
    QCOMPARE(lector_pdf::imagenes(conLogo).size(), 1);
    const double alto = lector_pdf::paginas(conLogo).first().height();
    // 45 mm are 127.56 points, and a third of that is 42.52, so the page should grow by 48.52. One
    // point of slack is needed because page heights are whole points.
    QVERIFY2(std::abs(alto - sinLogo - (42.52 + 6)) <= 1, qPrintable(QString::number(alto - sinLogo)));

    // Bytes that are no image leave the header to the business name, and nothing is raised.
    const QByteArray roto = pdfDe(c, QByteArray("\x89PNG\r\n\x1a\nbasura", 15));
    QCOMPARE(lector_pdf::imagenes(roto).size(), 0);
    // The heights must be equal: an unreadable logo leaves no blank slot behind.
    QCOMPARE(lector_pdf::paginas(roto).first().height(), sinLogo);
    QCOMPARE(lector_pdf::lineas(roto).first(), u"FERRETERÍA EL TORNILLO"_s);
}

void TestReciboVenta::ventaIlegibleNoSeImprime()
{
    // Created before printing so that the job goes to its recording printer; it has to live until
    // the checks on that printer are done.
    TestPlatform plataforma;
    Json v = ventaContado();
    v["total"] = "130900";  // a figure of the wrong kind: no invented total
    bool fallo = false;
    try {
        // The printing is a task, so its error surfaces here, where it is awaited. An exception of
        // another type is not caught and fails the test.
        awaitTask(ReciboVentaPdf::imprimir(v, sesionFerreteria(), {}));
    } catch (const documento::ErrorDocumento &) {
        fallo = true;
    }
    QVERIFY(fallo);
    // The error has to come before the printer is involved: not even a job name may have been
    // recorded.
    QVERIFY(plataforma.printer.jobNames.isEmpty());
}

void TestReciboVenta::imprimeConElNombreDeLaVenta()
{
    TestPlatform plataforma;
    // The order is change first and then cash received; swapped, the "Recibido $ 100.000" looked
    // for below would not appear.
    awaitTask(ReciboVentaPdf::imprimir(ventaContado(), sesionFerreteria(), {}, 5000, 100000));
    QCOMPARE(plataforma.printer.jobNames, QStringList{u"Recibo V-1001"_s});
    QCOMPARE(plataforma.printer.documents.size(), 1);
    // The recording printer keeps what was painted as a PDF, so the same reader serves for printed
    // and exported receipts.
    const QByteArray impreso = plataforma.printer.documents.first();
    // The printer was offered the receipt's own paper, and painted the same layout.
    QCOMPARE(lector_pdf::paginas(impreso), lector_pdf::paginas(pdfDe({ventaContado(), sesionFerreteria(), 5000, 100000, {}, {}})));
    QVERIFY(lector_pdf::lineas(impreso).contains(u"Recibido $ 100.000"_s));

    // Without a commercial code the job is named by the id; a cancelled dialog is no failure.
    plataforma.printer.cancel = true;
    // A cancellation treated as an error would throw out of this call and fail the test.
    awaitTask(ReciboVentaPdf::imprimir(ventaRestaurante(), std::nullopt, {}));
    // The name is recorded even though the dialog was cancelled. The job name has no "#", unlike
    // the heading on the paper.
    QCOMPARE(plataforma.printer.jobNames.last(), u"Recibo 77"_s);
}

void TestReciboVenta::benchmark()
{
    // Left out of normal runs, since timings depend on the machine.
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    // The issued invoice carries the QR code and the CUFE, and with the logo it covers the
    // costlier parts of a receipt.
    const Json venta = ventaDian("emitida", "factura");
    const Json sesion = sesionFerreteria();
    const QByteArray logo = png(600, 200, Qt::white, QRect(60, 40, 480, 120));
    // Once before measuring: the fonts are registered and loaded once per process.
    QVERIFY(!ReciboVentaPdf::documento(venta, sesion, {}, {}, logo).pdf().isEmpty());
    QBENCHMARK {
        QVERIFY(!ReciboVentaPdf::documento(venta, sesion, {}, {}, logo).pdf().isEmpty());
    }
    // Timed a second time by hand, because QBENCHMARK reports its figure without handing it to the
    // code, and the limit below needs a number.
    constexpr int kVueltas = 20;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < kVueltas; ++i)
        ReciboVentaPdf::documento(venta, sesion, {}, {}, logo).pdf();
    // Nanoseconds to milliseconds, then per document: 800000000 ns over 20 rounds are 40 ms.
    const double ms = double(reloj.nsecsElapsed()) / 1e6 / kVueltas;
    qInfo("recibo de venta: %.1f ms por documento (meta < 50)", ms);
    // The figure is logged in any case, but it fails the test only where figures are to be judged.
    if (juzgarCifras())
        QVERIFY2(ms < 50, qPrintable(QString::number(ms) + u" ms"_s));
}

ORVANE_TEST(TestReciboVenta)
#include "tst_recibo_venta.moc"
