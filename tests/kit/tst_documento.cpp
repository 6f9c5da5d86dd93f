// The document engine and its helpers, read back as documents: A4 pages that a table flows over
// with its header repeated and a footer on every page; a long document written page by page with
// its rows made as they are read, the same as held whole; the paper offered to the print dialog; the
// logo fitted to its box; time-stamped file names; and the save helper against the preferences,
// the folder bookmark and the documents folder.
#include "core/clock.h"
#include "kit/documento/documento.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/documento/impresion.h"
#include "kit/documento/logo_documento.h"
#include "platform/platform_channels.h"
#include "platform/preferences_store.h"
#include "support/await.h"
#include "support/imagenes.h"
#include "support/lector_pdf.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace documento;

enum class Carpeta { Ninguna, Existente, Borrada };
enum class Destino { Nada, Documentos, Elegida };

struct GuardadoCase {
    Carpeta carpeta;
    bool marcador;
    bool accesoDenegado;
    Destino destino;
    QString error;          // the message raised, when any
    bool accesoAbierto;     // access was opened (and so must be closed again)
};
Q_DECLARE_METATYPE(GuardadoCase)

namespace {

QByteArray png(int ancho, int alto)
{
    return codificar(lienzo({ancho, alto}, QColor(20, 60, 140)));
}

Estilo normal(double tamano = 10)
{
    Estilo e;
    e.tamano = tamano;
    return e;
}

const QString kSinMarcador = u"La carpeta de descargas configurada no tiene permiso de acceso guardado. "
                             u"Ve a Configuración → Apariencia y vuelve a elegirla."_s;
const QString kSinPermiso = u"No se pudo obtener permiso de escritura sobre la carpeta de descargas configurada. "
                            u"Ve a Configuración → Apariencia y vuelve a elegirla."_s;

} // namespace

class TestDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void tablaRepiteSuEncabezado();
    void celdaPartidaEntrePalabras_data();
    void celdaPartidaEntrePalabras();
    void columnasQueCabenNoCambian();
    void escritoAlVueloComoMaquetado_data();
    void escritoAlVueloComoMaquetado();
    void filasDiferidasSeSueltan();
    void formatoParaImprimir();
    void imprimeLaMismaMaquetacion();
    void logoAjustadoASuCaja();
    void nombreArchivo_data();
    void nombreArchivo();
    void baseCorta_data();
    void baseCorta();
    void guardado_data();
    void guardado();
    void guardarDosVecesEnElMismoSegundo();
    void aperturaFallidaCierraElAcceso();

private:
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<QTemporaryDir> documentos;
    std::unique_ptr<QTemporaryDir> descargas;
};

void TestDocumento::init()
{
    platform = std::make_unique<TestPlatform>();
    documentos = std::make_unique<QTemporaryDir>();
    descargas = std::make_unique<QTemporaryDir>();
    platform->filePicker.documentsFolder = documentos->path();
}

void TestDocumento::cleanup()
{
    Clock::resetForTesting();
    platform.reset();
    documentos.reset();
    descargas.reset();
}

void TestDocumento::tablaRepiteSuEncabezado()
{
    Documento doc(FormatoPagina::a4());
    doc.agregar(texto(u"Inventario valorizado"_s, normal(16)));
    Tabla t;
    t.columnas = {AnchoColumna::fija(60), AnchoColumna::flexible(2), AnchoColumna::flexible(1)};
    t.encabezado = {FilaTabla{{texto(u"Código"_s, normal()), texto(u"Producto"_s, normal()),
                               texto(u"Valor"_s, normal(), Alineacion::Fin)}}};
    for (int i = 1; i <= 120; ++i)
        t.filas.append(FilaTabla{{texto(u"P-%1"_s.arg(i, 3, 10, QChar(u'0')), normal()),
                                  texto(u"Producto número %1"_s.arg(i), normal()),
                                  texto(u"$ %1.000"_s.arg(i), normal(), Alineacion::Fin)}});
    t.grosorReja = 0.5;
    t.fondoAlterno = QColor(240, 240, 240);
    doc.agregar(tabla(t));
    doc.setPie([](int pagina, int paginas) {
        return texto(u"Página %1 de %2"_s.arg(pagina).arg(paginas), normal(8), Alineacion::Centro);
    });

    const Maquetado hojas = doc.maquetar();
    QVERIFY(hojas.hojas().size() >= 3);
    const QByteArray pdf = hojas.pdf(u"Inventario"_s);
    const QList<QSizeF> paginas = lector_pdf::paginas(pdf);
    QCOMPARE(paginas.size(), hojas.hojas().size());
    for (const QSizeF &p : paginas)
        QCOMPARE(p, QSizeF(595, 842));

    // Every row once, in order; the header at the top of every page; the footer on each.
    const QStringList lineas = lector_pdf::lineas(pdf);
    QCOMPARE(lineas.count(u"Código Producto Valor"_s), paginas.size());
    qsizetype desde = 0;
    for (int i = 1; i <= 120; ++i) {
        const QString fila = u"P-%1 Producto número %2 $ %2.000"_s.arg(i, 3, 10, QChar(u'0')).arg(i);
        const qsizetype en = lineas.indexOf(fila, desde);
        QVERIFY2(en >= 0, qPrintable(fila));
        desde = en + 1;
    }
    for (int p = 1; p <= paginas.size(); ++p)
        QVERIFY(lineas.contains(u"Página %1 de %2"_s.arg(p).arg(paginas.size())));
    QCOMPARE(lineas.first(), u"Inventario valorizado"_s);
}

void TestDocumento::celdaPartidaEntrePalabras_data()
{
    QTest::addColumn<double>("ancho");        // the page's, inside its margins
    QTest::addColumn<QStringList>("celdas");  // one row of three columns
    QTest::addColumn<int>("maxLineas");
    QTest::addColumn<QList<int>>("flex");
    QTest::addColumn<QStringList>("enteras");  // what shows whole on one line
    // Dates and codes in columns narrower than them take the width they need, from the
    // description's; its text wraps between its words.
    QTest::newRow("fecha_y_codigo") << 180.0
                                    << QStringList{u"Cemento gris de uso general por bulto"_s, u"18/12/2026"_s, u"FV-1264"_s}
                                    << 0 << QList<int>{1, 1, 1}
                                    << QStringList{u"18/12/2026"_s, u"FV-1264"_s, u"Cemento"_s, u"general"_s};
    // A label of one line shows whole, not its first letters.
    QTest::newRow("una_linea") << 240.0 << QStringList{u"Cuenta 1105"_s, u"Cuenta 1106"_s, u"Cuenta 1107"_s} << 1
                               << QList<int>{4, 1, 1} << QStringList{u"Cuenta 1105 Cuenta 1106 Cuenta 1107"_s};
}

// A table's cell wraps between words, never inside one, while the columns can hold their words.
void TestDocumento::celdaPartidaEntrePalabras()
{
    QFETCH(double, ancho);
    QFETCH(QStringList, celdas);
    QFETCH(int, maxLineas);
    QFETCH(QList<int>, flex);
    QFETCH(QStringList, enteras);
    Documento doc(FormatoPagina::fija(QSizeF(ancho + 20, 400), QMarginsF(10, 10, 10, 10)));
    Tabla t;
    for (const int k : flex)
        t.columnas << AnchoColumna::flexible(k);
    FilaTabla f;
    for (const QString &c : celdas)
        f.celdas << texto(c, normal(), Alineacion::Inicio, maxLineas);
    t.filas << f;
    doc.agregar(tabla(t));
    const QStringList lineas = lector_pdf::lineas(doc.maquetar().pdf());
    const QString todo = lineas.join(u'\n');
    for (const QString &e : enteras)
        QVERIFY2(todo.contains(e), qPrintable(todo));
    // Every word of the row shows whole on one line.
    for (const QString &c : celdas)
        for (const QString &palabra : c.split(u' '))
            QVERIFY2(todo.contains(QRegularExpression(u"(^|\\s)"_s + QRegularExpression::escape(palabra) + u"(\\s|$)"_s)),
                     qPrintable(palabra + u" in\n"_s + todo));
}

// Columns whose words fit keep their shares: the same page as the table with those widths fixed.
void TestDocumento::columnasQueCabenNoCambian()
{
    const auto pagina = [](QList<AnchoColumna> anchos) {
        Documento doc(FormatoPagina::fija(QSizeF(320, 200), QMarginsF(10, 10, 10, 10)));
        Tabla t;
        t.columnas = std::move(anchos);
        t.grosorReja = 0.5;
        t.filas << FilaTabla{{texto(u"Tornillo de acero inoxidable"_s, normal()), texto(u"12/03/2025"_s, normal()),
                              texto(u"$ 1.250"_s, normal(), Alineacion::Fin)}};
        doc.agregar(tabla(t));
        return lector_pdf::imagen(doc.maquetar().pdf(), 144);
    };
    // 300 points shared 3 : 2 : 1.
    const QImage flexibles = pagina({AnchoColumna::flexible(3), AnchoColumna::flexible(2), AnchoColumna::flexible(1)});
    QCOMPARE(flexibles, pagina({AnchoColumna::fija(150), AnchoColumna::fija(100), AnchoColumna::fija(50)}));
}

void TestDocumento::escritoAlVueloComoMaquetado_data()
{
    QTest::addColumn<bool>("anchas");  // a word wider than its column's share: the widths read every row
    QTest::addColumn<bool>("pie");     // a footer that names the page count
    QTest::newRow("filas") << false << false;
    QTest::newRow("palabra_ancha") << true << false;
    QTest::newRow("pie_con_total") << false << true;
}

// A table whose rows are made as it reads them, and a column whose children are made as it lays
// them out, written page by page: the pages and texts of the same document given whole and laid
// out before it is written.
void TestDocumento::escritoAlVueloComoMaquetado()
{
    QFETCH(bool, anchas);
    QFETCH(bool, pie);
    constexpr int kFilas = 150;
    const QString ancha = u"Impermeabilizantecementicioflexibleparaterrazas"_s;
    const auto fila = [&](qsizetype i) {
        return FilaTabla{{texto(u"P-%1"_s.arg(i), normal()),
                          texto(anchas && i == 97 ? ancha : u"Producto número %1"_s.arg(i), normal()),
                          texto(u"$ %1.000"_s.arg(i), normal(), Alineacion::Fin)}};
    };
    const auto nota = [](qsizetype i) { return texto(u"Nota %1 al pie de la tabla"_s.arg(i), normal(9)); };
    const auto documento = [&](bool alVuelo) {
        Documento doc(FormatoPagina::a4());
        Tabla t;
        t.columnas = {AnchoColumna::fija(60), AnchoColumna::flexible(1), AnchoColumna::flexible(4)};
        t.encabezado = {FilaTabla{{texto(u"Código"_s, normal()), texto(u"Producto"_s, normal()),
                                   texto(u"Valor"_s, normal(), Alineacion::Fin)}}};
        t.grosorReja = 0.5;
        t.fondoAlterno = QColor(240, 240, 240);
        QList<Nodo> notas;
        if (alVuelo) {
            t.diferidas = {kFilas, fila};
        } else {
            for (int i = 0; i < kFilas; ++i) {
                t.filas << fila(i);
                notas << nota(i);
            }
        }
        doc.agregar(tabla(t));
        doc.agregar(alVuelo ? secuencia(kFilas, nota) : columna(notas));
        if (pie)
            doc.setPie([](int pagina, int paginas) {
                return texto(u"Página %1 de %2"_s.arg(pagina).arg(paginas), normal(8), Alineacion::Centro);
            });
        return doc;
    };
    const QByteArray entero = documento(false).maquetar().pdf();
    const QByteArray alVuelo = documento(true).pdf();
    const QList<QSizeF> paginas = lector_pdf::paginas(entero);
    QVERIFY(paginas.size() >= 5);
    QCOMPARE(lector_pdf::paginas(alVuelo), paginas);
    const QStringList lineas = lector_pdf::lineas(alVuelo);
    QCOMPARE(lineas, lector_pdf::lineas(entero));
    QVERIFY(lineas.count(u"Código Producto Valor"_s) > 1);
    QVERIFY(lineas.contains(u"Nota 149 al pie de la tabla"_s));
    if (anchas)
        QVERIFY(lineas.contains(u"P-97 "_s + ancha + u" $ 97.000"_s));
    if (pie)
        QVERIFY(lineas.contains(u"Página %1 de %1"_s.arg(paginas.size())));
}

// A long table written page by page holds a row only while it reads it: when a row is made, the
// rows made before it are gone, however many the table has.
void TestDocumento::filasDiferidasSeSueltan()
{
    QList<std::weak_ptr<const Elemento>> hechas;
    qsizetype vivasALaVez = 0;
    Tabla t;
    t.columnas = {AnchoColumna::flexible(1), AnchoColumna::flexible(1)};
    t.diferidas = {3000, [&](qsizetype i) {
        hechas.removeIf([](const std::weak_ptr<const Elemento> &h) { return h.expired(); });
        vivasALaVez = std::max(vivasALaVez, hechas.size());
        const Nodo codigo = texto(u"P-%1"_s.arg(i), normal());
        hechas << codigo;
        return FilaTabla{{codigo, texto(u"Producto número %1"_s.arg(i), normal())}};
    }};
    Documento doc(FormatoPagina::a4());
    doc.agregar(tabla(t));
    const QByteArray pdf = doc.pdf();
    QVERIFY(lector_pdf::paginas(pdf).size() > 50);
    QVERIFY(lector_pdf::lineas(pdf).contains(u"P-2999 Producto número 2999"_s));
    QVERIFY2(vivasALaVez <= 2, qPrintable(QString::number(vivasALaVez)));
}

void TestDocumento::formatoParaImprimir()
{
    // No pages: A4 portrait with 2 cm margins.
    const QPageLayout vacio = formatoImprimible(Documento(FormatoPagina::rollo(mm(80), mm(6))).maquetar());
    QCOMPARE(vacio.pageSize().id(), QPageSize::A4);
    QCOMPARE(vacio.orientation(), QPageLayout::Portrait);
    QCOMPARE(vacio.margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));

    // A roll is offered at 80 mm by its content height.
    Documento rollo(FormatoPagina::rollo(mm(80), mm(6)));
    rollo.agregar(espacio(300));
    const QPageLayout formato = formatoImprimible(rollo.maquetar());
    QCOMPARE(formato.fullRectPoints().size(), QSize(227, int(std::ceil(300 + 2 * mm(6)))));
    QCOMPARE(formato.margins(QPageLayout::Point).left(), mm(6));
}

void TestDocumento::imprimeLaMismaMaquetacion()
{
    Documento doc(FormatoPagina::rollo(mm(80), mm(6)));
    doc.agregar(texto(u"TICKET DE COCINA"_s, normal(12), Alineacion::Centro));
    doc.agregar(codigoQr(u"https://orvane.example/t/1"_s, mm(30)));
    const Maquetado hojas = doc.maquetar();
    awaitTask(imprimirDocumento(hojas, u"Cocina"_s));
    QCOMPARE(platform->printer.jobNames, QStringList{u"Cocina"_s});
    const QByteArray impreso = platform->printer.documents.first();
    QCOMPARE(lector_pdf::paginas(impreso), lector_pdf::paginas(hojas.pdf()));
    QCOMPARE(lector_pdf::lineas(impreso), QStringList{u"TICKET DE COCINA"_s});
    QCOMPARE(lector_pdf::codigosQr(impreso), QStringList{u"https://orvane.example/t/1"_s});

    // A print service that fails reaches the caller.
    PlatformChannels::setRegistry(nullptr);
    QVERIFY_THROWS_EXCEPTION(PlatformError, awaitTask(imprimirDocumento(hojas, u"Cocina"_s)));
}

void TestDocumento::logoAjustadoASuCaja()
{
    // The receipt's box: 20 mm high, 45 mm wide.
    QSizeF s = medir(logoDocumento(png(600, 200), mm(20), mm(45)), 500);
    QCOMPARE(qRound(s.width() * 10), 1276);
    QCOMPARE(qRound(s.height() * 10), 425);
    // A small logo grows to fill the box.
    s = medir(logoDocumento(png(10, 10), mm(20), mm(45)), 500);
    QCOMPARE(qRound(s.width() * 10), 567);
    QCOMPARE(qRound(s.height() * 10), 567);
    // Margins to the right and below.
    s = medir(logoDocumento(png(10, 10), mm(16), mm(30), 12, 4), 500);
    QCOMPARE(qRound(s.width() * 10), qRound((mm(16) + 12) * 10));
    QCOMPARE(qRound(s.height() * 10), qRound((mm(16) + 4) * 10));
    // Nothing readable: an empty slot.
    QCOMPARE(medir(logoDocumento(QByteArray("no es imagen"), mm(20), mm(45), 0, 6), 500), QSizeF(0, 0));
    QCOMPARE(medir(logoDocumento({}, mm(20), mm(45), 0, 6), 500), QSizeF(0, 0));
}

void TestDocumento::nombreArchivo_data()
{
    QTest::addColumn<QDateTime>("ahora");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("dia_corriente") << QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3))
                                   << u"cotizacion_COT_12_20250305_090703.pdf"_s;
    QTest::newRow("fin_de_anio") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                                 << u"cotizacion_COT_12_20251231_235959.pdf"_s;
    QTest::newRow("inicio_de_anio") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0))
                                    << u"cotizacion_COT_12_20260101_000000.pdf"_s;
}

void TestDocumento::nombreArchivo()
{
    QFETCH(QDateTime, ahora);
    QFETCH(QString, nombre);
    Clock::setNowForTesting(ahora);
    QCOMPARE(nombreArchivoUnico(u"cotizacion_COT_12"_s, u"pdf"_s), nombre);
}

void TestDocumento::baseCorta_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("corta");
    const QString cien = QString(100, u'a');
    QTest::newRow("cabe") << cien << cien;
    QTest::newRow("larga") << QString(300, u'a') << cien;
    // "ñ" takes two bytes: it does not fit in the last one and is not cut in half.
    QTest::newRow("letra_de_dos_bytes") << QString(99, u'a') + u"ñb"_s << QString(99, u'a');
    QTest::newRow("emoji_entero") << QString(97, u'a') + u"😀😀"_s << QString(97, u'a');
    // The separator the cut leaves at the end goes.
    QTest::newRow("separador_al_final") << QString(98, u'a') + u"__bbbb"_s << QString(98, u'a');
    QTest::newRow("vacia") << QString() << QString();
}

void TestDocumento::baseCorta()
{
    QFETCH(QString, base);
    QFETCH(QString, corta);
    QCOMPARE(baseArchivoCorta(base), corta);
    QVERIFY(baseArchivoCorta(base).toUtf8().size() <= kLargoBaseArchivo);
}

void TestDocumento::guardado_data()
{
    QTest::addColumn<GuardadoCase>("c");
    QTest::newRow("sin_carpeta") << GuardadoCase{Carpeta::Ninguna, false, false, Destino::Documentos, {}, false};
    QTest::newRow("carpeta_elegida") << GuardadoCase{Carpeta::Existente, true, false, Destino::Elegida, {}, true};
    QTest::newRow("carpeta_sin_marcador") << GuardadoCase{Carpeta::Existente, false, false, Destino::Nada, kSinMarcador, false};
    QTest::newRow("acceso_denegado") << GuardadoCase{Carpeta::Existente, true, true, Destino::Nada, kSinPermiso, false};
    QTest::newRow("carpeta_borrada") << GuardadoCase{Carpeta::Borrada, true, false, Destino::Documentos, {}, true};
}

void TestDocumento::guardado()
{
    QFETCH(GuardadoCase, c);
    const QString elegida = descargas->filePath(u"Descargas"_s);
    QVERIFY(QDir().mkpath(elegida));
    if (c.carpeta != Carpeta::Ninguna)
        platform->preferences.insert(PreferenceKeys::kCarpetaDescargas, elegida);
    if (c.marcador) {
        platform->bookmarks.insert(u"bm-1"_s, elegida);
        platform->preferences.insert(PreferenceKeys::kCarpetaDescargasBookmark, u"bm-1"_s);
    }
    if (c.carpeta == Carpeta::Borrada)
        QVERIFY(QDir(elegida).removeRecursively());
    platform->bookmarkAccess.deny = c.accesoDenegado;

    QString ruta;
    QString error;
    try {
        ruta = awaitTask(guardarYAbrir(u"reporte_ventas_20250305_090703.pdf"_s, "%PDF-1.4 prueba"));
    } catch (const ErrorDocumento &e) {
        error = e.mensaje();
    }
    QCOMPARE(error, c.error);
    const QString carpetaEsperada = c.destino == Destino::Elegida ? elegida : documentos->path();
    if (c.destino == Destino::Nada) {
        QVERIFY(ruta.isEmpty());
        QCOMPARE(QDir(documentos->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(elegida).entryList(QDir::Files), QStringList());
        QVERIFY(platform->launcher.openedFiles.isEmpty());
    } else {
        QCOMPARE(ruta, carpetaEsperada + u"/reporte_ventas_20250305_090703.pdf"_s);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 prueba"));
        QCOMPARE(platform->launcher.openedFiles, QStringList{ruta});
    }
    // Access opened on the chosen folder is closed again; without a chosen folder no bookmark
    // work is done at all.
    QCOMPARE(platform->bookmarkAccess.started, c.accesoAbierto ? QStringList{u"bm-1"_s} : QStringList());
    QCOMPARE(platform->bookmarkAccess.stopped, platform->bookmarkAccess.started);
}

void TestDocumento::guardarDosVecesEnElMismoSegundo()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3)));
    const QString nombre = nombreArchivoUnico(u"recibo"_s, u"pdf"_s);
    const QString primera = awaitTask(guardarYAbrir(nombre, "uno"));
    const QString segunda = awaitTask(guardarYAbrir(nombreArchivoUnico(u"recibo"_s, u"pdf"_s), "dos"));
    const QString tercera = awaitTask(guardarYAbrir(nombre, "tres"));
    QCOMPARE(QFileInfo(primera).fileName(), u"recibo_20250305_090703.pdf"_s);
    QCOMPARE(QFileInfo(segunda).fileName(), u"recibo_20250305_090703_2.pdf"_s);
    QCOMPARE(QFileInfo(tercera).fileName(), u"recibo_20250305_090703_3.pdf"_s);
    for (const auto &[ruta, contenido] : {std::pair{primera, QByteArray("uno")}, std::pair{segunda, QByteArray("dos")},
                                          std::pair{tercera, QByteArray("tres")}}) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contenido);
    }
    // A name never leaves the folder it is saved in.
    const QString escapado = awaitTask(guardarYAbrir(u"../../fuera.pdf"_s, "x"));
    QCOMPARE(escapado, documentos->path() + u"/fuera.pdf"_s);
}

void TestDocumento::aperturaFallidaCierraElAcceso()
{
    const QString elegida = descargas->path();
    platform->preferences.insert(PreferenceKeys::kCarpetaDescargas, elegida);
    platform->preferences.insert(PreferenceKeys::kCarpetaDescargasBookmark, u"bm-1"_s);
    platform->bookmarks.insert(u"bm-1"_s, elegida);
    platform->launcher.failOpen = true;
    QVERIFY_THROWS_EXCEPTION(PlatformError, awaitTask(guardarYAbrir(u"informe.xlsx"_s, "xlsx")));
    // The file is written all the same; the access is closed.
    QVERIFY(QFileInfo::exists(elegida + u"/informe.xlsx"_s));
    QCOMPARE(platform->bookmarkAccess.stopped, QStringList{u"bm-1"_s});
}

ORVANE_TEST(TestDocumento)
#include "tst_documento.moc"
