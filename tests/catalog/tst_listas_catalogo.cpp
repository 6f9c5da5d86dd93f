// What the products and services lists share, checked on both over real HTTP against the
// stand-in: an answer of 20,000 records stays quick and cheap, headers are whole at every window
// width the client supports, and names from the server are shown as text wherever they appear
// (cells, cut-off tooltips, the reactivation and delete dialogs, the service dialog's recipe).
#include "catalog/costo_receta.h"
#include "catalog/productos_screen.h"
#include "catalog/servicio_modal_partes.h"
#include "catalog/servicios_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_modal.h"
#include "kit/texto_parrafo.h"
#include "kit/orvane_label.h"
#include "shell/app_shell.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtTest/QtTest>

#include <ctime>
#include <QtWidgets/QListView>

#include <memory>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// The processor time this program has spent (all its threads), in milliseconds.
qint64 msDeProcesador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

const QString kMarcado = uR"(<h1><font color="red">x</font></h1><a href="file:///etc/passwd">y</a>)"_s;

enum class Pantalla { productos, servicios };

QString rutaDe(Pantalla p)
{
    return p == Pantalla::productos ? u"/api/productos/inventario/5"_s : u"/api/servicios/catalogo/5"_s;
}

// `n` records; the first is named `primero`.
Json paginaDe(Pantalla p, int n, const QString &primero = u"Registro"_s)
{
    const char *id = p == Pantalla::productos ? "id_producto" : "id_servicio";
    Json items = Json::array();
    for (int i = 0; i < n; ++i)
        items.push_back(Json{{id, i + 1},
                             {"codigo_comercial", "COD-" + std::to_string(i)},
                             {"referencia", "REF-" + std::to_string(i)},
                             {"nombre", i == 0 ? primero.toStdString() : "Registro " + std::to_string(i)},
                             {"precio_venta", 1000 + i},
                             {"activo", i != 1}});
    return Json{{"items", items}, {"total", n}, {"page", 1}, {"total_pages", (n + 49) / 50}};
}

// What a tooltip shows as Qt reads it: its plain text, and whether it carries anything but text.
struct Lectura {
    QString texto;
    bool conFormato = false;
};

Lectura leerTooltip(const QString &tooltip)
{
    QTextDocument d;
    if (Qt::mightBeRichText(tooltip))
        d.setHtml(tooltip);
    else
        d.setPlainText(tooltip);
    Lectura l{d.toPlainText().trimmed(), false};
    for (QTextBlock b = d.begin(); b != d.end(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0)
            l.conFormato = true;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor() || it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush))
                l.conFormato = true;
    }
    return l;
}

} // namespace

class TestListasCatalogo : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void veinteMilRegistros_data();
    void veinteMilRegistros();
    void cabecerasEnteras_data();
    void cabecerasEnteras();
    void marcadoComoTexto_data();
    void marcadoComoTexto();
    void recetaMuestraElNombreComoTexto();
    void cifrasIlegibles_data();
    void cifrasIlegibles();

private:
    ListaRegistros *abrir(Pantalla p, const char *modo = "comercio_servicios");

};

void TestListasCatalogo::init()
{
    // The content area of the narrowest window.
    prepararEntorno({.ventana = {AppShell::kAnchoMinimo - AppShell::kAnchoSidebar, 900}});
    server->on("GET", u"/api/servicios/categorias/5"_s, ScriptedReply::json(200, Json::array()));
}

void TestListasCatalogo::cleanup()
{
    soltarEntorno();
}

ListaRegistros *TestListasCatalogo::abrir(Pantalla p, const char *modo)
{
    state->read<AuthNotifier>().setState(sesionPrueba({.modo = modo}));
    ListaRegistros *s = p == Pantalla::productos ? static_cast<ListaRegistros *>(new ProductosContent(*state, window.get()))
                                                 : new ServiciosContent(*state, window.get());
    s->resize(window->size());
    window->show();
    waitUntil([s] { return !s->cargando(); }, "the list did not load");
    // Laid out: the first row in sight.
    if (s->tabla()->filas() > 0)
        waitUntil([s] { return s->tabla()->areaFilas()->rect().contains(s->tabla()->rectCelda(0, 0)); },
                  "the rows were not laid out");
    return s;
}

void TestListasCatalogo::veinteMilRegistros_data()
{
    QTest::addColumn<Pantalla>("pantalla");
    QTest::newRow("productos") << Pantalla::productos;
    QTest::newRow("servicios") << Pantalla::servicios;
}

// A server that sends 20,000 records for a page of 50 (2 MB of short names): the list shows
// them without a widget per record, in well under the time a person waits.
void TestListasCatalogo::veinteMilRegistros()
{
    // The freeze this guards against took minutes; instrumented builds run several times slower.
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 kLimiteVeinteMilMs = 30000;
#else
    constexpr qint64 kLimiteVeinteMilMs = 3000;
#endif
    QFETCH(Pantalla, pantalla);
    server->on("GET", rutaDe(pantalla), ScriptedReply::json(200, paginaDe(pantalla, 20000)));
    const qint64 inicio = msDeProcesador();
    ListaRegistros *s = abrir(pantalla);
    QVERIFY(!s->conError());
    QCOMPARE(s->tabla()->filas(), 20000);
    QVERIFY(s->tabla()->isVisible());
    // Painted, not built: the whole screen holds about as many widgets as with a page of three.
    QVERIFY2(window->findChildren<QWidget *>().size() < 400,
             qPrintable(QString::number(window->findChildren<QWidget *>().size())));
    QVERIFY(window->grab().width() > 0);
    // Scrolling to the end paints only what is in sight.
    s->tabla()->vista()->scrollToBottom();
    QVERIFY(window->grab().width() > 0);
    // The work it took, not the time other programs on a busy machine had the processor.
    const qint64 trabajo = msDeProcesador() - inicio;
    QVERIFY2(trabajo < kLimiteVeinteMilMs, qPrintable(QString::number(trabajo)));
    // The last record is reachable and its actions work where they are drawn.
    QVERIFY(!s->tabla()->rectAccion(19999, u"editar"_s).isEmpty());
}

void TestListasCatalogo::cabecerasEnteras_data()
{
    QTest::addColumn<Pantalla>("pantalla");
    QTest::addColumn<int>("ventana");
    QTest::addColumn<QByteArray>("modo");
    for (int ancho : {1024, 1280, 1920}) {
        QTest::addRow("productos_%d", ancho) << Pantalla::productos << ancho << QByteArray("comercio");
        QTest::addRow("servicios_%d", ancho) << Pantalla::servicios << ancho << QByteArray("comercio_servicios");
        QTest::addRow("carta_%d", ancho) << Pantalla::servicios << ancho << QByteArray("restaurante");
    }
}

// The content area a window of `ventana` pixels gives (the shell never gets narrower than its
// minimum): every header is whole, and the names keep a readable width.
void TestListasCatalogo::cabecerasEnteras()
{
    QFETCH(Pantalla, pantalla);
    QFETCH(int, ventana);
    QFETCH(QByteArray, modo);
    server->on("GET", rutaDe(pantalla), ScriptedReply::json(200, paginaDe(pantalla, 3)));
    window->resize(std::max(ventana, AppShell::kAnchoMinimo) - AppShell::kAnchoSidebar, 800);
    ListaRegistros *s = abrir(pantalla, modo.constData());
    QTRY_VERIFY(s->tabla()->isVisible());
    tabla::TablaLista *t = s->tabla();
    for (const tabla::Columna &c : t->columnas())
        QVERIFY2(t->cabecera()->completa(c.titulo), qPrintable(c.titulo));
    int nombre = -1;
    for (int k = 0; k < t->columnas().size(); ++k)
        if (t->columnas()[k].titulo == u"NOMBRE")
            nombre = k;
    QVERIFY(t->anchosActuales()[nombre] >= (ventana <= 1024 ? 100 : 150));
    // Nothing runs past the rows' right edge: the actions stay in reach.
    const QList<int> anchos = t->anchosActuales();
    QVERIFY(std::accumulate(anchos.begin(), anchos.end(), 0) <= t->areaFilas()->width() - 2 * tabla::TablaLista::kMargen);
    QVERIFY(t->areaFilas()->rect().contains(t->rectAccion(0, u"editar"_s)));
}

void TestListasCatalogo::marcadoComoTexto_data()
{
    QTest::addColumn<Pantalla>("pantalla");
    QTest::newRow("productos") << Pantalla::productos;
    QTest::newRow("servicios") << Pantalla::servicios;
}

void TestListasCatalogo::marcadoComoTexto()
{
    QFETCH(Pantalla, pantalla);
    // A name long enough to be cut in its column, so its tooltip shows it whole.
    const QString nombre = kMarcado + u" con un nombre largo que no cabe en su columna"_s;
    server->on("GET", rutaDe(pantalla), ScriptedReply::json(200, paginaDe(pantalla, 2, nombre)));
    ListaRegistros *s = abrir(pantalla);
    tabla::TablaLista *t = s->tabla();
    QTRY_VERIFY(t->isVisible());

    // The cell and its tooltip.
    QCOMPARE(t->celda(0, 1 + (pantalla == Pantalla::productos)).texto, nombre.toUpper());
    const QPoint enNombre = t->rectCelda(0, 1 + (pantalla == Pantalla::productos)).center();
    const Lectura tip = leerTooltip(t->tooltipEn(enNombre));
    QCOMPARE(tip.texto, nombre.toUpper());
    QVERIFY(!tip.conFormato);
    // The action tooltips go through the same door.
    QCOMPARE(leerTooltip(t->tooltipEn(t->rectAccion(0, u"editar"_s).center())).texto, u"Editar"_s);

    // The reactivation dialog of the inactive row (named in the second record) and its subtitle.
    Json inactiva = paginaDe(pantalla, 2, nombre)["items"][1];
    QVERIFY(!ListaRegistros::activo(inactiva));
    server->on("GET", rutaDe(pantalla), ScriptedReply::json(200, Json{{"items", Json::array({[&] {
                                                                          inactiva["nombre"] = kMarcado.toStdString();
                                                                          return inactiva;
                                                                      }()})},
                                                                      {"total", 1}}));
    s->recargar();
    QTRY_VERIFY(!s->cargando() && t->filas() == 1);
    QTRY_VERIFY(t->areaFilas()->rect().contains(t->rectAccion(0, u"reactivar"_s)));
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectAccion(0, u"reactivar"_s).center());
    TextoParrafo *cuerpo = nullptr;
    QTRY_VERIFY((cuerpo = window->findChild<TextoParrafo *>(u"cuerpoReactivar"_s)) != nullptr);
    QCOMPARE(cuerpo->texto(), u"¿Deseas reactivar \""_s + kMarcado + u"\"?"_s);
    for (QLabel *l : AppModal::of(cuerpo)->findChildren<QLabel *>())
        QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->text()));
    AppModal::of(cuerpo)->close(false);
}

// The recipe lines of the service dialog show a product name cut to its width, whole in the
// tooltip: as text.
void TestListasCatalogo::recetaMuestraElNombreComoTexto()
{
    window->resize(600, 400);
    const InsumoDraft linea(1, kMarcado + u" con un nombre largo que no cabe en la línea de la receta"_s, 1500);
    auto *editor = new servicio_modal::EditorReceta({linea}, Json::array(), u"Sin insumos"_s, window.get());
    editor->resize(300, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    bool visto = false;
    for (QLabel *l : editor->findChildren<QLabel *>()) {
        if (l->toolTip().isEmpty())
            continue;
        const Lectura tip = leerTooltip(l->toolTip());
        if (tip.texto != linea.nombreProducto)
            continue;
        visto = true;
        QVERIFY(!tip.conFormato);
        QCOMPARE(l->textFormat(), Qt::PlainText);
    }
    QVERIFY(visto);
}

void TestListasCatalogo::cifrasIlegibles_data()
{
    QTest::addColumn<Pantalla>("pantalla");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::newRow("productos_total_texto") << Pantalla::productos << QByteArray(R"({"items": [], "total": "abc"})");
    QTest::newRow("productos_total_enorme") << Pantalla::productos << QByteArray(R"({"items": [], "total": 1e19})");
    QTest::newRow("servicios_paginas_texto") << Pantalla::servicios << QByteArray(R"({"items": [], "total_pages": "x"})");
    QTest::newRow("servicios_items_objeto") << Pantalla::servicios << QByteArray(R"({"items": {"a": 1}, "total": 1})");
}

// A page whose figures cannot be read is the error state, never "0 productos".
void TestListasCatalogo::cifrasIlegibles()
{
    QFETCH(Pantalla, pantalla);
    QFETCH(QByteArray, cuerpo);
    server->on("GET", rutaDe(pantalla), ScriptedReply::text(200, cuerpo));
    ListaRegistros *s = abrir(pantalla);
    QVERIFY(s->conError());
    QWidget *error = s->findChild<QWidget *>(pantalla == Pantalla::productos ? u"errorProductos"_s : u"errorServicios"_s);
    QTRY_VERIFY(error && error->isVisible());
    QCOMPARE(error->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"La respuesta del servidor no tiene el formato esperado"_s);
    for (OrvaneLabel *l : s->findChildren<OrvaneLabel *>())
        QVERIFY2(!l->text().contains(u" 0 "_s) && !l->text().startsWith(u"0 "_s), qPrintable(l->text()));
}

ORVANE_TEST(TestListasCatalogo)
#include "tst_listas_catalogo.moc"
