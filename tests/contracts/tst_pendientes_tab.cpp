// The tray of contract generations over real HTTP against the stand-in: what a load asks for each
// state filter and the two figures, only the newest answer shown, the approval (the preset
// concept, a new preview at every change of concept, the closed register passed with a new key,
// the customer notice, the period invoiced before, presses ignored while an approval runs) and
// the discard with its required reason.
#include "contracts/pendientes_tab.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_filter_dropdown.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/tabla_lista.h"
#include "kit/texto_parrafo.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Runs the tray of generations in a window against a scripted server, from the list through the
// detail to the approval and discard dialogs. A test scripts its replies, opens the tab with a
// session and then works by clicks and menu choices, comparing visible texts with the recorded
// request bodies. Replies come in two kinds: queued ones are used up first, standing ones answer
// from then on, and held ones wait until they are released. That is how a refusal followed by a
// success, or an answer arriving too late, is staged.
const QString kGeneraciones = u"/api/contratos/generaciones"_s;
// Preview, approval and discard are scripted for generation 71, the first row of pendientes(); the
// tests that use them therefore open row 0.
const QString kPrevia = u"/api/contratos/generaciones/71/previsualizar"_s;
const QString kAprobar = u"/api/contratos/generaciones/71/aprobar"_s;
const QString kDescartar = u"/api/contratos/generaciones/71/descartar"_s;

// The two estimates add up to 1190000 + 350000 = 1540000, the total expected in the figure. The
// second record leaves out keys on purpose.
Json pendientes()
{
    return Json::array(
        {Json{{"id_generacion", 71}, {"id_contrato", 8}, {"codigo_contrato", "CTR-0008"},
              {"nombre_cliente", "Clínica Los Andes"}, {"estado", "pendiente"}, {"periodo_inicio", "2026-11-01"},
              {"periodo_fin", "2026-11-30"}, {"fecha_generada", "2026-12-01T06:00:00"}, {"total_estimado", 1190000}},
         // No contract code, no end of period, no state: "#8", "-", pending.
         Json{{"id_generacion", 72}, {"id_contrato", 9}, {"nombre_cliente", "Hotel Chicamocha"},
              {"periodo_inicio", "2026-11-01"}, {"total_estimado", 350000}}});
}

// One approved record with an amount of its own, so that one row and "$ 500.000" tell this answer
// from the pending one.
Json aprobadas()
{
    return Json::array({Json{{"id_generacion", 60}, {"id_contrato", 8}, {"codigo_contrato", "CTR-0008"},
                             {"estado", "aprobada"}, {"codigo_venta_generada", "FV-301"}, {"total_estimado", 500000}}});
}

// Two concepts. The approval's field shows three entries, as "Sin retención" is added to them.
Json catalogoRetenciones()
{
    return Json{{"uvt", 49799},
                {"iva_rate", 0.19},
                {"conceptos", Json::array({Json{{"codigo", "servicios_generales"}, {"nombre", "Servicios generales"}},
                                           Json{{"codigo", "honorarios"}, {"nombre", "Honorarios y comisiones"}}})}};
}

// A preview whose income-tax entry comes after another kind.
Json previaConHonorarios()
{
    // The amounts agree with generation 71: 1190000 - 110000 = 1080000. The zero values stand for
    // withholdings that do not apply.
    return Json{{"total_final", 1080000}, {"valor_retencion", 110000}, {"valor_reteiva", 0}, {"valor_reteica", 0},
                {"retenciones", Json::array({Json{{"tipo", "ica"}, {"concepto", "industria"}},
                                             Json{{"tipo", "fuente"}, {"concepto", "honorarios"}}})}};
}

// Lets the layout settle, then gathers the texts of visible labels and paragraphs. Hidden ones are
// skipped, so a text that exists but is not shown does not satisfy a check.
QStringList textos(QWidget *raiz)
{
    asentar();
    QStringList r;
    for (OrvaneLabel *l : raiz->findChildren<OrvaneLabel *>())
        if (l->isVisible())
            r << l->text();
    for (TextoParrafo *p : raiz->findChildren<TextoParrafo *>())
        if (p->isVisible())
            r << p->texto();
    return r;
}

} // namespace

class TestPendientesTab : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cargaPorFiltroYFiguras();
    void soloLaRespuestaMasNueva();
    void detalleSegunPermisos();
    void aprobacionConCajaCerrada();
    void respuestasQueDetienenLaAprobacion_data();
    void respuestasQueDetienenLaAprobacion();
    void nuevaVistaPreviaAlCambiarConcepto();
    void descarteConMotivo();

private:
    // The default session is an administrator's; detalleSegunPermisos passes a narrower one.
    QWidget *abrir(const Json &permisos = Json{{"es_admin", true}, {"es_superusuario", false}});
    tabla::TablaLista *tabla() const;
    // Looked up at each call among the visible widgets, so no pointer is kept across a redraw of
    // the tab.
    AppFilterDropdown *filtro() const { return hijoVisible<AppFilterDropdown>(window.get(), u"filtroEstadoGeneracion"_s); }
    void elegirFiltro(const QString &texto);
    void abrirDetalle(int fila);
    QList<RecordedRequest> cargas() const { return server->requests("GET", kGeneraciones); }
    QString kpi(const QString &nombre) const { return hijoVisible<AppKpiCard>(window.get(), nombre)->value(); }
    // Opens the approval of the first row up to its dialog.
    void abrirAprobacion();
};

void TestPendientesTab::init()
{
    prepararEntorno({.ventana = {1280, 860}});
    // The catalogue gives the concepts their names in the approval dialog, so it is scripted for
    // all tests before the tab is opened.
    server->on("GET", u"/api/config/retenciones"_s, ScriptedReply::json(200, catalogoRetenciones()));
}

void TestPendientesTab::cleanup()
{
    // Toasts are released while the environment they were shown in still exists.
    soltarToasts();
    soltarEntorno();
}

QWidget *TestPendientesTab::abrir(const Json &permisos)
{
    // The business id 5 set here is the one in the register paths scripted below. The session must
    // be set before the tab is built.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 5}, {"permisos", permisos}});
    auto *tab = new PendientesTab(*state, window.get());
    tab->setGeometry(0, 0, 1280, 860);
    window->show();
    return tab;
}

tabla::TablaLista *TestPendientesTab::tabla() const
{
    return window->findChild<tabla::TablaLista *>(u"tablaGeneraciones"_s);
}

// Picks a menu entry by its text. QVERIFY and QFAIL return from this helper alone: the test is
// marked as failed, but its caller goes on to the next statement.
void TestPendientesTab::elegirFiltro(const QString &texto)
{
    AppPopupMenu *menu = filtro()->openMenu();
    QVERIFY(menu);
    for (int i = 0; i < menu->entries().size(); ++i)
        if (menu->entries()[i].text == texto) {
            menu->choose(i);
            return;
        }
    QFAIL(qPrintable(u"no entry reads "_s + texto));
}

void TestPendientesTab::abrirDetalle(int fila)
{
    tabla::TablaLista *t = tabla();
    // Also waits for the row to exist, since the table may be visible before its answer has filled
    // it.
    waitUntil([&] { return t->isVisible() && t->filas() > fila && t->areaFilas()->rect().contains(t->rectCelda(fila, 1)); },
              "the row is not laid out");
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectCelda(fila, 1).center());
    // The wait is for the dialog with this content to be open, so a caller can look for its
    // buttons straight away.
    waitUntil([&] { return enDialogoAbierto(window.get(), u"detalleGeneracion"_s) != nullptr; },
              "the detail did not open");
}

// Works on row 0 and goes through the detail, so the session must allow approving and the pending
// list must be scripted.
void TestPendientesTab::abrirAprobacion()
{
    abrirDetalle(0);
    pulsar(boton(window.get(), u"Aprobar y facturar"_s));
    waitUntil([&] { return enDialogoAbierto(window.get(), u"aprobarGeneracion"_s) != nullptr; },
              "the approval did not open");
}

// ---- The list ---------------------------------------------------------------------------------

void TestPendientesTab::cargaPorFiltroYFiguras()
{
    // Answers by the state asked for. A query other than these three gets a 500, so a wrong or
    // empty state would show up as an error and not as a plausible list.
    server->on("GET", kGeneraciones, [](const RecordedRequest &r) {
        if (r.rawQuery == "estado=pendiente")
            return ScriptedReply::json(200, Json{{"items", pendientes()}});
        if (r.rawQuery == "estado=aprobada")
            return ScriptedReply::json(200, aprobadas());
        if (r.rawQuery == "estado=descartada")
            return ScriptedReply::json(200, Json::array());
        return ScriptedReply::json(500, Json{{"error", "Fallo interno"}});
    });
    abrir();
    // The first load asks for pending generations without any filter having been chosen.
    QTRY_COMPARE(tabla()->filas(), 2);
    QCOMPARE(cargas().last().rawQuery, QByteArray("estado=pendiente"));
    QCOMPARE(kpi(u"kpiEnBandeja"_s), u"2"_s);
    QCOMPARE(kpi(u"kpiTotalEstimado"_s), u"$ 1.540.000"_s);
    // The row as the user reads it, and the fallbacks of a generation missing its keys.
    QCOMPARE(tabla()->celda(0, 0).texto, u"CTR-0008"_s);
    QCOMPARE(tabla()->celda(0, 2).texto, u"01/11/2026 - 30/11/2026"_s);
    QCOMPARE(tabla()->celda(0, 3).texto, u"01/12/2026 06:00"_s);
    QCOMPARE(tabla()->celda(1, 0).texto, u"#9"_s);
    // A start without an end is not shown as half a period: the whole cell becomes a dash.
    QCOMPARE(tabla()->celda(1, 2).texto, u"-"_s);
    QCOMPARE(tabla()->celda(1, 3).texto, u"-"_s);
    QCOMPARE(tabla()->celda(1, 4).texto, u"Pendiente"_s);
    // The row's label uses the same fallback as its first cell, the contract id after a hash sign.
    QCOMPARE(tabla()->etiquetaFila(1), u"Generación de #9"_s);

    // The search box asks nothing.
    const int antes = cargas().size();
    // The inner line edit receives the keys, as it would from a user. The typed text is not
    // cleared afterwards, and the row counts below are still those of the full answers.
    auto *busqueda = window->findChild<AppSearchBar *>()->findChild<QLineEdit *>();
    QTest::keyClicks(busqueda, u"clinica"_s);
    QTest::qWait(400);  // longer than any search wait: nothing may be asked meanwhile
    QCOMPARE(cargas().size(), antes);

    elegirFiltro(u"Aprobada"_s);
    // The request is checked before the rows, because the old rows stay readable until the new
    // answer arrives.
    QTRY_COMPARE(cargas().last().rawQuery, QByteArray("estado=aprobada"));
    QTRY_COMPARE(tabla()->filas(), 1);
    QCOMPARE(tabla()->celda(0, 4).texto, u"Aprobada"_s);
    QCOMPARE(kpi(u"kpiTotalEstimado"_s), u"$ 500.000"_s);

    elegirFiltro(u"Descartada"_s);
    // An answer with no records is not an error: the empty notice appears and the figure reads 0
    // instead of a dash.
    QTRY_VERIFY(hijoVisible(window.get(), u"vacioGeneraciones"_s));
    QCOMPARE(textoDe(window.get(), u"textoVacio"_s), u"No se encontraron generaciones"_s);
    QCOMPARE(kpi(u"kpiEnBandeja"_s), u"0"_s);

    // "Todas" is the pending tray again.
    elegirFiltro(u"Todas"_s);
    QTRY_COMPARE(cargas().last().rawQuery, QByteArray("estado=pendiente"));
    QTRY_COMPARE(tabla()->filas(), 2);
    // The dropdown's own value goes back to "pendiente", so choosing "Todas" leaves no separate
    // state behind.
    QCOMPARE(filtro()->value(), std::optional<QString>(u"pendiente"_s));

    // A refusal: its own text, "—" in both figures, and "Reintentar" asks again.
    server->on("GET", kGeneraciones, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
    elegirFiltro(u"Aprobada"_s);
    QTRY_VERIFY(hijoVisible(window.get(), u"errorGeneraciones"_s));
    QCOMPARE(textoDe(window.get(), u"tituloError"_s), u"El servidor no pudo procesar la solicitud"_s);
    QCOMPARE(kpi(u"kpiEnBandeja"_s), u"—"_s);
    QCOMPARE(kpi(u"kpiTotalEstimado"_s), u"—"_s);
    server->on("GET", kGeneraciones, ScriptedReply::json(200, Json::array()));
    // Counted after the failed load, so that one more request is the retry itself.
    const int fallidas = cargas().size();
    pulsar(boton(window.get(), u"Reintentar"_s));
    QTRY_COMPARE(cargas().size(), fallidas + 1);
    QTRY_VERIFY(hijoVisible(window.get(), u"vacioGeneraciones"_s));
}

void TestPendientesTab::soloLaRespuestaMasNueva()
{
    // The first request takes this queued, held answer; later ones get the standing reply
    // registered below.
    ScriptedReply lenta = ScriptedReply::json(200, pendientes());
    lenta.held = true;
    server->enqueue("GET", kGeneraciones, lenta);
    server->on("GET", kGeneraciones, ScriptedReply::json(200, aprobadas()));
    abrir();
    // The request must have arrived before the filter changes, or the held answer would go to the
    // wrong load.
    QTRY_COMPARE(cargas().size(), 1);
    elegirFiltro(u"Aprobada"_s);
    QTRY_COMPARE(tabla()->filas(), 1);
    // The first load's answer comes last: it must not replace the newer one.
    QCOMPARE(server->releaseHeld(), 1);
    // The late answer has to be fully handled before the table is checked again. Had it been used,
    // there would be 2 rows instead of 1.
    waitUntilClientIdle();
    QCOMPARE(tabla()->filas(), 1);
    QCOMPARE(tabla()->celda(0, 4).texto, u"Aprobada"_s);
    QCOMPARE(kpi(u"kpiEnBandeja"_s), u"1"_s);
}

void TestPendientesTab::detalleSegunPermisos()
{
    server->on("GET", kGeneraciones, ScriptedReply::json(200, pendientes()));
    // Sells but may not edit contracts: approval only.
    abrir(Json{{"es_admin", false}, {"es_superusuario", false}, {"permisos", Json{{"VENTAS", Json::array({"crear"})}}}});
    abrirDetalle(1);
    QWidget *detalle = enDialogoAbierto(window.get(), u"detalleGeneracion"_s);
    QCOMPARE(AppModal::of(detalle)->options().subtitle, u"Hotel Chicamocha"_s);
    // Reads the texts from the modal that holds the content, so its title is included.
    const QStringList t = textos(AppModal::of(detalle));
    QVERIFY2(t.contains(u"Generación #72"_s), qPrintable(t.join(u" | "_s)));
    QVERIFY(boton(window.get(), u"Aprobar y facturar"_s));
    QVERIFY(!boton(window.get(), u"Descartar"_s));
}

// ---- Approval -------------------------------------------------------------------------------

void TestPendientesTab::aprobacionConCajaCerrada()
{
    server->on("GET", kGeneraciones, ScriptedReply::json(200, pendientes()));
    server->on("POST", kPrevia, ScriptedReply::json(200, previaConHonorarios()));
    // The wide pattern answers the register reads with no open session; the suggested base gets
    // its own reply on the next line.
    server->on("GET", u"/api/caja/5/**"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json{{"base_sugerida", 0}}));
    server->on("POST", u"/api/caja/abrir"_s,
               ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 41}, {"base_inicial", 0}}}}));
    // No register and an incomplete customer at once: the register is asked for first.
    server->enqueue("POST", kAprobar,
                    ScriptedReply::json(409, Json{{"requiere_caja", true}, {"cliente_incompleto", true},
                                                  {"mensaje", "La caja de la sede está cerrada"}}));
    // Held on purpose: the second approval stays unanswered long enough to press the button again
    // while it runs.
    ScriptedReply vendida = ScriptedReply::json(201, Json{{"success", true}, {"venta", Json{{"codigo_comercial", "FV-77"}}}});
    vendida.held = true;
    server->on("POST", kAprobar, vendida);
    abrir();
    QTRY_COMPARE(tabla()->filas(), 2);
    abrirAprobacion();

    // The income-tax concept of the preview is the one proposed; the total is the preview's.
    QWidget *dialogo = enDialogoAbierto(window.get(), u"aprobarGeneracion"_s);
    // The first preview sends no concept at all. This differs from sending null, which asks for no
    // withholding, and lets the server's entry of kind "fuente" become the proposal.
    QCOMPARE(server->requests("POST", kPrevia).first().body, QByteArray("{}"));
    auto *concepto = hijoVisible<AppDropdownField>(dialogo, u"conceptoRetencion"_s);
    // The entry of kind "ica" comes first in the preview, so taking simply the first one would not
    // give this name.
    QCOMPARE(concepto->shownText(), u"Honorarios y comisiones"_s);
    QCOMPARE(concepto->items().size(), 3);
    const QStringList t = textos(dialogo);
    QVERIFY2(t.contains(u"TOTAL A COBRAR"_s) && t.contains(u"$ 1.080.000"_s) && t.contains(u"− Retención en la fuente"_s),
             qPrintable(t.join(u" | "_s)));
    pulsar(boton(window.get(), u"Aprobar y facturar"_s));

    QTRY_VERIFY(enDialogoAbierto(window.get(), u"compuertaCaja"_s));
    QVERIFY(textos(AppModal::of(enDialogoAbierto(window.get(), u"compuertaCaja"_s)))
                .contains(u"La caja de la sede está cerrada"_s));
    // The refusal carried both reasons, yet a single notice may be open.
    QVERIFY(!enDialogoAbierto(window.get(), u"compuertaCliente"_s));
    pulsar(boton(window.get(), u"Abrir caja"_s));
    QTRY_VERIFY(boton(window.get(), u"Abrir"_s));
    pulsar(boton(window.get(), u"Abrir"_s));
    // Opening the register repeats the approval by itself: the second request goes out without
    // another press of "Aprobar y facturar".
    QTRY_COMPARE(server->requests("POST", kAprobar).size(), 2);

    // While the repeated approval runs its dialog stays, busy: another press sends nothing.
    const int previas = server->requests("POST", kPrevia).size();
    // Compares the pointers: the dialog is the very same one, neither closed nor rebuilt while the
    // register was opened.
    QCOMPARE(enDialogoAbierto(window.get(), u"aprobarGeneracion"_s), dialogo);
    pulsar(boton(AppModal::of(dialogo), u"Aprobar y facturar"_s));
    QTest::qWait(300);  // long enough for a second request to go out: none may
    QCOMPARE(server->requests("POST", kPrevia).size(), previas);
    QCOMPARE(server->requests("POST", kAprobar).size(), 2);

    // Taken before the answer is released, because the list is read again once the approval
    // succeeds.
    const int cargasAntes = cargas().size();
    QCOMPARE(server->releaseHeld(), 1);
    const auto envios = server->requests("POST", kAprobar);
    QCOMPARE(envios[0].body, QByteArray("{\"concepto_retencion\":\"honorarios\"}"));
    // The repeated approval carries the same choice under a new key. A server that stores its
    // answers by key would return the earlier refusal if the key were kept.
    QCOMPARE(envios[1].body, envios[0].body);
    QVERIFY(!envios[0].header("Idempotency-Key").isEmpty());
    QVERIFY(envios[1].header("Idempotency-Key") != envios[0].header("Idempotency-Key"));
    QVERIFY(esperarToast(u"Generación aprobada · Venta FV-77"_s));
    QTRY_COMPARE(cargas().size(), cargasAntes + 1);
    QTRY_VERIFY(!enDialogoAbierto(window.get(), u"aprobarGeneracion"_s));

    // Once it is over, the approval can be started again.
    abrirDetalle(0);
    pulsar(boton(window.get(), u"Aprobar y facturar"_s));
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"aprobarGeneracion"_s));
}

// Each row gives a 409 body, the notice it must open with its subtitle and text, and whether
// closing that notice leads to a new read of the list.
void TestPendientesTab::respuestasQueDetienenLaAprobacion_data()
{
    QTest::addColumn<Json>("respuesta");
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("subtitulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("recarga");
    QTest::newRow("cliente_con_mensaje")
        << Json{{"cliente_incompleto", true}, {"mensaje", "El cliente no tiene correo"}} << u"compuertaCliente"_s
        << QString() << u"El cliente no tiene correo"_s << false;
    // With the flag alone, a standard text takes the place of the missing message.
    QTest::newRow("cliente_sin_mensaje") << Json{{"cliente_incompleto", true}} << u"compuertaCliente"_s << QString()
                                         << u"Faltan datos de facturación electrónica del cliente."_s << false;
    // An earlier sale means the tray is out of date, so these two rows expect a reload. A missing
    // code drops the subtitle and changes the sentence.
    QTest::newRow("ya_facturada") << Json{{"id_venta_generada", 12}, {"codigo_venta_generada", "FV-12"}}
                                  << u"yaVendida"_s << u"Venta FV-12"_s
                                  << u"Este período ya se había facturado antes, en la venta FV-12. Puedes buscarla en "
                                     u"el historial de ventas."_s
                                  << true;
    QTest::newRow("ya_facturada_sin_codigo") << Json{{"id_venta_generada", 12}} << u"yaVendida"_s << QString()
                                             << u"Este período ya se había facturado antes en una venta."_s << true;
}

void TestPendientesTab::respuestasQueDetienenLaAprobacion()
{
    QFETCH(Json, respuesta);
    QFETCH(QString, dialogo);
    QFETCH(QString, subtitulo);
    QFETCH(QString, texto);
    QFETCH(bool, recarga);
    server->on("GET", kGeneraciones, ScriptedReply::json(200, pendientes()));
    // The preview fails here, to show that an approval does not depend on it.
    server->on("POST", kPrevia, ScriptedReply::json(500, Json::object()));
    server->on("POST", kAprobar, ScriptedReply::json(409, respuesta));
    abrir();
    QTRY_COMPARE(tabla()->filas(), 2);
    abrirAprobacion();
    // No preview: no concept proposed, and the generation's own estimate.
    QWidget *aprobacion = enDialogoAbierto(window.get(), u"aprobarGeneracion"_s);
    // With no preview the estimate of 1190000 is shown, under a heading that calls it an estimate.
    QCOMPARE(hijoVisible<AppDropdownField>(aprobacion, u"conceptoRetencion"_s)->shownText(), u"Sin retención"_s);
    QVERIFY(textos(aprobacion).contains(u"TOTAL ESTIMADO"_s));
    QVERIFY(textos(aprobacion).contains(u"$ 1.190.000"_s));
    pulsar(boton(window.get(), u"Aprobar y facturar"_s));

    QTRY_VERIFY(enDialogoAbierto(window.get(), dialogo));
    // Null is sent explicitly, so "no withholding" reaches the server as a choice and not as a
    // missing key.
    QCOMPARE(server->requests("POST", kAprobar).first().body, QByteArray("{\"concepto_retencion\":null}"));
    AppModal *modal = AppModal::of(enDialogoAbierto(window.get(), dialogo));
    QCOMPARE(modal->options().subtitle, subtitulo);
    const QStringList t = textos(modal);
    QVERIFY2(t.contains(texto), qPrintable(t.join(u" | "_s)));
    const int antes = cargas().size();
    pulsar(boton(window.get(), u"Entendido"_s));
    QTRY_VERIFY(!enDialogoAbierto(window.get(), dialogo));
    if (recarga)
        QTRY_COMPARE(cargas().size(), antes + 1);
    // Once the client is idle the exact count is compared: one read for a reload, none otherwise.
    // The wait above alone would not notice an extra request arriving later.
    waitUntilClientIdle();
    QCOMPARE(cargas().size(), antes + (recarga ? 1 : 0));
    // The customer is not looked up: the notice is all.
    QCOMPARE(server->requests("GET", u"/api/clientes/5/buscar"_s).size(), 0);
    QCOMPARE(server->requests("POST", kAprobar).size(), 1);
}

void TestPendientesTab::nuevaVistaPreviaAlCambiarConcepto()
{
    server->on("GET", kGeneraciones, ScriptedReply::json(200, pendientes()));
    // Tells three bodies apart: no key is the opening preview, null is no withholding, and a code
    // is a chosen concept. The key's presence has to be tested before its value is read.
    server->on("POST", kPrevia, [](const RecordedRequest &r) {
        const Json cuerpo = r.json();
        if (!cuerpo.contains("concepto_retencion"))
            return ScriptedReply::json(200, previaConHonorarios());
        // Without withholding only the municipal one is left.
        if (cuerpo["concepto_retencion"].is_null())
            return ScriptedReply::json(200, Json{{"total_final", 1180000}, {"valor_retencion", 0}, {"valor_reteica", 10000}});
        return ScriptedReply::json(200, Json{{"total_final", 1142400}, {"valor_retencion", 47600}});
    });
    server->on("POST", kAprobar, ScriptedReply::json(201, Json{{"success", true}, {"venta", Json::object()}}));
    abrir();
    QTRY_COMPARE(tabla()->filas(), 2);
    abrirAprobacion();
    QWidget *dialogo = enDialogoAbierto(window.get(), u"aprobarGeneracion"_s);
    auto *concepto = hijoVisible<AppDropdownField>(dialogo, u"conceptoRetencion"_s);

    elegir(concepto, u"Sin retención"_s);
    QTRY_COMPARE(server->requests("POST", kPrevia).size(), 2);
    QCOMPARE(server->requests("POST", kPrevia).last().body, QByteArray("{\"concepto_retencion\":null}"));
    QTRY_VERIFY(textos(dialogo).contains(u"$ 1.180.000"_s));
    QStringList t = textos(dialogo);
    // A withholding of zero gets no line, so the income-tax line disappears while the municipal
    // one stays.
    QVERIFY2(t.contains(u"− ReteICA"_s) && !t.contains(u"− Retención en la fuente"_s), qPrintable(t.join(u" | "_s)));
    // This preview lists no withholdings, and the user's choice must survive its arrival.
    QCOMPARE(concepto->shownText(), u"Sin retención"_s);

    elegir(concepto, u"Servicios generales"_s);
    QTRY_VERIFY(textos(dialogo).contains(u"$ 1.142.400"_s));
    QCOMPARE(server->requests("POST", kPrevia).last().body, QByteArray("{\"concepto_retencion\":\"servicios_generales\"}"));
    t = textos(dialogo);
    QVERIFY(t.contains(u"− Retención en la fuente"_s) && t.contains(u"- $ 47.600"_s));

    // The last choice is the one approved; a sale without a code reads alone.
    pulsar(boton(window.get(), u"Aprobar y facturar"_s));
    QVERIFY(esperarToast(u"Generación aprobada"_s));
    QCOMPARE(server->requests("POST", kAprobar).first().body,
             QByteArray("{\"concepto_retencion\":\"servicios_generales\"}"));
}

// ---- Discard --------------------------------------------------------------------------------

void TestPendientesTab::descarteConMotivo()
{
    server->on("GET", kGeneraciones, ScriptedReply::json(200, pendientes()));
    // The queued refusal serves the first turn of the loop and the standing success the second.
    server->enqueue("POST", kDescartar, ScriptedReply::json(422, Json{{"error", "El contrato está bloqueado"}}));
    server->on("POST", kDescartar, ScriptedReply::json(200, Json{{"success", true}}));
    abrir();
    QTRY_COMPARE(tabla()->filas(), 2);

    for (int intento = 0; intento < 2; ++intento) {
        abrirDetalle(0);
        pulsar(boton(window.get(), u"Descartar"_s));
        QTRY_VERIFY(enDialogoAbierto(window.get(), u"descartarGeneracion"_s));
        // Disabled, and drawn so, until the reason holds more than blanks.
        AppButton *descartar = boton(window.get(), u"Descartar"_s);
        QVERIFY(!descartar->isEnabled() && descartar->isDisabled());
        auto *motivo =
            hijoVisible<AppTextField>(enDialogoAbierto(window.get(), u"descartarGeneracion"_s), u"motivoDescarte"_s);
        escribir(motivo, u"   "_s);
        QVERIFY(!descartar->isEnabled() && descartar->isDisabled());
        escribir(motivo, u"  El cliente pagó por transferencia  "_s);
        QVERIFY(descartar->isEnabled() && !descartar->isDisabled());
        // Counted before the press: a refusal must leave this number alone, an accepted discard
        // adds one read.
        const int antes = cargas().size();
        pulsar(descartar);
        if (intento == 0) {
            // Refused: the server's text, and the list stays as it was.
            QVERIFY(esperarToast(u"El contrato está bloqueado"_s));
            QVERIFY(ultimoToastEsError());
            waitUntilClientIdle();
            QCOMPARE(cargas().size(), antes);
            // Clears the refusal's toast so that the second turn waits for its own.
            soltarToasts();
        } else {
            QVERIFY(esperarToast(u"Generación descartada"_s));
            QTRY_COMPARE(cargas().size(), antes + 1);
        }
    }
    const auto envios = server->requests("POST", kDescartar);
    QCOMPARE(envios.size(), 2);
    // The blanks around the reason are gone from the body, while those between its words stay.
    QCOMPARE(envios[1].body, QByteArray("{\"motivo\":\"El cliente pagó por transferencia\"}"));
}

// Adds the class to the test registry; the moc include that follows supplies the code for its
// Q_OBJECT macro.
ORVANE_TEST(TestPendientesTab)
#include "tst_pendientes_tab.moc"
