// The supplier directory as a user meets it, over real HTTP against the stand-in: the first
// load's query and what the rows and counters show; the search 300 ms after the last keystroke,
// the state filter and the sortable headings, each back to page 1; deactivation through the
// delete confirmation and reactivation with their requests and reloads; a save from the dialog
// reloading without the skeleton; a failed load with "Reintentar"; the page asked for shown
// whatever page the answer names, and the newest of overlapping loads.
#include "core/app_state.h"
#include "kit/app_filter_groups_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_paginator.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/orvane_label.h"
#include "purchases/proveedores_screen.h"
#include "core/auth_provider.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The 1 is the business id of the session that abrir() sets; both must change together.
const QString kLista = u"/api/proveedores/1"_s;

// The tests address these rows by position: 0 is complete, 1 lacks code and NIT and has a null
// seller, 2 is inactive, 3 has no `activo`. Reordering them breaks the cell checks and the row
// actions.
const Json kFilas = Json::parse(R"([
    {"id_proveedor": 11, "codigo_comercial": "PROV-0011", "nit": "890200481-3", "nombre_empresa": "DISTRIBUIDORA DEL ORIENTE",
     "vendedor_nombre": "Jhon Cárdenas", "vendedor_telefono": "3157842210", "activo": true},
    {"id_proveedor": 16, "nombre_empresa": "JOSÉ PINZÓN", "vendedor_nombre": null, "activo": true},
    {"id_proveedor": 21, "nit": "900233014-1", "nombre_empresa": "VIDRIOS LA SEXTA", "activo": false},
    {"id_proveedor": 22, "nit": "1", "nombre_empresa": "SIN ESTADO"}
])");

// 45 suppliers at 20 a page make 3 pages. The 1250 is large enough to show the thousands
// separator. No `page` is named, so the page shown comes from the request.
Json paginaProveedores()
{
    return Json{{"proveedores", kFilas}, {"total", 45}, {"total_pages", 3},
                {"stats", {{"total_registros", 1250}, {"nuevos_mes", 4}}}};
}

} // namespace

class TestProveedoresScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function, so every test starts with its own
    // server and a request count of zero.
    void init() { prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}}); }
    void cleanup() { soltarEntorno(); }

    void primeraCargaYFilas();
    void busquedaFiltroYOrden();
    void desactivarYReactivar();
    void guardarDesdeElDialogoYError();
    void paginaPedidaYCargasSolapadas();

private:
    // Signs in, builds the screen and shows it. The list's replies must be scripted before this
    // call, because the first load follows without further action.
    ProveedoresScreen *abrir();
    // Every list request since the test began, oldest first. The tests wait for this count to grow
    // by one per step, so an added or removed load shifts all later numbers. The eliminable check
    // has another path and is not counted.
    QList<RecordedRequest> cargas() const { return server->requests("GET", kLista); }
};

ProveedoresScreen *TestProveedoresScreen::abrir()
{
    // The session comes before the screen, whose first load needs the business id for its path.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 1}});
    auto *s = new ProveedoresScreen(*state, window.get());
    s->resize(window->size());
    window->show();
    return s;
}

void TestProveedoresScreen::primeraCargaYFilas()
{
    // The 100 ms delay leaves time to see the counters before the answer arrives: they show a
    // dash, not a zero that could be taken for a real figure.
    server->on("GET", kLista, ScriptedReply::json(200, paginaProveedores(), 100));
    auto *s = abrir();
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalProveedores"_s)->value(), u"—"_s);
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    QCOMPARE(cargas().size(), 1);
    QCOMPARE(cargas().first().rawQuery, "page=1&limit=20&search&sortBy=NOMBRE&ascending=true&filtroEstado=TODOS");
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalProveedores"_s)->value(), u"1.250"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiNuevosProveedores"_s)->value(), u"+ 4"_s);

    tabla::TablaLista *t = s->tabla();
    QCOMPARE(t->filas(), 4);
    QCOMPARE(t->celda(0, 0).texto, u"PROV-0011"_s);
    // Missing values get a placeholder instead of an empty cell: "-" in general, "Sin asesor" for
    // the null seller.
    QCOMPARE(t->celda(1, 0).texto, u"-"_s);
    QCOMPARE(t->celda(1, 2).texto, u"-"_s);
    QCOMPARE(t->celda(1, 3).texto, u"Sin asesor"_s);
    QCOMPARE(t->celda(2, 5).texto, u"Inactivo"_s);
    QCOMPARE(t->celda(3, 5).texto, u"Activo"_s);  // no `activo` counts as active
    using Acciones = QList<QPair<QString, bool>>;
    QCOMPARE(t->accionesDe(0), (Acciones{{u"editar"_s, true}, {u"eliminar"_s, true}}));
    // On the inactive row "reactivar" takes the place of "eliminar", and "editar" is listed with
    // false.
    QCOMPARE(t->accionesDe(2), (Acciones{{u"editar"_s, false}, {u"reactivar"_s, true}}));
    QCOMPARE(t->accionesDe(3), (Acciones{{u"editar"_s, true}, {u"eliminar"_s, true}}));
}

void TestProveedoresScreen::busquedaFiltroYOrden()
{
    server->on("GET", kLista, ScriptedReply::json(200, paginaProveedores(), 30));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");

    // Page 1, 300 ms after the last keystroke, form-encoded.
    QTest::keyClicks(s->busqueda()->lineEdit(), u"tuberia s"_s);
    QTest::qWait(200);  // inside the wait: nothing may be sent yet
    QCOMPARE(cargas().size(), 1);
    // Both conditions are needed. cargando() is still false before the search goes out, and the
    // count grows while the answer is still 30 ms away.
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "no search");
    QCOMPARE(cargas().last().rawQuery,
             "page=1&limit=20&search=tuberia+s&sortBy=NOMBRE&ascending=true&filtroEstado=TODOS");
    s->busqueda()->clear();
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "clearing does not reload");

    // Leaves page 1 first, so that page=1 in the filter's query proves a reset and not just an
    // unchanged page.
    s->irAPagina(3);
    waitUntil([&] { return cargas().size() == 4 && !s->cargando(); }, "no page 3");
    QVERIFY(cargas().last().rawQuery.startsWith("page=3&"));
    elegirEnFiltros(s->botonFiltros(), u"Inactivos"_s);
    QVERIFY(s->botonFiltros()->isActive());
    waitUntil([&] { return cargas().size() == 5 && !s->cargando(); }, "the filter does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search&sortBy=NOMBRE&ascending=true&filtroEstado=INACTIVOS");
    elegirEnFiltros(s->botonFiltros(), u"Todos"_s);
    // Checked before waiting: the button follows the choice itself, not the answer to the reload.
    QVERIFY(!s->botonFiltros()->isActive());
    waitUntil([&] { return cargas().size() == 6 && !s->cargando(); }, "the filter does not reload");

    // The active heading flips the direction; another starts ascending; both show page 1.
    QTest::mouseClick(s->tabla()->cabecera()->celda(u"PROVEEDOR / RAZÓN SOCIAL"_s), Qt::LeftButton);
    waitUntil([&] { return cargas().size() == 7 && !s->cargando(); }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search&sortBy=NOMBRE&ascending=false&filtroEstado=TODOS");
    QTest::mouseClick(s->tabla()->cabecera()->celda(u"NIT / RUT"_s), Qt::LeftButton);
    waitUntil([&] { return cargas().size() == 8 && !s->cargando(); }, "the sort does not reload");
    // NIT starts ascending although the previous sort was descending, so the direction is not
    // carried over from one heading to the next.
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search&sortBy=NIT&ascending=true&filtroEstado=TODOS");
}

void TestProveedoresScreen::desactivarYReactivar()
{
    server->on("GET", kLista, ScriptedReply::json(200, paginaProveedores()));
    // With puede_eliminar false and bloqueado false, the confirmation offers to deactivate the
    // supplier instead of deleting it.
    server->on("GET", u"/api/proveedores/11/eliminable"_s,
               ScriptedReply::json(200, Json{{"nombre", "DISTRIBUIDORA DEL ORIENTE"}, {"bloqueado", false},
                                             {"puede_eliminar", false}, {"motivo", "Tiene compras registradas"}}));
    server->on("DELETE", u"/api/proveedores/11"_s,
               ScriptedReply::json(200, Json{{"action", "desactivado"}, {"message", "Proveedor desactivado"}}));
    // The PUT fails with 500, so the checks at the end cover a failed reactivation too: the list
    // is still reloaded and no toast appears.
    server->on("PUT", u"/api/proveedores/21"_s, ScriptedReply::json(500, Json::object()));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");

    pulsarAccionDeFila(s->tabla(), 0, u"eliminar"_s);
    AppModal *confirmar = esperarDialogoCon(window.get(), u"no se puede eliminar"_s);
    QVERIFY(textosDe(confirmar).contains(u"Desactivar proveedor"_s));
    pulsar(boton(confirmar, u"Desactivar"_s));
    QVERIFY(esperarToast(u"Proveedor desactivado"_s));
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "no reload after the deactivation");
    QCOMPARE(server->requests("DELETE", u"/api/proveedores/11"_s).first().rawQuery, "id_negocio=1");
    // The table is still on screen after the reload.
    QVERIFY(s->tabla()->isVisible());

    // The reactivation sends only the state and tells its outcome by the reloaded list.
    pulsarAccionDeFila(s->tabla(), 2, u"reactivar"_s);
    AppModal *reactivar = esperarDialogoCon(window.get(), u"¿Desea habilitar nuevamente a VIDRIOS LA SEXTA?"_s);
    QCOMPARE(reactivar->options().subtitle, u"VIDRIOS LA SEXTA"_s);
    QVERIFY(textosDe(reactivar).contains(u"Reactivar proveedor"_s));
    capturar(window.get(), u"reactivar_proveedor"_s, [s](QSize t) { s->resize(t); });
    // Drops the toast left by the deactivation; otherwise the final check for no messages would
    // find it.
    soltarToasts();
    pulsar(boton(reactivar, u"Activar ahora"_s));
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "no reload after the reactivation");
    QCOMPARE(server->requests("PUT", u"/api/proveedores/21"_s).first().body, QByteArray(R"({"activo":true})"));
    QVERIFY(mensajesToast().isEmpty());
}

void TestProveedoresScreen::guardarDesdeElDialogoYError()
{
    // The queued reply serves one request and goes before the standing one below: the first load
    // gets the 500, the retry gets the rows.
    server->enqueue("GET", kLista, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->on("GET", kLista, ScriptedReply::json(200, paginaProveedores()));
    server->on("POST", u"/api/proveedores/"_s, ScriptedReply::json(201, Json::object()));
    auto *s = abrir();
    // A failed load is an error to retry, never an empty directory.
    waitUntil([&] { return s->conError(); }, "no error state");
    // After a failure the counter keeps its dash, since no figure was ever received.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalProveedores"_s)->value(), u"—"_s);
    QWidget *reintentar = s->findChild<QWidget *>(u"reintentarProveedores"_s);
    QVERIFY(reintentar && reintentar->isVisible());
    pulsar(reintentar);
    waitUntil([&] { return !s->conError() && !s->cargando() && s->tabla()->filas() == 4; }, "the retry does not load");

    // Moves to page 2 so that the reload after the save has to come back to page 1 by itself. The
    // third request counts the failed load, the retry and this one.
    s->irAPagina(2);
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "no page 2");
    pulsar(boton(s, u"Nuevo proveedor"_s));
    AppModal *dialogo = esperarDialogoCon(window.get(), u"Registrar proveedor en el catálogo"_s);
    escribir(campoConEtiqueta(dialogo, u"NIT / IDENTIFICACIÓN FISCAL"_s), u"900123456-7"_s);
    escribir(campoConEtiqueta(dialogo, u"RAZÓN SOCIAL / NOMBRE COMERCIAL"_s), u"Aceros"_s);
    pulsar(boton(dialogo, u"Registrar"_s));
    // Page 1 again with the same query, the rows staying on screen meanwhile.
    waitUntil([&] { return cargas().size() == 4; }, "no reload after the save");
    // The wait above watches only the count, leaving cargando() to be checked here: the reload
    // after a save must not raise it.
    QVERIFY(!s->cargando());
    QVERIFY(cargas().last().rawQuery.startsWith("page=1&"));
    // The new supplier is confirmed.
    QVERIFY(esperarToast(u"PROVEEDOR REGISTRADO EXITOSAMENTE"_s));
}

void TestProveedoresScreen::paginaPedidaYCargasSolapadas()
{
    // Answers by the filter in the query: INACTIVOS gets row 2 after 300 ms, anything else gets
    // row 0 at once. The later of two requests can thus be answered first.
    server->on("GET", kLista, [](const RecordedRequest &r) {
        const bool lenta = r.rawQuery.contains("filtroEstado=INACTIVOS");
        // The server names page 2, whatever was asked.
        return ScriptedReply::json(200, Json{{"proveedores", Json::array({kFilas[lenta ? 2 : 0]})}, {"total", 61},
                                             {"page", 2}, {"total_pages", 4}},
                                   lenta ? 300 : 0);
    });
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    s->irAPagina(3);
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "no page 3");
    QCOMPARE(s->paginador()->paging().currentPage, 3);
    // The page number comes from the request but the page count from the answer: 61 suppliers at
    // 20 a page make 4.
    QCOMPARE(s->paginador()->paging().totalPages, 4);

    // Set and removed without a wait between, so the slow INACTIVOS load is still pending when the
    // unfiltered one starts. Both reach the server, which brings the count to 4.
    s->setFiltro(u"estado"_s, u"INACTIVOS"_s);
    s->setFiltro(u"estado"_s, std::nullopt);
    waitUntil([&] { return cargas().size() == 4 && !s->cargando(); }, "the filters do not load");
    // Longer than the 300 ms of the slow answer, so it has arrived by now. Were it applied, the
    // single row would read VIDRIOS LA SEXTA; the row count alone could not tell, as both answers
    // hold one row.
    QTest::qWait(400);
    QCOMPARE(s->tabla()->filas(), 1);
    QCOMPARE(s->tabla()->celda(0, 1).texto, u"DISTRIBUIDORA DEL ORIENTE"_s);
}

ORVANE_TEST(TestProveedoresScreen)
#include "tst_proveedores_screen.moc"
