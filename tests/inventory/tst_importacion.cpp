// The data import: the template workbook read back from the file it was saved as, the upload as
// the stand-in parses it (its one part, its key, the resend after a refreshed 401), what each
// kind of answer becomes, and the wizard's steps worked through the file picker.
#include "core/api_client.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/resultado.h"
#include "core/secciones.h"
#include "core/token_service.h"
#include "inventory/entrada_migracion.h"
#include "inventory/importacion_screen.h"
#include "inventory/importacion_service.h"
#include "inventory/plantilla_importacion.h"
#include "kit/lista_filas.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/theme_controller.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/lector_xlsx.h"
#include "support/multipart.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The 5 in the path is the business id: it matches id_negocio in sesionImportacion() and the id
// that the direct subirExcel() calls pass. Change one and the others must follow, or the scripted
// answers and the request counts look at a path that nothing posts to.
const QString kRutaSubida = u"/api/importacion/5/excel"_s;

// An administrator's session in which only the business mode varies, since the mode decides which
// sheets apply. entradaDesdeConfiguracion() takes a copy and lowers the role for its cashier.
Json sesionImportacion(const char *modo)
{
    return Json{{"id_negocio", 5}, {"id_usuario", 9}, {"rol", "Administrador"},
                {"permisos", Json{{"es_admin", true}, {"secciones", Json::array({"INICIO", "CONFIGURACION"})}}},
                {"ajustes_operativos", Json{{"negocio_modo", modo}}}};
}

Json fila(const char *hoja, int n, const char *columna, const char *mensaje)
{
    // The row number goes out as a JSON number, and respuestas() checks that it comes back as the
    // text "3".
    Json f{{"hoja", hoja}, {"fila", n}, {"mensaje", mensaje}};
    // A null column leaves the key out instead of sending a JSON null. The skipped rows use this,
    // as they concern a whole row and no single cell.
    if (columna)
        f["columna"] = columna;
    return f;
}

// Gives an empty string when no visible paragraph has that name, so a missing text fails the
// caller's comparison instead of crashing on a null pointer.
QString parrafo(QWidget *raiz, const QString &nombre)
{
    auto *p = hijoVisible<TextoParrafo>(raiz, nombre);
    return p ? p->texto() : QString();
}

// A line of /proc/self/status ("VmHWM:"), as written there.
QByteArray lineaDeEstado(const QByteArray &clave)
{
    // Cuts the key off and trims the rest, so "VmHWM:   1234 kB" gives "1234 kB". The result only
    // feeds the log line of libroDeDiezMegas(); no check depends on it, and a system without /proc
    // just logs "unknown".
    QFile estado(u"/proc/self/status"_s);
    // The file is read whole because entries under /proc report a size of zero, so a loop that
    // trusts the size or atEnd() could stop before the first line.
    if (estado.open(QIODevice::ReadOnly))
        for (const QByteArray &l : estado.readAll().split('\n'))
            if (l.startsWith(clave))
                return l.mid(clave.size()).trimmed();
    return "unknown";
}

// Lines of the instructions sheet by number (from 1).
using LineasNumeradas = QList<QPair<int, QString>>;

// How a template cell must look: its text, whether it is a number cell, and its look.
struct CeldaEsperada {
    const char *ref;
    // Written as text for number cells too: "3500" together with numero set means a numeric cell
    // that reads 3500.
    const char *valor;
    bool numero;
    bool negrita;
    bool cursiva;
    // Fill as eight hex digits, alpha first. An empty string is a check of its own: the reader
    // must report no fill.
    const char *relleno;
    // Text colour in the same form as the fill; empty means that the cell must carry no colour of
    // its own.
    const char *color;
};

} // namespace

// Test data columns travel through QVariant, so these types must be declared as metatypes, at
// global scope and before the first addColumn() that uses them. LineasNumeradas needs no such
// line, being made of Qt containers of types already known.
Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(ConteoEntidad)

class TestImportacion : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so scripted
    // answers, recorded requests and the file picker start afresh for every row.
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        platform->filePicker.documentsFolder = _carpeta.path();
    }
    // Runs even when a check has returned early from the test, which is why the release is here
    // and not at the end of each test. The toasts go first, while the environment they were shown
    // in still exists.
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void enumerar_data();
    void enumerar();
    void plantillaGuardada_data();
    void plantillaGuardada();
    void celdasDeLaPlantilla();
    void subida_data();
    void subida();
    void reenvioTras401_data();
    void reenvioTras401();
    void importacionSinRespuesta();
    void respuestas_data();
    void respuestas();
    void textosPorCantidad_data();
    void textosPorCantidad();
    void textosDeLasCifras_data();
    void textosDeLasCifras();
    void asistenteConErrores();
    void asistenteHastaImportar();
    void instruccionesEnteras_data();
    void instruccionesEnteras();
    void fondoSigueAlTema_data();
    void fondoSigueAlTema();
    void archivoFallidoNoReemplazaAlValidado();
    void reporteDeVeinteMilFilas();
    void libroDeDiezMegas();
    void libroMayorQueElLimite();
    void entradaDesdeConfiguracion();
    void plantillaNoGuardada();

private:
    // Where the templates are saved. It lives as long as the test object and not per row, so
    // templates of earlier rows are still there when the next one is generated.
    QTemporaryDir _carpeta;
    // Workbooks to upload are kept apart from the generated templates, so neither kind can turn up
    // in the other's folder.
    QTemporaryDir _archivos;

    // Writes a workbook fixture and returns its path. A name used twice is overwritten, since
    // WriteOnly truncates. The bytes are flushed when the QFile goes out of scope, before the
    // caller gets the path.
    QString archivo(const QString &nombre, const QByteArray &bytes)
    {
        const QString ruta = _archivos.filePath(nombre);
        QFile f(ruta);
        // QVERIFY cannot be used here: on failure it expands to a plain return, which a function
        // with a result does not allow. A fixture that cannot be written ends the whole run
        // instead.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return ruta;
    }
    ImportacionScreen *abrir(const char *modo)
    {
        // The session has to be in place before the screen is built, so that the wizard starts out
        // with the sheets of this mode.
        state->read<AuthNotifier>().setState(sesionImportacion(modo));
        auto *s = new ImportacionScreen(*state, nullptr, window.get());
        s->resize(window->size());
        // A child added to a window that is already visible stays hidden until it is shown itself,
        // and hijoVisible() would then find nothing in it.
        s->show();
        return s;
    }
    // Chooses `ruta` in the picker and waits for its validation to end.
    void elegir(ImportacionScreen *s, const QString &ruta)
    {
        // The picker hands over this path on its next use, so it must be set before
        // elegirArchivo(). An empty value stands for a cancelled pick. Tests that expect an upload
        // also script the server's answer before they come here.
        platform->filePicker.nextFile = ruta;
        awaitTask(s->elegirArchivo());
        asentar();
    }
};

// One row for each way of joining: nothing, a lone item, two joined by "y" without a comma, and
// three, where commas separate all but the last pair. The lower-case "clientes" also shows that
// the case is left as given.
void TestImportacion::enumerar_data()
{
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ninguno") << QStringList() << QString();
    QTest::newRow("uno") << QStringList{u"clientes"_s} << u"clientes"_s;
    QTest::newRow("dos") << QStringList{u"Clientes"_s, u"Productos"_s} << u"Clientes y Productos"_s;
    QTest::newRow("tres") << QStringList{u"Clientes"_s, u"Productos"_s, u"Proveedores"_s}
                          << u"Clientes, Productos y Proveedores"_s;
}

void TestImportacion::enumerar()
{
    QFETCH(QStringList, textos);
    QFETCH(QString, esperado);
    QCOMPARE(PlantillaImportacion::enumerar(textos), esperado);
}

void TestImportacion::plantillaGuardada_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QStringList>("hojas");
    // Lines that differ by mode: (line number from 1, text).
    QTest::addColumn<LineasNumeradas>("lineas");
    QTest::addColumn<int>("totalLineas");
    // With one sheet the text speaks of "la hoja" and says nothing about leaving sheets empty. The
    // last checked line is number 20, the same as the total, so nothing may follow it.
    QTest::newRow("servicios") << u"servicios"_s << QStringList{u"Instrucciones"_s, u"Clientes"_s}
                               << LineasNumeradas{
                                      {4, u"1. Llena la hoja Clientes con tus datos."_s},
                                      {5, u"2. No cambies ni borres los nombres de las columnas (fila 1)."_s},
                                      {8, u"4. No inventes códigos comerciales (CLT-): el sistema los genera solo."_s},
                                      {15, u"- Clientes: \"identificacion\" es obligatoria y debe ser única (cédula/NIT)."_s},
                                      {18, u"- Saldos de cartera (cuentas por cobrar)."_s},
                                      {20, u"- Historial de ventas."_s}}
                               << 20;
    QTest::newRow("comercio") << u"comercio"_s
                              << QStringList{u"Instrucciones"_s, u"Clientes"_s, u"Productos"_s, u"Proveedores"_s}
                              << LineasNumeradas{
                                     {4, u"1. Llena las hojas Clientes, Productos y Proveedores con tus datos."_s},
                                     {5, u"   Puedes dejar vacía o borrar la hoja que no necesites migrar."_s},
                                     {9, u"4. No inventes códigos comerciales (CLT-, PR-, PROV-): el sistema los genera solo."_s},
                                     {18, u"  \"ultimo_costo\" es el costo de compra SIN IVA (el neto de la factura"_s},
                                     {22, u"- Proveedores: \"nit\" es la clave para no duplicar el mismo proveedor."_s},
                                     {25, u"- Saldos de cartera (cuentas por cobrar/pagar)."_s},
                                     {27, u"- Historial de ventas o compras."_s}}
                              << 27;
}

void TestImportacion::plantillaGuardada()
{
    QFETCH(QString, modo);
    QFETCH(QStringList, hojas);
    QFETCH(LineasNumeradas, lineas);
    QFETCH(int, totalLineas);
    QStringList etiquetas;
    // The labels come from the same list that the mode gives the wizard, so a change in a mode's
    // entities shows up here as a wrong set of sheets.
    for (const auto &[clave, etiqueta] : entidadesDelModo(modo))
        etiquetas << etiqueta;

    const QString ruta = awaitTask(PlantillaImportacion::generar(etiquetas));
    // Eight digits of date, six of time and, optionally, a number after them, as _2 in
    // 20250131_101500_2. The anchors leave no room for other text around the name.
    QVERIFY2(QRegularExpression(u"^plantilla_importacion_orvane_\\d{8}_\\d{6}(_\\d+)?\\.xlsx$"_s)
                 .match(QFileInfo(ruta).fileName())
                 .hasMatch(),
             qPrintable(ruta));
    // absolutePath() of the file is its folder, while for the folder itself absoluteFilePath() is
    // needed: absolutePath() would give its parent.
    QCOMPARE(QFileInfo(ruta).absolutePath(), QFileInfo(_carpeta.path()).absoluteFilePath());
    // Comparing the whole list checks two things: the saved file is opened, and it is opened just
    // once.
    QCOMPARE(platform->launcher.openedFiles, QStringList{ruta});

    // The file is read back from disk rather than from bytes in memory, so the check covers what
    // was really saved.
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto libro = LectorXlsx::leer(f.readAll());
    QVERIFY(libro);
    // The order counts as well: the instructions come first, then the sheets in the order of the
    // mode.
    QCOMPARE(libro->hojas(), hojas);

    const auto filas = libro->filas(u"Instrucciones"_s);
    // Checked before the rows are indexed: every filas[n - 1] below relies on the sheet having at
    // least that many lines.
    QCOMPARE(filas.size(), totalLineas);
    QCOMPARE(filas[0].value(0).valor, u"PLANTILLA DE MIGRACIÓN — ORVANE VEK"_s);
    QVERIFY(filas[0].value(0).negrita);
    QCOMPARE(filas[0].value(0).tamano, 14.0);
    // The blank second line must still be counted as a row; if the reader dropped it, every line
    // number in the data would be off by one.
    QVERIFY(filas[1].isEmpty());
    // Line numbers start at 1 and the rows at 0, hence n - 1. None of these lines may be bold,
    // unlike the title.
    for (const auto &[n, texto] : lineas) {
        QCOMPARE(filas[n - 1].value(0).valor, texto);
        QVERIFY(!filas[n - 1].value(0).negrita);
    }
    // The stored width carries the cell padding the spreadsheet adds (90 is kept as 90.71).
    QCOMPARE(std::floor(libro->ancho(u"Instrucciones"_s, 0)), 90.0);
    // mid(1) leaves out the instructions sheet. Each data sheet has two rows, the column names and
    // one example, and each of its columns has the same width.
    for (const QString &hoja : hojas.mid(1)) {
        QCOMPARE(libro->filas(hoja).size(), 2);
        for (int c = 0; c < libro->filas(hoja)[0].size(); ++c)
            QCOMPARE(std::floor(libro->ancho(hoja, c)), 20.0);
    }
}

// Works on the bytes that escribir() returns, without saving or opening a file, so it can look at
// all three sheets at once whatever the mode.
void TestImportacion::celdasDeLaPlantilla()
{
    const auto libro =
        LectorXlsx::leer(PlantillaImportacion::escribir({u"Clientes"_s, u"Productos"_s, u"Proveedores"_s}));
    QVERIFY(libro);
    // New workbooks commonly start with a sheet of this name; left in, it would be an extra sheet
    // that no entity matches.
    QVERIFY(!libro->hojas().contains(u"Sheet1"_s));
    // The exact column names in their exact order. The instructions tell the user not to change
    // them, so a renamed column here alters what a filled-in template sends.
    const QList<QPair<QString, QStringList>> encabezados{
        {u"Clientes"_s,
         {u"nombre"_s, u"identificacion"_s, u"tipo_persona"_s, u"email"_s, u"telefono"_s, u"departamento"_s,
          u"ciudad"_s, u"direccion"_s, u"cupo_credito"_s}},
        {u"Productos"_s,
         {u"nombre"_s, u"precio_venta"_s, u"iva"_s, u"codigo_barras"_s, u"referencia"_s, u"unidad_medida"_s,
          u"unidades_por_empaque"_s, u"permite_menudeo"_s, u"stock_inicial"_s, u"ultimo_costo"_s}},
        {u"Proveedores"_s,
         {u"nit"_s, u"nombre_empresa"_s, u"tipo_persona"_s, u"departamento"_s, u"ciudad"_s, u"direccion"_s,
          u"vendedor_nombre"_s, u"vendedor_telefono"_s, u"vendedor_email"_s, u"obligado_facturar"_s}}};
    for (const auto &[hoja, columnas] : encabezados) {
        QStringList leidas;
        const auto filas = libro->filas(hoja);  // kept: the loop walks one of its rows
        for (const CeldaXlsx &c : filas[0])
            leidas << c.valor;
        QCOMPARE(leidas, columnas);
        // The example row fills every column, the optional ones too, so its cells line up one to
        // one with the names above.
        QCOMPARE(filas[1].size(), columnas.size());
    }
    // Required in orange, optional in lilac, both bold; the example grey italic, numbers as numbers
    // and codes as text (a code read as a number loses its leading zeros and its digits).
    const QList<QPair<QString, CeldaEsperada>> celdas{
        {u"Clientes"_s, {"A1", "nombre", false, true, false, "FFFFE0B2", ""}},
        {u"Clientes"_s, {"B1", "identificacion", false, true, false, "FFFFE0B2", ""}},
        {u"Clientes"_s, {"C1", "tipo_persona", false, true, false, "FFE8EAF6", ""}},
        {u"Clientes"_s, {"B2", "1020304050", false, false, true, "", "FF9E9E9E"}},
        {u"Clientes"_s, {"I2", "0", true, false, true, "", "FF9E9E9E"}},
        {u"Productos"_s, {"B1", "precio_venta", false, true, false, "FFFFE0B2", ""}},
        {u"Productos"_s, {"B2", "3500", true, false, true, "", "FF9E9E9E"}},
        {u"Productos"_s, {"D2", "7701234567890", false, false, true, "", "FF9E9E9E"}},
        {u"Productos"_s, {"H2", "NO", false, false, true, "", "FF9E9E9E"}},
        {u"Proveedores"_s, {"A1", "nit", false, true, false, "FFFFE0B2", ""}},
        {u"Proveedores"_s, {"B1", "nombre_empresa", false, true, false, "FFFFE0B2", ""}},
        {u"Proveedores"_s, {"J1", "obligado_facturar", false, true, false, "FFE8EAF6", ""}},
        {u"Proveedores"_s, {"A2", "900123456", false, false, true, "", "FF9E9E9E"}},
    };
    for (const auto &[hoja, e] : celdas) {
        const auto c = libro->celda(hoja, QString::fromLatin1(e.ref));
        // A cell that does not exist stops the test here, before c is dereferenced, and the
        // message gives its reference.
        QVERIFY2(c, e.ref);
        // A label such as Clientes!B2. One loop checks all the cells, so without it a failure
        // would not say which cell was wrong.
        const QString donde = hoja + u'!' + QString::fromLatin1(e.ref);
        QVERIFY2(c->valor == QString::fromUtf8(e.valor), qPrintable(donde + u": "_s + c->valor));
        QVERIFY2(c->numero == e.numero, qPrintable(donde));
        QVERIFY2(c->negrita == e.negrita && c->cursiva == e.cursiva, qPrintable(donde));
        // Hex digits may come back in either case. compare() also treats a null string and an
        // empty one as equal, so a cell without a fill matches "".
        QVERIFY2(c->relleno.compare(QString::fromLatin1(e.relleno), Qt::CaseInsensitive) == 0,
                 qPrintable(donde + u": "_s + c->relleno));
        QVERIFY2(c->colorTexto.compare(QString::fromLatin1(e.color), Qt::CaseInsensitive) == 0,
                 qPrintable(donde + u": "_s + c->colorTexto));
    }
}

void TestImportacion::subida_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("validar") << false << u"clientes.xlsx"_s;
    // A name with accents and a tilde has to reach the server letter for letter, not replaced or
    // cut at the first character outside ASCII.
    QTest::newRow("importar_nombre_no_ascii") << true << u"migración año 2025 ñandú.xlsx"_s;
    // A quote or a line break in the name must not end the part's header early.
    QTest::newRow("nombre_con_comillas_y_saltos") << true << u"lista \"final\"\r\nX-Falso: 1.xlsx"_s;
}

void TestImportacion::subida()
{
    QFETCH(bool, confirmar);
    QFETCH(QString, nombre);
    // Bytes a text layer would change: a NUL, CR LF, a lone CR, invalid UTF-8, the boundary dashes.
    const QByteArray bytes = QByteArray("PK\x03\x04\x00\r\n\r\x80\xff--\r\n--", 16) + QByteArray(3000, 'z');
    // The answer repeats confirmar as importado, so the result shows whether the service's flag
    // was read and not assumed from the request.
    server->on("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", Json::object()}, {"importado", confirmar}}));

    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel(bytes, confirmar, 5, nombre));
    QVERIFY(r.ok);
    QCOMPARE(r.importado, confirmar);
    const auto enviadas = server->requests("POST", kRutaSubida);
    QCOMPARE(enviadas.size(), 1);
    const RecordedRequest &p = enviadas.first();
    // Validating and importing post to the same path; this parameter is all that tells the service
    // which of the two is wanted.
    QCOMPARE(p.rawQuery, confirmar ? QByteArray("confirmar=1") : QByteArray("confirmar=0"));
    QCOMPARE(p.header("Authorization"), QByteArray("Bearer tok"));
    // Only an import carries a key: it creates records, and the key lets the service recognise a
    // repeated send. A validation can be repeated freely.
    QCOMPARE(p.hasHeader("Idempotency-Key"), confirmar);
    const auto partes = partesMultipart(p);
    QVERIFY(partes);
    QCOMPARE(partes->size(), 1);
    QCOMPARE(partes->first().campo, QByteArray("archivo"));
    // The name must come back whole. In the row with quotes and line breaks, "X-Falso: 1.xlsx" has
    // to stay part of the name and not become a header of the part.
    QCOMPARE(partes->first().archivo, std::optional<QString>(nombre));
    QCOMPARE(partes->first().tipo, QByteArray("application/octet-stream"));
    // QByteArray compares by length, so bytes after the NUL count. The length 16 given with the
    // literal keeps them in the fixture: without it the array would stop at the NUL, after "PK"
    // and two more bytes.
    QCOMPARE(partes->first().datos, bytes);
}

void TestImportacion::reenvioTras401_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<bool>("renovado");
    // Three cases: a validation and an import that are sent again with the new token, and an
    // import whose refresh is refused and which therefore must not be sent again.
    QTest::newRow("validar_renovado") << false << true;
    QTest::newRow("importar_renovado") << true << true;
    QTest::newRow("importar_sin_renovar") << true << false;
}

void TestImportacion::reenvioTras401()
{
    QFETCH(bool, confirmar);
    QFETCH(bool, renovado);
    // A refresh needs a stored refresh token. It is there in the row without renewal too, so that
    // row tests a refusal by the server and not a missing token.
    platform->keychain.entries.insert(TokenService::kRefreshKey, u"ref-1"_s);
    // Queued answers are used once each, in order: the 401 meets the first send and the 200 the
    // resend. When the refresh fails the 200 is never asked for, and the request count shows it.
    server->enqueue("POST", kRutaSubida, ScriptedReply::json(401, Json{{"error", "Token vencido"}}));
    server->enqueue("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", Json::object()}, {"importado", true}}));
    server->on("POST", u"/auth/refresh"_s,
               renovado ? ScriptedReply::json(200, Json{{"access_token", "nuevo"}, {"refresh_token", "ref-2"}})
                        : ScriptedReply::json(401, Json{{"error", "Sesión vencida"}}));

    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel("xlsx", confirmar, 5, u"a.xlsx"_s));
    const auto enviadas = server->requests("POST", kRutaSubida);
    QCOMPARE(enviadas.size(), renovado ? 2 : 1);
    QCOMPARE(r.ok, renovado);
    if (!renovado) {
        // The 401 stands as any other answer: not processed, with its own message.
        QCOMPARE(r.message, std::optional<QString>(u"Token vencido"_s));
        // The checks below read enviadas[1], which does not exist when nothing was sent again.
        return;
    }
    QCOMPARE(enviadas[1].header("Authorization"), QByteArray("Bearer nuevo"));
    // The body has to be complete in the second request as well; a resend that reused a body
    // already read to its end would arrive empty.
    QCOMPARE(partesMultipart(enviadas[1])->first().datos, QByteArray("xlsx"));
    // A resend of an import is a new request with a key of its own.
    if (confirmar) {
        QVERIFY(!enviadas[1].header("Idempotency-Key").isEmpty());
        QVERIFY(enviadas[0].header("Idempotency-Key") != enviadas[1].header("Idempotency-Key"));
    } else {
        QVERIFY(!enviadas[1].hasHeader("Idempotency-Key"));
    }
}

// Follows the life of the import key through one sequence of sends. The key is kept while the
// outcome is unknown and given up once the service has answered, whether with success or with a
// refusal. The steps depend on each other: clave(0) to clave(4) are the uploads in order, so a
// step put in between shifts the numbers after it.
void TestImportacion::importacionSinRespuesta()
{
    // Every send is an import with the same file name, so the bytes are the only thing that tells
    // one workbook from another here.
    const auto importar = [](const QByteArray &bytes) {
        return awaitTask(ImportacionService::subirExcel(bytes, true, 5, u"migracion.xlsx"_s));
    };
    // value() gives a default request when the index is past the end, so a send that never
    // happened shows up as an empty key and not as a crash.
    const auto clave = [this](qsizetype i) { return server->requests("POST", kRutaSubida).value(i).header("Idempotency-Key"); };
    const ScriptedReply importado = ScriptedReply::json(200, Json{{"resumen", Json::object()}, {"importado", true}});

    // A refusal settles the workbook: the next send is a new request.
    server->enqueue("POST", kRutaSubida, ScriptedReply::json(500, Json{{"error", "Error interno"}}));
    QCOMPARE(importar("libro").message, std::optional<QString>(u"Error interno"_s));

    // An answer that comes after the time-out (300 s, read here as 0.3 s): it may have imported.
    server->holdNext("POST", kRutaSubida);
    // The scale is shared by all requests of ApiClient. It is put back to 1 right after the wait,
    // or the later sends would run on the shortened time-out too.
    ApiClient::setTimeScaleForTesting(0.001);
    QCOMPARE(importar("libro").message, std::optional<QString>(resultado::textoDesenlaceIncierto()));
    ApiClient::setTimeScaleForTesting(1);
    // Lets the held request go once the client has given up on it, so it does not linger into the
    // next step.
    server->releaseHeld();
    // The 500 before it was an answer, so this send had a key of its own even though the workbook
    // was the same.
    QVERIFY(clave(1) != clave(0));

    // A gateway's page is no answer of the service either.
    server->enqueue("POST", kRutaSubida, ScriptedReply::text(504, "<html>Gateway Time-out</html>"));
    QCOMPARE(importar("libro").message, std::optional<QString>(resultado::textoDesenlaceIncierto()));
    // Still the key of the send that timed out. The 504 came as HTML, so nothing shows whether the
    // import took place, and the key must last.
    QCOMPARE(clave(2), clave(1));

    // The same workbook again: the same key, so the service imports it once.
    server->enqueue("POST", kRutaSubida, importado);
    QVERIFY(importar("libro").importado);
    QCOMPARE(clave(3), clave(1));
    // Once answered, the same workbook is a new import; another workbook has a key of its own.
    server->on("POST", kRutaSubida, importado);
    importar("libro");
    // The send before this one reported the import as done, which ends that key. Keeping it would
    // make a deliberate second import look like a repeat.
    QVERIFY(clave(4) != clave(3));
    // Both drops are used up by the one call that follows: the call after it gets the standing
    // 200. That is why the key is read from the last request and not by a fixed index.
    server->enqueue("POST", kRutaSubida, ScriptedReply::dropped());
    server->enqueue("POST", kRutaSubida, ScriptedReply::dropped());
    QCOMPARE(importar("otro libro").message, std::optional<QString>(resultado::textoDesenlaceIncierto()));
    const QByteArray otra = server->requests("POST", kRutaSubida).last().header("Idempotency-Key");
    QVERIFY(otra != clave(4));
    QCOMPARE(importar("otro libro").message, std::nullopt);
    // The first bytes "libro" were settled long before; what counts is that "otro libro" keeps its
    // key from the lost answer to the successful one.
    QCOMPARE(server->requests("POST", kRutaSubida).last().header("Idempotency-Key"), otra);

    // Validating creates nothing: its lost answer is a plain connection error.
    server->holdNext("POST", kRutaSubida);
    ApiClient::setTimeScaleForTesting(0.001);
    const ResultadoImportacion validacion = awaitTask(ImportacionService::subirExcel("libro", false, 5, u"a.xlsx"_s));
    ApiClient::setTimeScaleForTesting(1);
    server->releaseHeld();
    // Only the start is fixed; what comes after the colon is the detail of the failure. The
    // uncertain-outcome text would be wrong here, as there is no import to be unsure about.
    QVERIFY(validacion.message->startsWith(u"Error de conexión: "_s));
}

void TestImportacion::respuestas_data()
{
    QTest::addColumn<ScriptedReply>("respuesta");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("mensaje");  // empty: none
    QTest::addColumn<int>("errores");
    // The body has a summary, yet the result is a failure: for 413 the status decides. Compare the
    // 422 row, where a summary is enough to count as processed.
    QTest::newRow("413") << ScriptedReply::json(413, Json{{"resumen", Json::object()}}) << false
                         << u"El archivo supera el tamaño máximo permitido (10 MB)."_s << 0;
    QTest::newRow("html") << ScriptedReply::text(502, "<html>Bad gateway</html>") << false
                          << u"Respuesta inesperada del servidor (código 502)."_s << 0;
    // Valid JSON with a success status is not enough: the answer must be an object, so a list is
    // reported as unexpected, with its code.
    QTest::newRow("lista_json") << ScriptedReply::text(200, "[1,2]") << false
                                << u"Respuesta inesperada del servidor (código 200)."_s << 0;
    // A field of the wrong type makes the whole answer unexpected, rather than being read as an
    // empty list that would hide the errors.
    QTest::newRow("errores_no_lista") << ScriptedReply::json(200, Json{{"errores", "muchos"}}) << false
                                      << u"Respuesta inesperada del servidor (código 200)."_s << 0;
    // An error status whose body carries a report still counts as processed.
    QTest::newRow("422_con_resumen")
        << ScriptedReply::json(422, Json{{"resumen", {{"clientes", {{"ok", 1}, {"errores", 1}}}}},
                                         {"errores", {fila("Clientes", 3, "identificacion", "Vacía")}},
                                         {"error", "Hay filas con error"}})
        << true << u"Hay filas con error"_s << 1;
    // The same kind of status as the 422 row but without a summary, so it counts as not processed;
    // the service's own message is kept.
    QTest::newRow("400_sin_resumen") << ScriptedReply::json(400, Json{{"error", "Hoja Clientes sin columnas"}}) << false
                                     << u"Hoja Clientes sin columnas"_s << 0;
    // Each field may be missing: an empty object is a processed file with no errors and no
    // message.
    QTest::newRow("200_vacio") << ScriptedReply::json(200, Json::object()) << true << QString() << 0;
    QTest::newRow("sin_conexion") << ScriptedReply::dropped() << false << u"Error de conexión: "_s << 0;
}

void TestImportacion::respuestas()
{
    QFETCH(ScriptedReply, respuesta);
    QFETCH(bool, ok);
    QFETCH(QString, mensaje);
    QFETCH(int, errores);
    // All rows go through a validation, not an import, which is why the dropped connection gives a
    // plain connection error and not the uncertain-outcome text.
    server->on("POST", kRutaSubida, respuesta);
    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel("x", false, 5, u"a.xlsx"_s));
    QCOMPARE(r.ok, ok);
    // No message means an absent value, not an empty string. For the other rows the expected text
    // is a prefix.
    if (mensaje.isEmpty())
        QVERIFY(!r.message);
    else
        QVERIFY2(r.message && r.message->startsWith(mensaje), qPrintable(r.message.value_or(u"(none)"_s)));
    // The prefix check alone would also accept the bare words, so here something has to follow
    // them.
    if (mensaje == u"Error de conexión: "_s)
        QVERIFY(r.message->size() > mensaje.size());
    QCOMPARE(r.errores.size(), errores);
    if (errores) {
        QCOMPARE(r.errores[0].fila, u"3"_s);
        QCOMPARE(r.errores[0].columna, std::optional<QString>(u"identificacion"_s));
        // The body gives only ok and errores for clientes; the two figures it leaves out must read
        // as 0.
        const ConteoEntidad c = r.conteo(u"clientes"_s);
        QCOMPARE(std::tuple(c.ok, c.omitidas, c.errores, c.avisos), std::tuple(1, 0, 1, 0));
        // An entity missing from the summary gives a count of zeros instead of failing.
        QCOMPARE(r.conteo(u"productos"_s).ok, 0);
    }
}

// One and two are enough to show both forms. The number changes more than the noun: verbs,
// adjectives and pronouns follow it, as in "corrígela" and "corrígelas".
void TestImportacion::textosPorCantidad_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("errores");
    QTest::addColumn<QString>("avisos");
    QTest::addColumn<QString>("omitidas");
    QTest::newRow("una") << 1 << u"1 fila con error — corrígela en el Excel y vuelve a subirlo"_s
                         << u"1 campo de contacto no cabe y se importará vacío — el resto de la fila entra normal"_s
                         << u"1 fila ya existía y se omitirá (no se duplicará)."_s;
    QTest::newRow("dos") << 2 << u"2 filas con error — corrígelas en el Excel y vuelve a subirlo"_s
                         << u"2 campos de contacto no caben y se importarán vacíos — el resto de la fila entra normal"_s
                         << u"2 filas ya existían y se omitirán (no se duplicarán)."_s;
}

void TestImportacion::textosPorCantidad()
{
    QFETCH(int, n);
    QFETCH(QString, errores);
    QFETCH(QString, avisos);
    QFETCH(QString, omitidas);
    QCOMPARE(ImportacionScreen::textoErrores(n), errores);
    QCOMPARE(ImportacionScreen::textoAvisos(n), avisos);
    QCOMPARE(ImportacionScreen::textoOmitidas(n), omitidas);
}

void TestImportacion::textosDeLasCifras_data()
{
    QTest::addColumn<ConteoEntidad>("conteo");
    QTest::addColumn<bool>("importado");
    QTest::addColumn<QStringList>("textos");
    // The figures are, in order, to import, skipped, errors and discarded fields. With all four at
    // 1 the row checks each singular at once.
    QTest::newRow("reporte_uno") << ConteoEntidad{1, 1, 1, 1} << false
                                 << QStringList{u"1 a importar"_s, u"1 omitida"_s, u"1 error"_s, u"1 campo descartado"_s};
    // Four different figures show that none is swapped with another, and that 0 takes the plural.
    QTest::newRow("reporte_varios") << ConteoEntidad{4, 0, 2, 3} << false
                                    << QStringList{u"4 a importar"_s, u"0 omitidas"_s, u"2 errores"_s,
                                                   u"3 campos descartados"_s};
    // After the import the rows say what they are now; no warnings, no pill for them.
    QTest::newRow("importado_uno") << ConteoEntidad{1, 0, 0, 0} << true
                                   << QStringList{u"1 importada"_s, u"0 omitidas"_s, u"0 errores"_s};
    QTest::newRow("importado_varios") << ConteoEntidad{5, 2, 0, 0} << true
                                      << QStringList{u"5 importadas"_s, u"2 omitidas"_s, u"0 errores"_s};
}

void TestImportacion::textosDeLasCifras()
{
    QFETCH(ConteoEntidad, conteo);
    QFETCH(bool, importado);
    QFETCH(QStringList, textos);
    QCOMPARE(ImportacionScreen::textosConteo(conteo, importado), textos);
}

void TestImportacion::asistenteConErrores()
{
    ImportacionScreen *s = abrir("servicios");
    // Compares the first 42 characters, which end in the middle of a word. They fix the singular
    // "la hoja Clientes" without tying the test to the rest of the paragraph.
    QCOMPARE(parrafo(s, u"textoInicio"_s).left(42), u"La plantilla trae la hoja Clientes. Los re"_s);
    QVERIFY(textosDe(s).contains(u"Importa Clientes desde un Excel de otro sistema"_s));

    // A cancelled pick changes nothing and sends nothing.
    platform->filePicker.nextFile.clear();
    awaitTask(s->elegirArchivo());
    QCOMPARE(s->paso(), ImportacionScreen::Paso::inicio);
    // Counts requests to any path, so it also shows that opening the wizard sends nothing.
    QCOMPARE(server->requests().size(), 0);

    // One answer with everything in it: errors, warnings, skipped rows and sheets to ignore, to
    // see what the report shows and what it holds back when there are errors.
    server->on("POST", kRutaSubida,
               ScriptedReply::json(422, Json{{"resumen", {{"clientes", {{"ok", 4}, {"errores", 1}, {"avisos", 2}}}}},
                                             {"errores", {fila("Clientes", 3, "identificacion", "Vacía")}},
                                             {"avisos", {fila("Clientes", 5, "email", "Muy largo")}},
                                             {"omitidas", {fila("Clientes", 6, nullptr, "Ya existe")}},
                                             {"hojas_ignoradas", {"Productos", "Proveedores"}}}));
    elegir(s, archivo(u"clientes.xlsx"_s, "v1"));
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);
    QCOMPARE(textoDe(s, u"nombreArchivo"_s), u"clientes.xlsx"_s);
    QCOMPARE(textoDe(s, u"titulo_erroresReporte"_s), ImportacionScreen::textoErrores(1));
    QCOMPARE(parrafo(s, u"hojasIgnoradas"_s),
             u"Se ignoran las hojas Productos y Proveedores: no aplican a este tipo de negocio."_s);
    // With errors, the warnings and the skipped rows wait for the corrected file.
    QVERIFY(!hijoVisible(s, u"avisosReporte"_s));
    QVERIFY(!hijoVisible(s, u"textoOmitidas"_s));
    // An import is not offered while rows have errors; the button to upload the corrected file is
    // there instead.
    QVERIFY(!boton(s, u"Importar ahora"_s));
    QVERIFY(boton(s, u"Volver a subir el archivo corregido"_s));
    // The warnings pill shows only with warnings; the other three always, at 0 too.
    QWidget *chip = hijoVisible(s, u"chipResumen_Clientes"_s);
    QVERIFY(chip);
    // The figures come from the summary and not from the length of the lists: one skipped row is
    // listed, but the summary has no count for it, so the pill reads 0.
    const QStringList textos = textosDe(chip);
    for (const QString &t : {u"4 a importar"_s, u"0 omitidas"_s, u"1 error"_s, u"2 campos descartados"_s})
        QVERIFY2(textos.contains(t), qPrintable(textos.join(u" | "_s)));

    // A cancelled pick of the corrected file keeps the report.
    platform->filePicker.nextFile.clear();
    awaitTask(s->elegirArchivo());
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);
    QCOMPARE(s->nombreArchivo(), std::optional<QString>(u"clientes.xlsx"_s));

    // Unlike a cancelled pick, this button gives up the report and goes back to the start.
    pulsar(boton(s, u"Elegir otro archivo"_s));
    asentar();
    QCOMPARE(s->paso(), ImportacionScreen::Paso::inicio);
    QVERIFY(!s->reporte());
}

void TestImportacion::instruccionesEnteras_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QSize>("ventana");
    // Two modes by two window sizes, four rows, with names such as comercio_1024.
    for (const char *modo : {"comercio", "servicios"})
        for (const QSize ventana : {QSize(1024, 768), QSize(1280, 800)})
            QTest::addRow("%s_%d", modo, ventana.width()) << QString::fromLatin1(modo) << ventana;
}

// The instructions at the top of the wizard, a page over the whole window, take the height their
// lines need in the card, which is narrower than the page: no line is cut, nor lies under the
// buttons. The shorter text of a services business fits one line of the page but not of the card.
void TestImportacion::instruccionesEnteras()
{
    QFETCH(QString, modo);
    QFETCH(QSize, ventana);
    // The window is resized before the screen is opened because abrir() copies the window's size
    // at that moment.
    window->resize(ventana);
    // The temporary from toLatin1() lives until the end of this statement, so the pointer stays
    // valid for the whole call and no longer.
    ImportacionScreen *s = abrir(modo.toLatin1().constData());
    asentar();
    auto *texto = hijoVisible<TextoParrafo>(s, u"textoInicio"_s);
    QVERIFY(texto);
    // heightForWidth() gives the height the text needs when wrapped at the width it really got;
    // anything less would cut its last lines.
    QVERIFY2(texto->height() >= texto->heightForWidth(texto->width()),
             qPrintable(u"%1 px for %2"_s.arg(texto->height()).arg(texto->heightForWidth(texto->width()))));
    // The bottom of the text and the tops of the buttons are all taken in the screen's
    // coordinates, since the widgets may have different parents.
    const int abajo = texto->mapTo(s, QPoint(0, texto->height())).y();
    for (const QString &nombre : {u"descargarPlantilla"_s, u"seleccionarArchivo"_s})
        QVERIFY2(hijoVisible(s, nombre)->mapTo(s, QPoint()).y() >= abajo, qPrintable(nombre));
}

void TestImportacion::fondoSigueAlTema_data()
{
    QTest::addColumn<bool>("oscuroAlFinal");
    QTest::newRow("a_oscuro") << true;
    QTest::newRow("a_claro") << false;
}

// A theme chosen while the wizard is open (the system's, followed) repaints the whole page: no
// patch of the old theme stays around the card.
void TestImportacion::fondoSigueAlTema()
{
    QFETCH(bool, oscuroAlFinal);
    ThemeController::app().applyToApplication();
    // Starts in the opposite theme, so that the later call is a real change in both rows.
    ThemeController::app().setDark(!oscuroAlFinal, false);
    // The controller is shared by the whole application. The guard puts the light theme back even
    // if a check returns early, so later tests do not inherit the dark one.
    const auto restaurar = qScopeGuard([] { ThemeController::app().setDark(false, false); });
    ImportacionScreen *s = abrir("comercio");
    // The page has to be on screen in the old theme first; otherwise there would be nothing for
    // the change to repaint.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    asentar();
    ThemeController::app().setDark(oscuroAlFinal, false);
    asentar();
    const QImage imagen = window->grab().toImage();
    // Under the card, clear of it: the page's background of the theme now.
    const QPoint debajo = s->mapTo(window.get(), QPoint(8, s->height() - 8));
    // name() gives #rrggbb, so the comparison leaves the alpha channel out.
    QCOMPARE(imagen.pixelColor(debajo).name(), OrvaneColorsX::c(s).bg.name());
}

// Goes through the wizard from the validation to the finished import, with one attempt in between
// that the server processes without importing.
void TestImportacion::asistenteHastaImportar()
{
    ImportacionScreen *s = abrir("comercio");
    QVERIFY(parrafo(s, u"textoInicio"_s).startsWith(u"No es necesario llenar las 3 hojas — puedes migrar solo lo"_s));
    QCOMPARE(s->entidadesNegocio().size(), 3);
    // Used in all three answers. Only clientes has warnings, which gives its card one pill more,
    // and proveedores is missing but must still get a card.
    const Json resumen{{"clientes", {{"ok", 2}, {"avisos", 1}}}, {"productos", {{"ok", 5}, {"omitidas", 1}}}};
    server->enqueue("POST", kRutaSubida,
                    ScriptedReply::json(200, Json{{"resumen", resumen},
                                                  {"avisos", {fila("Clientes", 2, "telefono", "Demasiado largo")}},
                                                  {"omitidas", {fila("Productos", 4, nullptr, "Ya existe")}}}));
    elegir(s, archivo(u"todo.xlsx"_s, "libro"));
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);
    QCOMPARE(textoDe(s, u"titulo_avisosReporte"_s), ImportacionScreen::textoAvisos(1));
    QCOMPARE(textoDe(s, u"textoOmitidas"_s), ImportacionScreen::textoOmitidas(1));
    QVERIFY(hijoVisible(s, u"chipResumen_Proveedores"_s));

    // The server processed it but did not import: the report stays.
    server->enqueue("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", resumen}, {"importado", false}}));
    // Called directly so that its end can be awaited. The second attempt presses the button, which
    // returns no task, and waits for the step to change instead.
    awaitTask(s->confirmarImportacion());
    QVERIFY(esperarToast(u"No se pudo completar la importación"_s));
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);

    server->enqueue("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", resumen}, {"importado", true}}));
    pulsar(boton(s, u"Importar ahora"_s));
    waitUntil([s] { return s->paso() == ImportacionScreen::Paso::resultado; }, "the result");
    asentar();
    QCOMPARE(textoDe(s, u"importacionCompletada"_s), u"Importación completada"_s);
    // The figures as the import left them, each card level at the top whatever its height.
    QWidget *clientes = hijoVisible(s, u"chipResumen_Clientes"_s);
    QWidget *productos = hijoVisible(s, u"chipResumen_Productos"_s);
    QVERIFY(clientes && productos);
    QVERIFY(textosDe(clientes).contains(u"2 importadas"_s));
    QVERIFY(textosDe(productos).contains(u"1 omitida"_s));
    // All the texts of the page joined together, so no pill on any card may still use the wording
    // from before the import.
    QVERIFY(!textosDe(s).join(u' ').contains(u"a importar"_s));
    // This is what gives the next check its meaning: cards of equal height would line up however
    // they were aligned.
    QVERIFY(clientes->height() > productos->height());
    QCOMPARE(clientes->y(), productos->y());
    const auto enviadas = server->requests("POST", kRutaSubida);
    QCOMPARE(enviadas.size(), 3);
    QCOMPARE(enviadas[2].rawQuery, QByteArray("confirmar=1"));
    // The import sends the bytes that were validated, kept since the file was chosen.
    QCOMPARE(partesMultipart(enviadas[2])->first().datos, QByteArray("libro"));
    // An answer with importado false is still an answer, so the second attempt is a new request
    // with its own key.
    QVERIFY(enviadas[1].header("Idempotency-Key") != enviadas[2].header("Idempotency-Key"));
    pulsar(boton(s, u"Importar otro archivo"_s));
    asentar();
    QCOMPARE(s->paso(), ImportacionScreen::Paso::inicio);
}

void TestImportacion::archivoFallidoNoReemplazaAlValidado()
{
    ImportacionScreen *s = abrir("comercio");
    server->enqueue("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", Json::object()}}));
    elegir(s, archivo(u"bueno.xlsx"_s, "validado"));
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);

    // The second file fails its validation: the report and the file it describes stay.
    server->enqueue("POST", kRutaSubida, ScriptedReply::json(400, Json{{"error", "Falta la hoja Clientes"}}));
    elegir(s, archivo(u"otro.xlsx"_s, "sin validar"));
    QVERIFY(esperarToast(u"Falta la hoja Clientes"_s));
    QCOMPARE(s->nombreArchivo(), std::optional<QString>(u"bueno.xlsx"_s));
    QCOMPARE(textoDe(s, u"nombreArchivo"_s), u"bueno.xlsx"_s);

    server->enqueue("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", Json::object()}, {"importado", true}}));
    awaitTask(s->confirmarImportacion());
    const auto enviadas = server->requests("POST", kRutaSubida);
    // The contents and the name are checked separately: the failed pick must leave both alone, or
    // one file would be imported under the name of the other.
    QCOMPARE(partesMultipart(enviadas.last())->first().datos, QByteArray("validado"));
    QCOMPARE(partesMultipart(enviadas.last())->first().archivo, std::optional<QString>(u"bueno.xlsx"_s));
}

void TestImportacion::reporteDeVeinteMilFilas()
{
    Json errores = Json::array();
    // i + 2 because row 1 holds the column names: the errors cover rows 2 to 20001.
    for (int i = 0; i < 20000; ++i)
        errores.push_back(fila("Productos", i + 2, "precio_venta", "El precio debe ser un número mayor que cero"));
    server->on("POST", kRutaSubida,
               ScriptedReply::json(422, Json{{"resumen", {{"productos", {{"errores", 20000}}}}}, {"errores", errores}}));
    ImportacionScreen *s = abrir("comercio");
    QElapsedTimer reloj;
    reloj.start();
    elegir(s, archivo(u"grande.xlsx"_s, "x"));
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);
    // Lets the pending events run, so that the time logged includes showing the list and not only
    // reading the answer. The time is logged, never checked.
    QTest::qWait(0);
    qInfo("20000 error rows: read and shown in %lld ms", reloj.elapsed());
    auto *lista = hijoVisible<ListaFilas>(s, u"erroresReporte"_s);
    QVERIFY(lista);
    QCOMPARE(lista->filas(), 20000);
    // The list keeps to a bounded height and does not grow with its rows, which at this number
    // would make an enormous page.
    QVERIFY(lista->height() <= 320);
    // Painted, not built: the whole page holds a few dozen widgets, not one per row.
    QVERIFY2(s->findChildren<QWidget *>().size() < 150, qPrintable(QString::number(s->findChildren<QWidget *>().size())));
}

void TestImportacion::libroDeDiezMegas()
{
    // Random bytes, as a compressed workbook is: nothing on the way may expect text.
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes in every run, so a failure can be repeated. It must not be
    // zero: shifts and exclusive-ors would then give zero for ever.
    quint32 x = 2463534242u;
    for (char &b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x);
    }
    const QString ruta = archivo(u"diez_megas.xlsx"_s, bytes);
    server->on("POST", kRutaSubida, ScriptedReply::json(200, Json{{"resumen", Json::object()}}));
    ImportacionScreen *s = abrir("comercio");
    // Taken before the upload and after the fixture is made, so that the workbook's own bytes,
    // still held by the test, are already counted in it.
    const QByteArray antes = lineaDeEstado("VmRSS:");
    QFile limpiar(u"/proc/self/clear_refs"_s);
    if (limpiar.open(QIODevice::WriteOnly))
        limpiar.write("5");  // restarts the peak resident size
    // QFile buffers what it writes, so the reset reaches the kernel here at the latest. It must
    // happen before the upload, or the peak would include what came earlier.
    limpiar.close();
    QElapsedTimer reloj;
    reloj.start();
    elegir(s, ruta);
    // Read before the checks, so that comparing ten megabytes does not count in the time.
    const qint64 ms = reloj.elapsed();
    QCOMPARE(s->paso(), ImportacionScreen::Paso::reporte);
    qInfo("10 MB workbook read and uploaded in %lld ms; resident size of the test process %s before, peak %s",
          ms, antes.constData(), lineaDeEstado("VmHWM:").constData());
    QCOMPARE(partesMultipart(server->requests("POST", kRutaSubida).first())->first().datos, bytes);
}

void TestImportacion::libroMayorQueElLimite()
{
    // A byte over the limit: said at once, the workbook neither read whole nor sent.
    const QString ruta = _archivos.filePath(u"cincuenta_y_ocho_megas.xlsx"_s);
    // resize() gives the file its size without writing any contents. The size alone decides here;
    // the name has no part in it.
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(ImportacionService::kTamanoMaximo + 1));
    f.close();
    ImportacionScreen *s = abrir("comercio");
    elegir(s, ruta);
    QVERIFY(esperarToast(u"El archivo supera el tamaño máximo permitido (10 MB)."_s));
    QVERIFY(ultimoToastEsError());
    QCOMPARE(s->paso(), ImportacionScreen::Paso::inicio);
    // Nor does the service send such bytes, whoever hands them over.
    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel(
        QByteArray(ImportacionService::kTamanoMaximo + 1, 'x'), true, 5, u"grande.xlsx"_s));
    // The same limit holds in the service itself, for bytes that did not come through the picker.
    QVERIFY(!r.ok);
    QCOMPARE(r.message, std::optional<QString>(u"El archivo supera el tamaño máximo permitido (10 MB)."_s));
    // Counts both attempts: neither the wizard nor the direct call got as far as sending a
    // request.
    QCOMPARE(server->requests().size(), 0);
}

void TestImportacion::entradaDesdeConfiguracion()
{
    QCOMPARE(EntradaMigracion::subtitulo(u"comercio"_s),
             u"Importa Clientes, Productos y Proveedores desde un Excel de otro software"_s);
    QCOMPARE(EntradaMigracion::subtitulo(u"servicios"_s), u"Importa Clientes desde un Excel de otro software"_s);

    auto *navegador = new Navigator(window.get());
    navegador->resize(window->size());
    // The cast makes this the plain QWidget show(), whatever Navigator itself declares under that
    // name.
    static_cast<QWidget *>(navegador)->show();
    const ContextoSeccion contexto{*state, navegador, {}};
    // The cashier's session still lists the CONFIGURACION section, so the row is missing because
    // of the role and the administrator flag and not because the section is out of reach.
    Json cajero = sesionImportacion("restaurante");
    cajero["rol"] = "Cajero";
    cajero["permisos"]["es_admin"] = false;
    state->read<AuthNotifier>().setState(cajero);
    navegador->push(Secciones::crear(seccion::kConfiguracion, contexto));
    asentar();
    // Whatever screen the section has, its row is found by what it reads.
    const auto filaMigracion = [navegador]() -> QWidget * {
        // Hidden widgets are passed over, so a row that exists but is not shown counts as absent.
        for (QWidget *w : navegador->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName() == u"Migración de datos"_s)
                return w;
        return nullptr;
    };
    QVERIFY(!filaMigracion());

    state->read<AuthNotifier>().setState(sesionImportacion("restaurante"));
    // The page is built again for the new session and takes the place of the old one, so the depth
    // stays at 1.
    navegador->replace(Secciones::crear(seccion::kConfiguracion, contexto));
    // While the change of page is still moving, a press could fall on a page that is not in place
    // yet.
    waitUntil([navegador] { return !navegador->isAnimating(); }, "the page in place");
    // The pending work is settled on every try, since the row may appear some time after the page
    // does.
    waitUntil([&] { asentar(); return filaMigracion() != nullptr; }, "the data-migration row");
    pulsar(filaMigracion());
    waitUntil([navegador] { return qobject_cast<ImportacionScreen *>(navegador->top()) != nullptr; }, "the wizard");
    // The settings page with the wizard on top of it: the wizard is pushed and does not replace
    // the page, so going back leads to the settings.
    QCOMPARE(navegador->depth(), 2);
}

void TestImportacion::plantillaNoGuardada()
{
    // No documents folder to save in: the wizard says why, and may try again.
    platform->filePicker.documentsFolder.clear();
    ImportacionScreen *s = abrir("comercio");
    awaitTask(s->descargarPlantilla());
    QVERIFY(ultimoToastEsError());
    QVERIFY2(ultimoToast().startsWith(u"No se pudo generar la plantilla: "_s), qPrintable(ultimoToast()));
    QVERIFY(ultimoToast().size() > u"No se pudo generar la plantilla: "_s.size());
    // Nothing was saved, so nothing may be opened.
    QVERIFY(platform->launcher.openedFiles.isEmpty());
    // Clears the failure first, so that the toast awaited at the end can only come from the second
    // attempt.
    soltarToasts();
    // The same screen is used again without being rebuilt: the failure must leave it able to
    // generate the template.
    platform->filePicker.documentsFolder = _carpeta.path();
    awaitTask(s->descargarPlantilla());
    QCOMPARE(platform->launcher.openedFiles.size(), 1);
    // The toast names the file and the folder it went to.
    QVERIFY(esperarToast(u"Plantilla descargada. En "_s + QDir::toNativeSeparators(_carpeta.path()) + u": "_s
                         + QFileInfo(platform->launcher.openedFiles.first()).fileName()));
}

// Registers the class with the test runner. The .moc include has to follow because the Q_OBJECT
// class is defined in this source and not in a header; without it the link fails for lack of its
// meta-object.
ORVANE_TEST(TestImportacion)
#include "tst_importacion.moc"
