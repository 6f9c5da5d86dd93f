// The report viewer: the width of its content, the banner, the main table's rows and totals with
// the caret slot and the row handler, the no-data text, the blocks it derives, a block that
// cannot be read leaving the rest, and its documents leaving out the columns kept to the screen,
// with the failure of an export said in a toast.
#include "reports/reporte_viewer_screen.h"
#include "reports/reportes_prueba.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/lector_pdf.h"
#include "support/lector_xlsx.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include "kit/app_popup_menu.h"
#include "kit/theme/fonts.h"
#include "kit/orvane_label.h"
#include "platform/preferences_store.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtGui/QAccessible>
#include <QtGui/QWheelEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The toasts of the exports, each read as its export ends: a toast goes after two seconds, and
// writing a document can take longer than that on a slow build (the sanitizers), so the toasts
// still shown at the end are not all there were.
struct AvisosExportacion {
    QStringList mensajes;
    int ultimo = 0;

    // Takes the newest toast if it came after the last one taken.
    void tomar()
    {
        const QList<ToastEntry> mostrados = OrvaneToast::items();
        if (!mostrados.isEmpty() && mostrados.last().id > ultimo) {
            ultimo = mostrados.last().id;
            mensajes << mostrados.last().message;
        }
    }
};

} // namespace

class TestReporteViewer : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void anchoDelContenido_data();
    void anchoDelContenido();
    void bannerSoloConSubtitulo();
    void filasTotalesYManejador();
    void menusConIconos();
    void sinFilas();
    void bloqueIlegibleDejaElResto();
    void documentosSinColumnasDePantalla();
    void exportacionFallida();
    void exportacionesEnFila();
    void columnasQueNoCaben_data();
    void columnasQueNoCaben();
    void cerradoMientrasSeMide();
    void exportacionLargaSinCongelar();
    void tablaLargaSinCongelar_data();
    void tablaLargaSinCongelar();

private:
    ReporteViewerScreen *abrir(const ReporteData &r, ReporteViewerOpciones o = {});
    QByteArray ultimoArchivo(const QString &extension) const;

    QTemporaryDir documentos;
};

void TestReporteViewer::init()
{
    prepararEntorno({.ventana = {1280, 800}, .mostrar = true});
    platform->filePicker.documentsFolder = documentos.path();
}

void TestReporteViewer::cleanup()
{
    soltarEntorno();
}

ReporteViewerScreen *TestReporteViewer::abrir(const ReporteData &r, ReporteViewerOpciones o)
{
    auto *v = new ReporteViewerScreen(r, std::move(o), nullptr, window.get());
    v->setGeometry(window->rect());
    v->show();
    asentar();
    return v;
}

QByteArray TestReporteViewer::ultimoArchivo(const QString &extension) const
{
    if (platform->launcher.openedFiles.isEmpty() || !platform->launcher.openedFiles.last().endsWith(extension))
        return {};
    QFile f(platform->launcher.openedFiles.last());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestReporteViewer::anchoDelContenido_data()
{
    QTest::addColumn<int>("columnas");
    QTest::addColumn<int>("ancho");
    QTest::newRow("ninguna") << 0 << 560;
    QTest::newRow("una") << 1 << 560;
    QTest::newRow("tres") << 3 << 570;
    QTest::newRow("cuatro") << 4 << 760;
    QTest::newRow("seis") << 6 << 1100;
    QTest::newRow("nueve") << 9 << 1100;
}

void TestReporteViewer::anchoDelContenido()
{
    QFETCH(int, columnas);
    QFETCH(int, ancho);
    QCOMPARE(ReporteViewerScreen::anchoContenido(columnas), ancho);
}

void TestReporteViewer::bannerSoloConSubtitulo()
{
    ReporteData r = reportes_prueba::ventas(2);
    ReporteViewerScreen *v = abrir(r);
    QVERIFY(hijoVisible<QWidget>(v, u"bannerAclaracion"_s));
    QCOMPARE(textoDe(v, u"periodoReporte"_s), u"Del 01/03/2025 al 31/03/2025"_s);
    QCOMPARE(v->contenido()->maximumWidth(), 1100);
    delete v;
    r.subtitulo = u""_s;
    v = abrir(r);
    QVERIFY(!v->findChild<QWidget *>(u"bannerAclaracion"_s));
    delete v;
    r.subtitulo.reset();
    v = abrir(r);
    QVERIFY(!v->findChild<QWidget *>(u"bannerAclaracion"_s));
}

void TestReporteViewer::filasTotalesYManejador()
{
    // Without a handler: no caret slot, nothing can be tapped.
    ReporteViewerScreen *v = abrir(reportes_prueba::ventas(8));
    TablaReporte *t = v->tablaPrincipal();
    QVERIFY(!t->tieneRanura());
    QVERIFY(!t->tocable(0));
    QCOMPARE(t->textoCelda(0, 0), u"01/03/2025"_s);
    QCOMPARE(t->textoCelda(0, 5), u"$ 151.000"_s);
    QCOMPARE(t->textosTotales(), (QStringList{u"TOTAL"_s, QString(), QString(), u"1.234,5"_s, QString(), u"$ 98.765.432"_s}));
    delete v;

    // With one: every row but the highlighted can be tapped, and the tap hands over the row.
    QList<Json> tocadas;
    ReporteData r = reportes_prueba::ventas(8);
    r.totales["fecha"] = "Marzo";
    v = abrir(r, {.alTocarFila = [&tocadas](const Json &f) { tocadas << f; }});
    t = v->tablaPrincipal();
    QVERIFY(t->tieneRanura());
    QVERIFY(t->tocable(0));
    QVERIFY(!t->tocable(4));
    QTest::mouseClick(t, Qt::LeftButton, {}, t->rectFila(4).center());
    QVERIFY(tocadas.isEmpty());
    QTest::mouseClick(t, Qt::LeftButton, {}, t->rectFila(2).center());
    QCOMPARE(tocadas.size(), 1);
    QCOMPARE(json::str(tocadas[0], "documento"), u"FV-1003"_s);
    // Totals that hold the first column's key show it in place of "TOTAL".
    QCOMPARE(t->textosTotales().first(), u"Marzo"_s);

    // Assistive technology finds each painted row: a button that opens its detail, or the
    // highlighted row's own text; pressing the button hands the row over as a tap does.
    QAccessibleInterface *tabla = QAccessible::queryAccessibleInterface(t);
    QVERIFY(tabla);
    QCOMPARE(tabla->childCount(), t->filas());
    QAccessibleInterface *fila = tabla->child(2);
    QCOMPARE(fila->role(), QAccessible::Button);
    QCOMPARE(fila->text(QAccessible::Name), u"Ver detalle de la fila"_s);
    QVERIFY(fila->text(QAccessible::Description).contains(u"FV-1003"_s));
    QCOMPARE(tabla->indexOfChild(fila), 2);
    fila->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tocadas.size(), 2);
    QCOMPARE(json::str(tocadas[1], "documento"), u"FV-1003"_s);
    QAccessibleInterface *destacada = tabla->child(4);
    QCOMPARE(destacada->role(), QAccessible::Row);
    QCOMPARE(destacada->text(QAccessible::Name), t->textoFila(4));
    QVERIFY(destacada->text(QAccessible::Name).startsWith(u"Fecha: "_s));
    QVERIFY(destacada->actionInterface()->actionNames().isEmpty());
}

void TestReporteViewer::menusConIconos()
{
    // Each option of the two menus shows its own icon beside its label.
    ReporteViewerScreen *v = abrir(reportes_prueba::ventas(2));
    for (const auto &[menu, opciones] : {std::pair{u"menuExportar"_s, QStringList{u"PDF"_s, u"Excel"_s, u"HTML"_s}},
                                         std::pair{u"menuImprimir"_s, QStringList{u"Hoja A4"_s, u"Rollo Epson (80mm)"_s}}}) {
        pulsar(v->findChild<QWidget *>(menu));
        QTRY_VERIFY(AppPopupMenu::current(v));
        QStringList textos;
        QList<uint> iconos;
        for (const AppMenuEntry &e : AppPopupMenu::current(v)->entries()) {
            textos << e.text;
            QVERIFY(!e.icon.isNull());
            iconos << uint(e.icon.code);
        }
        QCOMPARE(textos, opciones);
        QCOMPARE(QSet<uint>(iconos.begin(), iconos.end()).size(), iconos.size());
        AppPopupMenu::current(v)->dismiss();
        QTRY_VERIFY(!AppPopupMenu::current(v));
    }
}

void TestReporteViewer::sinFilas()
{
    ReporteData r = reportes_prueba::movimientosCaja();
    r.filas.clear();
    ReporteViewerScreen *v = abrir(r);
    QVERIFY(!v->tablaPrincipal());
    QCOMPARE(textoDe(v, u"sinDatos"_s), u"Sin datos para el período seleccionado"_s);
    // The cash count still shows, with its state.
    const QStringList t = textosDe(v);
    QVERIFY(t.contains(u"Arqueo de caja"_s));
    QVERIFY(t.contains(u"Faltante de $ 1.500"_s));
}

void TestReporteViewer::bloqueIlegibleDejaElResto()
{
    ReporteData r = reportes_prueba::conDetalle();
    r.meta["tabla_extra"] = "Medios";
    r.filas[0]["detalle"] = "FC-88";
    ReporteViewerScreen *v = abrir(r);
    QVERIFY(hijoVisible<QWidget>(v, u"bloqueIlegible"_s));
    TablaReporte *t = v->tablaPrincipal();
    QCOMPARE(t->filas(), 3);
    QVERIFY(!t->tieneDetalle(0));  // its breakdown cannot be read
    QVERIFY(t->tieneDetalle(1));
    QCOMPARE(t->textosTotales().last(), u"$ 2.270.000"_s);
}

void TestReporteViewer::documentosSinColumnasDePantalla()
{
    ReporteViewerScreen *v =
        abrir(reportes_prueba::movimientosCaja(),
              {.etiquetaNegocio = u"Ferretería El Progreso"_s, .columnasSoloPantalla = {u"contado"_s, u"diferencia"_s}});
    QCOMPARE(v->tablaPrincipal()->textoCelda(0, 4), u"$ 200.000"_s);  // on screen

    AvisosExportacion avisos;
    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::Pdf));
    avisos.tomar();
    const QString pdf = lector_pdf::texto(ultimoArchivo(u".pdf"_s));
    QVERIFY(pdf.contains(u"FERRETERÍA EL PROGRESO"_s));
    QVERIFY(pdf.contains(u"Hora Concepto Entrada Salida"_s));
    QVERIFY(!pdf.contains(u"Contado"_s));
    QVERIFY(pdf.contains(u"Saldo contado (cajero)"_s));  // the count is not filtered

    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::Excel));
    avisos.tomar();
    const std::optional<LectorXlsx> libro = LectorXlsx::leer(ultimoArchivo(u".xlsx"_s));
    QVERIFY(libro);
    QCOMPARE(libro->filas(u"Reporte"_s).at(2).size(), 4);

    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::Html));
    avisos.tomar();
    const QString html = QString::fromUtf8(ultimoArchivo(u".html"_s));
    QVERIFY(html.contains(u"FERRETERÍA EL PROGRESO"_s));
    QVERIFY(!html.contains(u">Contado<"_s));

    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::HojaA4));
    avisos.tomar();
    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::Rollo));
    avisos.tomar();
    QCOMPARE(platform->printer.jobNames, (QStringList{u"Movimientos de caja"_s, u"Movimientos de caja"_s}));
    QCOMPARE(lector_pdf::paginas(platform->printer.documents[0]).first().toSize(), QSize(595, 842));
    QVERIFY(std::abs(lector_pdf::paginas(platform->printer.documents[1]).first().width() - 226.77) < 0.5);
    QVERIFY(!lector_pdf::texto(platform->printer.documents[1]).contains(u"Contado $"_s));
    // Each saved copy is told with its file and folder; printing says nothing.
    QStringList guardados;
    for (const QString &ruta : platform->launcher.openedFiles)
        guardados << u"Reporte exportado. En "_s + QDir::toNativeSeparators(documentos.path()) + u": "_s
                         + QFileInfo(ruta).fileName();
    QCOMPARE(guardados.size(), 3);
    QCOMPARE(avisos.mensajes, guardados);
}

void TestReporteViewer::exportacionFallida()
{
    // A download folder without its access bookmark: the export fails and says why.
    platform->preferences[PreferenceKeys::kCarpetaDescargas] = documentos.path();
    ReporteViewerScreen *v = abrir(reportes_prueba::ventas(2));
    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::Pdf));
    QVERIFY(esperarToast(u"No se pudo exportar PDF"_s));
    QVERIFY(ultimoToastEsError());
    soltarToasts();

    // A report whose meta cannot be read prints nothing, and says so.
    platform->preferences.remove(PreferenceKeys::kCarpetaDescargas);
    ReporteData r = reportes_prueba::ventas(2);
    r.meta["saldo_esperado"] = "0";
    v = abrir(r);
    awaitTask(v->ejecutar(ReporteViewerScreen::Accion::Rollo));
    QVERIFY(esperarToast(u"No se pudo imprimir"_s));
    QVERIFY(platform->printer.jobNames.isEmpty());
}

// Documents are written off the window's thread with a sign in the bar; one chosen while another
// is written waits for it, and both are saved.
void TestReporteViewer::exportacionesEnFila()
{
    ReporteViewerScreen *v = abrir(reportes_prueba::ventas(400));
    QWidget *progreso = v->findChild<QWidget *>(u"exportandoReporte"_s);
    QVERIFY(progreso && !progreso->isVisible());
    bool pdfListo = false;
    bool excelListo = false;
    AvisosExportacion avisos;
    QCoro::connect(v->ejecutar(ReporteViewerScreen::Accion::Pdf), v, [&] {
        pdfListo = true;
        avisos.tomar();
    });
    QCoro::connect(v->ejecutar(ReporteViewerScreen::Accion::Excel), v, [&] {
        excelListo = true;
        avisos.tomar();
    });
    QVERIFY(v->exportando());
    QVERIFY(progreso->isVisible());
    QVERIFY(waitUntil([&] { return pdfListo && excelListo; }, "both documents", 60000));
    QVERIFY(!v->exportando());
    QVERIFY(!progreso->isVisible());
    QCOMPARE(platform->launcher.openedFiles.size(), 2);
    QVERIFY(platform->launcher.openedFiles.at(0).endsWith(u".pdf"_s));
    QVERIFY(platform->launcher.openedFiles.at(1).endsWith(u".xlsx"_s));
    QFile pdf(platform->launcher.openedFiles.at(0));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(lector_pdf::texto(pdf.readAll()).contains(u"FV-1400"_s));
    // Each saved document is confirmed, in the order they were chosen, and nothing failed.
    const QStringList &mensajes = avisos.mensajes;
    QCOMPARE(mensajes.size(), 2);
    QVERIFY(mensajes.at(0).startsWith(u"Reporte exportado."_s) && mensajes.at(0).contains(u".pdf"_s));
    QVERIFY(mensajes.at(1).startsWith(u"Reporte exportado."_s) && mensajes.at(1).contains(u".xlsx"_s));
}

void TestReporteViewer::columnasQueNoCaben_data()
{
    QTest::addColumn<int>("textos");   // text columns
    QTest::addColumn<int>("cifras");   // figure columns after them
    QTest::addColumn<bool>("tocable");
    QTest::addColumn<int>("ancho");    // the window's
    QTest::addColumn<bool>("lateral");
    // The widest reports the service gives fit the narrowest window as they always did.
    QTest::newRow("ocho_1024") << 3 << 5 << true << 1024 << false;
    QTest::newRow("siete_1024") << 5 << 2 << false << 1024 << false;
    QTest::newRow("cifras_1280") << 1 << 14 << true << 1280 << true;
    QTest::newRow("sesenta_1280") << 30 << 30 << false << 1280 << true;
    QTest::newRow("1119_1024") << 560 << 559 << true << 1024 << true;
}

// A report of more columns than the page holds keeps each column wide enough to read and moves
// them sideways, with the bar under the page or the wheel; one whose columns fit shows no bar
// and shares the width as before.
void TestReporteViewer::columnasQueNoCaben()
{
    QFETCH(int, textos);
    QFETCH(int, cifras);
    QFETCH(bool, tocable);
    QFETCH(int, ancho);
    QFETCH(bool, lateral);
    ReporteData r;
    r.titulo = u"Saldos por cuenta"_s;
    for (int k = 0; k < textos + cifras; ++k)
        r.columnas << ReporteColumna{u"c%1"_s.arg(k), u"Cuenta %1"_s.arg(1105 + k), k < textos ? u"texto"_s : u"moneda"_s,
                                     k < textos ? u"izq"_s : u"der"_s};
    for (int i = 0; i < 3; ++i) {
        Json f = Json::object();
        for (int k = 0; k < textos + cifras; ++k)
            f["c" + std::to_string(k)] = k < textos ? Json("Tercero " + std::to_string(i)) : Json(1000 * i + k);
        r.filas << f;
    }
    window->resize(ancho, 768);
    ReporteViewerScreen *v = abrir(r, {.alTocarFila = tocable ? TablaReporte::AlTocarFila([](const Json &) {}) : nullptr});
    TablaReporte *t = v->tablaPrincipal();
    QWidget *franja = v->findChild<QWidget *>(u"franjaLateral"_s);
    auto *barra = v->findChild<QScrollBar *>(u"barraLateral"_s);
    QVERIFY(franja && barra);
    QCOMPARE(franja->isVisible(), lateral);
    const QRectF ultima = t->rectColumna(textos + cifras - 1);
    if (!lateral) {
        // The columns fill the table exactly, three parts to a text and two to a figure.
        QCOMPARE(t->desplazamientoMaximo(), 0);
        QVERIFY(qAbs(ultima.right() - t->areaColumnas()) < 0.01);
        QVERIFY(qAbs(t->rectColumna(0).width() / ultima.width() - 1.5) < 0.01);
        // At any width of the window: the shares add up to the width however it divides.
        for (int w = ancho; w <= 1280; w += 7) {
            v->setGeometry(0, 0, w, 768);
            asentar();
            QVERIFY2(!franja->isVisible() && t->desplazamientoMaximo() == 0, qPrintable(QString::number(w)));
        }
        return;
    }
    for (int k = 0; k < textos + cifras; ++k)
        QVERIFY(t->rectColumna(k).width() >= (k < textos ? TablaReporte::kMinimoTexto : TablaReporte::kMinimoCifra));
    QCOMPARE(barra->maximum(), t->desplazamientoMaximo());
    QCOMPARE(barra->pageStep(), t->areaColumnas());
    capturar(window.get(), u"reporte_ancho_%1"_s.arg(textos + cifras), [this, v](QSize) { v->setGeometry(window->rect()); });

    // To the end with the bar: the last column ends where the table's columns end.
    barra->setValue(barra->maximum());
    QCOMPARE(t->desplazamiento(), t->desplazamientoMaximo());
    QVERIFY(qAbs(t->rectColumna(textos + cifras - 1).right() - t->areaColumnas()) < 1);
    QVERIFY(t->rectColumna(0).right() < 0);
    // Back with the wheel turned sideways, or upright with Shift; upright alone is the page's.
    const auto rueda = [t](QPoint giro, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(50, 50), t->mapToGlobal(QPointF(50, 50)), QPoint(), giro, Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(t, &e);
    };
    const int antes = t->desplazamiento();
    rueda(QPoint(120, 0), Qt::NoModifier);
    QCOMPARE(t->desplazamiento(), antes - int(TablaReporte::kMinimoCifra));
    QCOMPARE(barra->value(), t->desplazamiento());
    rueda(QPoint(0, 120), Qt::ShiftModifier);
    QCOMPARE(t->desplazamiento(), antes - 2 * int(TablaReporte::kMinimoCifra));
    rueda(QPoint(0, 120), Qt::NoModifier);
    QCOMPARE(t->desplazamiento(), antes - 2 * int(TablaReporte::kMinimoCifra));
    // A wider window shows more of them, the bar's range follows.
    window->resize(ancho + 200, 768);
    v->setGeometry(window->rect());
    asentar();
    QCOMPARE(barra->maximum(), t->desplazamientoMaximo());
    QVERIFY(t->desplazamiento() <= t->desplazamientoMaximo());
}

// A long report closed before its table's texts are measured: the measure comes back to a table
// that is gone and is dropped.
void TestReporteViewer::cerradoMientrasSeMide()
{
    // The pool kept busy, so that the measure is still on its way when the report closes.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int hilos = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore ocupado;
    pool->start([&ocupado] { ocupado.acquire(); });
    auto soltar = qScopeGuard([&] {
        ocupado.release();
        pool->waitForDone();
        pool->setMaxThreadCount(hilos);
    });
    // Not shown: painting also waits on the pool. Asking its height starts the measure.
    auto *v = new ReporteViewerScreen(reportes_prueba::ventas(3000), {}, nullptr);
    v->tablaPrincipal()->heightForWidth(900);
    QVERIFY(!v->tablaPrincipal()->medida());
    delete v;
    soltar.dismiss();
    ocupado.release();
    pool->waitForDone();
    pool->setMaxThreadCount(hilos);
    // The measure's answer is an event posted to this thread: delivered here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The next report is measured as usual.
    ReporteViewerScreen *otro = abrir(reportes_prueba::ventas(3000));
    QVERIFY(waitUntil([otro] { return otro->tablaPrincipal()->medida(); }, "the widths"));
}

// A report of twenty thousand rows written as a PDF: the window keeps answering all along, the
// most the program holds while it is written stays within 40 MB over what it held before, and the
// memory the document took goes back once it is saved; against a report of one row written the
// same way first in the same run. Fonts are registered as the program does (each family on first
// use).
void TestReporteViewer::exportacionLargaSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    AppFonts::registerOnFirstUse();
    struct Cifras {
        qint64 total = 0, peorCuadro = 0, peorPausa = 0, pico = 0, retenida = 0;
    };
    const auto exportar = [this](int filas) {
        Cifras c;
        auto *v = abrir(reportes_prueba::ventas(filas));
        if (!waitUntil([&] { return v->tablaPrincipal()->filas() == filas && v->tablaPrincipal()->medida(); }, "the rows"))
            return c;
        asentar();
        const qint64 antes = memoriaRetenida();
        PicoResidente pico;
        PeorCuadro cuadros;
        PeorPausa pausas;
        QElapsedTimer reloj;
        reloj.start();
        bool listo = false;
        QCoro::connect(v->ejecutar(ReporteViewerScreen::Accion::Pdf), v, [&] { listo = true; });
        if (!waitUntil([&] { return listo; }, "the document", 300000))
            return c;
        c.total = reloj.elapsed();
        c.pico = pico.terminar() - antes;
        c.retenida = memoriaSinDevolver() - antes;
        // A moment for the toast to come in over the table, drawn meanwhile.
        QTest::qWait(500);
        c.peorCuadro = cuadros.terminar();
        c.peorPausa = pausas.terminar();
        delete v;
        return c;
    };
    const Cifras piso = exportar(1);
    const Cifras larga = exportar(20000);
    const qint64 pico = larga.pico - piso.pico;
    qInfo("PDF de 20.000 filas: %lld ms en total; peor cuadro %lld ms, peor pausa %lld ms; pico de memoria %.1f MB "
          "sobre el reposo (%.1f MB menos %.1f MB con una fila); memoria retenida al guardarlo %.1f MB (con una "
          "fila: %lld ms, cuadro %lld ms, pausa %lld ms, %.1f MB)",
          larga.total, larga.peorCuadro, larga.peorPausa, double(pico) / 1e6, double(larga.pico) / 1e6,
          double(piso.pico) / 1e6, double(larga.retenida) / 1e6, piso.total, piso.peorCuadro, piso.peorPausa,
          double(piso.retenida) / 1e6);
    // The whole report, down to its last row.
    QVERIFY(larga.total > 0 && lector_pdf::texto(ultimoArchivo(u".pdf"_s)).contains(u"FV-21000"_s));
    if (!juzgarCifras())
        return;
    QVERIFY2(larga.peorCuadro <= 100, qPrintable(QString::number(larga.peorCuadro)));
    QVERIFY2(larga.peorPausa <= 100, qPrintable(QString::number(larga.peorPausa)));
    QVERIFY2(pico <= 40'000'000, qPrintable(QString::number(pico)));
    QVERIFY2(larga.retenida <= 10'000'000, qPrintable(QString::number(larga.retenida)));
}

void TestReporteViewer::tablaLargaSinCongelar_data()
{
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("columnas");
    QTest::newRow("20.000 filas") << 20000 << 0;
    QTest::newRow("1.119 columnas") << 40 << 1119;
}

// A report of twenty thousand rows, and one of 1,119 columns, shown on screen and scrolled
// through: no frame of the window waits more than 100 ms, and the viewer holds at most three
// times the answer, against the same viewer showing a one-row report first (medirPantalla).
void TestReporteViewer::tablaLargaSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    QFETCH(int, filas);
    QFETCH(int, columnas);
    Json json = reportes_prueba::ventasJson(filas);
    if (columnas > 0) {
        Json cols = Json::array();
        for (int k = 0; k < columnas; ++k)
            cols.push_back(Json{{"clave", "c" + std::to_string(k)}, {"etiqueta", "Cuenta " + std::to_string(k)},
                                {"tipo", k % 2 ? "moneda" : "texto"}});
        Json lista = Json::array();
        for (int i = 0; i < filas; ++i) {
            Json f = Json::object();
            for (int k = 0; k < columnas; ++k)
                f["c" + std::to_string(k)] = k % 2 ? Json(1000 * i + k) : Json("Texto " + std::to_string(i));
            lista.push_back(std::move(f));
        }
        json["columnas"] = std::move(cols);
        json["filas"] = std::move(lista);
        json["totales"] = Json::object();
    }
    // Both answers are held as text through both showings: only what the viewer keeps counts.
    const std::string respuesta = json.dump();
    json = Json();
    const std::string corta = reportes_prueba::ventasJson(1).dump();
    // Decoded before the screen opens, as the service does off the window's thread; the viewer
    // then holds the only copy.
    const auto abrirCon = [this](const std::string &texto) {
        auto datos = std::make_shared<std::optional<ReporteData>>(ReporteData::fromJson(Json::parse(texto)));
        return [this, datos]() -> QWidget * {
            auto *v = new ReporteViewerScreen(std::move(**datos), {}, nullptr, window.get());
            datos->reset();
            v->setGeometry(window->rect());
            v->show();
            return v;
        };
    };
    // Measured, then scrolled to the middle and to the end.
    const auto recorrida = [](QWidget *p) {
        auto *v = static_cast<ReporteViewerScreen *>(p);
        if (!v->tablaPrincipal() || !v->tablaPrincipal()->medida())
            return false;
        asentar();
        recorrerHastaElFinal(v->findChild<QScrollArea *>(u"cuerpoVisor"_s)->verticalScrollBar());
        return true;
    };
    const CifrasDePantalla piso = medirPantalla(abrirCon(corta), recorrida);
    const CifrasDePantalla larga = medirPantalla(abrirCon(respuesta), recorrida);
    QVERIFY(piso.listo && larga.listo);
    metaRespuestaLarga(qPrintable(QStringLiteral("%1 filas, %2 columnas").arg(filas).arg(columnas > 0 ? columnas : 6)),
                       "una fila", piso, larga, qint64(respuesta.size()));
}

ORVANE_TEST(TestReporteViewer)
#include "tst_reporte_viewer.moc"
