// The service agenda over real HTTP against the stand-in: the window each navigation asks for,
// the grouping by technician with annulled and unplaced orders left out, zoned moments on the
// local clock, every page of a busy window, a late answer for an older window, the failure views
// with "Reintentar", and the read-only detail of a row.
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/secciones.h"
#include "kit/app_modal.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "orders/agenda_lista.h"
#include "orders/agenda_servicios_screen.h"
#include "orders/orden_detalle_view.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"
#include "support/wait.h"

#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The trailing 3 is the business id that init() signs in with. If one changes without the other,
// the scripted answers and the request lists below no longer match what the screen asks for.
const QString kHistorialAgenda = u"/api/ordenes-servicio/historial/3"_s;

// The query of a window (page 1): its first and last day.
QString consultaAgenda(const QString &desde, const QString &hasta, int pagina = 1)
{
    // The result is compared with the raw query as text, so the order of the parameters and the
    // empty ones count too. The page fills %1 first, then one arg() call fills both dates. Both
    // days are inclusive: the week of Wednesday 7 May 2025 ends with
    // programada_desde=2025-05-05&programada_hasta=2025-05-11.
    return u"page=%1&per_page=500&search=&sort_by=fecha_programada&ascending=true&estado=&programada_desde=%2"
           "&programada_hasta=%3"_s.arg(pagina)
        .arg(desde, hasta);
}

// Texts and total derive from the id, so a row can be checked from its number alone: order 3 is
// "OS-3", "Cliente 3", "Calle 3" and 3000. The technician is a Json value and not a string so that
// a test can pass null for an order with nobody assigned.
Json ordenAgenda(int id, const char *fecha, Json tecnico, const char *estado = "programada")
{
    return Json{{"id_orden", id},
                {"codigo_comercial", "OS-" + std::to_string(id)},
                {"estado", estado},
                {"fecha_programada", fecha},
                {"nombre_empleado_responsable", std::move(tecnico)},
                {"nombre_cliente", "Cliente " + std::to_string(id)},
                {"direccion_servicio", "Calle " + std::to_string(id)},
                {"total", 1000 * id}};
}

Json paginaAgenda(Json items, int pagina = 1, int paginas = 1)
{
    // The size is taken before the move: the braces below are evaluated left to right, so items is
    // already moved from when "total" is filled. That total counts this page alone, not the whole
    // window.
    const auto n = items.size();
    return Json{{"items", std::move(items)}, {"total", n}, {"page", pagina}, {"per_page", 500}, {"total_pages", paginas}};
}

// Looks for the detail view first and then goes up to the modal that holds it. Null means no
// detail is open, so callers can poll the same function for opening and for closing.
AppModal *dialogoAbierto(QWidget *raiz)
{
    OrdenDetalleView *detalle = enDialogoAbierto<OrdenDetalleView>(raiz, QString());
    return detalle ? AppModal::of(detalle) : nullptr;
}

} // namespace

// The base class supplies the server, the state and the window. A screen test scripts its answers,
// builds the screen with abrir(), waits for cargando() to turn false and then compares the groups,
// the texts or the queries the server recorded. A reply given to enqueue() answers one request and
// goes before the standing reply set with on(); several tests rest on that order.
class TestAgendaServicios : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function, and before each data row of ventanas(), so
    // scripted replies and recorded requests are set up afresh every time.
    void init();
    void cleanup();

    void ventanas_data();
    void ventanas();
    void navegacionPideSuVentana();
    void agrupaYFiltra();
    void sigueTodasLasPaginas();
    void respuestaTardiaIgnorada();
    void fallosConReintentar();
    void detalleDeUnaFila();

private:
    AgendaServiciosScreen *abrir();
    QStringList consultas() const;
    void pulsarFila(AgendaServiciosScreen *screen, int entrada);

    // Optional so that the fixed zone begins in initTestCase() and ends in cleanupTestCase(), and
    // does not last as long as the test object.
    std::optional<ZonaFija> _zona;
};

void TestAgendaServicios::initTestCase()
{
    // A zone five hours behind UTC, so a moment written in UTC lands on a known local time.
    _zona.emplace();
}

void TestAgendaServicios::cleanupTestCase()
{
    _zona.reset();
}

void TestAgendaServicios::init()
{
    prepararEntorno({.ventana = {1280, 900}});
    // Wednesday 7 May 2025.
    Clock::setNowForTesting(QDateTime(QDate(2025, 5, 7), QTime(10, 15)));
    // The session has to be in place before abrir(), because the business id in it becomes part of
    // the path the screen reads.
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .admin = true}));
    // An empty page is the standing answer, so a test that only watches the queries needs no
    // script of its own. Tests that need orders call on() again for the same path.
    server->on("GET", kHistorialAgenda, ScriptedReply::json(200, paginaAgenda(Json::array())));
}

void TestAgendaServicios::cleanup()
{
    soltarEntorno();
}

AgendaServiciosScreen *TestAgendaServicios::abrir()
{
    // As the shell builds it for its section.
    const ContextoSeccion contexto{*state, nullptr, {}};
    // The screen comes from the section factory and not from its constructor, so the registration
    // under this key is exercised too. A missing or different screen gives null.
    auto *screen = qobject_cast<AgendaServiciosScreen *>(Secciones::crear(seccion::kAgendaServicios, contexto));
    if (!screen)
        return nullptr;
    // Parenting to the window hands over ownership under Qt's rules, so no test deletes the screen
    // itself.
    screen->setParent(window.get());
    screen->setGeometry(0, 0, 1280, 900);
    window->show();
    return screen;
}

// Returns the raw queries in the order the server recorded them. Comparing the whole list, and not
// just its last entry, also catches a repeated or an extra request.
QStringList TestAgendaServicios::consultas() const
{
    QStringList q;
    for (const RecordedRequest &r : server->requests("GET", kHistorialAgenda))
        q << r.rawQuery;
    return q;
}

// The index counts headings and gaps as well as orders, so the first order of the first group is
// entry 1, not 0. The click goes to the viewport because that is the widget that receives mouse
// events in a Qt scroll area.
void TestAgendaServicios::pulsarFila(AgendaServiciosScreen *screen, int entrada)
{
    AgendaLista *lista = screen->lista();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->rectEntrada(entrada).center());
}

void TestAgendaServicios::ventanas_data()
{
    QTest::addColumn<bool>("semana");
    QTest::addColumn<QDate>("referencia");
    QTest::addColumn<QDate>("primero");
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("dia") << false << QDate(2025, 5, 5) << QDate(2025, 5, 5) << QDate(2025, 5, 5)
                         << u"Lunes 5 de mayo de 2025"_s;
    // Weeks run from Monday to Sunday. 4 May 2025 is a Sunday, so it closes the week that began on
    // 28 April and does not open a new one.
    QTest::newRow("semana_desde_domingo") << true << QDate(2025, 5, 4) << QDate(2025, 4, 28) << QDate(2025, 5, 4)
                                          << u"28 abr — 4 may de 2025"_s;
    // A Monday is the first day of its own week, so the window starts at the reference itself and
    // ends six days later.
    QTest::newRow("semana_desde_lunes") << true << QDate(2025, 3, 3) << QDate(2025, 3, 3) << QDate(2025, 3, 9)
                                        << u"3 mar — 9 mar de 2025"_s;
    // The week crosses into another year, and the title carries only the year of its last day: 29
    // December 2025 to 4 January 2026 reads "de 2026".
    QTest::newRow("semana_entre_anios") << true << QDate(2025, 12, 31) << QDate(2025, 12, 29) << QDate(2026, 1, 4)
                                        << u"29 dic — 4 ene de 2026"_s;
}

void TestAgendaServicios::ventanas()
{
    QFETCH(bool, semana);
    QFETCH(QDate, referencia);
    QFETCH(QDate, primero);
    QFETCH(QDate, ultimo);
    QFETCH(QString, titulo);
    const ModoAgenda modo = semana ? ModoAgenda::semana : ModoAgenda::dia;
    // The window and its title are computed from the mode and the date alone, so these rows need
    // no screen and no request.
    const VentanaAgenda v = agenda::ventana(modo, referencia);
    QCOMPARE(v.primerDia(), primero);
    QCOMPARE(v.ultimoDia(), ultimo);
    QCOMPARE(agenda::tituloVentana(modo, v), titulo);
    // Half-open: the first instant is in, the first instant of the next day out.
    QVERIFY(v.contiene(QDateTime(primero, QTime(0, 0))));
    QVERIFY(v.contiene(QDateTime(ultimo, QTime(23, 59))));
    QVERIFY(!v.contiene(QDateTime(ultimo.addDays(1), QTime(0, 0))));
    // The lower edge seen from outside: for the week that starts on 28 April, 27 April at 23:59
    // must not be in it.
    QVERIFY(!v.contiene(QDateTime(primero.addDays(-1), QTime(23, 59))));
}

void TestAgendaServicios::navegacionPideSuVentana()
{
    AgendaServiciosScreen *screen = abrir();
    QVERIFY(screen);
    auto titulo = [screen] { return screen->findChild<LineaRecortada *>(u"tituloVentana"_s)->texto(); };
    // The expected list grows by one query per step and is compared in full each time, so a
    // control that asks twice or not at all breaks this step or the next.
    QStringList esperadas{consultaAgenda(u"2025-05-07"_s, u"2025-05-07"_s)};
    QTRY_COMPARE(consultas(), esperadas);
    QCOMPARE(titulo(), u"Miércoles 7 de mayo de 2025"_s);

    // Each control, the title it shows at once and the window it asks for.
    struct Paso {
        const char *control;
        QString titulo;
        QString desde, hasta;
    };
    // The steps form a chain, each starting from the date and mode the one before left.
    // "Siguiente" in week mode moves seven days, from the 7th to the 14th, while "anterior" in day
    // mode moves one, from the 14th to the 13th.
    const QList<Paso> pasos{
        {"modoSemana", u"5 may — 11 may de 2025"_s, u"2025-05-05"_s, u"2025-05-11"_s},
        {"agendaSiguiente", u"12 may — 18 may de 2025"_s, u"2025-05-12"_s, u"2025-05-18"_s},
        // The reference moved a week from Wednesday the 7th: the day is Wednesday the 14th.
        {"modoDia", u"Miércoles 14 de mayo de 2025"_s, u"2025-05-14"_s, u"2025-05-14"_s},
        {"agendaAnterior", u"Martes 13 de mayo de 2025"_s, u"2025-05-13"_s, u"2025-05-13"_s},
        // The selected tab reloads the same window.
        {"modoDia", u"Martes 13 de mayo de 2025"_s, u"2025-05-13"_s, u"2025-05-13"_s},
        {"agendaHoy", u"Miércoles 7 de mayo de 2025"_s, u"2025-05-07"_s, u"2025-05-07"_s},
        {"agendaActualizar", u"Miércoles 7 de mayo de 2025"_s, u"2025-05-07"_s, u"2025-05-07"_s},
    };
    for (const Paso &p : pasos) {
        pulsar(hijoVisible(screen, QString::fromLatin1(p.control)));
        // Compared without waiting: the title must change with the press itself, before any answer
        // arrives.
        QCOMPARE(titulo(), p.titulo);
        esperadas << consultaAgenda(p.desde, p.hasta);
        // Waiting for the request before the next press keeps the recorded order the same as the
        // order of the steps.
        QTRY_COMPARE(consultas(), esperadas);
    }
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(screen->modo(), ModoAgenda::dia);
    QCOMPARE(textoDe(screen, u"textoAgendaVacia"_s), u"Sin órdenes programadas para este día"_s);
    pulsar(hijoVisible(screen, u"modoSemana"_s));
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(textoDe(screen, u"textoAgendaVacia"_s), u"Sin órdenes programadas para esta semana"_s);
}

void TestAgendaServicios::agrupaYFiltra()
{
    // In the server's order, which the agenda does not rely on.
    const Json items = Json::array({
        ordenAgenda(1, "2025-05-07T09:00:00", "Zoe"),
        ordenAgenda(2, "2025-05-07T11:00:00", "Ana"),
        ordenAgenda(3, "2025-05-07T08:00:00", "  Ana "),
        ordenAgenda(4, "2025-05-07T10:00:00", Json()),
        ordenAgenda(5, "2025-05-07T12:00:00", "ana"),
        ordenAgenda(6, "2025-05-07T13:00:00", "Álvaro", "facturada"),
        ordenAgenda(7, "2025-05-07T14:00:00", "Ana", "anulada"),
        ordenAgenda(8, "2025-05-08T00:00:00", "Ana"),
        ordenAgenda(9, "2025-05-07T00:00:00", "   "),
        // 15:00 UTC is 10:00 here; 03:30 UTC of the 8th is still the 7th here.
        ordenAgenda(10, "2025-05-07T15:00:00Z", "Zoe"),
        ordenAgenda(11, "2025-05-08T03:30:00Z", "Zoe"),
        ordenAgenda(12, "mañana", "Zoe"),
        Json{{"id_orden", 13}, {"estado", "programada"}, {"nombre_empleado_responsable", "Zoe"}},
        Json{{"id_orden", 14}, {"fecha_programada", "2025-05-07T16:45:00"}},
    });
    // Of the fourteen orders ten remain. Order 7 is annulled, 8 falls on the first instant of the
    // next day, 12 has a date that cannot be read and 13 has none.
    server->on("GET", kHistorialAgenda, ScriptedReply::json(200, paginaAgenda(items)));
    AgendaServiciosScreen *screen = abrir();
    QTRY_VERIFY(!screen->cargando());

    QStringList grupos;
    QList<QList<qint64>> ids;
    for (const GrupoAgenda &g : screen->grupos()) {
        grupos << g.nombre;
        QList<qint64> idsGrupo;
        for (const Json &o : g.ordenes)
            idsGrupo << json::integer(o, "id_orden");
        ids << idsGrupo;
    }
    // By character codes: upper case first, accented names last; blanks around a name do not
    // make another group; blank names are unassigned.
    QCOMPARE(grupos, (QStringList{u"Ana"_s, u"Sin asignar"_s, u"Zoe"_s, u"ana"_s, u"Álvaro"_s}));
    // Within a group the orders go by local time and not by id or arrival. For Zoe that is 1 at
    // 09:00, 10 at 10:00 (15:00 UTC) and 11 at 22:30 (03:30 UTC of the 8th).
    QCOMPARE(ids, (QList<QList<qint64>>{{3, 2}, {9, 4, 14}, {1, 10, 11}, {5}, {6}}));

    AgendaLista *lista = screen->lista();
    QVERIFY(lista->isVisible());
    QStringList etiquetas;
    for (int i = 0; i < lista->entradas(); ++i)
        if (lista->tipo(i) != AgendaLista::Tipo::hueco)
            etiquetas << lista->etiqueta(i);
    // Headings put the name in upper case, so "Ana" and "ana" both read "ANA" while staying
    // separate groups. A single order takes the singular, and an order without a code is named by
    // "#" and its id.
    QCOMPARE(etiquetas, (QStringList{
                            u"ANA · 2 órdenes"_s, u"Orden OS-3 a las 08:00"_s, u"Orden OS-2 a las 11:00"_s,
                            u"SIN ASIGNAR · 3 órdenes"_s, u"Orden OS-9 a las 00:00"_s, u"Orden OS-4 a las 10:00"_s,
                            u"Orden #14 a las 16:45"_s,
                            u"ZOE · 3 órdenes"_s, u"Orden OS-1 a las 09:00"_s, u"Orden OS-10 a las 10:00"_s,
                            u"Orden OS-11 a las 22:30"_s,
                            u"ANA · 1 orden"_s, u"Orden OS-5 a las 12:00"_s,
                            u"ÁLVARO · 1 orden"_s, u"Orden OS-6 a las 13:00"_s}));
    // A row in day mode: the time alone; a missing state reads as a draft, missing texts as "-".
    QCOMPARE(lista->textosFila(1), (QStringList{QString(), u"08:00"_s, u"Cliente 3"_s, u"Calle 3"_s, u"OS-3"_s,
                                                 u"Programada"_s, u"$ 3.000"_s}));
    // Entry 7 is order 14: heading, two rows and a gap for Ana, then the heading and two rows
    // before it. It has no customer, address, code, state or total. The address column stays
    // empty, unlike the customer and the code.
    QCOMPARE(lista->textosFila(7), (QStringList{QString(), u"16:45"_s, u"-"_s, QString(), u"-"_s, u"Borrador"_s,
                                                 u"$ 0"_s}));

    // Week mode puts the short day above the time and in the row's name.
    pulsar(hijoVisible(screen, u"modoSemana"_s));
    // The standing reply is the same for the week, so what changes from here on comes from the
    // window and the mode. Ana goes from two orders to three because 8 now fits, while 7 stays out
    // as annulled.
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(lista->etiqueta(1), u"Orden OS-3 el Mié 7 a las 08:00"_s);
    QCOMPARE(lista->textosFila(1).mid(0, 2), (QStringList{u"Mié 7"_s, u"08:00"_s}));
    // The order at midnight of the 8th belongs to this week.
    QCOMPARE(screen->grupos().first().ordenes.size(), 3);
}

void TestAgendaServicios::sigueTodasLasPaginas()
{
    // The reply is built from the page asked for. Pages 1 and 2 hold two orders and page 3 holds
    // one, with ids 10, 11, 20, 21 and 30, which gives the five expected below. Every page has far
    // fewer than 500 orders, so a short page must not end the reading while total_pages says there
    // are more.
    server->on("GET", kHistorialAgenda, [](const RecordedRequest &r) {
        const int pagina = QUrlQuery(r.rawQuery).queryItemValue(u"page"_s).toInt();
        Json items = Json::array();
        for (int k = 0; k < (pagina == 3 ? 1 : 2); ++k)
            items.push_back(ordenAgenda(pagina * 10 + k, "2025-05-07T09:00:00", "Ana"));
        return ScriptedReply::json(200, paginaAgenda(std::move(items), pagina, 3));
    });
    AgendaServiciosScreen *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(consultas(), (QStringList{consultaAgenda(u"2025-05-07"_s, u"2025-05-07"_s, 1),
                                       consultaAgenda(u"2025-05-07"_s, u"2025-05-07"_s, 2),
                                       consultaAgenda(u"2025-05-07"_s, u"2025-05-07"_s, 3)}));
    QCOMPARE(screen->grupos().size(), 1);
    QCOMPARE(screen->grupos().first().ordenes.size(), 5);

    // A page that fails leaves no part of the window on screen.
    server->clearRequests();
    server->enqueue("GET", kHistorialAgenda, ScriptedReply::json(200, paginaAgenda(Json::array({ordenAgenda(1, "2025-05-07T09:00:00", "Ana")}), 1, 2)));
    // The first page announces two and arrives well; the second one fails. The order already
    // received must then be dropped with the rest.
    server->enqueue("GET", kHistorialAgenda, ScriptedReply::json(500, Json{{"error", "Fallo"}}));
    pulsar(hijoVisible(screen, u"agendaActualizar"_s));
    QTRY_VERIFY(!screen->cargando());
    // Two requests, one per page: the failed page is not asked for again on its own.
    QCOMPARE(consultas().size(), 2);
    QVERIFY(screen->conError());
    QVERIFY(screen->grupos().isEmpty());
}

void TestAgendaServicios::respuestaTardiaIgnorada()
{
    ScriptedReply tarde = ScriptedReply::json(200, paginaAgenda(Json::array({ordenAgenda(1, "2025-05-07T09:00:00", "Ana")})));
    // A held reply stays at the server until releaseHeld(), which is how the Wednesday answer is
    // made to arrive last.
    tarde.held = true;
    server->enqueue("GET", kHistorialAgenda, tarde);
    server->on("GET", kHistorialAgenda,
               ScriptedReply::json(200, paginaAgenda(Json::array({ordenAgenda(2, "2025-05-08T09:00:00", "Zoe")}))));
    AgendaServiciosScreen *screen = abrir();
    // The first request must have reached the server before the press. Otherwise the held reply,
    // which goes to whichever request comes first, might be given to Thursday's.
    QTRY_COMPARE(server->count("GET", kHistorialAgenda), 1);
    pulsar(hijoVisible(screen, u"agendaSiguiente"_s));
    // Loading ends with Thursday's answer even though Wednesday's request is still open.
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(screen->grupos().size(), 1);
    QCOMPARE(screen->grupos().first().nombre, u"Zoe"_s);

    // The answer for Wednesday comes after Thursday's: Thursday stays on screen.
    QCOMPARE(server->releaseHeld(), 1);
    // Without this wait the checks below could pass simply because the late answer had not been
    // handled yet.
    QVERIFY(waitUntilClientIdle());
    QVERIFY(!screen->cargando());
    // The raw items are checked as well as the groups. Wednesday's order lies outside Thursday's
    // window and would be filtered out of the groups, so the groups alone could hide that the late
    // answer had replaced the data.
    QCOMPARE(screen->items().size(), size_t(1));
    QCOMPARE(json::integer(screen->items()[0], "id_orden"), 2);
    QCOMPARE(screen->grupos().size(), 1);
    QCOMPARE(screen->grupos().first().nombre, u"Zoe"_s);
}

void TestAgendaServicios::fallosConReintentar()
{
    server->on("GET", kHistorialAgenda,
               ScriptedReply::json(200, paginaAgenda(Json::array({ordenAgenda(1, "2025-05-07T09:00:00", "Ana")}))));
    AgendaServiciosScreen *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QVERIFY(screen->lista()->isVisible());

    // A refusal after a good load replaces the list.
    server->enqueue("GET", kHistorialAgenda, ScriptedReply::json(503, Json{{"error", "Mantenimiento"}}));
    pulsar(hijoVisible(screen, u"agendaActualizar"_s));
    QTRY_VERIFY(!screen->cargando());
    QVERIFY(hijoVisible(screen, u"errorAgenda"_s));
    // The screen shows its own text for a refusal; the "Mantenimiento" sent by the server does not
    // replace it.
    QCOMPARE(textoDe(screen, u"textoErrorAgenda"_s), u"El servidor no pudo procesar la solicitud"_s);

    // "Reintentar" asks for the same window; an answer that cannot be read is the connection's
    // failure, with its own text.
    server->enqueue("GET", kHistorialAgenda, ScriptedReply::json(200, Json::array()));
    pulsar(boton(screen, u"Reintentar"_s));
    // Three requests by now: the first load, the refresh that was refused and this retry.
    QTRY_COMPARE(server->count("GET", kHistorialAgenda), 3);
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(textoDe(screen, u"textoErrorAgenda"_s), u"No se pudo conectar con el servidor"_s);
    QCOMPARE(consultas().last(), consultaAgenda(u"2025-05-07"_s, u"2025-05-07"_s));

    // Both queued replies are used up, so this retry gets the standing good one and the list takes
    // the place of the error.
    pulsar(boton(screen, u"Reintentar"_s));
    QTRY_VERIFY(!screen->cargando());
    QVERIFY(screen->lista()->isVisible());
    QCOMPARE(screen->grupos().size(), 1);
}

void TestAgendaServicios::detalleDeUnaFila()
{
    // With neither code nor technician, this order lands under "Sin asignar" and is named by its
    // id, "Orden #44".
    Json sinCodigo{{"id_orden", 44}, {"estado", "en_proceso"}, {"fecha_programada", "2025-05-07T15:00:00"}};
    server->on("GET", kHistorialAgenda, ScriptedReply::json(200, paginaAgenda(Json::array({
                                                                 ordenAgenda(12, "2025-05-07T09:30:00", "Ana"), sinCodigo}))));
    AgendaServiciosScreen *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    // Heading, row, gap, heading, row. The two orders are therefore entries 1 and 4, the ones
    // pressed below.
    QCOMPARE(screen->lista()->entradas(), 5);

    pulsarFila(screen, 1);
    AppModal *m = nullptr;
    // The assignment sits inside the polled condition, so m is set again on each try and holds the
    // open dialog once the wait ends.
    QTRY_VERIFY((m = dialogoAbierto(window.get())));
    QStringList textos = textosDe(m);
    QVERIFY2(textos.contains(u"OS-12"_s) && textos.contains(u"Cliente 12"_s), qPrintable(textos.join(u" | "_s)));
    pulsar(boton(m, u"Cerrar"_s));
    // The first dialog has to be gone before the next press, or the following wait could find it
    // again and read the wrong order's texts.
    QTRY_VERIFY(!dialogoAbierto(window.get()));

    pulsarFila(screen, 4);
    QTRY_VERIFY((m = dialogoAbierto(window.get())));
    textos = textosDe(m);
    QVERIFY2(textos.contains(u"Orden #44"_s), qPrintable(textos.join(u" | "_s)));
    // Nothing is read for the detail, and closing reads nothing again.
    pulsar(boton(m, u"Cerrar"_s));
    QTRY_VERIFY(!dialogoAbierto(window.get()));
    // Counts requests to any path, not just the agenda's: the single one is the first load.
    QCOMPARE(server->requests().size(), 1);
}

ORVANE_TEST(TestAgendaServicios)
#include "tst_agenda_servicios.moc"
