// The audit log over real HTTP against the stand-in: the query in its order and form encoding,
// the entity choices by business mode while rows name every kind, the rows' defaults, a total
// marked as a lower bound, the triggers that go back to page 1, and a failed load with its retry.
#include "access/auditoria_screen.h"
#include "access/auditoria_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_filter_dropdown.h"
#include "kit/app_kpi_card.h"
#include "kit/app_paginator.h"
#include "kit/app_search_bar.h"
#include "kit/orvane_label.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The path ends in the business id that abrir() puts in the session; both must change together.
const QString kLog = u"/api/auditoria/4"_s;

// The rows differ on purpose: a complete one, one with nothing but an action, one in UTC, and one
// with milliseconds and an offset. The totals agree with each other, as 20000 records at 50 a page
// make 400 pages.
const Json kLogJson = Json::parse(R"({"movimientos": [
    {"fecha": "2025-03-07 14:05:00", "usuario_nombre": "Laura Quintero", "accion": "CREAR", "entidad": "PRODUCTO",
     "descripcion": "Creó Tornillo 6x1"},
    {"accion": "MIGRAR"},
    {"fecha": "2025-03-10T15:04:05Z", "accion": "EDITAR"},
    {"fecha": "2025-03-10T23:30:00.250-03:00", "accion": "EDITAR"}],
  "total": 20000, "total_es_minimo": true, "total_pages": 400, "page": 1, "per_page": 50})");

} // namespace

class TestAuditoria : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        // This reply stands for the whole test; falloConReintento puts a single failure in front
        // of it.
        server->on("GET", kLog, ScriptedReply::json(200, kLogJson));
    }
    void cleanup() { soltarEntorno(); }

    void consulta();
    void entidadesPorModo();
    void filasYTotal();
    void disparadores();
    void falloConReintento();

private:
    AuditoriaScreen *abrir(const char *modo = "comercio");
    QList<RecordedRequest> cargas() const { return server->requests("GET", kLog); }
};

// The session is set before the screen is built, so the first load already has its business and
// mode. It returns once that load has ended, whether it succeeded or failed, so tests start with
// one request recorded.
AuditoriaScreen *TestAuditoria::abrir(const char *modo)
{
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 4}, {"ajustes_operativos", {{"negocio_modo", modo}}}});
    auto *s = new AuditoriaScreen(*state, window.get());
    s->resize(window->size());
    s->show();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    return s;
}

// Checks the query builder alone, without a screen or a request. An empty action is left out just
// like an absent one, and the search text is not trimmed: each outer space becomes a plus sign and
// the ampersand becomes %26.
void TestAuditoria::consulta()
{
    QCOMPARE(AuditoriaService::consulta({}, {}, 1, {}), u"page=1&per_page=50"_s);
    QCOMPARE(AuditoriaService::consulta(u""_s, u"VENTA"_s, 3, u"  ana & co "_s),
             u"page=3&per_page=50&entidad=VENTA&search=++ana+%26+co+"_s);
    QCOMPARE(AuditoriaService::consulta(u"ELIMINAR"_s, {}, 1, u"ñ"_s), u"page=1&per_page=50&accion=ELIMINAR&search=%C3%B1"_s);
}

void TestAuditoria::entidadesPorModo()
{
    QStringList servicios;
    for (const auto &[codigo, etiqueta] : EntidadAuditoria::delModo(u"servicios"_s))
        servicios.append(codigo);
    for (const QString &fuera : {u"PRODUCTO"_s, u"COMPRA"_s, u"MESA"_s, u"ESTACION_COCINA"_s})
        QVERIFY2(!servicios.contains(fuera), qPrintable(fuera));
    QVERIFY(servicios.contains(u"ORDEN_SERVICIO"_s) && servicios.contains(u"CLIENTE"_s));
    QCOMPARE(EntidadAuditoria::delModo(u"restaurante"_s).first().first, u"CLIENTE"_s);
    QCOMPARE(EntidadAuditoria::etiquetaDe(u"PRODUCTO"_s), u"Producto"_s);
    // A code without a label of its own comes back unchanged.
    QCOMPARE(EntidadAuditoria::etiquetaDe(u"OTRA"_s), u"OTRA"_s);

    // The pill follows a change of mode; rows keep every label.
    AuditoriaScreen *s = abrir("servicios");
    // Reads the pill afresh on each call, so the same lambda serves before and after the mode
    // changes.
    const auto opciones = [s] {
        QStringList c;
        for (const auto &[codigo, etiqueta] : s->pildora(u"entidad"_s)->options())
            c.append(codigo);
        return c;
    };
    QVERIFY(!opciones().contains(u"PRODUCTO"_s));
    // The first row is a PRODUCTO, a kind this mode does not offer as a filter, yet its label
    // still shows.
    QCOMPARE(s->tabla()->celda(0, 4).texto, u"Producto"_s);
    // Only the mode changes; the screen is the same one, so the new options must come from its
    // reaction to the session.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 4}, {"ajustes_operativos", {{"negocio_modo", "comercio"}}}});
    QVERIFY(opciones().contains(u"PRODUCTO"_s));
}

void TestAuditoria::filasYTotal()
{
    // Fixed before the screen opens, since the date cells checked below depend on the local zone.
    const ZonaFija bogota;
    AuditoriaScreen *s = abrir();
    QCOMPARE(cargas().first().rawQuery, "page=1&per_page=50");
    // Counts grouped by thousands, on the card and under the list.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMovimientos"_s)->value(), u"20.000+"_s);
    QCOMPARE(hijoVisible<OrvaneLabel>(s, u"paginatorInfo"_s)->text(), u"Mostrando 1–50 de más de 20.000 registros"_s);
    capturar(window.get(), u"auditoria"_s, [s](QSize t) { s->resize(t); });
    tabla::TablaLista *t = s->tabla();
    // This date carries no zone, so its clock time is shown without shifting.
    QCOMPARE(t->celda(0, 0).texto, u"07/03/2025 14:05"_s);
    QCOMPARE(t->celda(0, 2).texto, u"Creó"_s);
    QCOMPARE(t->celda(0, 2).tono, &OrvaneColors::success);
    // The second row has only an action, so its other cells show their defaults, and the unlisted
    // action appears as its raw code in the muted tone.
    QCOMPARE(t->celda(1, 0).texto, u"-"_s);
    QCOMPARE(t->celda(1, 1).texto, u"Sistema"_s);
    QCOMPARE(t->celda(1, 2).texto, u"MIGRAR"_s);
    QCOMPARE(t->celda(1, 2).tono, &OrvaneColors::text3);
    QCOMPARE(t->celda(1, 3).texto, u"-"_s);
    QCOMPARE(t->celda(1, 4).texto, u"-"_s);
    // A moment with a zone reads in local time, in the shape of the others (Bogotá: UTC−5).
    QCOMPARE(t->celda(2, 0).texto, u"10/03/2025 10:04"_s);
    // 23:30 at UTC−3 is 02:30 UTC on the 11th, which is 21:30 on the 10th in Bogotá; the
    // milliseconds are dropped.
    QCOMPARE(t->celda(3, 0).texto, u"10/03/2025 21:30"_s);
    QVERIFY(s->paginador()->isVisible());
}

// The expected request counts are cumulative, so a step that asks one time more or less also
// upsets the waits after it.
void TestAuditoria::disparadores()
{
    AuditoriaScreen *s = abrir();
    // Leaving page 1 first is what lets the searches below prove that they return to it.
    s->irAPagina(4);
    // The count shows that the request went out, and the loading flag that its reply was handled;
    // either one alone could hold too early.
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "no page 4");
    QCOMPARE(cargas().last().rawQuery, "page=4&per_page=50");
    // Each keystroke asks at once, from page 1.
    QTest::keyClicks(s->busqueda()->lineEdit(), u"a b"_s);
    // Two earlier requests plus one for each of the three typed characters, the space included.
    waitUntil([&] { return cargas().size() == 5; }, "a keystroke does not ask");
    // The three searches are on their way together, so the stand-in may see them in any order.
    QSet<QString> busquedas;
    // Indexes 2 to 4 are the three searches; a repeated query would shrink the set and fail the
    // comparison.
    for (qsizetype i = 2; i < 5; ++i)
        busquedas << QString::fromUtf8(cargas().at(i).rawQuery);
    QCOMPARE(busquedas, (QSet<QString>{u"page=1&per_page=50&search=a"_s, u"page=1&per_page=50&search=a+"_s,
                                       u"page=1&per_page=50&search=a+b"_s}));
    waitUntil([&] { return !s->cargando(); }, "the search does not end");
    s->busqueda()->clear();
    waitUntil([&] { return cargas().size() == 6 && !s->cargando(); }, "clearing does not ask");
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50");

    s->setFiltro(u"accion"_s, u"ELIMINAR"_s);
    s->setFiltro(u"entidad"_s, u"ROL"_s);
    // Each filter change sends its own request, taking the count from 6 to 8, and the last one
    // carries both filters.
    waitUntil([&] { return cargas().size() == 8 && !s->cargando(); }, "the filters do not ask");
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&accion=ELIMINAR&entidad=ROL");
    QCOMPARE(s->pildora(u"accion"_s)->shownText(), u"Eliminó/Desactivó"_s);
    // "Todos" clears its filter and keeps the other.
    s->setFiltro(u"accion"_s, std::nullopt);
    waitUntil([&] { return cargas().size() == 9 && !s->cargando(); }, "clearing the filter does not ask");
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&entidad=ROL");
}

void TestAuditoria::falloConReintento()
{
    // Queued before the screen opens so that the first load takes the failure; the retry then gets
    // the standing reply from init().
    server->enqueue("GET", kLog, ScriptedReply::json(500, Json::object()));
    AuditoriaScreen *s = abrir();
    QVERIFY(s->conError());
    // After a failed load the card shows a dash, so an unknown total is not mistaken for zero.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMovimientos"_s)->value(), u"—"_s);
    pulsar(s->findChild<QWidget *>(u"reintentarAuditoria"_s));
    // Four rows match the scripted log, so the wait ends only when the data has arrived and not
    // merely when the error clears.
    waitUntil([&] { return !s->conError() && !s->cargando() && s->tabla()->filas() == 4; }, "the retry does not load");
}

ORVANE_TEST(TestAuditoria)
#include "tst_auditoria.moc"
