// The kitchen tickets read back as the cook sees them: one print job per station with dishes,
// the job names, the station heading ("SIN ESTACIÓN"), the table or order title, the information
// line, the dish blocks with their quantities, modifiers and note, the dish count, the roll's
// width; and a ticket that fails to print names the stations left and the "Reimprimir" hint.
#include "kit/orvane_toast.h"
#include "restaurant/comanda_pdf.h"
#include "support/await.h"
#include "support/lector_pdf.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds kitchen tickets from JSON batches and reads the PDFs back as text, so most assertions
// rest on what the cook sees. Three routes are exercised: construir makes the tickets, imprimir
// sends them to the recording printer of TestPlatform, and imprimirYAvisar also reports a failure
// in a toast. The title and information-line tests merge their rows into a small one-dish batch,
// while the print, content and failure tests start from one larger batch. The time zone is set
// once, before any ticket is built, and the platform is renewed for each test so that recorded
// jobs do not mix.
Json tandaMesa()
{
    // Each oddity here serves an assertion: a blank modifier and a blank note that must not print,
    // a quantity sent as text, a station without dishes, and a group without a station name. The
    // send time carries no zone, so it prints as written, 19:05.
    return Json::parse(
        "{\"numero\": 2, \"nombre_mesa\": \"4\", \"nombre_zona\": \"Salón principal\", \"tipo_pedido\": \"mesa\","
        " \"nombre_empleado_mesero\": \"Camila\", \"comensales\": 4, \"enviado_en\": \"2025-03-14T19:05:00\","
        " \"por_estacion\": ["
        "  {\"nombre_estacion\": \"Parrilla\", \"lineas\": ["
        "    {\"cantidad\": 2, \"nombre\": \"Carne oreada\", \"modificadores\": [\"Término medio\", \"  \", \"Extra queso\"],"
        "     \"nota_libre\": \"Una sin sal\"},"
        "    {\"cantidad\": \"1.5\", \"nombre\": \"Chorizo santandereano\", \"modificadores\": [], \"nota_libre\": \"   \"}]},"
        "  {\"nombre_estacion\": \"Postres\", \"lineas\": []},"
        "  {\"lineas\": [{\"cantidad\": 3, \"nombre\": \"Arepa con queso\"}]}]}");
}

} // namespace

class TestComanda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // QtTest calls this before each test function and each data row, but after initTestCase, so
    // the ticket dump there runs without a platform.
    void init() { _plataforma = std::make_unique<TestPlatform>(); }
    // Destroying the platform here means two never coexist: the assignment in init would otherwise
    // build the new one before releasing the old.
    void cleanup() { _plataforma.reset(); }

    void unTrabajoPorEstacion();
    void contenido();
    void titulos_data();
    void titulos();
    void lineaInformacion_data();
    void lineaInformacion();
    void cantidades_data();
    void cantidades();
    void sinGrupos();
    void falloDeImpresion();

private:
    std::unique_ptr<TestPlatform> _plataforma;
};

void TestComanda::initTestCase()
{
    // Zoned send times print on the local clock: Bogotá, five hours behind UTC.
    qputenv("TZ", "America/Bogota");
    // Makes the C library take up the new TZ at once. The row "completa" depends on the zone:
    // 23:40Z must print as 18:40.
    tzset();
    // To look at the tickets: ORVANE_COMANDAS_DIR=/tmp/comandas, then pdftoppm.
    if (const QByteArray dir = qgetenv("ORVANE_COMANDAS_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        for (const ComandaPdf::Ticket &t : ComandaPdf::construir(tandaMesa())) {
            QFile f(QString::fromLocal8Bit(dir) + u'/' + t.nombreTrabajo + u".pdf"_s);
            // A failed check in initTestCase stops the whole class, so with the variable set an
            // unwritable folder keeps the tests from running. Without the variable no file is
            // touched.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(t.documento.pdf(t.nombreTrabajo));
        }
    }
}

void TestComanda::unTrabajoPorEstacion()
{
    const auto impresion = awaitTask(ComandaPdf::imprimir(tandaMesa()));
    QVERIFY(impresion.completa());
    QVERIFY(impresion.aviso().isEmpty());
    // Stations are listed in batch order. The nameless group appears here as "Sin estación",
    // although its job name carries no station at all.
    QCOMPARE(impresion.impresas, (QStringList{u"Parrilla"_s, u"Sin estación"_s}));
    // The empty group prints nothing; the group without a station ends its job name in the batch.
    QCOMPARE(_plataforma->printer.jobNames, (QStringList{u"Comanda 4 T2 Parrilla"_s, u"Comanda 4 T2"_s}));
    QCOMPARE(_plataforma->printer.documents.size(), 2);
    for (const QByteArray &pdf : std::as_const(_plataforma->printer.documents)) {
        const auto paginas = lector_pdf::paginas(pdf);
        // Must come before the width check: a mismatch leaves the test, so first() is never called
        // on an empty list.
        QCOMPARE(paginas.size(), 1);
        // Only the width is fixed, with a tolerance of one unit; the height is left unchecked.
        QVERIFY2(std::abs(paginas.first().width() - 226.77) < 1, qPrintable(QString::number(paginas.first().width())));
    }
    // Index 1 is the nameless group, because the empty "Postres" takes no place among the
    // documents. The expected text runs across the heading and the title, which contenido sees as
    // two separate lines.
    QVERIFY(lector_pdf::texto(_plataforma->printer.documents[1]).startsWith(u"SIN ESTACIÓN MESA 4 TANDA 2"_s));
}

void TestComanda::contenido()
{
    const auto tickets = ComandaPdf::construir(tandaMesa());
    QCOMPARE(tickets.size(), 2);
    const QStringList parrilla = lector_pdf::lineas(tickets[0].documento.pdf());
    // The entire ticket, in print order. The blank modifier leaves no "+" line and the blank note
    // no "»" line; "1.5" prints with a decimal comma. The footer says 2 for the two dish lines,
    // although their quantities add up to 3.5.
    const QStringList esperadas{u"PARRILLA"_s,
                                u"MESA 4 TANDA 2"_s,
                                u"Salón principal · 19:05 · 4 pax · Camila"_s,
                                u"2 Carne oreada"_s,
                                u"+ Término medio"_s,
                                u"+ Extra queso"_s,
                                u"» Una sin sal"_s,
                                u"1,5 Chorizo santandereano"_s,
                                u"2 platos"_s};
    // Comparing the joined text also catches an extra, missing or misplaced line.
    QCOMPARE(parrilla.join(u"\n"_s), esperadas.join(u"\n"_s));
    // It counts dishes, not units.
    const QStringList sinEstacion = lector_pdf::lineas(tickets[1].documento.pdf());
    QCOMPARE(sinEstacion.first(), u"SIN ESTACIÓN"_s);
    QVERIFY(sinEstacion.contains(u"3 Arepa con queso"_s));
    // One dish line gives the singular "plato", even with a quantity of 3.
    QCOMPARE(sinEstacion.last(), u"1 plato"_s);
}

void TestComanda::titulos_data()
{
    // Holds the keys to lay over the base batch in titulos; a null value there means that the key
    // is removed.
    QTest::addColumn<Json>("cambios");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("trabajo");
    QTest::newRow("mesa_numero") << Json{{"nombre_mesa", "12"}} << u"MESA 12 TANDA 2"_s << u"Comanda 12 T2 Barra"_s;
    // The word "MESA" is put before a purely numeric table name, while a name with words stands
    // alone. Capitals apply to the title only: the job name keeps "Terraza 3" as sent.
    QTest::newRow("mesa_con_nombre") << Json{{"nombre_mesa", "Terraza 3"}} << u"TERRAZA 3 TANDA 2"_s
                                     << u"Comanda Terraza 3 T2 Barra"_s;
    // Without an order type the batch is titled like a table order.
    QTest::newRow("tipo_ausente") << Json{{"nombre_mesa", "7"}, {"tipo_pedido", nullptr}} << u"MESA 7 TANDA 2"_s
                                  << u"Comanda 7 T2 Barra"_s;
    // A take-away order keeps the server's name, only in capitals.
    QTest::newRow("llevar") << Json{{"nombre_mesa", "Llevar #15"}, {"tipo_pedido", "llevar"}} << u"LLEVAR #15 TANDA 2"_s
                            << u"Comanda Llevar #15 T2 Barra"_s;
    // A number alone does not bring in "MESA": the order type has to be a table or absent.
    QTest::newRow("domicilio_numero") << Json{{"nombre_mesa", "21"}, {"tipo_pedido", "domicilio"}} << u"21 TANDA 2"_s
                                      << u"Comanda 21 T2 Barra"_s;
    // The title shows a dash for the missing table, but the job name simply leaves it empty, hence
    // the two spaces in a row.
    QTest::newRow("sin_mesa") << Json{{"nombre_mesa", nullptr}} << u"MESA — TANDA 2"_s << u"Comanda  T2 Barra"_s;
    QTest::newRow("sin_numero") << Json{{"nombre_mesa", "4"}, {"numero", nullptr}} << u"MESA 4 TANDA —"_s
                                << u"Comanda 4 T Barra"_s;
}

void TestComanda::titulos()
{
    QFETCH(Json, cambios);
    QFETCH(QString, titulo);
    QFETCH(QString, trabajo);
    // One station with one dish, so exactly one ticket comes out. The table name is absent on
    // purpose of the rows, which makes "sin_mesa" a batch that never had one.
    Json tanda{{"numero", 2}, {"tipo_pedido", "mesa"},
               {"por_estacion", Json::array({Json{{"nombre_estacion", "Barra"}, {"lineas", Json::array({Json{{"cantidad", 1}, {"nombre", "Jugo"}}})}}})}};
    for (auto it = cambios.begin(); it != cambios.end(); ++it) {
        // Removing the key tests a field that is absent, not one that is sent as null.
        if (it.value().is_null())
            tanda.erase(it.key());
        else
            tanda[it.key()] = it.value();
    }
    const auto tickets = ComandaPdf::construir(tanda);
    QCOMPARE(tickets.size(), 1);
    QCOMPARE(lector_pdf::lineas(tickets[0].documento.pdf()).value(1), titulo);
    QCOMPARE(tickets[0].nombreTrabajo, trabajo);
}

void TestComanda::lineaInformacion_data()
{
    QTest::addColumn<Json>("tanda");
    QTest::addColumn<QString>("linea");
    QTest::newRow("completa") << Json{{"nombre_zona", "Terraza"}, {"enviado_en", "2025-03-14T23:40:00Z"}, {"comensales", 2},
                                      {"nombre_empleado_mesero", "Luis"}}
                              << u"Terraza · 18:40 · 2 pax · Luis"_s;
    // Zero diners is a value and is printed; only an absent count drops out, as in
    // "hora_ilegible".
    QTest::newRow("cero_comensales") << Json{{"nombre_zona", "Terraza"}, {"comensales", 0}} << u"Terraza · 0 pax"_s;
    // An unreadable time leaves no empty separator behind.
    QTest::newRow("hora_ilegible") << Json{{"nombre_zona", "Barra"}, {"enviado_en", "ayer"}, {"nombre_empleado_mesero", "Ana"}}
                                   << u"Barra · Ana"_s;
    // An empty zone counts as absent, so the line does not begin with a separator.
    QTest::newRow("solo_mesero") << Json{{"nombre_zona", ""}, {"nombre_empleado_mesero", "Ana"}} << u"Ana"_s;
}

void TestComanda::lineaInformacion()
{
    QFETCH(Json, tanda);
    QFETCH(QString, linea);
    // The row holds only the fields of the information line; the number, table and one dish are
    // added so that a ticket is produced. QFETCH made a local copy, so the row itself stays
    // unchanged.
    tanda["numero"] = 1;
    tanda["nombre_mesa"] = "3";
    tanda["por_estacion"] = Json::array({Json{{"nombre_estacion", "Fría"}, {"lineas", Json::array({Json{{"cantidad", 1}, {"nombre", "Ensalada"}}})}}});
    const auto tickets = ComandaPdf::construir(tanda);
    QCOMPARE(tickets.size(), 1);
    QCOMPARE(lector_pdf::lineas(tickets[0].documento.pdf()).value(2), linea);
}

void TestComanda::cantidades_data()
{
    QTest::addColumn<Json>("cantidad");
    QTest::addColumn<QString>("texto");
    QTest::newRow("entero") << Json(3) << u"3"_s;
    QTest::newRow("real_entero") << Json(2.0) << u"2"_s;
    QTest::newRow("medio") << Json(1.5) << u"1,5"_s;
    QTest::newRow("cuarto") << Json(0.25) << u"0,25"_s;
    QTest::newRow("redondeo") << Json(1.333) << u"1,33"_s;
    QTest::newRow("texto") << Json("2.50") << u"2,5"_s;
    QTest::newRow("texto_malo") << Json("dos") << u"0"_s;
    QTest::newRow("ausente") << Json() << u"0"_s;
}

void TestComanda::cantidades()
{
    QFETCH(Json, cantidad);
    QFETCH(QString, texto);
    QCOMPARE(ComandaPdf::textoCantidad(cantidad), texto);
}

void TestComanda::sinGrupos()
{
    // A missing station list and, below, an empty one both give no tickets. Printing nothing still
    // counts as complete, since no station is left pending.
    QVERIFY(ComandaPdf::construir(Json{{"numero", 1}}).isEmpty());
    const auto impresion = awaitTask(ComandaPdf::imprimir(Json{{"numero", 1}, {"por_estacion", Json::array()}}));
    QVERIFY(impresion.completa());
    QVERIFY(_plataforma->printer.jobNames.isEmpty());
}

void TestComanda::falloDeImpresion()
{
    Json tanda = tandaMesa();
    // The order of tickets becomes Parrilla, Sin estación, Barra; "Postres" has no dishes and is
    // skipped. Barra is there to show what happens to a ticket after the failing one.
    tanda["por_estacion"].push_back(Json{{"nombre_estacion", "Barra"}, {"lineas", Json::array({Json{{"cantidad", 1}, {"nombre", "Limonada"}}})}});
    // Counted from zero: job 0 prints and job 1, the nameless station, fails.
    _plataforma->printer.failFromJob = 1;
    QWidget ventana;
    ventana.resize(1024, 720);
    ventana.show();
    const auto impresion = awaitTask(ComandaPdf::imprimirYAvisar(&ventana, tanda));
    // The second ticket failed: it and every later one are left, and no job was tried after it.
    QCOMPARE(impresion.impresas, QStringList{u"Parrilla"_s});
    QCOMPARE(impresion.pendientes, (QStringList{u"Sin estación"_s, u"Barra"_s}));
    // The failed attempt is recorded too, so two names mean Parrilla and Sin estación, with Barra
    // never sent.
    QCOMPARE(_plataforma->printer.jobNames.size(), 2);
    QVERIFY(!impresion.error.isEmpty());
    const QString aviso = impresion.aviso();
    QVERIFY2(aviso.startsWith(u"No se pudo imprimir la comanda de Sin estación"_s), qPrintable(aviso));
    QVERIFY2(aviso.contains(u"Quedaron sin imprimir: Sin estación, Barra."_s), qPrintable(aviso));
    QVERIFY2(aviso.contains(u"\"Reimprimir\""_s), qPrintable(aviso));
    // The list is asked of the class and not of this window, so only the last toast is examined.
    const auto toasts = OrvaneToast::items();
    QVERIFY(!toasts.isEmpty());
    QCOMPARE(toasts.last().variant, OrvaneToastVariant::error);
    QCOMPARE(toasts.last().message, aviso);
}

// The moc include below has to stay: the Q_OBJECT class is declared in this source file, so its
// meta-object code must be compiled here.
ORVANE_TEST(TestComanda)
#include "tst_comanda.moc"
