// The quote history as a seller meets it, over real HTTP against the stand-in: what a load asks
// (sort, search, state filter), the four figures with and without the server's summary, the
// state badges and the detail's actions, the PDF copy saved from the detail and read back, and
// the conversion into a sale through its gates: the closed register (sent again with a new key
// once a register is opened), the incomplete customer and the quote converted before.
#include "commerce/modal_cobro.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_filter_dropdown.h"
#include "kit/app_popup_menu.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/orvane_toast.h"
#include "quotes/cotizacion_detalle_view.h"
#include "quotes/historial_cotizaciones_screen.h"
#include "support/buscar.h"
#include "support/lector_pdf.h"
#include "support/prueba_servicio.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"
#include "support/wait.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// One row of the figures test: a page as the server would send it, and the month's count, the
// amount still on offer and the conversion rate expected from it. It stands outside the unnamed
// namespace because Q_DECLARE_METATYPE has to be used at global scope with the complete type.
struct FigurasCase {
    Json pagina;
    qint64 delMes;
    double monto;
    double tasa;
};
// QTest::addColumn and QFETCH carry the struct through QVariant, which needs this declaration
// before their first use.
Q_DECLARE_METATYPE(FigurasCase)

namespace {

using Kind = AppStatusBadge::Kind;

// The list path for business 5. cargas() counts the requests to it, and that is how the tests see
// whether the screen loaded again.
const QString kHistorialCot = u"/api/cotizaciones/historial/5"_s;

// A seller without administrator rights who can see the quote history. The argument adds the right
// to create sales, which decides whether the detail offers "Convertir en venta".
Json sesionCot(bool vende)
{
    return sesionPrueba({.rol = "Vendedor",
                         .nombreNegocio = "Ferretería El Tornillo",
                         .admin = false,
                         .secciones = {"INICIO", "HISTORIAL_COTIZACIONES"},
                         .acciones = vende ? Json{{"VENTAS", Json::array({"crear"})}} : Json::object()});
}

// Three quotes whose order the tests rely on, since they open rows by index. Row 0 is stored as
// sent but effectively expired. Row 1 is a draft without code, expiry or customer, so it exercises
// the fallback texts. Row 2 is already converted and carries the code of its sale.
Json cotizaciones()
{
    // 2 × 59500 = 119000, the same as the total of quote 31, which is 100000 plus 19000 of IVA.
    const Json linea{{"tipo_item", "producto"}, {"nombre", "Cemento gris 50 kg"}, {"cantidad", 2},
                     {"precio_unitario", 59500}, {"subtotal", 119000}};
    return Json::array(
        {Json{{"id_cotizacion", 31}, {"codigo_comercial", "COT-31"}, {"fecha", "2025-03-04T16:40:00"},
              {"fecha_vencimiento", "2025-03-19"}, {"estado", "enviada"}, {"estado_efectivo", "vencida"},
              {"nombre_cliente", "Obras Andinas SAS"}, {"identificacion_cliente", "900555111"},
              {"detalles", Json::array({linea})}, {"subtotal", 100000}, {"iva", 19000}, {"total", 119000}},
         Json{{"id_cotizacion", 32}, {"fecha", "2025-03-05T09:00:00"}, {"estado", "borrador"},
              {"estado_efectivo", "borrador"}, {"nombre_usuario", "Luis"}, {"total", 50000},
              {"detalles", Json::array({linea})}},
         Json{{"id_cotizacion", 33}, {"codigo_comercial", "COT-33"}, {"fecha", "2025-03-05T10:00:00"},
              {"estado", "convertida"}, {"estado_efectivo", "convertida"}, {"codigo_venta_generada", "FV-9"},
              {"total", 80000}}});
}

// Wraps the rows as one page of a longer list: 120 quotes at 50 a page make 3 pages. There is no
// "resumen", so the screen has to work out its figures from the rows. The total differs from the
// three rows sent, which shows where the total card takes its number from.
Json paginaCot(const Json &items)
{
    return Json{{"items", items}, {"total", 120}, {"page", 1}, {"per_page", 50}, {"total_pages", 3}};
}

// A quote record as the service reads it.
Cotizacion cotizacion(const Json &registro)
{
    // The result of leer() is dereferenced directly, so callers must pass a record it can read; an
    // empty object is one.
    return *Cotizacion::leer(registro);
}

} // namespace

// The first slots check figures, badges, file names and the detail view directly, without opening
// the screen. The others follow one pattern: script the server's replies, call abrir(), wait for
// the first load to end, act on the widgets, then check what is shown and which requests the
// server recorded. Replies are scripted before abrir() because the screen loads by itself once
// opened. Most actions finish later through the event loop, so results are awaited with QTRY_
// macros or waitUntil().
class TestHistorialCotizaciones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test pairs this with figuras() by the _data suffix and runs that slot once per row.
    void figuras_data();
    void figuras();
    void insigniasYNombres();
    void detalleSinCodigoNiVencimiento();

    void peticionesDeLaLista();
    void codigosYFechasEnteros();
    void figurasContadasEnLaPagina();
    void vencidaYAccionesDelDetalle();
    void copiaPdfDesdeElDetalle();
    void conversionConCajaCerrada();
    void conversionYaConvertida();
    void conversionConClienteIncompleto();
    void clienteIncompletoSinMensaje();

private:
    HistorialCotizacionesScreen *abrir(bool vende = true);
    // Asks the server's record again at each call and returns a copy. A size taken before an
    // action can therefore be compared with one taken after it.
    QList<RecordedRequest> cargas() const { return prueba->server->requests("GET", kHistorialCot); }
    void abrirDetalle(HistorialCotizacionesScreen *screen, int fila);

    // An optional, so that the fixed zone starts in initTestCase() and ends in cleanupTestCase()
    // instead of lasting as long as the object.
    std::optional<ZonaFija> _zona;
    std::unique_ptr<ServicioEnPrueba> prueba;
    std::unique_ptr<AppState> app;
    // Parent of the screens that abrir() creates. It is declared last and reset first, so the
    // screens are gone before the AppState they were given.
    std::unique_ptr<QWidget> window;
};

void TestHistorialCotizaciones::initTestCase()
{
    // The expected texts and month counts assume a local clock five hours behind UTC, so the zone
    // is fixed for the whole run and not taken from the machine.
    _zona.emplace();
}

void TestHistorialCotizaciones::cleanupTestCase()
{
    _zona.reset();
}

void TestHistorialCotizaciones::init()
{
    prueba = std::make_unique<ServicioEnPrueba>();
    app = std::make_unique<AppState>();
    window = std::make_unique<QWidget>();
    // abrir() gives the screen the size the window has at that moment, so a test that needs
    // another width has to resize the window first.
    window->resize(1280, 900);
}

void TestHistorialCotizaciones::cleanup()
{
    // Destroying the window deletes its child screens. That has to come before the AppState and
    // the server they work with are released.
    window.reset();
    app.reset();
    prueba.reset();
}

// Builds the screen under a session that is already set, so its first load and its permissions
// belong to that seller. The window owns the returned pointer, which stays valid until cleanup().
HistorialCotizacionesScreen *TestHistorialCotizaciones::abrir(bool vende)
{
    app->read<AuthNotifier>().setState(sesionCot(vende));
    auto *screen = new HistorialCotizacionesScreen(*app, nullptr, window.get());
    screen->resize(window->size());
    window->show();
    return screen;
}

// Opens the detail the way a user does, with a click on the customer cell of the row, and returns
// once the dialog is open. A test can look for the dialog's buttons right away.
void TestHistorialCotizaciones::abrirDetalle(HistorialCotizacionesScreen *screen, int fila)
{
    tabla::TablaLista *t = screen->tabla();
    // Rows get their geometry after the data arrives. A click sent earlier, or to a cell outside
    // the visible area, would not reach the row.
    waitUntil([&] { return t->areaFilas()->rect().contains(t->rectCelda(fila, 3)); }, "the row is not laid out");
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectCelda(fila, 3).center());
    waitUntil([&] { return enDialogoAbierto(window.get(), u"cotizacionDetalle"_s) != nullptr; },
              "the detail did not open");
}

// ---- Figures, badges, names -------------------------------------------------------------------

void TestHistorialCotizaciones::figuras_data()
{
    QTest::addColumn<FigurasCase>("c");
    // The default date falls in March 2025, the month of the date that figuras() passes as today.
    const auto fila = [](const char *estado, double total, const char *fecha = "2025-03-04T10:00:00") {
        return Json{{"estado_efectivo", estado}, {"total", total}, {"fecha", fecha}};
    };
    // The month counts 3, the three quotes of the 4th of March: the expired one is from February,
    // the annulled one falls in February on the local clock, and "ayer" is no date. The amount is
    // 100 + 50 = 150, draft plus sent. One converted out of the five past a draft gives 20%.
    const Json cuatro = Json::array({fila("borrador", 100), fila("enviada", 50), fila("convertida", 70),
                                     fila("vencida", 30, "2025-02-28T10:00:00"),
                                     // 21:00 of the 28th of February here.
                                     Json{{"estado_efectivo", "anulada"}, {"fecha", "2025-03-01T02:00:00Z"}},
                                     Json{{"fecha", "ayer"}}});
    // Past a draft: sent, converted, expired, annulled and the row without a state.
    QTest::newRow("contadas_en_la_pagina") << FigurasCase{Json{{"items", cuatro}}, 3, 150, 20};
    // No quote is past a draft, so there is nothing to divide by and the rate has to be 0. The
    // amount is 10 + 20 = 30.
    QTest::newRow("todas_en_borrador")
        << FigurasCase{Json{{"items", Json::array({fila("borrador", 10), fila("borrador", 20)})}}, 2, 30, 0};
    // The rows are the same as in the first case, but the server's three figures replace the 3,
    // 150 and 20 counted from them.
    QTest::newRow("resumen_del_servidor")
        << FigurasCase{Json{{"items", cuatro}, {"resumen", {{"del_mes", 40}, {"monto_vigente", 999.5}, {"tasa_conversion", 12.5}}}},
                       40, 999.5, 12.5};
    // Each figure falls back separately: the rate is the server's 80, while the count and the
    // amount, missing from the summary, come from the rows.
    QTest::newRow("resumen_a_medias")
        << FigurasCase{Json{{"items", cuatro}, {"resumen", {{"tasa_conversion", 80}}}}, 3, 150, 80};
}

void TestHistorialCotizaciones::figuras()
{
    QFETCH(FigurasCase, c);
    // The page is put together by hand, so the calculation is tested without a request or a
    // screen.
    HistorialCotizaciones p;
    for (const Json &item : c.pagina.at("items"))
        p.registros.append(cotizacion(item));
    // leer() receives the whole page, not the summary inside it, and has to give a usable result
    // when the page has none, as in the first two cases.
    p.resumen = *ResumenCotizaciones::leer(c.pagina);
    // Today is passed as a fixed date, so the month's count does not depend on the day the test
    // runs.
    const auto f = HistorialCotizacionesScreen::figuras(p, QDate(2025, 3, 5));
    QCOMPARE(f.delMes, c.delMes);
    QCOMPARE(f.montoVigente.aReal(), c.monto);
    QCOMPARE(f.tasaConversion, c.tasa);
}

void TestHistorialCotizaciones::insigniasYNombres()
{
    // The effective state wins over the stored one, which is used when no effective state is sent.
    // A converted quote adds the code of its sale when it has one. A state the client does not
    // know is shown as it came, on a neutral badge, and a missing one as a dash.
    const struct {
        Json c;
        listas::Insignia insignia;
    } casos[] = {
        {Json{{"estado", "enviada"}, {"estado_efectivo", "vencida"}}, {Kind::warning, u"Vencida"_s}},
        {Json{{"estado", "borrador"}}, {Kind::info, u"Borrador"_s}},
        {Json{{"estado", "aceptada"}}, {Kind::success, u"Aceptada"_s}},
        {Json{{"estado", "convertida"}, {"codigo_venta_generada", "FV-9"}}, {Kind::accent, u"Convertida · FV-9"_s}},
        {Json{{"estado", "convertida"}}, {Kind::accent, u"Convertida"_s}},
        {Json{{"estado", "anulada"}}, {Kind::neutral, u"Anulada"_s}},
        {Json{{"estado", "pendiente"}}, {Kind::neutral, u"pendiente"_s}},
        {Json::object(), {Kind::neutral, u"—"_s}},
    };
    for (const auto &k : casos)
        QCOMPARE(estadoCotizacion(cotizacion(k.c)), k.insignia);
    // Closed by the stored state, never by the state shown.
    QVERIFY(cotizacionCerrada(cotizacion(Json{{"estado", "anulada"}})));
    // The effective state alone does not close a quote: this one is stored as sent and stays open.
    // A quote without a state, on the next line, is open too.
    QVERIFY(!cotizacionCerrada(cotizacion(Json{{"estado", "enviada"}, {"estado_efectivo", "convertida"}})));
    QVERIFY(!cotizacionCerrada(cotizacion(Json::object())));
    // Characters that could trouble a file name become underscores: here both the hyphen and the
    // slash.
    QCOMPARE(baseArchivoCotizacion(Json{{"codigo_comercial", "C-12/A"}}), u"cotizacion_C_12_A"_s);
    // The accented letter is replaced as well, and a run of replaced characters gives a single
    // underscore: the two spaces, the Ñ and the space before the 7 become one. The commercial code
    // is preferred even though an id is present.
    QCOMPARE(baseArchivoCotizacion(Json{{"codigo_comercial", "Cotización  Ñ 7"}, {"id_cotizacion", 7}}),
             u"cotizacion_Cotizaci_n_7"_s);
    // Without a commercial code the name is built from the id.
    QCOMPARE(baseArchivoCotizacion(Json{{"id_cotizacion", 57}}), u"cotizacion_57"_s);
}

void TestHistorialCotizaciones::detalleSinCodigoNiVencimiento()
{
    // The record leaves out the code, the expiry, the customer and the line's subtotal, and its
    // notes are three spaces, so the detail has to fall back or leave something out for each.
    const Cotizacion c = cotizacion(Json{{"id_cotizacion", 57}, {"fecha", "2025-03-05T02:10:00Z"}, {"valor_retencion", 4000},
                 {"concepto_retencion", "compras"}, {"tarifa_retencion", 4}, {"valor_reteica", 966}, {"notas", "   "},
                 {"detalles", Json::array({Json{{"nombre", "Tubo"}, {"cantidad", 2}, {"precio_unitario", 1500}}})}});
    // The title falls back to the id when there is no commercial code.
    QCOMPARE(tituloCotizacionDetalle(c), u"Cotización #57"_s);
    // The moment is told on the local clock, five hours behind.
    QCOMPARE(subtituloCotizacionDetalle(c), u"Fecha: 04/03/2025 21:10 · Vence: sin vencimiento"_s);

    CotizacionDetalleView vista(c);
    // Texts are gathered from both kinds of text widget, because the view uses each for part of
    // its content and they are read through different methods.
    QStringList textos;
    for (OrvaneLabel *l : vista.findChildren<OrvaneLabel *>())
        textos << l->text();
    for (TextoParrafo *p : vista.findChildren<TextoParrafo *>())
        textos << p->texto();
    // The line has no subtotal, so "$ 3.000" has to be worked out as 2 × 1500. The withholding is
    // shown as a deduction, with its rate in the label.
    for (const QString &t : {u"Vigencia: sin fecha de vencimiento"_s, u"Retención en la fuente (4%)"_s,
                             u"- $ 4.000"_s, u"ReteICA"_s, u"$ 3.000"_s, u"Unitario: $ 1.500"_s})
        QVERIFY2(textos.contains(t), qPrintable(t));
    // Notes made of blanks count as no notes, so even their heading is left out. The customer
    // block is left out in the same way when the quote names no customer.
    QVERIFY(!textos.contains(u"NOTAS"_s));
    QVERIFY(!vista.findChild<QWidget *>(u"clienteCotizacion"_s));
}

// ---- The screen -------------------------------------------------------------------------------

void TestHistorialCotizaciones::peticionesDeLaLista()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(cargas().size(), 1);
    // The whole query is compared, so the order of the parameters and the empty ones count too.
    // The first load asks for the newest quotes first.
    QCOMPARE(cargas().first().rawQuery, "page=1&per_page=50&search=&sort_by=fecha&ascending=false&estado=");

    // "FECHA" flips to ascending; "TOTAL" then starts descending; both from page 1.
    const auto pulsar = [&](const QString &titulo) {
        // Clicks a column heading and returns the query it caused. Waiting for exactly one more
        // load, and for that load to end, keeps the next click from running into a request still
        // on its way.
        const int antes = cargas().size();
        QTest::mouseClick(screen->findChild<QWidget *>(u"cabecera_"_s + titulo), Qt::LeftButton);
        waitUntil([&] { return cargas().size() == antes + 1 && !screen->cargando(); }, "the sort did not load");
        return cargas().last().rawQuery;
    };
    // Moving to page 2 first is what gives the checks below their meaning: the page=1 they expect
    // then shows that sorting goes back to the start.
    screen->irAPagina(2);
    QTRY_VERIFY(!screen->cargando() && cargas().size() == 2);
    QCOMPARE(pulsar(u"FECHA"_s), "page=1&per_page=50&search=&sort_by=fecha&ascending=true&estado=");
    QCOMPARE(pulsar(u"TOTAL"_s), "page=1&per_page=50&search=&sort_by=total&ascending=false&estado=");
    // The heading's title and the field sent to the server differ: VIGENCIA sorts by
    // fecha_vencimiento.
    QCOMPARE(pulsar(u"VIGENCIA"_s), "page=1&per_page=50&search=&sort_by=fecha_vencimiento&ascending=false&estado=");

    // The search asks at once with every value percent-encoded.
    const int antesDeTeclear = cargas().size();
    // A paste is one change.
    screen->busqueda()->lineEdit()->insert(u"José & 50% #1"_s);
    QTRY_VERIFY(!screen->cargando() && cargas().size() == antesDeTeclear + 1);
    // Gathers the queries sent since the text was inserted, leaving out the loads caused by
    // sorting.
    QList<QByteArray> porTecla;
    for (int i = antesDeTeclear; i < cargas().size(); ++i)
        porTecla << cargas()[i].rawQuery;
    // The é travels as its two UTF-8 bytes, C3 A9. A raw & would start another parameter, a raw #
    // would end the query and a raw % would begin an escape, so each has to be encoded. The order
    // chosen with VIGENCIA is kept.
    QVERIFY(porTecla.contains("page=1&per_page=50&search=Jos%C3%A9%20%26%2050%25%20%231&sort_by=fecha_vencimiento&ascending=false&estado="));
    // Deleting the whole selection is again one change, so it causes one load, the second since
    // the insertion.
    screen->busqueda()->lineEdit()->selectAll();
    QTest::keyClick(screen->busqueda()->lineEdit(), Qt::Key_Backspace);
    QTRY_VERIFY(!screen->cargando() && cargas().size() == antesDeTeclear + 2);

    // The state filter, and "Todas" as the empty text.
    screen->setFiltro(u"estado"_s, u"vencidas"_s);
    QTRY_VERIFY(!screen->cargando() && cargas().last().rawQuery.endsWith("estado=vencidas"));
    // No value stands for "Todas". The parameter is still sent, but empty, and the last query
    // shows that the cleared search and the chosen order outlive the change of filter.
    screen->setFiltro(u"estado"_s, std::nullopt);
    QTRY_VERIFY(!screen->cargando() && cargas().last().rawQuery.endsWith("estado="));
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=&sort_by=fecha_vencimiento&ascending=false&estado=");
    QCOMPARE(screen->pildora(u"estado"_s)->objectName(), u"filtroEstadoCotizacion"_s);
}

// At the narrowest the shell gives a section (it scrolls sideways below that), the code and both
// dates stay whole: a date cut to "19/03/20…" tells nothing; the names give way instead.
void TestHistorialCotizaciones::codigosYFechasEnteros()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    // This has to come before abrir(), which copies the window's size to the screen.
    window->resize(880, 700);
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    tabla::TablaLista *t = screen->tabla();
    // The column widths are worked out after the rows arrive, so measuring before both are ready
    // would say nothing about the final layout.
    QTRY_VERIFY(t->filas() == 3 && !t->anchosActuales().isEmpty());
    // These are the code, the date and the expiry. The three rows also bring the fallback texts,
    // such as "#32" and "Sin vigencia", which have to fit as well.
    for (const int columna : {0, 1, 2}) {
        for (int fila = 0; fila < t->filas(); ++fila) {
            const tabla::Celda celda = t->columnas()[columna].celda(t->registros()[fila]);
            // The text is measured in the cell's own font and compared with the width the table
            // really gave the cell.
            const int necesario = QFontMetrics(celda.estilo.font()).horizontalAdvance(celda.texto);
            QVERIFY2(t->rectCelda(fila, columna).width() >= necesario,
                     qPrintable(t->columnas()[columna].titulo + u": "_s + celda.texto));
        }
    }
}

void TestHistorialCotizaciones::figurasContadasEnLaPagina()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    // Counted on the page: the draft is still offered; one converted of the two past a draft.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiMontoVigente"_s)->value(), u"$ 50.000"_s);
    // Of quotes 31 and 33, the two past a draft, 33 is converted: 1 / 2 = 50%. The draft does not
    // enter the rate.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTasaConversion"_s)->value(), u"50%"_s);
    // This figure comes from the page's "total", not from the three rows received.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotalRegistros"_s)->value(), u"120"_s);

    // A failed read shows "—" everywhere and tells a refusal from a lost connection.
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(500, Json{{"error", "x"}}));
    screen->recargar();
    QTRY_VERIFY(!screen->cargando());
    for (const char *k : {"kpiCotizacionesMes", "kpiMontoVigente", "kpiTasaConversion", "kpiTotalRegistros"})
        QCOMPARE(screen->findChild<AppKpiCard *>(QString::fromLatin1(k))->value(), u"—"_s);
    QStringList textos;
    // Hidden labels are skipped, because the message has to be on view and not merely exist in
    // some widget.
    for (OrvaneLabel *l : screen->findChildren<OrvaneLabel *>())
        if (l->isVisible())
            textos << l->text();
    QVERIFY(textos.contains(u"El servidor no pudo procesar la solicitud"_s));
}

void TestHistorialCotizaciones::vencidaYAccionesDelDetalle()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    // This session may see the quotes but not create sales.
    auto *screen = abrir(false);
    QTRY_VERIFY(!screen->cargando());
    tabla::TablaLista *t = screen->tabla();
    // The table shows the effective state: quote 31 is stored as "enviada" but listed as expired,
    // and its expiry date takes the warning colour too.
    QCOMPARE(t->celda(0, 5).texto, u"Vencida"_s);
    QCOMPARE(t->celda(0, 5).clase, Kind::warning);
    QCOMPARE(t->celda(0, 2).tono, &OrvaneColors::warning);
    // Quote 32 has no code, expiry or customer, so each of those cells shows its own fallback.
    // Quote 31 names no user, which gives the "N/A".
    QCOMPARE(t->celda(1, 0).texto, u"#32"_s);
    QCOMPARE(t->celda(1, 2).texto, u"Sin vigencia"_s);
    QCOMPARE(t->celda(1, 3).texto, u"Consumidor final"_s);
    QCOMPARE(t->celda(0, 4).texto, u"N/A"_s);

    // Without the right to sell: no conversion, but the rest on an open quote.
    abrirDetalle(screen, 0);
    QVERIFY(boton(window.get(), u"PDF"_s));
    QVERIFY(boton(window.get(), u"Cambiar estado"_s));
    QVERIFY(boton(window.get(), u"Anular"_s));
    QVERIFY(!boton(window.get(), u"Convertir en venta"_s));
    // An expired quote offers the moves of its stored state.
    QTest::mouseClick(boton(window.get(), u"Cambiar estado"_s), Qt::LeftButton);
    QTRY_VERIFY(AppPopupMenu::current(window.get()));
    QStringList entradas;
    for (const AppMenuEntry &e : AppPopupMenu::current(window.get())->entries())
        entradas << e.text;
    // These are the moves open to a sent quote. Going by the effective state would treat it as
    // expired instead.
    QCOMPARE(entradas, (QStringList{u"Marcar aceptada"_s, u"Marcar rechazada"_s}));
    // The request is answered with 200, yet "success" is false, so the change counts as refused
    // and the server's message has to reach the user.
    prueba->server->on("POST", u"/api/cotizaciones/31/estado"_s,
                       ScriptedReply::json(200, Json{{"success", false}, {"mensaje", "<b>Ya no</b>"}}));
    // Entry 0 is "Marcar aceptada", which explains the state in the body checked below.
    AppPopupMenu::current(window.get())->choose(0);
    // The tags are expected in the toast's message just as the server sent them, neither removed
    // nor escaped.
    QTRY_COMPARE(ultimoToast(), u"<b>Ya no</b>"_s);
    QCOMPARE(prueba->server->requests("POST", u"/api/cotizaciones/31/estado"_s).first().body,
             QByteArray("{\"estado\":\"aceptada\"}"));

    // A converted quote offers only its PDF.
    abrirDetalle(screen, 2);
    QVERIFY(boton(window.get(), u"PDF"_s));
    QVERIFY(!boton(window.get(), u"Cambiar estado"_s));
    QVERIFY(!boton(window.get(), u"Anular"_s));
}

void TestHistorialCotizaciones::copiaPdfDesdeElDetalle()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    auto *screen = abrir(false);
    QTRY_VERIFY(!screen->cargando());
    // Goes from the list to the save button: detail, PDF, then the dialog that offers to save. The
    // detail must already be closed when that dialog opens. The result is left to the caller,
    // which checks a failed save first and a good one afterwards.
    const auto guardarDesdeElDetalle = [&] {
        abrirDetalle(screen, 0);
        QTest::mouseClick(boton(window.get(), u"PDF"_s), Qt::LeftButton);
        QTRY_VERIFY(enDialogoAbierto(window.get(), u"elegirPdf"_s));
        QVERIFY(!enDialogoAbierto(window.get(), u"cotizacionDetalle"_s));
        QTest::mouseClick(boton(window.get(), u"Guardar PDF"_s), Qt::LeftButton);
    };

    // Nowhere to write: the failure is told with its reason, and nothing is opened.
    prueba->platform->filePicker.documentsFolder.clear();
    guardarDesdeElDetalle();
    // Saving ends some time after the click, so the toast is awaited before its contents are read.
    QTRY_VERIFY(!OrvaneToast::items().isEmpty());
    QCOMPARE(OrvaneToast::items().last().variant, OrvaneToastVariant::warning);
    QVERIFY2(OrvaneToast::items().last().message.startsWith(u"No se pudo guardar el PDF: "_s),
             qPrintable(OrvaneToast::items().last().message));
    QVERIFY(prueba->platform->launcher.openedFiles.isEmpty());

    // Saved in the documents folder under the cleaned code, on A4, from the row as listed: the
    // quote is not read again, and its expiry is printed as such.
    QTemporaryDir documentos;
    prueba->platform->filePicker.documentsFolder = documentos.path();
    guardarDesdeElDetalle();
    QTRY_COMPARE(prueba->platform->launcher.openedFiles.size(), 1);
    // The failed attempt opened nothing, so the first file in the list is the one just saved.
    const QString ruta = prueba->platform->launcher.openedFiles.first();
    QCOMPARE(QFileInfo(ruta).absolutePath(), QFileInfo(documentos.path()).absoluteFilePath());
    // "COT-31" becomes COT_31 through the same cleaning as above, followed by eight digits for the
    // date and six for the time.
    QVERIFY2(QRegularExpression(u"^cotizacion_COT_31_\\d{8}_\\d{6}\\.pdf$"_s).match(QFileInfo(ruta).fileName()).hasMatch(),
             qPrintable(ruta));
    // The user is told the file and the folder it went to.
    QTRY_COMPARE(OrvaneToast::items().last().message, u"PDF guardado. En "_s + QDir::toNativeSeparators(QFileInfo(ruta).absolutePath())
                                                          + u": "_s + QFileInfo(ruta).fileName());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    const QList<QSizeF> paginas = lector_pdf::paginas(pdf);
    QCOMPARE(paginas.size(), 1);
    // A4 is 210 × 297 mm, which at 72 points to the inch is 595.28 × 841.89. One point of
    // difference is allowed for rounding.
    QVERIFY(std::abs(paginas.first().width() - 595.28) < 1 && std::abs(paginas.first().height() - 841.89) < 1);
    // The text is read from the saved file itself, so these checks cover what was printed and not
    // what the screen showed.
    const QString texto = lector_pdf::texto(pdf);
    for (const QString &t : {u"FERRETERÍA EL TORNILLO"_s, u"COT-31"_s, u"VENCIÓ EL"_s, u"19/03/2025"_s,
                             u"Obras Andinas SAS"_s, u"900555111"_s, u"Cemento gris 50 kg"_s,
                             u"TOTAL OFERTADO $ 119.000"_s})
        QVERIFY2(texto.contains(t), qPrintable(t + u" in: "_s + texto));
    // The detail was never requested from the server: the PDF is made from the row already in the
    // list.
    QCOMPARE(prueba->server->count("GET", u"/api/cotizaciones/detalle/31"_s), 0);
}

void TestHistorialCotizaciones::conversionConCajaCerrada()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    // With this failure the screen cannot tell whether e-invoicing is set up, a state apart from
    // knowing that it is off.
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s, ScriptedReply::json(500, Json::object()));
    // The preview gives 50000 - 2000 withheld = 48000, which differs from the quote's own total.
    // The amount in the dialog therefore shows which of the two was used.
    prueba->server->on("POST", u"/api/cotizaciones/32/previsualizar"_s,
                       ScriptedReply::json(200, Json{{"total_final", 48000}, {"valor_retencion", 2000}}));
    // The register reads under this path answer that none is open, so the gate has to offer
    // opening one.
    prueba->server->on("GET", u"/api/caja/5/**"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    prueba->server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json{{"base_sugerida", 0}}));
    prueba->server->on("POST", u"/api/caja/abrir"_s,
                       ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 41}, {"base_inicial", 0}}}}));
    const QString convertir = u"/api/cotizaciones/32/convertir"_s;
    // The queued reply is used once and the standing reply below answers after it: the first
    // conversion is refused and the one sent again goes through. The refusal carries both flags,
    // to see which gate comes first.
    prueba->server->enqueue("POST", convertir,
                            ScriptedReply::json(409, Json{{"requiere_caja", true}, {"cliente_incompleto", true},
                                                          {"mensaje", "Abre una caja"}}));
    prueba->server->on("POST", convertir,
                       ScriptedReply::json(201, Json{{"success", true}, {"venta", Json{{"codigo_comercial", "FV-77"}}}}));

    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    // The e-invoicing answer is awaited before going on, because the charge dialog depends on it.
    QTRY_VERIFY(prueba->server->count("GET", u"/api/facturacion-electronica/5/config"_s) == 1 && screen->feDesconocida());
    // Row 1 is the draft. It is not expired, so the charge dialog comes without the confirmation
    // an expired quote asks for first.
    abrirDetalle(screen, 1);
    QTest::mouseClick(boton(window.get(), u"Convertir en venta"_s), Qt::LeftButton);

    // The preview's amount is charged; an unreadable e-invoicing setup lets the server decide.
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"modalCobro"_s));
    auto *cobro = qobject_cast<ModalCobro *>(enDialogoAbierto(window.get(), u"modalCobro"_s));
    QCOMPARE(cobro->montoACobrar(), 48000);
    // The option to invoice is not shown, yet the body checked below still sends
    // facturar_electronicamente as true, which leaves the decision to the server.
    QVERIFY(!cobro->findChild<QWidget *>(u"facturar"_s));
    AppButton *confirmar = boton(window.get(), u"Confirmar y convertir"_s);
    QVERIFY(confirmar);
    // A double press sends one request: the dialog is closed by the first.
    QTest::mouseClick(confirmar, Qt::LeftButton);
    // The second press happens only if the button can still be found. Either way, one request is
    // expected.
    if (AppButton *otra = boton(window.get(), u"Confirmar y convertir"_s))
        QTest::mouseClick(otra, Qt::LeftButton);

    // Register first, even when the customer is also incomplete; the register is read again.
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"compuertaCaja"_s));
    QCOMPARE(prueba->server->requests("POST", convertir).size(), 1);
    QVERIFY(prueba->server->count("GET", u"/api/caja/5/actual"_s) >= 1);
    QTest::mouseClick(boton(window.get(), u"Abrir caja"_s), Qt::LeftButton);
    QTRY_VERIFY(boton(window.get(), u"Abrir"_s));
    // Taken just before the register is opened, so the extra load checked at the end can be put
    // down to the conversion.
    const int cargasAntes = cargas().size();
    QTest::mouseClick(boton(window.get(), u"Abrir"_s), Qt::LeftButton);

    // Opening the register sends the conversion again by itself; the user does not confirm the
    // charge a second time.
    QTRY_COMPARE(prueba->server->requests("POST", convertir).size(), 2);
    const auto envios = prueba->server->requests("POST", convertir);
    QCOMPARE(envios[0].body, QByteArray("{\"tipo_venta\":\"Contado\",\"metodo_pago\":\"Efectivo\","
                                        "\"facturar_electronicamente\":true}"));
    // What the user confirmed must not change between the two attempts, so the bodies have to be
    // identical.
    QCOMPARE(envios[1].body, envios[0].body);
    QVERIFY(!envios[0].header("Idempotency-Key").isEmpty());
    // An idempotency key stands for one attempt, and servers that honour it commonly repeat the
    // answer stored for it. Under the old key the new attempt could get the refusal back.
    QVERIFY(envios[1].header("Idempotency-Key") != envios[0].header("Idempotency-Key"));
    QTRY_COMPARE(ultimoToast(), u"Cotización convertida · Venta FV-77"_s);
    // The list loads once more after the sale, so that the quote can appear as converted.
    QTRY_VERIFY(cargas().size() == cargasAntes + 1);
}

void TestHistorialCotizaciones::conversionYaConvertida()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    // E-invoicing is switched on and its credentials are complete, which together make it
    // available on the screen.
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s,
                       ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}}));
    prueba->server->on("POST", u"/api/cotizaciones/31/previsualizar"_s, ScriptedReply::json(500, Json::object()));
    // Neither the register nor the customer is flagged here. The sale's id and code are what mark
    // the refusal as a quote that was already converted.
    prueba->server->on("POST", u"/api/cotizaciones/31/convertir"_s,
                       ScriptedReply::json(409, Json{{"success", false}, {"id_venta_generada", 12},
                                                     {"codigo_venta_generada", "FV-12"}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QTRY_VERIFY(screen->feDisponible());
    abrirDetalle(screen, 0);
    QTest::mouseClick(boton(window.get(), u"Convertir en venta"_s), Qt::LeftButton);

    // Expired: the user confirms first, with the date in the text.
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"confirmarVencida"_s));
    // The date comes from the quote's expiry, 2025-03-19, written day first.
    QCOMPARE(AppModal::of(enDialogoAbierto(window.get(), u"confirmarVencida"_s))->options().subtitle,
             u"Venció el 19/03/2025"_s);
    QTest::mouseClick(boton(window.get(), u"Sí, convertir de todas formas"_s), Qt::LeftButton);

    // No preview: the quote's own total; e-invoicing offered and ticked.
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"modalCobro"_s));
    auto *cobro = qobject_cast<ModalCobro *>(enDialogoAbierto(window.get(), u"modalCobro"_s));
    // The preview failed, so the amount falls back to the total in the list. The conversion goes
    // on regardless.
    QCOMPARE(cobro->montoACobrar(), 119000);
    QVERIFY(cobro->findChild<QWidget *>(u"facturar"_s));
    QTest::mouseClick(boton(window.get(), u"Confirmar y convertir"_s), Qt::LeftButton);

    QTRY_VERIFY(enDialogoAbierto(window.get(), u"yaVendida"_s));
    // The code shown is the one in the refusal. Row 31 itself has no code of a generated sale.
    QCOMPARE(AppModal::of(enDialogoAbierto(window.get(), u"yaVendida"_s))->options().subtitle, u"Venta FV-12"_s);
    // Counted while the notice is still open: the reload is expected from closing it, and brings
    // in the state the list did not have.
    const int antes = cargas().size();
    QTest::mouseClick(boton(window.get(), u"Entendido"_s), Qt::LeftButton);
    QTRY_COMPARE(cargas().size(), antes + 1);
}

void TestHistorialCotizaciones::conversionConClienteIncompleto()
{
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s, ScriptedReply::json(500, Json::object()));
    prueba->server->on("POST", u"/api/cotizaciones/31/previsualizar"_s, ScriptedReply::json(500, Json::object()));
    const QString convertir = u"/api/cotizaciones/31/convertir"_s;
    // The first attempt is refused for the customer and later ones succeed, through the same
    // queued and standing replies as in the register test.
    prueba->server->enqueue("POST", convertir,
                            ScriptedReply::json(422, Json{{"cliente_incompleto", true},
                                                          {"mensaje", "El cliente no tiene correo electrónico"}}));
    prueba->server->on("POST", convertir, ScriptedReply::json(201, Json{{"success", true}}));
    // Its identification is the one on quote 31, by which the screen searches. The record is
    // complete, so the form can be saved without typing anything.
    const Json cliente{{"id_cliente", 8}, {"nombre", "Obras Andinas SAS"}, {"identificacion", "900555111"},
                       {"tipo_identificacion", "NIT"}, {"tipo_persona", "juridica"}, {"email", "obras@andinas.co"},
                       {"telefono", "3001234567"}, {"activo", true}};
    prueba->server->on("GET", u"/api/clientes/5"_s, ScriptedReply::json(200, Json{{"clientes", Json::array({cliente})}}));
    // Saving the form has to succeed before the conversion can be sent again.
    prueba->server->on("POST", u"/api/clientes/"_s, ScriptedReply::json(200, Json{{"success", true}, {"cliente", cliente}}));

    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    abrirDetalle(screen, 0);
    QTest::mouseClick(boton(window.get(), u"Convertir en venta"_s), Qt::LeftButton);
    // Quote 31 is expired, so this confirmation stands before the charge dialog.
    QTRY_VERIFY(boton(window.get(), u"Sí, convertir de todas formas"_s));
    QTest::mouseClick(boton(window.get(), u"Sí, convertir de todas formas"_s), Qt::LeftButton);
    QTRY_VERIFY(boton(window.get(), u"Confirmar y convertir"_s));
    QTest::mouseClick(boton(window.get(), u"Confirmar y convertir"_s), Qt::LeftButton);

    // The warning names what is missing; the customer is looked up by the quote's identification.
    QTRY_VERIFY(enDialogoAbierto(window.get(), u"clienteModal"_s));
    QVERIFY(OrvaneToast::items().size() >= 1);
    // The warning is looked for among all the toasts, since its position in the list is not what
    // matters here.
    bool avisado = false;
    for (const auto &t : OrvaneToast::items())
        avisado = avisado || t.message == u"El cliente no tiene correo electrónico"_s;
    QVERIFY(avisado);
    // The last lookup is the one the gate made, with the identification taken from the listed
    // quote.
    QVERIFY(prueba->server->requests("GET", u"/api/clientes/5"_s).last().rawQuery.contains("search=900555111"));
    // Taken before saving, so the one extra load at the end belongs to the completed conversion.
    const int antes = cargas().size();
    QTest::mouseClick(boton(window.get(), u"Guardar"_s), Qt::LeftButton);

    // Saved: the same body goes again under a new key, and the sale is made.
    QTRY_COMPARE(prueba->server->requests("POST", convertir).size(), 2);
    const auto envios = prueba->server->requests("POST", convertir);
    QCOMPARE(envios[1].body, envios[0].body);
    QVERIFY(envios[1].header("Idempotency-Key") != envios[0].header("Idempotency-Key"));
    // This reply carries no sale, so the message ends without the code that the register test
    // shows after "Venta".
    QTRY_COMPARE(ultimoToast(), u"Cotización convertida"_s);
    QTRY_COMPARE(cargas().size(), antes + 1);
}

void TestHistorialCotizaciones::clienteIncompletoSinMensaje()
{
    // A refusal that names no missing field is worded by the customer gate, not as a failed
    // transaction; without an identification there is nobody to look up, and nothing is reloaded.
    prueba->server->on("GET", kHistorialCot, ScriptedReply::json(200, paginaCot(cotizaciones())));
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s, ScriptedReply::json(500, Json::object()));
    prueba->server->on("POST", u"/api/cotizaciones/32/previsualizar"_s, ScriptedReply::json(500, Json::object()));
    const QString convertir = u"/api/cotizaciones/32/convertir"_s;
    // A standing reply, not a queued one: another attempt would be refused in the same way, and
    // the request count below would show it.
    prueba->server->on("POST", convertir, ScriptedReply::json(422, Json{{"cliente_incompleto", true}}));

    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    // Row 1 is the draft, which carries no customer identification to search by.
    abrirDetalle(screen, 1);
    const int antes = cargas().size();
    QTest::mouseClick(boton(window.get(), u"Convertir en venta"_s), Qt::LeftButton);
    QTRY_VERIFY(boton(window.get(), u"Confirmar y convertir"_s));
    QTest::mouseClick(boton(window.get(), u"Confirmar y convertir"_s), Qt::LeftButton);

    // The refusal arrives some time after the click. Once its toast is there, the checks below can
    // say what did not happen.
    QTRY_VERIFY(!OrvaneToast::items().isEmpty());
    const ToastEntry aviso = OrvaneToast::items().last();
    QCOMPARE(aviso.message, u"Faltan datos del cliente para poder facturar."_s);
    QCOMPARE(aviso.variant, OrvaneToastVariant::warning);
    // One toast in all: the gate's wording takes the place of a general failure message and is not
    // added to it.
    QCOMPARE(OrvaneToast::items().size(), 1);
    // Nothing about the customer was corrected, so the conversion must not be sent again.
    QCOMPARE(prueba->server->requests("POST", convertir).size(), 1);
    // Without an identification the lookup is skipped entirely, and so the customer form stays
    // closed.
    QCOMPARE(prueba->server->count("GET", u"/api/clientes/5"_s), 0);
    QVERIFY(!enDialogoAbierto(window.get(), u"clienteModal"_s));
    // The quote has not changed, so the list is left as it was.
    QCOMPARE(cargas().size(), antes);
}

ORVANE_TEST(TestHistorialCotizaciones)
#include "tst_historial_cotizaciones.moc"
