// The service-order section as the office meets it, over real HTTP against the stand-in: what a
// load asks and the four counters, the detail's actions by state and permission, advancing and
// annulling, invoicing through its gates (a closed register and a customer without invoicing
// data, each sent again under a new key; an order invoiced before, then a reload), and the home
// panel's request for a new order.
#include "commerce/editor_documento.h"
#include "commerce/modal_cobro.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_search_bar.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/tabla_lista.h"
#include "kit/texto_parrafo.h"
#include "orders/abrir_nueva_orden_provider.h"
#include "orders/orden_detalle_view.h"
#include "orders/orden_servicio_form_screen.h"
#include "orders/ordenes_servicio_screen.h"
#include "kit/orvane_pressable.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

// Drives the order screen with a scripted HTTP server on one side and simulated clicks on the
// other, then checks the widgets, the toasts and the requests the server recorded. Tests that open
// the screen script their replies first and then call abrir(), because opening it loads the list
// at once. accion() opens the detail of a record made by the test and presses one of its buttons.
// init() and cleanup() set up and release the environment around each test. acciones_data() fills
// this struct with an order, the user's rights and the button labels that acciones() must find.
struct AccionesCase {
    Json orden;
    QStringList permisosOrdenes;
    bool vende;
    QStringList botones;
};
Q_DECLARE_METATYPE(AccionesCase)

namespace {

const QString kHistorial = u"/api/ordenes-servicio/historial/5"_s;
const QString kFe = u"/api/facturacion-electronica/5/config"_s;

// Builds a user who is not an administrator, so the lists of actions decide what the screen
// offers. Without vende the VENTAS key is absent altogether, which takes away invoicing even when
// the order rights are complete.
Json sesionOrdenes(const QStringList &ordenes = {u"ver"_s, u"crear"_s, u"editar"_s, u"eliminar"_s}, bool vende = true)
{
    Json lista = Json::array();
    for (const QString &a : ordenes)
        lista.push_back(json::toStd(a));
    Json acciones{{"ORDENES_SERVICIO", lista}};
    if (vende)
        acciones["VENTAS"] = Json::array({"crear"});
    return sesionPrueba({.rol = "Coordinador",
                         .nombreNegocio = "Servicios Técnicos del Norte",
                         .admin = false,
                         .secciones = {"INICIO", "ORDENES_SERVICIO"},
                         .acciones = acciones});
}

// An order ready to be invoiced, with amounts that agree: 100000 plus 19000 of tax is 119000.
// Tests look for these figures, for OS-0007 and for the identification 900555111, so a change here
// has to be carried into them.
Json ejecutada()
{
    return Json{{"id_orden", 7},
                {"codigo_comercial", "OS-0007"},
                {"estado", "ejecutada"},
                {"fecha_programada", "2026-03-05T14:30:00"},
                {"nombre_cliente", "Clínica Dental Sonrisas"},
                {"identificacion_cliente", "900555111"},
                {"nombre_empleado_responsable", "Laura Gómez"},
                {"detalles", Json::array({Json{{"tipo_item", "servicio"}, {"nombre", "Mantenimiento de compresor"},
                                               {"cantidad", 1}, {"precio_unitario", 100000}, {"subtotal", 119000}}})},
                {"subtotal", 100000},
                {"iva", 19000},
                {"total", 119000}};
}

// The two totals differ so that a test can tell them apart: 1234 in the summary and 61 for the
// page's own count, which at 50 per page makes 2 pages.
Json paginaOrdenes(Json items, Json resumen = Json{{"del_mes", 3}, {"pendientes", 2}, {"por_facturar", 1}, {"total", 1234}})
{
    Json p{{"items", std::move(items)}, {"total", 61}, {"page", 1}, {"per_page", 50}, {"total_pages", 2}};
    // A null resumen leaves the key out of the reply instead of sending null; passing Json() is
    // how a test gets a page without a summary.
    if (!resumen.is_null())
        p["resumen"] = std::move(resumen);
    return p;
}

// An order record as the service reads it.
OrdenServicio ordenDe(const Json &registro)
{
    return *OrdenServicio::leer(registro);
}

} // namespace

class TestOrdenesServicioScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // The window is really shown, since some tests ask isVisible(), which is false for a widget
    // inside a hidden window.
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        // By default the e-invoicing configuration fails, which leaves it unknown to the screen. A
        // test that needs it known sets its own reply for kFe before calling abrir().
        server->on("GET", kFe, ScriptedReply::json(500, Json::object()));
    }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void vistaDeDetalle();
    void cargasYContadores();
    void busquedaMuestraLaUltimaRespuesta();
    void acciones_data();
    void acciones();
    void avanzarYAnular();
    void editarLeeLaOrden();
    void facturarTrasAbrirCaja();
    void facturarTrasCompletarCliente();
    void yaFacturadaYRecarga();
    void nuevaOrdenDesdeElPanel();

private:
    // Sets the session before building the screen, because the list is loaded on opening and needs
    // the business and the rights by then. The screen is a child of the window, which deletes it
    // if the test has not.
    OrdenesServicioScreen *abrir(const Json &sesion = sesionOrdenes())
    {
        state->read<AuthNotifier>().setState(sesion);
        auto *screen = new OrdenesServicioScreen(*state, window.get());
        screen->resize(window->size());
        screen->show();
        waitUntil([&] { return !screen->lista()->cargando(); }, "the list did not load");
        return screen;
    }
    // Lists the loads in the order the server got them, failed and held ones included, so its size
    // tells whether an action loaded the list again.
    QList<RecordedRequest> cargas() const { return server->requests("GET", kHistorial); }
    QStringList figuras(OrdenesServicioScreen *s) const
    {
        QStringList l;
        for (const char *k : {"kpiOrdenesMes", "kpiPendientes", "kpiPorFacturar", "kpiTotalRegistros"})
            l << s->findChild<AppKpiCard *>(QString::fromLatin1(k))->value();
        return l;
    }
    // Opens the order's detail and presses the action that reads `etiqueta`.
    void accion(OrdenesServicioScreen *s, const Json &orden, const QString &etiqueta)
    {
        // The order comes from the test and not from the loaded page, so the list may be empty or
        // hold the order in another state.
        s->lista()->verDetalle(ordenDe(orden));
        waitUntil([&] { return enDialogoAbierto(window.get(), u"ordenDetalle"_s) != nullptr; },
                  "the detail did not open");
        pulsar(boton(window.get(), etiqueta));
    }
};

void TestOrdenesServicioScreen::vistaDeDetalle()
{
    // The execution period: what reads as a date-time, joined when both do.
    const Json ambas{{"fecha_inicio", "2026-03-05T09:00:00"}, {"fecha_fin", "2026-03-05T11:15:00"}};
    QCOMPARE(textoEjecucionOrden(ordenDe(ambas)), u"Inicio: 05/03/2026 09:00 · Fin: 05/03/2026 11:15"_s);
    QCOMPARE(textoEjecucionOrden(ordenDe(Json{{"fecha_fin", "2026-03-05T11:15:00"}})), u"Fin: 05/03/2026 11:15"_s);
    // Neither an empty text nor an unreadable one counts as a date, and with both gone there is no
    // value at all rather than an empty string.
    QCOMPARE(textoEjecucionOrden(ordenDe(Json{{"fecha_inicio", ""}, {"fecha_fin", "mañana"}})), std::nullopt);

    // Each gap has its own result: without estado the order reads Borrador, the item without
    // nombre reads Ítem, and the line without subtotal is worked out as 2 × 12000 = 24000. The
    // unreadable fecha_fin drops out and leaves the start alone. A blank diagnostico counts as
    // empty, so its heading goes too.
    const Json orden{{"id_orden", 8},
                     {"fecha_inicio", "2026-03-05T09:00:00"},
                     {"fecha_fin", "no es fecha"},
                     {"valor_retencion", 4000},
                     {"diagnostico", "   "},
                     {"notas", "Llevar escalera"},
                     {"detalles", Json::array({Json{{"tipo_item", "servicio"}, {"cantidad", 2}, {"precio_unitario", 12000}}})},
                     {"total", 20000}};
    OrdenDetalleView vista(ordenDe(orden));
    const QStringList textos = textosDe(&vista);
    for (const QString &t : {u"Borrador"_s, u"Técnico: Sin asignar"_s, u"Sin fecha programada"_s,
                             u"Inicio: 05/03/2026 09:00"_s, u"Ítem"_s, u"$ 24.000"_s, u"Retención"_s, u"- $ 4.000"_s,
                             u"NOTAS"_s, u"Llevar escalera"_s})
        QVERIFY2(textos.contains(t), qPrintable(t));
    for (const QString &t : {u"DIAGNÓSTICO"_s, u"ReteIVA"_s, u"OBSERVACIONES DE CIERRE"_s})
        QVERIFY2(!textos.contains(t), qPrintable(t));
    QVERIFY(!vista.findChild<QWidget *>(u"clienteOrden"_s));
}

void TestOrdenesServicioScreen::cargasYContadores()
{
    // Queued replies are used up one per load, in order, before the standing reply set below: a
    // page with a summary, a page without one, then a 500 for the loads after that.
    server->enqueue("GET", kHistorial,
                    ScriptedReply::json(200, paginaOrdenes(Json::array({ejecutada(), Json{{"id_orden", 8}}}))));
    server->enqueue("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array({ejecutada()}), Json())));
    server->on("GET", kHistorial, ScriptedReply::json(500, Json{{"error", "fallo"}}));
    auto *s = abrir();
    QCOMPARE(cargas().first().rawQuery, "page=1&per_page=50&search=&sort_by=fecha&ascending=false&estado=");
    // Counts grouped by thousands, the summary's total before the page's.
    QCOMPARE(figuras(s), (QStringList{u"3"_s, u"2"_s, u"1"_s, u"1.234"_s}));
    // A bare order: its id for a code, and the words for what it lacks.
    tabla::TablaLista *t = s->lista()->tabla();
    QCOMPARE(t->celda(0, 1).texto, u"05/03/2026 14:30"_s);
    QCOMPARE(t->celda(0, 4).texto, u"Ejecutada"_s);
    QCOMPARE(t->celda(0, 5).texto, u"$ 119.000"_s);
    QCOMPARE((QStringList{t->celda(1, 0).texto, t->celda(1, 1).texto, t->celda(1, 2).texto, t->celda(1, 3).texto,
                          t->celda(1, 4).texto}),
             (QStringList{u"#8"_s, u"Sin programar"_s, u"-"_s, u"Sin asignar"_s, u"Borrador"_s}));

    // A page without a summary: zeros and the page's total; the filter and sort go to page 1.
    s->lista()->irAPagina(2);
    // Both conditions are needed: cargando() can still be false before the request goes out, and
    // the count rises before the reply has been shown.
    QTRY_VERIFY(!s->lista()->cargando() && cargas().size() == 2);
    QCOMPARE(figuras(s), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"61"_s}));
    QCOMPARE(cargas().last().rawQuery, "page=2&per_page=50&search=&sort_by=fecha&ascending=false&estado=");

    // A refusal: no figures, the server's error view with its retry.
    s->lista()->setFiltro(u"estado"_s, u"en_proceso"_s);
    QTRY_VERIFY(!s->lista()->cargando() && cargas().size() == 3);
    // The filter was set while page 2 was showing, so page=1 proves that a filter starts the list
    // over.
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=&sort_by=fecha&ascending=false&estado=en_proceso");
    // A dash stands for an unknown figure, unlike the 0 of a page without a summary; the numbers
    // of the earlier load must not remain.
    QCOMPARE(figuras(s), (QStringList{u"—"_s, u"—"_s, u"—"_s, u"—"_s}));
    QVERIFY(textosDe(s).contains(u"El servidor no pudo procesar la solicitud"_s));
    pulsar(boton(s, u"Reintentar"_s));
    QTRY_COMPARE(cargas().size(), 4);
    // Index 2 is the load that failed, so the retry must repeat the same page, filter and sort.
    QCOMPARE(cargas().last().rawQuery, cargas().at(2).rawQuery);
}

void TestOrdenesServicioScreen::busquedaMuestraLaUltimaRespuesta()
{
    // Every keystroke asks at once from page 1; the answer to "a" comes last and is dropped.
    server->on("GET", kHistorial, [](const RecordedRequest &r) {
        // The reply depends on the text searched for, abc giving OS-ABC, so the first cell of the
        // table tells which reply is on show.
        const QByteArray busqueda = QUrlQuery(QString::fromUtf8(r.rawQuery)).queryItemValue(u"search"_s).toUtf8();
        Json orden = ejecutada();
        orden["codigo_comercial"] = json::toStd(u"OS-"_s + QString::fromUtf8(busqueda).toUpper());
        ScriptedReply reply = ScriptedReply::json(200, paginaOrdenes(Json::array({orden})));
        reply.held = busqueda == "a";
        return reply;
    });
    auto *s = abrir();
    s->lista()->irAPagina(2);
    QTRY_VERIFY(!s->lista()->cargando() && cargas().size() == 2);
    // Three key presses make three requests, for a, ab and abc, which with the two loads before
    // them give the 5 expected below.
    QTest::keyClicks(s->lista()->busqueda()->lineEdit(), u"abc"_s);
    QTRY_COMPARE(cargas().size(), 5);
    QTRY_VERIFY(!s->lista()->cargando());
    QCOMPARE(cargas().at(2).rawQuery, "page=1&per_page=50&search=a&sort_by=fecha&ascending=false&estado=");
    QCOMPARE(cargas().at(4).rawQuery, "page=1&per_page=50&search=abc&sort_by=fecha&ascending=false&estado=");
    QCOMPARE(s->lista()->tabla()->celda(0, 0).texto, u"OS-ABC"_s);
    // Returns how many held replies were let go; 1 shows that the reply to a was still waiting
    // when the cell above was checked.
    QCOMPARE(server->releaseHeld(), 1);
    // Without this wait the cell would be checked before the late reply arrives, and the check
    // would pass without proving anything.
    waitUntilClientIdle();
    QCOMPARE(s->lista()->tabla()->celda(0, 0).texto, u"OS-ABC"_s);
}

void TestOrdenesServicioScreen::acciones_data()
{
    QTest::addColumn<AccionesCase>("c");
    const QStringList todos{u"editar"_s, u"eliminar"_s};
    const auto en = [](const char *estado) { return Json{{"id_orden", 7}, {"estado", estado}, {"total", 1000}}; };
    // The labels are compared as an ordered list, so each row also fixes the order of the buttons.
    QTest::newRow("ejecutada") << AccionesCase{en("ejecutada"), todos, true, {u"Editar"_s, u"Anular"_s, u"Facturar"_s}};
    QTest::newRow("ejecutada_sin_vender") << AccionesCase{en("ejecutada"), todos, false, {u"Editar"_s, u"Anular"_s}};
    // Moving an order forward goes with the right editar; annulling it needs eliminar.
    QTest::newRow("borrador_sin_anular")
        << AccionesCase{en("borrador"), {u"editar"_s}, true, {u"Editar"_s, u"Marcar programada"_s}};
    QTest::newRow("programada")
        << AccionesCase{en("programada"), todos, true, {u"Editar"_s, u"Marcar en proceso"_s, u"Anular"_s}};
    QTest::newRow("en_proceso_solo_anular") << AccionesCase{en("en_proceso"), {u"eliminar"_s}, true, {u"Anular"_s}};
    // With both order rights and the right to sell, an invoiced or annulled order still offers
    // nothing.
    QTest::newRow("facturada") << AccionesCase{en("facturada"), todos, true, {}};
    QTest::newRow("anulada") << AccionesCase{en("anulada"), todos, true, {}};
    QTest::newRow("sin_estado_es_borrador")
        << AccionesCase{Json{{"id_orden", 7}}, todos, true, {u"Editar"_s, u"Marcar programada"_s, u"Anular"_s}};
    QTest::newRow("estado_desconocido") << AccionesCase{en("Ejecutada"), todos, true, {u"Editar"_s}};
    // The withholding certificate comes first, whatever the rights, for an order with an id.
    Json conRetencion = en("facturada");
    // A withheld amount in the order is what brings the certificate. A facturada order offers no
    // other action, so the first of these rows shows it alone.
    conRetencion["valor_reteica"] = 1500;
    QTest::newRow("con_retencion_sin_permisos")
        << AccionesCase{conRetencion, {}, false, {u"Ver certificado de retención"_s}};
    conRetencion["estado"] = "ejecutada";
    QTest::newRow("con_retencion_ejecutada")
        << AccionesCase{conRetencion, todos, true,
                        {u"Ver certificado de retención"_s, u"Editar"_s, u"Anular"_s, u"Facturar"_s}};
    // An id given as text does not count as an id for the certificate, yet the other three actions
    // remain.
    conRetencion["id_orden"] = "7";
    QTest::newRow("con_retencion_id_texto") << AccionesCase{conRetencion, todos, true, {u"Editar"_s, u"Anular"_s, u"Facturar"_s}};
}

void TestOrdenesServicioScreen::acciones()
{
    QFETCH(AccionesCase, c);
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array())));
    auto *s = abrir(sesionOrdenes(c.permisosOrdenes, c.vende));
    s->lista()->verDetalle(ordenDe(c.orden));
    QWidget *detalle = nullptr;
    waitUntil([&] { return (detalle = enDialogoAbierto(window.get(), u"ordenDetalle"_s)) != nullptr; },
              "the detail did not open");
    QStringList botones;
    // The search starts at the modal around the detail, and the filter by object name keeps its
    // unrelated buttons out of the comparison.
    for (AppButton *b : AppModal::of(detalle)->findChildren<AppButton *>())
        if (QStringList{u"certificadoRetencion"_s, u"editarOrden"_s, u"avanzarOrden"_s, u"anularOrden"_s, u"facturarOrden"_s}
                .contains(b->objectName()))
            botones << b->label();
    QCOMPARE(botones, c.botones);
}

void TestOrdenesServicioScreen::avanzarYAnular()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array())));
    // The orden in the reply is empty, so the screen must not depend on it: success is told by the
    // flag, and the list is refreshed by a new load.
    server->on("POST", u"/api/ordenes-servicio/7/estado"_s,
               ScriptedReply::json(200, Json{{"success", true}, {"orden", Json::object()}}));
    server->on("POST", u"/api/ordenes-servicio/7/anular"_s,
               ScriptedReply::json(409, Json{{"success", false}, {"error", "La orden ya tiene una venta"}}));
    auto *s = abrir();
    Json programada = ejecutada();
    programada["estado"] = "programada";

    accion(s, programada, u"Marcar en proceso"_s);
    QVERIFY(esperarToast(u"Orden marcada como en proceso"_s));
    QCOMPARE(server->requests("POST", u"/api/ordenes-servicio/7/estado"_s).first().body, "{\"estado\":\"en_proceso\"}");
    QTRY_COMPARE(cargas().size(), 2);

    // Cancelled, nothing is sent; confirmed, the refusal is told with the server's words.
    accion(s, programada, u"Anular"_s);
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"confirmarAnularOrden"_s));
    pulsar(boton(window.get(), u"Cancelar"_s));
    QTRY_VERIFY(!enDialogoAbierto(window.get(), u"confirmarAnularOrden"_s));
    accion(s, programada, u"Anular"_s);
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"confirmarAnularOrden"_s));
    QCOMPARE(AppModal::of(enDialogoAbierto(window.get(), u"confirmarAnularOrden"_s))->options().subtitle, u"OS-0007"_s);
    pulsar(boton(window.get(), u"Anular"_s));
    QVERIFY(esperarToast(u"La orden ya tiene una venta"_s));
    // The confirmation was opened twice but one request was sent, so the cancelled one sent
    // nothing.
    QCOMPARE(server->requests("POST", u"/api/ordenes-servicio/7/anular"_s).size(), 1);
    QCOMPARE(server->requests("POST", u"/api/ordenes-servicio/7/anular"_s).first().body, "{}");
    QCOMPARE(cargas().size(), 2);
}

void TestOrdenesServicioScreen::editarLeeLaOrden()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array())));
    // The form needs the catalogue, the withholding concepts and the employees when it opens;
    // empty lists are enough for its editor to finish loading.
    server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, Json::array()));
    server->on("GET", u"/api/config/retenciones"_s, ScriptedReply::json(200, Json{{"conceptos", Json::array()}}));
    server->on("GET", u"/api/empleados/5"_s, ScriptedReply::json(200, Json{{"empleados", Json::array()}}));
    const QString detalle = u"/api/ordenes-servicio/detalle/7"_s;
    server->enqueue("GET", detalle, ScriptedReply::json(404, Json{{"error", "No existe"}}));
    server->on("GET", detalle, ScriptedReply::json(200, ejecutada()));
    auto *s = abrir();

    // An order that cannot be read again leaves the list in place.
    accion(s, ejecutada(), u"Editar"_s);
    QVERIFY(esperarToast(u"No se pudo cargar la orden para editarla"_s));
    QVERIFY(!s->formulario());

    // Read again, it opens in the form; leaving without a change shows the list as it was.
    accion(s, ejecutada(), u"Editar"_s);
    QTRY_VERIFY(s->formulario() && s->formulario()->isVisible());
    QVERIFY(textosDe(s->formulario()).contains(u"Editar orden de servicio"_s));
    QTRY_VERIFY(!s->formulario()->editor()->cargando());
    // One read per press: the form opens on a fresh record from the server, not on the one passed
    // to the detail.
    QCOMPARE(server->count("GET", detalle), 2);
    QCOMPARE(s->formulario()->editor()->botonesGuardar().first()->label(), u"Guardar cambios"_s);
    pulsar(s->formulario()->findChild<AppPageHeader *>()->backButton());
    QTRY_VERIFY(!s->formulario() && s->lista()->isVisible());
    QCOMPARE(cargas().size(), 1);
}

// Follows one invoice through a closed cash register: payment, a 409 with requiere_caja, opening
// the register, and the same payment sent again without asking the user to confirm it twice.
void TestOrdenesServicioScreen::facturarTrasAbrirCaja()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array({ejecutada()}))));
    // The preview takes the withholding off: 119000 less 2000 is the 117000 the payment dialog
    // must ask for.
    server->on("POST", u"/api/ordenes-servicio/7/previsualizar"_s,
               ScriptedReply::json(200, Json{{"total_final", 117000}, {"valor_retencion", 2000}}));
    server->on("GET", u"/api/caja/5/**"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json{{"base_sugerida", 0}}));
    server->on("POST", u"/api/caja/abrir"_s,
               ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 41}, {"base_inicial", 0}}}}));
    const QString facturar = u"/api/ordenes-servicio/7/facturar"_s;
    server->enqueue("POST", facturar, ScriptedReply::json(409, Json{{"requiere_caja", true}, {"mensaje", "Abre una caja"}}));
    server->on("POST", facturar,
               ScriptedReply::json(201, Json{{"success", true}, {"venta", Json{{"codigo_comercial", "FV-77"}}}}));
    auto *s = abrir();
    // The e-invoicing configuration could not be read: the server decides.
    QTRY_VERIFY(server->count("GET", kFe) == 1 && s->lista()->feDesconocida());

    accion(s, ejecutada(), u"Facturar"_s);
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"modalCobro"_s));
    auto *cobro = qobject_cast<ModalCobro *>(enDialogoAbierto(window.get(), u"modalCobro"_s));
    QCOMPARE(cobro->montoACobrar(), 117000);
    QCOMPARE(AppModal::of(cobro)->options().subtitle, u"Clínica Dental Sonrisas"_s);
    pulsar(boton(window.get(), u"Confirmar y cobrar"_s));

    QTRY_VERIFY(enDialogoAbierto(window.get(), u"compuertaCaja"_s));
    pulsar(boton(window.get(), u"Abrir caja"_s));
    QTRY_VERIFY(boton(window.get(), u"Abrir"_s));
    pulsar(boton(window.get(), u"Abrir"_s));

    QTRY_COMPARE(server->requests("POST", facturar).size(), 2);
    const auto envios = server->requests("POST", facturar);
    QCOMPARE(envios[0].body,
             QByteArray("{\"tipo_venta\":\"Contado\",\"metodo_pago\":\"Efectivo\",\"facturar_electronicamente\":true}"));
    QCOMPARE(envios[1].body, envios[0].body);
    QVERIFY(!envios[0].header("Idempotency-Key").isEmpty());
    // Same body, new key: a repeated idempotency key stands for the same attempt, and a server
    // could answer it with the refusal it gave before.
    QVERIFY(envios[1].header("Idempotency-Key") != envios[0].header("Idempotency-Key"));
    QVERIFY(esperarToast(u"Orden facturada · Venta FV-77"_s));
    QTRY_COMPARE(cargas().size(), 2);
}

void TestOrdenesServicioScreen::facturarTrasCompletarCliente()
{
    server->on("GET", kFe, ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}}));
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array({ejecutada()}))));
    server->on("POST", u"/api/ordenes-servicio/7/previsualizar"_s, ScriptedReply::json(500, Json::object()));
    const QString facturar = u"/api/ordenes-servicio/7/facturar"_s;
    // This gate comes with a 422 and the register's with a 409; the flag in the body tells the
    // screen which dialog to open.
    server->enqueue("POST", facturar,
                    ScriptedReply::json(422, Json{{"cliente_incompleto", true},
                                                  {"mensaje", "El cliente no tiene correo electrónico"}}));
    // There is no venta in this reply, so the toast checked below carries no sale code.
    server->on("POST", facturar, ScriptedReply::json(201, Json{{"success", true}}));
    // Its identification equals that of ejecutada(), by which the screen looks it up. The record
    // is complete, so Guardar can be pressed without filling in a field.
    const Json cliente{{"id_cliente", 8}, {"nombre", "Clínica Dental Sonrisas"}, {"identificacion", "900555111"},
                       {"tipo_identificacion", "NIT"}, {"tipo_persona", "juridica"}, {"email", "citas@sonrisas.co"},
                       {"telefono", "3001234567"}, {"activo", true}};
    server->on("GET", u"/api/clientes/5"_s, ScriptedReply::json(200, Json{{"clientes", Json::array({cliente})}}));
    server->on("POST", u"/api/clientes/"_s, ScriptedReply::json(200, Json{{"success", true}, {"cliente", cliente}}));
    auto *s = abrir();
    QTRY_VERIFY(s->lista()->feDisponible());

    // No preview: the order's own total; e-invoicing offered and ticked.
    accion(s, ejecutada(), u"Facturar"_s);
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"modalCobro"_s));
    auto *cobro = qobject_cast<ModalCobro *>(enDialogoAbierto(window.get(), u"modalCobro"_s));
    QCOMPARE(cobro->montoACobrar(), 119000);
    QVERIFY(cobro->findChild<QWidget *>(u"facturar"_s));
    pulsar(boton(window.get(), u"Confirmar y cobrar"_s));

    // The server's words as a warning; the customer is looked up by the order's identification.
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"clienteModal"_s));
    QVERIFY(mensajesToast().contains(u"El cliente no tiene correo electrónico"_s));
    QVERIFY(server->requests("GET", u"/api/clientes/5"_s).last().rawQuery.contains("search=900555111"));
    pulsar(boton(window.get(), u"Guardar"_s));

    QTRY_COMPARE(server->requests("POST", facturar).size(), 2);
    const auto envios = server->requests("POST", facturar);
    QVERIFY(envios[0].body.contains("\"facturar_electronicamente\":true"));
    QCOMPARE(envios[1].body, envios[0].body);
    QVERIFY(envios[1].header("Idempotency-Key") != envios[0].header("Idempotency-Key"));
    QVERIFY(esperarToast(u"Orden facturada"_s));
    QTRY_COMPARE(cargas().size(), 2);
}

void TestOrdenesServicioScreen::yaFacturadaYRecarga()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array({ejecutada()}))));
    server->on("POST", u"/api/ordenes-servicio/7/previsualizar"_s, ScriptedReply::json(200, Json{{"total_final", 119000}}));
    // A 409 that names a sale but no gate means the order was invoiced earlier. No sale code is
    // given, so the notice's subtitle stays empty and its text speaks of a sale without naming it.
    server->on("POST", u"/api/ordenes-servicio/7/facturar"_s,
               ScriptedReply::json(409, Json{{"success", false}, {"id_venta_generada", 12}}));
    auto *s = abrir();
    accion(s, ejecutada(), u"Facturar"_s);
    QTRY_VERIFY(boton(window.get(), u"Confirmar y cobrar"_s));
    pulsar(boton(window.get(), u"Confirmar y cobrar"_s));

    QTRY_VERIFY(enDialogoAbierto(window.get(), u"yaVendida"_s));
    AppModal *aviso = AppModal::of(enDialogoAbierto(window.get(), u"yaVendida"_s));
    QVERIFY(textosDe(aviso).contains(u"Ya estaba facturada"_s));
    QVERIFY(aviso->options().subtitle.isEmpty());
    QVERIFY(textosDe(aviso).contains(u"Esta orden ya se había facturado antes en una venta."_s));
    // The reload waits for Entendido; while the notice is open the count is still 1.
    QCOMPARE(cargas().size(), 1);
    pulsar(boton(window.get(), u"Entendido"_s));
    QTRY_COMPARE(cargas().size(), 2);
    QVERIFY(!ultimoToastEsError());
}

void TestOrdenesServicioScreen::nuevaOrdenDesdeElPanel()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, paginaOrdenes(Json::array())));
    server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, Json::array()));
    server->on("GET", u"/api/config/retenciones"_s, ScriptedReply::json(200, Json{{"conceptos", Json::array()}}));
    server->on("GET", u"/api/empleados/5"_s, ScriptedReply::json(200, Json{{"empleados", Json::array()}}));
    // The flag lives in the shared state and not in the screen, so it can be raised before the
    // screen exists and be found when it opens.
    auto &flag = state->read<AbrirNuevaOrdenProvider>();

    // A user who may create orders gets the form once; the flag is lowered.
    flag.set(true);
    auto *s = abrir();
    QTRY_VERIFY(s->formulario());
    QVERIFY(!flag.value());
    // Removes the first screen by hand, ahead of the window, so that it cannot react when the flag
    // is raised again.
    delete s;

    // One who may not keeps the list, without the button; the flag is lowered all the same.
    flag.set(true);
    s = abrir(sesionOrdenes({u"ver"_s, u"editar"_s}));
    QTRY_VERIFY(!flag.value());
    QVERIFY(!s->formulario());
    QVERIFY(!s->lista()->botonNuevaOrden()->isVisible());
}

ORVANE_TEST(TestOrdenesServicioScreen)
#include "tst_ordenes_servicio_screen.moc"
