// The customer directory as a user meets it, over real HTTP against the stand-in: the list query
// in its fixed order and encoding for the first load, a search, a filter, a sort and a page change
// back to page 1; the figures; the row actions by state and balance; reactivation (a failure
// tells its message) and the error state.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "customers/clientes_screen.h"
#include "kit/app_button.h"
#include "kit/app_filter_groups_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/texto_parrafo.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The last part is the business set in abrir(). If the two differed, the scripted replies would
// not match the screen's requests.
const QString kListaDirectorio = u"/api/clientes/3"_s;

// The rows combine state and balance: active and paid up, active with debt, inactive and paid up,
// inactive with debt, and one with neither key. The tests pick them by position, so a new row
// belongs at the end.
const Json kFilas = Json::parse(R"([
    {"id_cliente": 1, "codigo_comercial": "CLI-0001", "identificacion": "900456789-1", "nombre": "CONSTRUCTORA ANDINA",
     "email": "compras@andina.co", "activo": true, "saldo_pendiente": 0},
    {"id_cliente": 2, "identificacion": "1098765432", "nombre": "MARÍA RÍOS", "activo": true, "saldo_pendiente": 350000.5},
    {"id_cliente": 3, "nombre": "JORGE CÁRDENAS", "activo": false, "saldo_pendiente": 0},
    {"id_cliente": 4, "nombre": "TALLER LOS ANDES", "activo": false, "saldo_pendiente": 120000},
    {"id_cliente": 5, "nombre": "SIN ESTADO"}
])");

// The list total is 45 and the stats say 1250, so the test can tell which of them feeds the figure
// on the card. The 3 pages fit 45 records at 20 a page.
Json paginaDirectorio()
{
    return Json{{"clientes", kFilas}, {"total", 45}, {"total_pages", 3},
                {"stats", Json{{"total_registros", 1250}, {"nuevos_mes", 4}}}};
}

} // namespace

class TestClientesScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}}); }
    void cleanup() { soltarEntorno(); }

    void primeraCargaYFilas();
    void busquedaFiltroOrdenYPagina();
    void cifrasYCargasSolapadas();
    void reactivacion();
    void errorConReintento();

private:
    ClientesScreen *abrir();
    // Counts list reads since the start of the test, the first load included. Saves use another
    // method and path and do not count.
    QList<RecordedRequest> cargas() const { return server->requests("GET", kListaDirectorio); }

};

// The session is set before the screen exists, because the first load starts without a call from
// the test and needs the business for its path. The window is the parent of the screen and so
// deletes it.
ClientesScreen *TestClientesScreen::abrir()
{
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .usuario = 1}));
    auto *s = new ClientesScreen(*state, window.get());
    s->resize(window->size());
    window->show();
    return s;
}

void TestClientesScreen::primeraCargaYFilas()
{
    // The 100 ms delay leaves time to see the dash on the card before any figure has arrived.
    server->on("GET", kListaDirectorio, ScriptedReply::json(200, paginaDirectorio(), 100));
    auto *s = abrir();
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalClientes"_s)->value(), u"—"_s);
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    QCOMPARE(cargas().size(), 1);
    QCOMPARE(cargas().first().rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=asc&estado=TODOS&saldo=TODOS");
    // The figure comes from stats (1250), not from the list total of 45.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalClientes"_s)->value(), u"1.250"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiNuevosMes"_s)->value(), u"+ 4"_s);

    tabla::TablaLista *t = s->tabla();
    QCOMPARE(t->filas(), 5);
    QCOMPARE(t->celda(0, 0).texto, u"CLI-0001"_s);
    QCOMPARE(t->celda(1, 0).texto, u"-"_s);
    // The table rounds to whole pesos: 350000.5 shows as 350.001. A balance above zero takes the
    // danger colour, and zero the success one.
    QCOMPARE(t->celda(1, 5).texto, u"$ 350.001"_s);
    QCOMPARE(t->celda(1, 5).tono, &OrvaneColors::danger);
    QCOMPARE(t->celda(0, 5).tono, &OrvaneColors::success);
    QCOMPARE(t->celda(4, 4).texto, u"Activo"_s);  // no `activo` counts as active
    using Acciones = QList<QPair<QString, bool>>;
    // The flag tells whether the action is enabled. Debt replaces the delete action with a
    // disabled notice, and an inactive customer cannot be edited and can be reactivated only with
    // a zero balance. The last row lacks both keys and behaves as active with no debt.
    QCOMPARE(t->accionesDe(0), (Acciones{{u"editar"_s, true}, {u"eliminar"_s, true}}));
    QCOMPARE(t->accionesDe(1), (Acciones{{u"editar"_s, true}, {u"tieneDeuda"_s, false}}));
    QCOMPARE(t->accionesDe(2), (Acciones{{u"editar"_s, false}, {u"reactivar"_s, true}}));
    QCOMPARE(t->accionesDe(3), (Acciones{{u"editar"_s, false}, {u"reactivar"_s, false}}));
    QCOMPARE(t->accionesDe(4), (Acciones{{u"editar"_s, true}, {u"eliminar"_s, true}}));
}

void TestClientesScreen::busquedaFiltroOrdenYPagina()
{
    server->on("GET", kListaDirectorio, ScriptedReply::json(200, paginaDirectorio(), 60));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");

    // One request, 300 ms after the last keystroke, form-encoded.
    QTest::keyClicks(s->busqueda()->lineEdit(), u"ana m"_s);
    QTest::qWait(200);  // inside the wait: nothing may be sent yet
    // The one request is the first load, so the typing has sent nothing so far.
    QCOMPARE(cargas().size(), 1);
    waitUntil([&] { return cargas().size() == 2; }, "no search");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search=ana+m&sort_by=NOMBRE&order=asc&estado=TODOS&saldo=TODOS");
    waitUntil([&] { return !s->cargando(); }, "the search does not end");
    s->busqueda()->clear();
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "clearing does not reload");

    // From page 3, a filter goes back to page 1; the button shows a filter is set.
    s->irAPagina(3);
    waitUntil([&] { return cargas().size() == 4 && !s->cargando(); }, "no page 3");
    QVERIFY(cargas().last().rawQuery.startsWith("page=3&"));
    elegirEnFiltros(s->botonFiltros(), u"Con deuda"_s);
    QVERIFY(s->botonFiltros()->isActive());
    waitUntil([&] { return cargas().size() == 5 && !s->cargando(); }, "the filter does not reload");
    // The label "Con deuda" and the value CON SALDO differ: the menu is driven by the label, the
    // query carries the value.
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=asc&estado=TODOS&saldo=CON+SALDO");
    elegirEnFiltros(s->botonFiltros(), u"Inactivos"_s);
    waitUntil([&] { return cargas().size() == 6 && !s->cargando(); }, "the filter does not reload");
    // The second filter is added to the first instead of replacing it.
    QVERIFY(cargas().last().rawQuery.endsWith("estado=INACTIVOS&saldo=CON+SALDO"));
    elegirEnFiltros(s->botonFiltros(), u"Todos"_s);
    elegirEnFiltros(s->botonFiltros(), u"Cualquier saldo"_s);
    QVERIFY(!s->botonFiltros()->isActive());
    // Each of the two filters taken off sends its own request, so the count goes from 6 to 8.
    waitUntil([&] { return cargas().size() == 8 && !s->cargando(); }, "the filters do not reload");

    // Sorting keeps the table on screen while the page loads.
    s->irAPagina(2);
    waitUntil([&] { return cargas().size() == 9 && !s->cargando(); }, "no page 2");
    // The list is already sorted by NOMBRE ascending, so a click on that header turns the order
    // round. A click on another column, as further down, starts ascending again.
    QTest::mouseClick(s->tabla()->cabecera()->celda(u"NOMBRE"_s), Qt::LeftButton);
    // Checked straight after the click, while the reply is still held back by its 60 ms. The
    // placeholder may be absent or merely hidden.
    QVERIFY(s->tabla()->isVisible());
    QVERIFY(!s->findChild<QWidget *>(u"esqueletoClientes"_s) || !s->findChild<QWidget *>(u"esqueletoClientes"_s)->isVisible());
    waitUntil([&] { return cargas().size() == 10; }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=desc&estado=TODOS&saldo=TODOS");
    QTest::mouseClick(s->tabla()->cabecera()->celda(u"SALDO"_s), Qt::LeftButton);
    waitUntil([&] { return cargas().size() == 11; }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&sort_by=SALDO&order=asc&estado=TODOS&saldo=TODOS");
}

void TestClientesScreen::cifrasYCargasSolapadas()
{
    const Json stats{{"total_registros", 30}, {"nuevos_mes", 4}};
    server->enqueue("GET", kListaDirectorio,
                    ScriptedReply::json(200, Json{{"clientes", Json::array({kFilas[0]})}, {"total", 21}, {"stats", stats}}));
    // A page without `stats` keeps the counters; the page count comes from the total.
    server->enqueue("GET", kListaDirectorio, ScriptedReply::json(200, Json{{"clientes", Json::array({kFilas[1]})}, {"total", 21}}));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    // The answer has no total_pages, so the screen works it out: 21 records at 20 a page make 2.
    QCOMPARE(s->totalPaginas(), 2);
    s->irAPagina(2);
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "no page 2");
    QCOMPARE(s->tabla()->celda(0, 2).texto, u"MARÍA RÍOS"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalClientes"_s)->value(), u"30"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiNuevosMes"_s)->value(), u"+ 4"_s);

    // Of two overlapping loads the newest is shown, whichever answers last.
    server->on("GET", kListaDirectorio, [](const RecordedRequest &r) {
        // The request for inactive customers is answered 300 ms late and with another row than the
        // rest, so the name in the table tells which load was shown.
        const bool lenta = r.rawQuery.contains("estado=INACTIVOS");
        const Json fila = lenta ? kFilas[2] : kFilas[4];
        return ScriptedReply::json(200, Json{{"clientes", Json::array({fila})}, {"total", 1}}, lenta ? 300 : 0);
    });
    // The two changes follow each other without a wait, so the second load starts while the first
    // is still open. A null value takes the filter off.
    s->setFiltro(u"estado"_s, u"INACTIVOS"_s);
    s->setFiltro(u"estado"_s, std::nullopt);
    waitUntil([&] { return cargas().size() == 4 && !s->cargando(); }, "the filters do not load");
    // Longer than the 300 ms of the slow reply. Without this pause the checks could pass before
    // the older answer had a chance to overwrite the newer one.
    QTest::qWait(400);
    QCOMPARE(s->tabla()->filas(), 1);
    QCOMPARE(s->tabla()->celda(0, 2).texto, u"SIN ESTADO"_s);
}

void TestClientesScreen::reactivacion()
{
    server->on("GET", kListaDirectorio, ScriptedReply::json(200, paginaDirectorio()));
    // Both attempts are refused, first with a text and then without one, to see the server's
    // message and the screen's own.
    server->enqueue("POST", u"/api/clientes/"_s,
                            ScriptedReply::json(409, Json{{"error", "El cliente tiene la identificación de otro"}}));
    server->enqueue("POST", u"/api/clientes/"_s, ScriptedReply::json(500, Json::object()));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    for (int intento = 0; intento < 2; ++intento) {
        // Row 2 is inactive with a zero balance, the one state in which the action is enabled. The
        // list keeps answering with the same rows, so it is there for the second attempt too.
        pulsarAccionDeFila(s->tabla(), 2, u"reactivar"_s);
        TextoParrafo *cuerpo = nullptr;
        // On the second attempt the first dialog may still be closing, so it must not be taken for
        // the new one.
        waitUntil([&] {
            for (auto *l : window->findChildren<TextoParrafo *>(u"cuerpoReactivar"_s))
                if (AppModal::of(l) && !AppModal::of(l)->isClosing())
                    cuerpo = l;
            return cuerpo != nullptr;
        }, "no reactivation dialog");
        QCOMPARE(cuerpo->texto(), u"¿Deseas reactivar a JORGE CÁRDENAS?"_s);
        QCOMPARE(AppModal::of(cuerpo)->options().subtitle, u"JORGE CÁRDENAS"_s);
        QTest::mouseClick(boton(AppModal::of(cuerpo), u"Reactivar"_s), Qt::LeftButton);
        // One first load plus one reload for each attempt: 2 requests after the first, 3 after the
        // second. The list is read again even though the reactivation was refused.
        waitUntil([&] { return cargas().size() == 2 + intento; }, "no reload after the reactivation");
    }
    // Guards the index below, which would be negative with fewer than two toasts. The last two are
    // read by position from the end, so earlier ones do no harm.
    QCOMPARE(OrvaneToast::items().size() >= 2, true);
    QCOMPARE(OrvaneToast::items().at(OrvaneToast::items().size() - 2).message,
             u"El cliente tiene la identificación de otro"_s);
    QCOMPARE(ultimoToast(), u"No se pudo reactivar el cliente"_s);
    const auto enviadas = server->requests("POST", u"/api/clientes/"_s);
    QCOMPARE(enviadas.size(), 2);
    // The row goes back as it was listed, with its keys in the same order, activo turned to true
    // and the business added at the end. Keys the row never had are not made up.
    QCOMPARE(enviadas.first().body,
             QByteArray(R"({"id_cliente":3,"nombre":"JORGE CÁRDENAS","activo":true,"saldo_pendiente":0,"id_negocio":3})"));
    QVERIFY(enviadas.first().header("Idempotency-Key") != enviadas.last().header("Idempotency-Key"));
}

void TestClientesScreen::errorConReintento()
{
    // The queued failure is used before the standing reply, so the first load fails and the retry
    // gets the page.
    server->enqueue("GET", kListaDirectorio, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->on("GET", kListaDirectorio, ScriptedReply::json(200, paginaDirectorio()));
    auto *s = abrir();
    waitUntil([&] { return s->conError(); }, "no error state");
    // After a failure the card keeps its dash; a 0 would read as a real figure.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalClientes"_s)->value(), u"—"_s);
    QWidget *reintentar = s->findChild<QWidget *>(u"reintentarClientes"_s);
    QVERIFY(reintentar && reintentar->isVisible());
    QTest::mouseClick(reintentar, Qt::LeftButton);
    // All three conditions are needed: the error can disappear as soon as the retry starts, before
    // any row has arrived.
    waitUntil([&] { return !s->conError() && !s->cargando() && s->tabla()->filas() == 5; }, "the retry does not load");
}

ORVANE_TEST(TestClientesScreen)
#include "tst_clientes_screen.moc"
