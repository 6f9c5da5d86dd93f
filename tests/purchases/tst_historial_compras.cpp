// The purchase history against the stand-in: the queries of the first load, the sort headers, the
// search and the pages; the figures and the error view of a failed load; only the newest answer
// shown; a purchase's payments and balance; the buttons its detail offers by its state, its support
// document and the user's rights; the re-emission and the return, each followed by the list again.
#include "core/auth_provider.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "purchases/historial_compras_screen.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The path ends in the business id 5, the same one the return request is later expected to carry
// as id_negocio.
const QString kRutaHistorial = u"/api/compras/5"_s;

// One purchase as the list answers it. The amounts agree: 2 packages at 50000 make the 100000
// subtotal, and 19000 of IVA brings total_final to 119000. It carries no id_cxp, no estado and no
// document type, so by default it has no payable, no return and no support document; a case adds
// those through extra.
Json compraListada(qint64 id, Json extra = Json::object())
{
    Json c{{"id_compra", id},
           {"codigo_comercial", "com-" + std::to_string(id)},
           {"numero_factura", "FE-" + std::to_string(id)},
           {"nombre_proveedor", "PINTURAS ANDINAS S.A."},
           {"fecha", "2026-12-16T20:30:00Z"},
           {"total_final", 119000},
           {"total_compra", 100000},
           {"impuesto_iva", 19000},
           {"estado_pago", "pendiente"},
           {"metodo_pago", "credito"},
           {"detalles", Json::array({Json{{"id_producto", 7}, {"nombre_producto", "Vinilo blanco"}, {"cantidad_paquetes", 2},
                                          {"costo_unitario_paquete", 50000}, {"subtotal", 100000}}})}};
    // A key in extra replaces the default or is added. A nullptr value leaves the key in place as
    // JSON null, so "sin_estado_de_pago" sends a null state rather than leaving the key out.
    for (const auto &[k, v] : extra.items())
        c[k] = v;
    return c;
}

// total follows the items given, but total_pages is fixed at 3, so a test can move to page 2 or 3
// with a single row. The stats do not depend on the items either: an empty list still brings a
// balance of 80500.
Json paginaCompras(Json items, Json stats = Json{{"total_compras", 1250000}, {"total_iva", 190000}, {"total_pendiente", 80500}})
{
    // Counted before the return, because the braces are evaluated left to right and items has
    // already been moved from when "total" is written.
    const auto total = qint64(items.size());
    return Json{{"items", std::move(items)}, {"total", total}, {"page", 1}, {"total_pages", 3}, {"stats", std::move(stats)}};
}

// Null while no detail is open, so the same call serves to wait for the detail to open and to wait
// for it to close.
QWidget *detalleCompraAbierto(QWidget *raiz)
{
    return enDialogoAbierto(raiz, u"detalleCompra"_s);
}

// One row of saldo(): what the list and the payments service answer, then the four things the
// payments panel must show for it.
struct SaldoCase {
    Json extra;           // over compraListada(): the state of payment and the payable
    ScriptedReply pagos;  // the payments' answer (when the purchase has a payable)
    QString saldo;        // empty: the balance is withheld
    // Compared with the presence of the notice, so false also demands that no failure is
    // announced.
    bool avisoFallo = false;
    // No row sets this together with avisoFallo: a history that failed to load is not the same as
    // an empty one.
    bool sinAbonos = false;
    QString abonado;      // the paid total, when there are payments
};

// One row of acciones(). The buttons are compared as a list, so their order counts: the return
// comes before the emission. An empty list means that the detail offers neither.
struct AccionesCase {
    Json extra;
    bool puedeDevolver = true;
    QStringList botones;
};

} // namespace

// QtTest carries column values as Qt metatypes, hence the declaration. The macro specialises a Qt
// template, so it stands at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(SaldoCase)
Q_DECLARE_METATYPE(AccionesCase)

class TestHistorialCompras : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so that each date in the class is read on the same clock.
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    // Runs before each test function and again before each data row. The window is shown because
    // the tests look for visible children and click on them.
    void init() { prepararEntorno({.ventana = {1280, 800}, .mostrar = true}); }
    // QtTest calls this after each test function and data row, also when a failed check has left
    // the test early.
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void consultas();
    void falloYReintentar();
    void soloLaRespuestaMasNueva();
    void filaYDetalle();
    void insigniaDeLaFila_data();
    void insigniaDeLaFila();
    void saldo_data();
    void saldo();
    void acciones_data();
    void acciones();
    void reemisionYRecarga();
    void devolucionYRecarga();

private:
    // The answer and the session are set before the screen is built, because the screen starts its
    // first load by itself. On return that load has ended and registros() can be read. The screen
    // is a child of the window, so the tests do not delete it.
    HistorialComprasScreen *abrir(const Json &items, bool puedeDevolver = true)
    {
        server->on("GET", kRutaHistorial, ScriptedReply::json(200, paginaCompras(items)));
        Json acciones = Json::object();
        // Without the right the whole module key is missing from the session, not present with an
        // empty list.
        if (puedeDevolver)
            acciones["DEVOLUCIONES_COMPRA"] = Json::array({"ver", "crear"});
        // The user is no administrator, so the return button depends on what acciones grants.
        state->read<AuthNotifier>().setState(sesionPrueba({.admin = false, .acciones = acciones}));
        auto *s = new HistorialComprasScreen(*state, window.get());
        s->resize(window->size());
        s->show();
        waitUntil([&] { return !s->cargando(); }, "the list did not load");
        return s;
    }

    // Opens the detail through the screen's own method instead of a click on the row. The record
    // is taken from registros() at each call, so after a reload it is the current one; fila must
    // be a valid index, as nothing checks it here.
    QWidget *verDetalle(HistorialComprasScreen *s, qsizetype fila = 0)
    {
        s->verDetalle(s->registros()[fila]);
        QWidget *d = nullptr;
        // The condition assigns d while it polls, so the pointer returned is the one that ended
        // the wait.
        waitUntil([&] { return (d = detalleCompraAbierto(window.get())) != nullptr; }, "the detail did not open");
        return d;
    }

    // The card must exist, since the result of findChild() is used at once. The value is the text
    // as displayed, thousands separators included.
    QString kpi(HistorialComprasScreen *s, const QString &nombre) { return s->findChild<AppKpiCard *>(nombre)->value(); }

    // Optional so that initTestCase() and cleanupTestCase() set when the fixed zone begins and
    // ends, not the life of the test object.
    std::optional<ZonaFija> _zona;
};

// One screen goes through all the steps, and each starts from what the last one left. The order
// matters: the search queries at the end still carry the sort by total chosen before them.
void TestHistorialCompras::consultas()
{
    HistorialComprasScreen *s = abrir(Json::array({compraListada(1)}));
    // The raw query is compared, not its decoded values, so parameter order and percent-encoding
    // are checked too. last() needs at least one request, which abrir() has already caused.
    const auto ultima = [&] { return server->requests("GET", kRutaHistorial).last().rawQuery; };
    // Newest first on the first load.
    QCOMPARE(ultima(), QByteArray("page=1&per_page=50&search=&sort_by=fecha&ascending=false"));

    // FECHA is the key: its header flips the direction; another header starts descending.
    // The headers are tapped on the table as shown, once a load is over.
    const auto cabecera = [&](const QString &titulo) {
        waitUntil([&] { return !s->cargando(); }, "the list did not load");
        asentar();
        // The header is found by its object name, made from the title: FECHA gives
        // "cabecera_FECHA".
        pulsar(hijoVisible(s, u"cabecera_"_s + titulo));
    };
    // Page 2 comes first so that the next query can show that sorting goes back to page 1.
    s->irAPagina(2);
    QTRY_COMPARE(ultima(), QByteArray("page=2&per_page=50&search=&sort_by=fecha&ascending=false"));
    cabecera(u"FECHA"_s);
    QTRY_COMPARE(ultima(), QByteArray("page=1&per_page=50&search=&sort_by=fecha&ascending=true"));
    cabecera(u"FECHA"_s);
    QTRY_COMPARE(ultima(), QByteArray("page=1&per_page=50&search=&sort_by=fecha&ascending=false"));
    cabecera(u"TOTAL"_s);
    QTRY_COMPARE(ultima(), QByteArray("page=1&per_page=50&search=&sort_by=total&ascending=false"));
    // PROVEEDOR does not sort.
    waitUntil([&] { return !s->cargando(); }, "the list did not load");
    // Taken once the load by TOTAL has ended. The search step below counts from this same number.
    const int antes = server->count("GET", kRutaHistorial);
    cabecera(u"PROVEEDOR"_s);
    // No request is expected, so there is no condition to wait for; the pause gives an unwanted
    // one time to arrive before the count.
    QTest::qWait(50);
    QCOMPARE(server->count("GET", kRutaHistorial), antes);

    // Every keystroke asks at once for page 1, the text as typed, percent-encoded.
    QTRY_VERIFY(!s->cargando());
    s->irAPagina(3);
    QTRY_VERIFY(ultima().startsWith("page=3"));
    QTest::keyClicks(s->busqueda()->lineEdit(), u"a &"_s);
    // One request for page 3 and one for each of the three keys typed: "a", the blank and "&".
    QTRY_COMPARE(server->count("GET", kRutaHistorial), antes + 4);
    // The three requests run side by side, so they may reach the service in any order.
    QList<QByteArray> consultasBusqueda;
    // Skips the requests counted in antes and the one for page 3, which leaves the three of the
    // search.
    for (const RecordedRequest &r : server->requests("GET", kRutaHistorial).mid(antes + 1))
        consultasBusqueda << r.rawQuery;
    // A set ignores the order of arrival. As exactly three requests are compared with three
    // different queries, a repeated one would leave the set short and fail. The "&" has to travel
    // as %26, or it would end the search value.
    QCOMPARE(QSet<QByteArray>(consultasBusqueda.begin(), consultasBusqueda.end()), (QSet<QByteArray>{
        "page=1&per_page=50&search=a&sort_by=total&ascending=false",
        "page=1&per_page=50&search=a%20&sort_by=total&ascending=false",
        "page=1&per_page=50&search=a%20%26&sort_by=total&ascending=false",
    }));
    QTRY_VERIFY(!s->cargando());
    // The cards take the stats of the answer, not a sum of the rows: the one row listed totals
    // 119000, while the card reads 1.250.000.
    QCOMPARE(kpi(s, u"kpiTotalCompras"_s), u"$ 1.250.000"_s);
    QCOMPARE(kpi(s, u"kpiIvaCompras"_s), u"$ 190.000"_s);
    QCOMPARE(kpi(s, u"kpiSaldoPorPagar"_s), u"$ 80.500"_s);
}

// Builds the screen by hand because abrir() scripts a good answer, and here the very first load
// has to fail. The same screen then recovers through the retry and fails again on an answer it
// cannot read.
void TestHistorialCompras::falloYReintentar()
{
    server->on("GET", kRutaHistorial, ScriptedReply::json(500, Json{{"error", "caído"}}));
    state->read<AuthNotifier>().setState(sesionPrueba({.admin = true}));
    auto *s = new HistorialComprasScreen(*state, window.get());
    s->resize(window->size());
    s->show();
    waitUntil([&] { return !s->cargando(); }, "the list did not load");
    // Never a zero figure for a failed read: the cards read "—" and the error view offers a retry.
    for (const QString &k : {u"kpiTotalCompras"_s, u"kpiIvaCompras"_s, u"kpiSaldoPorPagar"_s})
        QCOMPARE(kpi(s, k), u"—"_s);
    QVERIFY(textosDe(s).contains(u"No se pudo cargar la información"_s));
    // Replaces the failing answer before the button is pressed, so that the retry meets the good
    // one.
    server->on("GET", kRutaHistorial, ScriptedReply::json(200, paginaCompras(Json::array())));
    pulsar(boton(s, u"Reintentar"_s));
    // Both flags are needed: a second failure would end the load as well.
    QTRY_VERIFY(!s->cargando() && !s->conError());
    QVERIFY(textosDe(s).contains(u"No hay registros"_s));
    // The list is empty but its stats are not, so the card shows the balance the service sent.
    QCOMPARE(kpi(s, u"kpiSaldoPorPagar"_s), u"$ 80.500"_s);

    // A purchase that does not read is no page to show either.
    server->on("GET", kRutaHistorial, ScriptedReply::json(200, paginaCompras(Json::array({compraListada(1, {{"total_final", "mucho"}})}))));
    s->recargar();
    QTRY_VERIFY(!s->cargando() && s->conError());
    // The stats of this answer were readable, yet the page is refused whole, and a card that held
    // a figure goes back to the dash.
    QCOMPARE(kpi(s, u"kpiTotalCompras"_s), u"—"_s);
}

// The two answers differ in the purchase's id, 10 for the old search and 20 for the new, so the
// row left on screen tells which one was kept.
void TestHistorialCompras::soloLaRespuestaMasNueva()
{
    HistorialComprasScreen *s = abrir(Json::array({compraListada(1)}));
    // A slow answer for "v" arrives after the answer for "vn": the screen keeps the newer.
    server->on("GET", kRutaHistorial, [](const RecordedRequest &r) {
        // The closing "&" is what sets "v" apart from "vn", since another parameter follows the
        // search text.
        const bool vieja = r.rawQuery.contains("search=v&");
        ScriptedReply reply = ScriptedReply::json(200, paginaCompras(Json::array({compraListada(vieja ? 10 : 20)})));
        reply.delayMs = vieja ? 400 : 0;
        return reply;
    });
    QTest::keyClicks(s->busqueda()->lineEdit(), u"v"_s);
    QTest::keyClicks(s->busqueda()->lineEdit(), u"n"_s);
    QTRY_VERIFY(!s->cargando());
    // The load may count as over once the newer answer is in. Waiting 600 ms outlasts the 400 ms
    // delay, so the old answer has had its chance to overwrite the list.
    QTest::qWait(600);
    QCOMPARE(s->registros().size(), 1);
    // A record without an id would give 0 and fail the comparison.
    QCOMPARE(s->registros().first().id.value_or(0), 20);
}

// Three purchases in one list: a support document with deductions, a full return with an
// unreadable date, and one without date or invoice number. Each detail is closed before the next
// is opened, because the search covers the whole window and could find the earlier one.
void TestHistorialCompras::filaYDetalle()
{
    const Json items = Json::array(
        {compraListada(1, {{"tipo_documento_dian", "documento_soporte"}, {"estado_dian", "rechazada"}, {"numero_dian", "DSE-9"},
                    {"cude", "cude-9"}, {"dian_mensaje", "NIT no coincide"}, {"descuento", 5000}, {"flete", 0},
                    {"retencion_fuente", 2500}, {"estado", "devuelta_parcial"}}),
         compraListada(2, {{"fecha", "no es fecha"}, {"estado", "anulada"}, {"estado_dian", "rechazada"}}),
         compraListada(3, {{"fecha", ""}, {"numero_factura", nullptr}})});
    HistorialComprasScreen *s = abrir(items);
    // Dates on the local clock; an unreadable one as it came, an empty one "-".
    QCOMPARE(compras::fecha(u"2026-12-16T20:30:00Z"_s), u"16/12/2026"_s);
    // 03:00 UTC on the 17th is still the 16th here, which holds only in a zone more than three
    // hours behind UTC.
    QCOMPARE(compras::fecha(u"2026-12-17T03:00:00Z"_s), u"16/12/2026"_s);
    QCOMPARE(compras::fecha(u"no es fecha"_s), u"no es fecha"_s);
    QCOMPARE(compras::fecha(QString()), u"-"_s);
    // The DIAN badge only for a support document, whatever the state says.
    QCOMPARE(compras::insigniaDian(s->registros()[0])->etiqueta, u"Rechazada DIAN"_s);
    // This purchase has the state "rechazada" too, but no document type.
    QVERIFY(!compras::insigniaDian(s->registros()[1]));
    // The purchase is returned in part, yet its row badge keeps the state of payment; the partial
    // return is told in the detail.
    QCOMPARE(compras::insigniaEstado(s->registros()[0]).etiqueta, u"Pendiente"_s);

    QWidget *d = verDetalle(s, 0);
    AppModal *m = AppModal::of(d);
    QVERIFY(textosDe(m).contains(u"COM-1"_s));
    const QStringList t = textosDe(d);
    // A QStringList is searched for whole entries, so each amount has to be a text of its own,
    // minus sign included. A failure prints all the texts found.
    for (const QString &esperado :
         {u"Devuelta parcial"_s, u"Documento soporte"_s, u"Rechazada DIAN"_s, u"16/12/2026"_s, u"DSE-9"_s, u"cude-9"_s,
          u"NIT no coincide"_s, u"Vinilo blanco"_s, u"2 un x $ 50.000"_s, u"- $ 5.000"_s, u"- $ 2.500"_s})
        QVERIFY2(t.contains(esperado), qPrintable(esperado + u" in "_s + t.join(u" | "_s)));
    // Freight of 0 shows no row.
    QVERIFY(!t.contains(u"Flete / Envío"_s));
    m->close();
    waitUntil([&] { return detalleCompraAbierto(window.get()) == nullptr; }, "the detail did not close");

    // The full return is named in the detail, the unreadable date appears as received, and the
    // DIAN state alone does not bring up the support document.
    d = verDetalle(s, 1);
    QVERIFY(textosDe(d).contains(u"Devuelta total"_s));
    QVERIFY(textosDe(d).contains(u"no es fecha"_s));
    QVERIFY(!textosDe(d).contains(u"Documento soporte"_s));
    AppModal::of(d)->close();
    waitUntil([&] { return detalleCompraAbierto(window.get()) == nullptr; }, "the detail did not close");

    d = verDetalle(s, 2);
    // A null invoice number reads as a dash, so the subtitle keeps its shape.
    QCOMPARE(AppModal::of(d)->options().subtitle, u"Proveedor: PINTURAS ANDINAS S.A. · Factura: -"_s);
}

void TestHistorialCompras::insigniaDeLaFila_data()
{
    QTest::addColumn<Json>("extra");
    QTest::addColumn<QString>("etiqueta");
    // The badge kind travels as an int, a type QtTest can store and print without a further
    // declaration.
    QTest::addColumn<int>("clase");
    using K = AppStatusBadge::Kind;
    QTest::newRow("pagada") << Json{{"estado_pago", "pagado"}} << u"Pagado"_s << int(K::success);
    QTest::newRow("pagada_en_mayusculas") << Json{{"estado_pago", "PAGADO"}} << u"Pagado"_s << int(K::success);
    // A null state of payment counts as pending, never as paid.
    QTest::newRow("sin_estado_de_pago") << Json{{"estado_pago", nullptr}} << u"Pendiente"_s << int(K::warning);
    // A partial return does not change the badge, which goes on telling the state of payment.
    QTest::newRow("devuelta_en_parte") << Json{{"estado", "devuelta_parcial"}} << u"Pendiente"_s << int(K::warning);
    // Returned in full, its payable is settled too: it says what happened, not "Pagado".
    QTest::newRow("devuelta_toda") << Json{{"estado_pago", "pagado"}, {"estado", "anulada"}} << u"Devuelta total"_s
                                   << int(K::error);
}

// The record comes through the list's answer instead of being built by hand, so the reading of the
// JSON is covered as well as the choice of badge.
void TestHistorialCompras::insigniaDeLaFila()
{
    QFETCH(Json, extra);
    QFETCH(QString, etiqueta);
    QFETCH(int, clase);
    HistorialComprasScreen *s = abrir(Json::array({compraListada(1, extra)}));
    // Stops here if the purchase was not read, before the index below is used.
    QCOMPARE(s->registros().size(), 1);
    const listas::Insignia insignia = compras::insigniaEstado(s->registros()[0]);
    QCOMPARE(insignia.etiqueta, etiqueta);
    QCOMPARE(int(insignia.clase), clase);
}

// The balance is total_final less the payments, held at zero: payments of 200000 against 119000
// would give -81000 and show "$ 0".
void TestHistorialCompras::saldo_data()
{
    QTest::addColumn<SaldoCase>("c");
    using R = ScriptedReply;
    // These add up to 38500.5, which leaves 80499.5 of the 119000. Each figure is rounded by
    // itself, to 38.501 and 80.500, so the two shown add up to one peso more than the total.
    const Json dosPagos = Json::array({Json{{"fecha_pago", "2026-12-10T15:00:00Z"}, {"metodo_pago", "Transferencia"}, {"monto", 30000}},
                                       Json{{"fecha_pago", "2026-12-12T15:00:00Z"}, {"metodo_pago", "Efectivo"}, {"monto", 8500.5}}});
    QTest::newRow("pendiente_con_abonos")
        << SaldoCase{{{"id_cxp", 44}}, R::json(200, dosPagos), u"$ 80.500"_s, false, false, u"$ 38.501"_s};
    // Paid, in any case, owes nothing whatever the payments add up to.
    QTest::newRow("pagado_en_mayusculas")
        << SaldoCase{{{"id_cxp", 44}, {"estado_pago", "PAGADO"}}, R::json(200, dosPagos), u"$ 0"_s, false, false, u"$ 38.501"_s};
    // Payments beyond the total never show a negative balance.
    QTest::newRow("abonos_de_mas")
        << SaldoCase{{{"id_cxp", 44}},
                     R::json(200, Json::array({Json{{"fecha_pago", "2026-12-10"}, {"metodo_pago", "Efectivo"}, {"monto", 200000}}})),
                     u"$ 0"_s, false, false, u"$ 200.000"_s};
    // Without a payable nothing is asked: no payments, the whole total owed.
    QTest::newRow("sin_cuenta") << SaldoCase{{}, R::json(500, Json::object()), u"$ 119.000"_s, false, true, {}};
    // Shows the same as a purchase without a payable, but here the service was asked and answered
    // with an empty list.
    QTest::newRow("cuenta_sin_abonos") << SaldoCase{{{"id_cxp", 44}}, R::json(200, Json::array()), u"$ 119.000"_s, false, true, {}};
    // A history that cannot be read is said, and the balance withheld: never "no payments".
    QTest::newRow("pagos_500") << SaldoCase{{{"id_cxp", 44}}, R::json(500, Json::object()), {}, true, false, {}};
    QTest::newRow("pagos_sin_respuesta") << SaldoCase{{{"id_cxp", 44}}, R::dropped(), {}, true, false, {}};
    // An amount sent as text makes the whole history unreadable; it is not counted as a payment of
    // zero.
    QTest::newRow("monto_ilegible")
        << SaldoCase{{{"id_cxp", 44}}, R::json(200, Json::array({Json{{"monto", "30.000"}}})), {}, true, false, {}};
}

void TestHistorialCompras::saldo()
{
    QFETCH(SaldoCase, c);
    // Scripted for each row, also for the one without a payable, so that the count below can tell
    // whether it was asked. The 44 is the id_cxp of the cases.
    server->on("GET", u"/api/compras/cxp/pagos/44"_s, c.pagos);
    HistorialComprasScreen *s = abrir(Json::array({compraListada(1, c.extra)}));
    QWidget *d = verDetalle(s);
    QWidget *pagos = d->findChild<QWidget *>(u"pagosCompra"_s);
    // The payments load after the detail has opened; the panel can be judged only once its waiting
    // sign is gone.
    QTRY_VERIFY(!hijoVisible(pagos, u"esperaPagos"_s));
    asentar();
    // Asked only for a purchase with a payable (the client may repeat a read whose connection dropped).
    QCOMPARE(server->count("GET", u"/api/compras/cxp/pagos/44"_s) > 0, c.extra.contains("id_cxp"));
    QCOMPARE(textoDe(pagos, u"saldoPendiente"_s), c.saldo);
    QCOMPARE(hijoVisible(pagos, u"avisoPagos"_s) != nullptr, c.avisoFallo);
    QCOMPARE(hijoVisible(pagos, u"sinAbonos"_s) != nullptr, c.sinAbonos);
    QCOMPARE(textoDe(pagos, u"totalAbonado"_s), c.abonado);
}

// The return depends on the purchase's state and the user's right; the emission depends on the
// document type and its DIAN state. The rows cross the two to show that neither rule affects the
// other.
void TestHistorialCompras::acciones_data()
{
    QTest::addColumn<AccionesCase>("c");
    const QString devolver = u"Registrar devolución"_s;
    const QString emitir = u"Reintentar emisión"_s;
    // With nullptr the DIAN state is left out of the purchase altogether, which is the case of
    // "soporte_sin_estado".
    const auto soporte = [](const char *estado) {
        Json j{{"tipo_documento_dian", "documento_soporte"}};
        if (estado)
            j["estado_dian"] = estado;
        return j;
    };
    QTest::newRow("activa_sin_soporte") << AccionesCase{{}, true, {devolver}};
    QTest::newRow("sin_permiso") << AccionesCase{{}, false, {}};
    QTest::newRow("devuelta_parcial") << AccionesCase{{{"estado", "devuelta_parcial"}}, true, {devolver}};
    QTest::newRow("anulada") << AccionesCase{{{"estado", "anulada"}}, true, {}};
    QTest::newRow("soporte_pendiente") << AccionesCase{soporte("pendiente"), true, {devolver, emitir}};
    // The right to return is not needed to emit again.
    QTest::newRow("soporte_rechazado_sin_permiso") << AccionesCase{soporte("rechazada"), false, {emitir}};
    // A support document without a state counts as not yet emitted.
    QTest::newRow("soporte_sin_estado") << AccionesCase{soporte(nullptr), true, {devolver, emitir}};
    QTest::newRow("soporte_emitido") << AccionesCase{soporte("emitida"), true, {devolver}};
    // A state alone, without a support document, offers no emission.
    QTest::newRow("estado_sin_soporte") << AccionesCase{{{"estado_dian", "rechazada"}}, true, {devolver}};
    Json anuladaRechazada = soporte("rechazada");
    anuladaRechazada["estado"] = "anulada";
    // A full return takes away the return button but not the pending emission.
    QTest::newRow("anulada_soporte_rechazado") << AccionesCase{anuladaRechazada, true, {emitir}};
}

void TestHistorialCompras::acciones()
{
    QFETCH(AccionesCase, c);
    HistorialComprasScreen *s = abrir(Json::array({compraListada(1, c.extra)}), c.puedeDevolver);
    // The screen itself is asked about rights, through its base class, so the rule is tested with
    // the session that abrir() set.
    const auto puede = [s](const QString &m, const QString &a) {
        return static_cast<ListaTipadaBase *>(s)->puede(m, a);
    };
    QCOMPARE(listas::accionesOfrecidas(s->tipo().acciones, s->modulo(), s->registros().first(), puede), c.botones);
    // And the detail shows those buttons.
    QWidget *d = verDetalle(s);
    AppModal *m = AppModal::of(d);
    // Both names are looked for in each row, so a button that should not be there fails as surely
    // as a missing one.
    for (const QString &b : {u"Registrar devolución"_s, u"Reintentar emisión"_s})
        QCOMPARE(botonAunOculto(m, b) != nullptr, c.botones.contains(b));
}

void TestHistorialCompras::reemisionYRecarga()
{
    HistorialComprasScreen *s =
        abrir(Json::array({compraListada(7, {{"tipo_documento_dian", "documento_soporte"}, {"estado_dian", "rechazada"}})}));
    const QString ruta = u"/api/compras/5/emitir/7"_s;
    // The refusal comes inside an HTTP 200: "ok" is false, and the message in "resultado" is what
    // the error toast must show.
    server->on("POST", ruta, ScriptedReply::json(200, Json{{"ok", false}, {"resultado", {{"mensaje", "DIAN no responde"}}}}));
    int antes = server->count("GET", kRutaHistorial);
    pulsar(botonAunOculto(AppModal::of(verDetalle(s)), u"Reintentar emisión"_s));
    QVERIFY(esperarToast(u"DIAN no responde"_s));
    QVERIFY(ultimoToastEsError());
    // Read again after a failure too, so the row shows the DIAN's state.
    QTRY_COMPARE(server->count("GET", kRutaHistorial), antes + 1);
    QCOMPARE(server->requests("POST", ruta).last().body, QByteArray("{}"));
    // Clears the first attempt's toast so that the second attempt is judged by its own.
    soltarToasts();

    // verDetalle() reads registros(), so the reload caused by the failure has to end first.
    QTRY_VERIFY(!s->cargando());
    server->on("POST", ruta, ScriptedReply::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Aceptado"}}}}));
    antes = server->count("GET", kRutaHistorial);
    pulsar(botonAunOculto(AppModal::of(verDetalle(s)), u"Reintentar emisión"_s));
    // A success shows the screen's own sentence, not the "Aceptado" the service sent.
    QVERIFY(esperarToast(u"Documento soporte emitido correctamente"_s));
    QTRY_COMPARE(server->count("GET", kRutaHistorial), antes + 1);
    QVERIFY(!detalleCompraAbierto(window.get()));
}

void TestHistorialCompras::devolucionYRecarga()
{
    HistorialComprasScreen *s = abrir(Json::array({compraListada(7, {{"metodo_pago", "contado"}})}));
    server->on("GET", u"/api/devoluciones-compra/motivos"_s,
               ScriptedReply::json(200, Json{{"motivos", Json::array({Json{{"codigo", "1"}, {"nombre", "Defectuosa"}}})}}));
    // Nothing has been returned before, so the full quantity of 2 is still open to return.
    server->on("GET", u"/api/devoluciones-compra/compra/7"_s,
               ScriptedReply::json(200, Json{{"devoluciones", Json::array()}, {"devuelto_por_producto", Json::object()}}));
    server->on("POST", u"/api/devoluciones-compra/crear"_s, ScriptedReply::json(201, Json{{"success", true}, {"mensaje", "DEV-1"}}));
    const int antes = server->count("GET", kRutaHistorial);
    pulsar(botonAunOculto(AppModal::of(verDetalle(s)), u"Registrar devolución"_s));
    AppButton *registrar = nullptr;
    // The button has to exist and be enabled; it may be found before the dialog is ready to
    // register.
    waitUntil([&] {
        registrar = enDialogoAbierto<AppButton>(window.get(), u"registrarDevolucion"_s);
        return registrar && registrar->isEnabled();
    }, "the return dialog did not load");
    // The detail gave way to the return dialog, which works on the purchase as listed.
    QVERIFY(!detalleCompraAbierto(window.get()));
    pulsar(registrar);
    QVERIFY(esperarToast(u"DEV-1"_s));
    const Json body = server->requests("POST", u"/api/devoluciones-compra/crear"_s).first().json();
    QCOMPARE(body["id_negocio"], 5);
    QCOMPARE(body["id_compra"], 7);
    // The test changes no field, so the 2 is what the dialog proposes: all that was bought. The
    // comparison is by value, and 2 and 2.0 are equal in JSON numbers.
    QCOMPARE(body["items"], Json::parse(R"([{"id_producto":7,"cantidad":2.0}])"));
    QTRY_COMPARE(server->count("GET", kRutaHistorial), antes + 1);
}

// The moc include after it is needed because the Q_OBJECT class is declared in this .cpp and not
// in a header.
ORVANE_TEST(TestHistorialCompras)
#include "tst_historial_compras.moc"
