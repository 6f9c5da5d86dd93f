// The quote editor's own part over real HTTP against the stand-in: the validity kept in step as
// days and as a date, the defaults from the business settings, the body of a draft and of a sent
// quote (registered first, marked afterwards, with the warning when the marking fails), the PDF
// copy read back from where it was saved, and one registration for a double press.
#include "commerce/editor_documento.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_date_field.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "quotes/cotizaciones_screen.h"
#include "support/buscar.h"
#include "support/lector_pdf.h"
#include "support/prueba_servicio.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kRegistrar = u"/api/cotizaciones/registrar"_s;
// The 44 in the path is the id_cotizacion that the scripted registrations answer with; change one
// and the other must follow.
const QString kEstado44 = u"/api/cotizaciones/44/estado"_s;

// The business id is not set here. The 5 that the tests expect in the settings path and in the
// body comes with what sesionPrueba fills in.
Json sesionCotizador()
{
    return sesionPrueba({.rol = "Administrador",
                         .nombreNegocio = "Ferretería El Tornillo",
                         .admin = true,
                         .secciones = {"COTIZACIONES"},
                         .extra = {{"nit", "900123456-7"}}});
}

// Two units at 59500 make 119000 with the 19 % tax inside: 100000 plus 19000, the split that
// guardada() states. "nombre" is for the editor; the body sent to the service leaves it out.
Json lineaCemento()
{
    return Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"nombre", "Cemento gris 50 kg"}, {"cantidad", 2},
                {"precio_unitario", 59500}, {"total_linea", 119000}, {"iva_rate", 0.19}, {"es_menudeo", false}};
}

// The quote as the service returns it, used for the PDF copy. Its code has a space and a slash,
// which a file name cannot take over as they stand.
Json guardada()
{
    return Json{{"id_cotizacion", 44}, {"codigo_comercial", "COT 44/B"}, {"fecha", "2025-03-05T09:00:00"},
                {"estado", "borrador"}, {"detalles", Json::array({Json{{"nombre", "Cemento gris 50 kg"}, {"cantidad", 2},
                                                                      {"precio_unitario", 59500}, {"subtotal", 119000}}})},
                {"subtotal", 100000}, {"iva", 19000}, {"total", 119000}};
}

} // namespace

class TestCotizacionesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void vigenciaEnPasoYValoresDelNegocio();
    void borradorUnaVezPorDoblePulsacion();
    void enviadaConFalloAlMarcarYCopiaPdf();
    void formatoElegidoSeMarca();
    void textoDelGuardado_data();
    void textoDelGuardado();

private:
    // Call it after scripting the settings answer, since the editor loads while it opens. The
    // screen belongs to the window, so the pointer is good until cleanup().
    CotizacionesScreen *abrir();

    std::unique_ptr<ServicioEnPrueba> prueba;
    std::unique_ptr<AppState> app;
    std::unique_ptr<QWidget> window;
};

void TestCotizacionesScreen::init()
{
    prueba = std::make_unique<ServicioEnPrueba>();
    app = std::make_unique<AppState>();
    window = std::make_unique<QWidget>();
    window->resize(1280, 900);
}

void TestCotizacionesScreen::cleanup()
{
    window.reset();
    app.reset();
    prueba.reset();
}

CotizacionesScreen *TestCotizacionesScreen::abrir()
{
    // The session has to be in place before the screen is built, as loading the business settings
    // needs the business id.
    app->read<AuthNotifier>().setState(sesionCotizador());
    auto *screen = new CotizacionesScreen(*app, std::nullopt, nullptr, window.get());
    screen->resize(window->size());
    window->show();
    // Waits for the loading to end, so that a test sees the defaults already applied and its own
    // typing comes after them.
    waitUntil([&] { return !screen->editor()->cargando(); }, "the editor did not load");
    return screen;
}

void TestCotizacionesScreen::vigenciaEnPasoYValoresDelNegocio()
{
    prueba->server->on("GET", u"/api/negocio/5/config"_s,
                       ScriptedReply::json(200, Json{{"cotizacion_validez_dias", 30}, {"cotizacion_notas_default", "Pago contado"}}));
    auto *screen = abrir();
    QCOMPARE(screen->campoDias()->text(), u"30"_s);
    QCOMPARE(screen->campoNotas()->text(), u"Pago contado"_s);
    // The expiry is a local date at midnight, counted from today: 30 days from the settings give
    // today plus 30 at 00:00.
    QCOMPARE(screen->vencimiento(), QDateTime(QDate::currentDate().addDays(30), QTime(0, 0)));
    QCOMPARE(screen->pistaVigencia()->text(), u"Vigente por 30 días"_s);

    screen->campoDias()->lineEdit()->clear();
    // A single day checks two things at once: the singular "día" in the hint, and the date field
    // moving along with the typed number.
    QTest::keyClicks(screen->campoDias()->lineEdit(), u"1"_s);
    QCOMPARE(screen->pistaVigencia()->text(), u"Vigente por 1 día"_s);
    QCOMPARE(screen->campoVence()->value(), QDate::currentDate().addDays(1));
    screen->campoDias()->lineEdit()->selectAll();
    // An emptied field counts as 0 days, neither null nor the default of 30: the expiry becomes
    // today and the body carries dias_validez 0.
    QTest::keyClick(screen->campoDias()->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(screen->pistaVigencia()->text(), u"La oferta queda vencida hoy mismo"_s);
    QCOMPARE(screen->vencimiento(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QCOMPARE(screen->cuerpo().at("dias_validez"), Json(0));

    // The expiry goes as local text to the millisecond.
    QTest::keyClicks(screen->campoDias()->lineEdit(), u"10"_s);
    QCOMPARE(screen->cuerpo().at("fecha_vencimiento"),
             Json(json::toStd(QDate::currentDate().addDays(10).toString(u"yyyy-MM-dd"_s) + u"T00:00:00.000"_s)));
}

void TestCotizacionesScreen::borradorUnaVezPorDoblePulsacion()
{
    prueba->server->on("POST", kRegistrar,
                       ScriptedReply::json(201, Json{{"id_cotizacion", 44}, {"codigo_comercial", "COT-44"}}, 300));
    auto *screen = abrir();
    screen->editor()->setCarrito({lineaCemento()});
    // The outer spaces are there to be trimmed; the body is expected to hold "Entrega en obra".
    screen->campoNotas()->setText(u"  Entrega en obra  "_s);
    AppButton *borrador = boton(window.get(), u"Guardar borrador"_s);
    QVERIFY(borrador);
    QTest::mouseClick(borrador, Qt::LeftButton);
    QTRY_VERIFY(boton(window.get(), u"Cancelar"_s));
    // While the dialog and the save run, the button ignores presses.
    QTest::mouseClick(borrador, Qt::LeftButton);
    auto *imprimir = window->findChild<QWidget *>(u"casillaImprimir"_s);
    QVERIFY(imprimir);
    QTest::mouseClick(imprimir, Qt::LeftButton);  // no print dialog
    QList<AppButton *> confirmar;
    // The button on the screen and the one that confirms in the dialog share the same label.
    // AppModal::of tells them apart, since it gives null for a button outside a dialog.
    for (AppButton *b : window->findChildren<AppButton *>())
        if (b->label() == u"Guardar borrador"_s && AppModal::of(b))
            confirmar << b;
    QCOMPARE(confirmar.size(), 1);
    QTest::mouseClick(confirmar.first(), Qt::LeftButton);
    // A further press on the screen's button while the registration is under way; the count of 1
    // below covers this press as well as the earlier one.
    QTest::mouseClick(borrador, Qt::LeftButton);
    QTRY_VERIFY(mensajesToast().contains(u"Cotización COT-44 guardada"_s));
    QCOMPARE(prueba->server->requests("POST", kRegistrar).size(), 1);
    const Json body = Json::parse(prueba->server->requests("POST", kRegistrar).first().body.toStdString());
    QCOMPARE(body.at("id_negocio"), Json(5));
    QVERIFY(body.at("id_cliente").is_null());
    QVERIFY(body.at("concepto_retencion").is_null());
    // No settings answer is scripted in this test, so this is the screen's own default of 15 days.
    QCOMPARE(body.at("dias_validez"), Json(15));
    QCOMPARE(body.at("notas"), Json("Entrega en obra"));
    // Compared as text to fix the key order and the number forms too: 2 stays an integer and 0.19
    // a fraction.
    QCOMPARE(body.at("productos").dump(),
             std::string("[{\"tipo_item\":\"producto\",\"cantidad\":2,\"total_linea\":119000,\"precio_unitario\":59500,"
                         "\"iva_rate\":0.19,\"id_producto\":7,\"es_menudeo\":false}]"));
    // A draft says nothing of its state, neither in the body nor through a second request to mark
    // it.
    QVERIFY(!body.contains("estado"));
    QCOMPARE(prueba->server->count("POST", kEstado44), 0);
    // A new quote starts afresh.
    QTRY_VERIFY(screen->editor()->carrito().isEmpty());
    QCOMPARE(screen->campoNotas()->text(), QString());
}

void TestCotizacionesScreen::enviadaConFalloAlMarcarYCopiaPdf()
{
    prueba->server->on("POST", kRegistrar,
                       ScriptedReply::json(201, Json{{"id_cotizacion", 44}, {"codigo_comercial", "COT 44/B"},
                                                     {"cotizacion", guardada()}}));
    // The marking fails with HTTP 200 and success false, so a caller that looked at the status
    // alone would take it for done.
    prueba->server->on("POST", kEstado44, ScriptedReply::json(200, Json{{"success", false}, {"mensaje", "Estado bloqueado"}}));
    QTemporaryDir documentos;
    // Points the documents folder at a temporary one before saving, so the PDF lands there and
    // goes away with the test.
    prueba->platform->filePicker.documentsFolder = documentos.path();
    auto *screen = abrir();
    screen->editor()->setCarrito({lineaCemento()});
    EleccionGuardado e;
    e.imprimir = false;
    e.copiaPdf = true;
    e.rollo = true;
    bool fin = false;
    // Calls the save directly with a ready choice, without the dialog; true asks for the quote to
    // be marked as sent. The flag turns when the whole task has ended, PDF copy included.
    QCoro::connect(screen->guardar(e, true), screen, [&] { fin = true; });
    QTRY_VERIFY(fin);
    // Registered first, then marked; the failure to mark is told, the save is not undone.
    QCOMPARE(prueba->server->requests("POST", kEstado44).first().body, QByteArray("{\"estado\":\"enviada\"}"));
    QStringList orden;
    // Keeps the POSTs alone, because opening the editor sends requests of its own that would blur
    // the order.
    for (const RecordedRequest &r : prueba->server->requests())
        if (r.method == "POST")
            orden << r.path;
    QCOMPARE(orden, (QStringList{kRegistrar, kEstado44}));
    const QStringList t = mensajesToast();
    QVERIFY(t.contains(u"Se guardó, pero no se pudo marcar como enviada: Estado bloqueado"_s));
    QVERIFY(t.contains(u"Cotización COT 44/B guardada"_s));

    // The copy is named from the cleaned code and laid on the 80 mm roll.
    QVERIFY2(prueba->platform->launcher.openedFiles.size() == 1, qPrintable(mensajesToast().join(u" | "_s)));
    const QString ruta = prueba->platform->launcher.openedFiles.first();
    // "COT 44/B" becomes COT_44_B, with the space and the slash each turned into an underscore;
    // eight and six digits follow.
    QVERIFY2(QRegularExpression(u"^cotizacion_COT_44_B_\\d{8}_\\d{6}\\.pdf$"_s).match(QFileInfo(ruta).fileName()).hasMatch(),
             qPrintable(ruta));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    const auto paginas = lector_pdf::paginas(pdf);
    QCOMPARE(paginas.size(), 1);
    // PDF widths are in points, 72 to the inch: 80 / 25.4 * 72 is about 226.8, and 2 points of
    // rounding are allowed.
    QVERIFY2(std::abs(paginas.first().width() - 80 / 25.4 * 72) < 2, qPrintable(QString::number(paginas.first().width())));
    QVERIFY(lector_pdf::texto(pdf).contains(u"COT 44/B"_s));
    f.remove();
}

// The PDF format the user picks is the one highlighted ("Hoja A4" stayed lit after the roll).
void TestCotizacionesScreen::formatoElegidoSeMarca()
{
    auto *screen = abrir();
    screen->editor()->setCarrito({lineaCemento()});
    QTest::mouseClick(boton(window.get(), u"Guardar borrador"_s), Qt::LeftButton);
    AppSegmented *formato = nullptr;
    // The dialog opens a moment after the click, so the search is repeated; assigning inside the
    // condition keeps the widget that was found.
    QTRY_VERIFY((formato = window->findChild<AppSegmented *>(u"formatoPdf"_s)));
    QCOMPARE(formato->selectedIndex(), 0);
    // Clicks the middle of the segment's own rectangle and then goes back to the first, so the
    // highlight is checked in both directions.
    QTest::mouseClick(formato, Qt::LeftButton, {}, formato->segmentRect(1).center().toPoint());
    QCOMPARE(formato->selectedIndex(), 1);
    QTest::mouseClick(formato, Qt::LeftButton, {}, formato->segmentRect(0).center().toPoint());
    QCOMPARE(formato->selectedIndex(), 0);
    // Leaves through the dialog's cancel button, so no quote is registered.
    QTest::mouseClick(boton(window.get(), u"Cancelar"_s), Qt::LeftButton);
}

void TestCotizacionesScreen::textoDelGuardado_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("enviada");
    QTest::addColumn<QString>("texto");
    QTest::newRow("con_codigo") << u"COT-44"_s << false << u"Cotización COT-44 guardada"_s;
    QTest::newRow("con_codigo_enviada") << u"COT-44"_s << true << u"Cotización COT-44 guardada y enviada"_s;
    // No code in the answer: one space between the words, not two.
    QTest::newRow("sin_codigo") << QString() << false << u"Cotización guardada"_s;
    QTest::newRow("sin_codigo_enviada") << QString() << true << u"Cotización guardada y enviada"_s;
}

void TestCotizacionesScreen::textoDelGuardado()
{
    QFETCH(QString, codigo);
    QFETCH(bool, enviada);
    QFETCH(QString, texto);
    // The text comes from a static function, so these rows need no open screen.
    QCOMPARE(CotizacionesScreen::textoGuardada(codigo, enviada), texto);
}

ORVANE_TEST(TestCotizacionesScreen)
#include "tst_cotizaciones_screen.moc"
