// The services screen against the stand-in: the page it asks for (sort, filters, search that
// waits for the typing to stop), what it shows in each business mode, the durations, the row
// actions of an inactive service and the reactivation.
#include "catalog/servicios_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/orvane_pressable.h"
#include "kit/tabla_lista.h"
#include "kit/theme/app_theme.h"
#include "support/buscar.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;


namespace {

const QString kDemoServicios = DemoBusiness::dataDir();
// Path for business 3, the one abrir() opens by default. Tests that script their own answers
// register them on this path before the screen is built, because building it already sends the
// first request. restaurantMode() opens business 2 and so scripts that path instead.
const QString kCatalogoServicios = u"/api/servicios/catalogo/3"_s;

Json sesionServicios(int negocio, const char *modo)
{
    return sesionPrueba({.negocio = negocio, .modo = modo});
}

// Collects the accessible names of the widgets inside the header band, in the order of the object
// tree. Removing "Ordenar por " makes sortable and plain columns read alike: "Ordenar por NOMBRE"
// becomes "NOMBRE". While no band is visible the list is empty, so a polling comparison simply
// tries again.
QStringList cabeceras(QWidget *raiz)
{
    QStringList r;
    QWidget *banda = hijoVisible(raiz, u"cabeceraServicios"_s);
    if (!banda)
        return r;
    for (QWidget *w : banda->findChildren<QWidget *>())
        if (!w->accessibleName().isEmpty())
            r.append(w->accessibleName().remove(u"Ordenar por "_s));  // a sortable cell's title
    return r;
}

// Accepts both forms of the name, since a column without a sort key carries only its title. The
// result is null while the header is hidden, so wait for "cabeceraServicios" before clicking what
// this returns.
QWidget *cabecera(QWidget *raiz, const QString &titulo)
{
    QWidget *banda = hijoVisible(raiz, u"cabeceraServicios"_s);
    if (!banda)
        return nullptr;
    for (QWidget *w : banda->findChildren<QWidget *>())
        if (w->accessibleName() == u"Ordenar por "_s + titulo || w->accessibleName() == titulo)
            return w;
    return nullptr;
}

// The row of the table that shows the service named `nombre`, or -1.
int fila(ServiciosContent *s, const QString &nombre)
{
    // The index into registros() is also used as the table's row number, so both must keep the
    // same order. With repeated names the first one wins.
    for (int i = 0; i < s->registros().size(); ++i)
        if (s->registros()[i].nombre == nombre)
            return i;
    return -1;
}

// The row's actions shown, with whether each is enabled.
QMap<QString, bool> acciones(ServiciosContent *s, int fila)
{
    // A map sorts by action id, so a comparison with an expected map does not depend on the order
    // in which the row draws its actions. An action that is not shown is absent, which differs
    // from one shown but disabled (false).
    QMap<QString, bool> r;
    for (const auto &[id, habilitada] : s->tabla()->accionesDe(fila))
        r.insert(id, habilitada);
    return r;
}

} // namespace

class TestServiciosScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void duration_data();
    void duration();
    void firstPageAndFigures();
    void durationNeverCut_data();
    void durationNeverCut();
    void restaurantMode();
    void modeFollowsTheSession();
    void sortingReturnsToFirstPage();
    void searchWaitsForTheTyping();
    void categoryFilterAndAll();
    void failedPageShowsError();
    void figuresWhileLoading();
    void newestLoadWins();
    void inactiveRowReactivates();

private:
    ServiciosContent *abrir(int negocio = 3, const char *modo = "comercio_servicios");
    QList<QByteArray> consultas() const;

};

void TestServiciosScreen::init()
{
    prepararEntorno({.ventana = {1400, 1000}});
    DemoEnlaces enlaces;
    // When this fails, QtTest does not run the test itself, so no test goes on without the demo
    // catalogue.
    QVERIFY(DemoBusiness::installNegocios(*server, kDemoServicios, {[](const RecordedRequest &) { return true; }, {}}, enlaces));
}

void TestServiciosScreen::cleanup()
{
    soltarEntorno();
}

ServiciosContent *TestServiciosScreen::abrir(int negocio, const char *modo)
{
    // The session is set before the screen exists, so the first load is already for the right
    // business and mode. Setting it later is a different case, the one modeFollowsTheSession()
    // covers.
    state->read<AuthNotifier>().setState(sesionServicios(negocio, modo));
    auto *s = new ServiciosContent(*state, window.get());
    // No layout here places the screen in the window, so it takes the window's size by hand.
    // durationNeverCut() narrows it afterwards.
    s->resize(window->size());
    window->show();
    // Loaded and shown: the error, the empty state, or the rows under their header (children
    // added to a shown widget show on a later turn of the loop).
    waitUntil(
        [s] {
            if (s->cargando())
                return false;
            // The error is asked about first because a failed first load has received no rows
            // either, and would otherwise wait for an empty state. A failed load therefore ends
            // the wait too: abrir() returns normally and the caller checks conError().
            const QString parte = s->conError() ? u"errorServicios"_s
                                  : s->items().empty() ? u"vacioServicios"_s
                                                       : u"cabeceraServicios"_s;
            return hijoVisible(s, parte) != nullptr;
        },
        "the services list did not load");
    return s;
}

// Raw queries of the list requests for whichever business, in the order recorded. The prefix
// leaves out the categories request and the PUT of a reactivation. The text is not decoded, so a
// typed space appears as %20. Tests use the size of this list to tell whether an action caused a
// reload.
QList<QByteArray> TestServiciosScreen::consultas() const
{
    QList<QByteArray> r;
    for (const RecordedRequest &q : server->requests())
        if (q.path.startsWith(u"/api/servicios/catalogo/"_s))
            r.append(q.rawQuery);
    return r;
}

void TestServiciosScreen::duration_data()
{
    QTest::addColumn<Json>("valor");
    QTest::addColumn<QString>("texto");
    // A null value stands for a service without the field: duration() then leaves the key out.
    // Missing, zero and negative durations all show as a dash.
    QTest::newRow("sin_valor") << Json() << u"-"_s;
    QTest::newRow("cero") << Json(0) << u"-"_s;
    QTest::newRow("negativo") << Json(-5) << u"-"_s;
    // These rows surround the change from minutes to hours: 59 stays in minutes, 60 drops the
    // minutes part, and 61 shows both.
    QTest::newRow("59") << Json(59) << u"59 min"_s;
    QTest::newRow("60") << Json(60) << u"1 h"_s;
    QTest::newRow("61") << Json(61) << u"1 h 1 min"_s;
    QTest::newRow("90") << Json(90) << u"1 h 30 min"_s;
    QTest::newRow("120") << Json(120) << u"2 h"_s;
    // Fractions are cut, not rounded: 45.9 gives 45 minutes, not 46.
    QTest::newRow("fraccion") << Json(45.9) << u"45 min"_s;
}

void TestServiciosScreen::duration()
{
    QFETCH(Json, valor);
    QFETCH(QString, texto);
    Json s = Json::object();
    if (!valor.is_null())
        s["duracion_estimada_min"] = valor;
    QCOMPARE(ServiciosContent::duracion(s), texto);
}

void TestServiciosScreen::firstPageAndFigures()
{
    ServiciosContent *s = abrir();
    // Comparing the whole list also proves that opening the screen asks for the page just once.
    QCOMPARE(consultas(), (QList<QByteArray>{"page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS"}));
    QCOMPARE(server->count("GET", u"/api/servicios/categorias/3"_s), 1);
    auto *header = hijoVisible(s, u"encabezadoServicios"_s)->findChild<AppPageHeader *>();
    QCOMPARE(header->title(), u"Servicios"_s);
    QCOMPARE(header->subtitle(), u"Catálogo de servicios y tarifas"_s);
    QVERIFY(hijoVisible<AppButton>(s, u"nuevoServicio"_s)->label() == u"Nuevo servicio"_s);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->label(), u"Total servicios"_s);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->value(), u"7 servicios"_s);
    // Six of the seven services are active, but the average below covers all seven, the free one
    // included: 524500 / 7 = 74928.57, shown rounded as 74.929. Leaving out the service priced at
    // 0 would give 87.417.
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiActivos"_s)->value(), u"6 activos"_s);
    // (9500 + 60000 + 70000 + 85000 + 180000 + 120000 + 0) / 7
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiPromedio"_s)->value(), u"$ 74.929"_s);
    QCOMPARE(cabeceras(s), (QStringList{u"CÓDIGO"_s, u"NOMBRE"_s, u"CATEGORÍA"_s, u"MODALIDAD"_s, u"UNIDAD"_s,
                                        u"PRECIO (IVA INC.)"_s, u"DURACIÓN"_s, u"ESTADO"_s, u"ACCIONES"_s}));
    QCOMPARE(s->tabla()->filas(), 7);
}

void TestServiciosScreen::durationNeverCut_data()
{
    // Width given to the screen itself, not to the window: in both rows it is 244 less than the
    // window width in the row's name (1024 - 780 and 1280 - 1036).
    QTest::addColumn<int>("ancho");
    QTest::newRow("ventana_1024") << 780;
    QTest::newRow("ventana_1280") << 1036;
}

// "1 h 30 min" was drawn "1 h 30 m…": a duration tells nothing once cut.
void TestServiciosScreen::durationNeverCut()
{
    QFETCH(int, ancho);
    ServiciosContent *s = abrir();
    s->resize(ancho, s->height());
    // The position of the title among the headers serves as the column number for rectCelda(),
    // here 6, counting from zero. It would be -1 if the header were hidden, hence the check.
    const int columna = int(cabeceras(s).indexOf(u"DURACIÓN"_s));
    QVERIFY(columna >= 0);
    int fila = -1;
    for (int i = 0; i < s->registros().size(); ++i)
        if (s->registros()[i].duracion == u"1 h 30 min"_s)
            fila = i;
    QVERIFY(fila >= 0);
    // The text is measured in the mono font of the theme. If the cells were drawn in another font,
    // this width would no longer stand for what the column needs.
    const int necesario = QFontMetrics(AppType::mono().font()).horizontalAdvance(u"1 h 30 min"_s);
    // The new width may reach the table only on a later turn of the loop, so the cell is polled.
    // On failure the message gives the width it ended with.
    QTRY_VERIFY2(s->tabla()->rectCelda(fila, columna).width() >= necesario,
                 qPrintable(QString::number(s->tabla()->rectCelda(fila, columna).width())));
}

void TestServiciosScreen::restaurantMode()
{
    // The handler must be in place before abrir() sends its request. It tells the two cases apart
    // by the query: "search=&" appears only when the search is empty, while typing "zz" gives
    // "search=zz&" and falls through to the empty answer.
    server->on("GET", u"/api/servicios/catalogo/2"_s, [](const RecordedRequest &r) {
        // One dish on the first answer, none when searched.
        if (r.rawQuery.contains("search=&"))
            return ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id_servicio", 1}, {"nombre", "Pepitoria"},
                                                                              {"precio_venta", 26000}}})},
                                                 {"total", 1}, {"page", 1}, {"total_pages", 1}});
        return ScriptedReply::json(200, Json{{"items", Json::array()}, {"total", 0}, {"page", 1}, {"total_pages", 0}});
    });
    ServiciosContent *s = abrir(2, "restaurante");
    auto *header = hijoVisible(s, u"encabezadoServicios"_s)->findChild<AppPageHeader *>();
    QCOMPARE(header->title(), u"Carta"_s);
    QCOMPARE(header->subtitle(), u"Catálogo de la carta y precios"_s);
    QCOMPARE(hijoVisible<AppButton>(s, u"nuevoServicio"_s)->label(), u"Nuevo ítem"_s);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->label(), u"Total carta"_s);
    // One record: the noun unchanged.
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->value(), u"1 ítem"_s);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiActivos"_s)->value(), u"1 ítem"_s);
    // Three of the nine columns of the services mode are gone: MODALIDAD, UNIDAD and DURACIÓN.
    QCOMPARE(cabeceras(s), (QStringList{u"CÓDIGO"_s, u"NOMBRE"_s, u"CATEGORÍA"_s, u"PRECIO (IVA INC.)"_s, u"ESTADO"_s,
                                        u"ACCIONES"_s}));

    QTest::keyClicks(hijoVisible<AppSearchBar>(s, u"busquedaServicios"_s)->lineEdit(), u"zz"_s);
    QTRY_VERIFY(hijoVisible(s, u"vacioServicios"_s));
    QVERIFY(hijoVisible(s, u"vacioServicios"_s)->findChildren<QLabel *>().first()->text() == u"No se encontraron servicios"_s);
}

// The business turns into a restaurant while the list is shown: title, button, figures and
// columns follow, and the figures are those of the page on screen.
void TestServiciosScreen::modeFollowsTheSession()
{
    ServiciosContent *s = abrir();
    // Same business, other mode: the path asked for stays that of business 3, so the seven demo
    // services are expected again under the new wording.
    state->read<AuthNotifier>().setState(sesionServicios(3, "restaurante"));
    // The new header shows on a later turn of the loop.
    const auto titulo = [s] {
        // While the header is being replaced there may be none to find. An empty title then keeps
        // the comparison polling instead of following a null pointer.
        QWidget *encabezado = hijoVisible(s, u"encabezadoServicios"_s);
        auto *h = encabezado ? encabezado->findChild<AppPageHeader *>() : nullptr;
        return h ? h->title() : QString();
    };
    QTRY_COMPARE(titulo(), u"Carta"_s);
    QCOMPARE(hijoVisible<AppButton>(s, u"nuevoServicio"_s)->label(), u"Nuevo ítem"_s);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->label(), u"Total carta"_s);
    // The title can change before the list has finished loading, so the figures are read only
    // after this wait.
    QTRY_VERIFY(!s->cargando());
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->value(), u"7 ítems"_s);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiPromedio"_s)->value(), u"$ 74.929"_s);
    QTRY_COMPARE(cabeceras(s), (QStringList{u"CÓDIGO"_s, u"NOMBRE"_s, u"CATEGORÍA"_s, u"PRECIO (IVA INC.)"_s,
                                            u"ESTADO"_s, u"ACCIONES"_s}));
}

void TestServiciosScreen::sortingReturnsToFirstPage()
{
    // 120 records at 50 per page make 3 pages. The answer says page 2 whatever was asked, so the
    // page=1 in the later queries comes from the click on the header, not from the server.
    server->on("GET", kCatalogoServicios, [](const RecordedRequest &) {
        return ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id_servicio", 1}, {"nombre", "A"}}})},
                                             {"total", 120}, {"page", 2}, {"total_pages", 3}});
    });
    ServiciosContent *s = abrir();
    s->irAPagina(2);
    QTRY_COMPARE(consultas().size(), 2);
    QTRY_VERIFY(!s->cargando() && hijoVisible(s, u"cabeceraServicios"_s));
    // The key was already "nombre": the first click sorts by name descending.
    QTest::mouseClick(cabecera(s, u"NOMBRE"_s), Qt::LeftButton);
    QTRY_COMPARE(consultas().size(), 3);
    QTRY_VERIFY(!s->cargando() && hijoVisible(s, u"cabeceraServicios"_s));
    // A different column starts ascending again, although the name column was left descending.
    QTest::mouseClick(cabecera(s, u"PRECIO (IVA INC.)"_s), Qt::LeftButton);
    QTRY_COMPARE(consultas().size(), 4);
    QTRY_VERIFY(!s->cargando() && hijoVisible(s, u"cabeceraServicios"_s));
    // A column without a sort key does nothing.
    QTest::mouseClick(cabecera(s, u"CATEGORÍA"_s), Qt::LeftButton);
    QVERIFY(!s->cargando());  // a reload starts on the click itself: none has
    QCOMPARE(consultas(), (QList<QByteArray>{
                              "page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS",
                              "page=2&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS",
                              "page=1&per_page=50&search=&sort_by=nombre&ascending=false&estado=TODOS",
                              "page=1&per_page=50&search=&sort_by=precio_venta&ascending=true&estado=TODOS",
                          }));
}

void TestServiciosScreen::searchWaitsForTheTyping()
{
    ServiciosContent *s = abrir();
    // Starting from page 2 lets the query below show that a search goes back to page 1.
    s->irAPagina(2);
    QTRY_COMPARE(consultas().size(), 2);
    QLineEdit *edit = hijoVisible<AppSearchBar>(s, u"busquedaServicios"_s)->lineEdit();
    // Keystrokes less than 300 ms apart: one request, for the whole text as typed, on page 1.
    // The pauses are the typist's pace, not a wait for anything: together longer than the wait,
    // each one shorter, so a wait that did not restart at every keystroke would send "cable".
    for (const char *letra : {"c", "a", "b", "l", "e", " "}) {
        // Five pauses of 60 ms separate the "c" from the final space, so at least 300 ms pass
        // between them, while no single gap comes near that.
        QTest::keyClicks(edit, QString::fromLatin1(letra));
        QTest::qWait(60);
    }
    QTRY_COMPARE(consultas().size(), 3);
    // The trailing space is sent as %20: the text is not trimmed.
    QCOMPARE(consultas().last(), QByteArray("page=1&per_page=50&search=cable%20&sort_by=nombre&ascending=true&estado=TODOS"));
    QTRY_VERIFY(!s->cargando());
    QCOMPARE(s->items().size(), 1u);
}

void TestServiciosScreen::categoryFilterAndAll()
{
    ServiciosContent *s = abrir();
    QWidget *pildora = hijoVisible(s, u"filtroCategoria"_s);
    QTest::mouseClick(pildora, Qt::LeftButton);
    AppPopupMenu *menu = AppPopupMenu::current(pildora);
    QVERIFY(menu);
    QStringList textos;
    for (const AppMenuEntry &e : menu->entries())
        textos.append(e.text);
    QCOMPARE(textos, (QStringList{u"Todas"_s, u"Mantenimiento"_s, u"Instalaciones"_s, u"Diagnóstico"_s}));
    // Entries count from zero and "Todas" is the first, so 2 picks "Instalaciones", whose id is
    // the 32 in the query checked below.
    menu->choose(2);
    QTRY_COMPARE(consultas().size(), 2);
    QTRY_VERIFY(!s->cargando());
    QCOMPARE(s->items().size(), 2u);

    // Choosing an entry ends that menu, so the pill is clicked again and the current menu looked
    // up afresh.
    QTest::mouseClick(pildora, Qt::LeftButton);
    AppPopupMenu::current(pildora)->choose(0);
    QTRY_COMPARE(consultas().size(), 3);
    // The category is added at the end of the query only while one is chosen. "Todas" drops the
    // parameter altogether instead of sending it empty.
    QCOMPARE(consultas()[1],
             QByteArray("page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS&id_categoria=32"));
    QCOMPARE(consultas()[2], QByteArray("page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS"));
}

void TestServiciosScreen::figuresWhileLoading()
{
    server->enqueue("GET", kCatalogoServicios, ScriptedReply::json(200, Json{{"items", Json::array()}, {"total", 0}}, 300));
    state->read<AuthNotifier>().setState(sesionServicios(3, "comercio_servicios"));
    // Built by hand because abrir() returns only once loading has ended, and this test needs the
    // state before that.
    auto *s = new ServiciosContent(*state, window.get());
    window->show();
    QVERIFY(s->cargando());
    // Nothing is known yet: no figure reads as a count of nothing or "$ 0".
    for (const char *k : {"kpiTotal", "kpiActivos", "kpiPromedio"})
        QCOMPARE(hijoVisible<AppKpiCard>(s, QString::fromLatin1(k))->value(), u"—"_s);
    waitUntil([s] { return !s->cargando(); }, "the services list did not load");
    // Once the answer is in, zero is a known figure and is shown as such. The dash is kept for
    // figures not known.
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->value(), u"0 servicios"_s);
}

void TestServiciosScreen::failedPageShowsError()
{
    // enqueue() scripts a single answer, so the first load fails and the retry below gets the demo
    // catalogue with its seven services.
    server->enqueue("GET", kCatalogoServicios, ScriptedReply::json(500, Json{{"error", "caído"}}));
    ServiciosContent *s = abrir();
    QVERIFY(s->conError());
    QVERIFY(hijoVisible(s, u"errorServicios"_s));
    for (const char *k : {"kpiTotal", "kpiActivos", "kpiPromedio"})
        QCOMPARE(hijoVisible<AppKpiCard>(s, QString::fromLatin1(k))->value(), u"—"_s);
    QTest::mouseClick(hijoVisible(s, u"reintentarServicios"_s), Qt::LeftButton);
    QTRY_VERIFY(hijoVisible(s, u"tablaServicios"_s) != nullptr);
    QCOMPARE(hijoVisible<AppKpiCard>(s, u"kpiTotal"_s)->value(), u"7 servicios"_s);
}

void TestServiciosScreen::newestLoadWins()
{
    ServiciosContent *s = abrir();
    // The answer for the active ones is held until the one for the inactive ones is shown.
    ScriptedReply lento = ScriptedReply::json(200, Json{{"items", Json::array({Json{{"nombre", "Lento"}}})}, {"total", 1}});
    lento.held = true;
    server->enqueue("GET", kCatalogoServicios, lento);
    const int antes = consultas().size();
    s->setFiltro(u"estado"_s, u"ACTIVOS"_s);
    // The first request must have reached the server before the filter changes again. Otherwise
    // the held answer could go to the request for the inactive ones.
    QTRY_COMPARE(consultas().size(), antes + 1);
    s->setFiltro(u"estado"_s, u"INACTIVOS"_s);
    QTRY_VERIFY(!s->cargando());
    // The count of 1 confirms that the older answer was still pending when the newer one was
    // shown.
    QCOMPARE(server->releaseHeld(), 1);
    // Gives the late answer time to arrive. Without this wait the checks below could pass before
    // it had any chance to replace the rows with "Lento".
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(s->items().size(), 1u);
    QCOMPARE(s->registros()[0].nombre, u"Recarga de gas nevera"_s);
}

void TestServiciosScreen::inactiveRowReactivates()
{
    ServiciosContent *s = abrir();
    const int inactiva = fila(s, u"Recarga de gas nevera"_s);
    QVERIFY(inactiva >= 0);
    // Editing stays visible but disabled, and deleting is not offered at all until the service is
    // active again.
    QCOMPARE(acciones(s, inactiva), (QMap<QString, bool>{{u"editar"_s, false}, {u"reactivar"_s, true}}));
    // value() gives false for a missing id, so this checks both that the action is shown and that
    // it is enabled.
    QVERIFY(acciones(s, fila(s, u"Diagnóstico técnico"_s)).value(u"eliminar"_s));
    // The actions are painted in the rows area and are not widgets of their own, so the click is
    // aimed at a rectangle in that area's coordinates. The wait makes sure that the rectangle lies
    // inside it.
    waitUntil([&] { return s->tabla()->areaFilas()->rect().contains(s->tabla()->rectAccion(inactiva, u"reactivar"_s)); },
              "the row action is not drawn");
    QTest::mouseClick(s->tabla()->areaFilas(), Qt::LeftButton, {}, s->tabla()->rectAccion(inactiva, u"reactivar"_s).center());
    AppButton *confirmar = nullptr;
    // The dialog is searched for from the window, not from the screen. The assignment inside the
    // macro runs at each poll and leaves the button found in the variable.
    QTRY_VERIFY((confirmar = hijoVisible<AppButton>(window.get(), u"confirmarReactivar"_s)) != nullptr);
    QCOMPARE(AppModal::of(confirmar) ? AppModal::of(confirmar)->findChild<QLabel *>() != nullptr : false, true);
    // Forgets the first load, so the single list request awaited below is the reload that follows
    // the reactivation.
    server->clearRequests();
    QTest::mouseClick(confirmar, Qt::LeftButton);
    QTRY_COMPARE(consultas().size(), 1);
    const auto puts = server->requests("PUT", u"/api/servicios/3007"_s);
    QCOMPARE(puts.size(), 1);
    // Only the changed field travels, not the whole service.
    QCOMPARE(puts[0].body, QByteArray(R"({"activo":true})"));
    QTRY_VERIFY(!s->cargando());
    // The list has been reloaded, so the row is looked up by name again instead of reusing the old
    // index.
    QTRY_VERIFY(fila(s, u"Recarga de gas nevera"_s) >= 0);
    QVERIFY(acciones(s, fila(s, u"Recarga de gas nevera"_s)).value(u"eliminar"_s));
}

ORVANE_TEST(TestServiciosScreen)
#include "tst_servicios_screen.moc"
