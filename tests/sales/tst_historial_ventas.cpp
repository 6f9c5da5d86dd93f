// The sales history and the sale detail as a cashier meets them, over real HTTP against the
// stand-in: what a load asks and shows, the search at every keystroke, the sort and the pages,
// the two error views by kind of failure, today's figures, the detail's rows for the sales the
// system describes, its actions by state and permission, the DIAN retry, and the reprinted
// receipt read back from the printer. The last case runs against the demo business.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/memoria.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_status_badge.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/texto_plano.h"
#include "sales/historial_ventas_screen.h"
#include "sales/venta_detalle_view.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/lector_pdf.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"
#include "support/wait.h"

#include "host/channel_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>


#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Tests the sales history from its pure functions up to the whole screen. The first group passes
// JSON records to the naming, detail and daily figure functions and compares the results; the
// second opens the screen on canned replies, operates it with mouse and keyboard, and checks both
// what is shown and what requests were sent. Rows are addressed by their position in the sample
// list, so its order matters. Requests finish asynchronously, so a test waits for loading to end
// before it reads rows or clicks. The fixed time zone lasts for the whole class, while the server,
// state and window are set up for each case.
struct DetalleCase {
    Json venta;
    QList<InsigniaVenta> insignias;
    QList<FilaDesglose> desglose;
    QList<FilaDesglose> pagos;
};
// QtTest stores the column values in QVariant, which needs each case type to be registered.
Q_DECLARE_METATYPE(DetalleCase)

struct HoyCase {
    // The raw page answer, with or without the server's summary for today.
    Json respuesta;
    qint64 ventas;
    double vendido;
};
Q_DECLARE_METATYPE(HoyCase)

struct ErrorCase {
    // What the server does with the request that has to fail: an error status, a cut connection or
    // an unreadable body.
    ScriptedReply reply;
    QString titulo;
    QString ayuda;
};
Q_DECLARE_METATYPE(ErrorCase)

namespace {

using Kind = AppStatusBadge::Kind;

// The paths carry business 5, the one the test session belongs to. The demo case works with
// business 1 and therefore uses a path of its own.
const QString kHistorial = u"/api/ventas/historial/5"_s;
const QString kEmitir58 = u"/api/facturacion-electronica/5/emitir/58"_s;

// Both roles get the same sections and the same single action, creating credit notes. What differs
// is the role and the admin flag, so the extra buttons an administrator sees come from those and
// not from the action list.
Json sesion(bool admin)
{
    return sesionPrueba({.rol = admin ? "Administrador" : "Cajero",
                         .nombreNegocio = "Ferretería El Tornillo",
                         .admin = admin,
                         .secciones = {"INICIO", "HISTORIAL_VENTAS"},
                         .acciones = {{"NOTAS_CREDITO", Json::array({"crear"})}},
                         .extra = {{"nit", "900123456-7"}}});
}

// Reads the labels from the dialog's options in the order they are given there, which lets the
// tests check order as well as presence. Each action has to be an AppButton, since the result of
// the cast is used directly.
QStringList etiquetasAcciones(AppModal *modal)
{
    QStringList etiquetas;
    for (QWidget *w : modal->options().actions)
        etiquetas << qobject_cast<AppButton *>(w)->label();
    return etiquetas;
}

// Gives today's date at the hour asked and 15 minutes past, without a zone, so it is read as local
// time: hoyA(10) ends in T10:15:00.
QString hoyA(int hora)
{
    return QDateTime(QDate::currentDate(), QTime(hora, 15)).toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
}

// Three sales: an annulled one without a code or a customer, a rejected electronic invoice to a
// customer whose name carries markup, an issued one partly returned.
Json ventas()
{
    // The figures agree with each other: 2 x 84500 = 169000, and the sale's 142017 + 26983 of tax
    // is also 169000.
    const Json linea = Json{{"tipo_item", "producto"}, {"id_producto", 3}, {"nombre", "Pintura vinilo tipo 1 blanco"},
                            {"cantidad", 2}, {"precio_unitario", 84500}, {"subtotal", 169000}, {"iva_rate", 0.19}};
    // The tests rely on these positions: 0 is the annulled sale, 1 the rejected invoice and 2 the
    // partly returned one. Sale 58 has no "estado", which tests that the state stays blank.
    return Json::array(
        {Json{{"id_venta", 57}, {"fecha", json::toStd(hoyA(10))}, {"metodo_pago", "EFECTIVO"}, {"estado", "anulada"},
              {"nombre_usuario", "Ana Gómez"}, {"total", 130900}},
         Json{{"id_venta", 58}, {"codigo_comercial", "FV-58"}, {"fecha", "2025-03-04T16:40:00"},
              {"metodo_pago", "Transferencia"}, {"nombre_cliente", "<b>Conjunto</b> Los Pinos"},
              {"nombre_usuario", "Luis"}, {"estado_dian", "rechazada"}, {"tipo_documento_dian", "factura"},
              {"detalles", Json::array({linea})}, {"subtotal", 142017}, {"iva", 26983}, {"total", 169000},
              {"pagos", Json::array({Json{{"metodo", "Transferencia"}, {"monto", 169000}, {"referencia", "4411"}}})}},
         Json{{"id_venta", 59}, {"codigo_comercial", "FV-59"}, {"fecha", "2025-03-04T09:00:00"},
              {"metodo_pago", "Datáfono"}, {"estado", "devuelta_parcial"}, {"estado_dian", "emitida"},
              {"tipo_documento_dian", "equivalente"}, {"total", 48000}}});
}

// Wraps the items as a history page. The counts are fixed at 120 sales in 3 pages whatever the
// items are, so the tests can move to pages 2 and 3 with three sample rows.
Json pagina(const Json &items, Json resumen = Json())
{
    Json p{{"items", items}, {"total", 120}, {"page", 1}, {"per_page", 50}, {"total_pages", 3}};
    // The summary is left out entirely when none is given, which is different from sending it as
    // null.
    if (!resumen.is_null())
        p["resumen_hoy"] = resumen;
    return p;
}

// A page answer of `n` sales of about 1.4 kB each, written as the server writes it.
QByteArray historialGrande(int n)
{
    QByteArray b;
    // Reserves room once for the whole text, about 29 MB for 20000 sales, so that appending does
    // not keep reallocating and copying it.
    b.reserve(qsizetype(n) * 1450 + 200);
    b += "{\"items\":[";
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            b += ',';
        // Starting at 100000 keeps every id at six digits for the sizes used here, so the records
        // have nearly the same length and no two share an id.
        const QByteArray id = QByteArray::number(100000 + i);
        b += "{\"id_venta\":" + id + ",\"codigo_comercial\":\"FV-" + id
             + "\",\"fecha\":\"2025-03-04T16:40:00\",\"metodo_pago\":\"Transferencia\","
               "\"nombre_cliente\":\"Conjunto Residencial Los Pinos Etapa " + id + "\",\"nombre_usuario\":\"Luis Fernando\","
               "\"notas\":\"Entrega en obra, segundo piso, recibe el maestro de obra; llamar antes de salir de la "
               "bodega y confirmar la referencia del color\","
               "\"estado\":\"completada\",\"estado_dian\":\"emitida\",\"tipo_documento_dian\":\"factura\",\"detalles\":[";
        // Five lines of 169000 make 845000, the same as subtotal plus tax (710084 + 134916) and as
        // the two payments (800000 + 45000).
        for (int k = 0; k < 5; ++k) {
            if (k > 0)
                b += ',';
            b += "{\"tipo_item\":\"producto\",\"id_producto\":" + QByteArray::number(k + 1)
                 + ",\"nombre\":\"Pintura vinilo tipo 1 blanco galón referencia " + QByteArray::number(k)
                 + "\",\"cantidad\":2,\"precio_unitario\":84500,\"subtotal\":169000,\"iva_rate\":0.19}";
        }
        b += "],\"subtotal\":710084,\"iva\":134916,\"total\":845000,\"pagos\":["
             "{\"metodo\":\"Transferencia\",\"monto\":800000,\"referencia\":\"4411-" + id + "\"},"
             "{\"metodo\":\"Efectivo\",\"monto\":45000,\"referencia\":null}]}";
    }
    // The total is the real number of records, and a single page is declared, although per_page
    // says 50; the screen has to show whatever number of items arrives.
    b += "],\"total\":" + QByteArray::number(n) + ",\"page\":1,\"per_page\":50,\"total_pages\":1,"
         "\"resumen_hoy\":{\"cantidad\":12,\"total\":1500000}}";
    return b;
}

// Shortens the expected rows in the data tables. deduccion marks the amounts that are taken off
// the total, such as withholdings.
FilaDesglose fila(const char *etiqueta, const char *valor, bool deduccion = false)
{
    // The literals hold accents and the middle dot, so they are decoded explicitly as UTF-8.
    return {QString::fromUtf8(etiqueta), QString::fromUtf8(valor), deduccion};
}

} // namespace

class TestHistorialVentas : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nombresDeLaVenta();
    void filasDelDetalle_data();
    void filasDelDetalle();
    void lineasYRegistrosIlegibles();
    void figurasDeHoy_data();
    void figurasDeHoy();

    void cargaFilasYFiguras();
    void busquedaOrdenYPaginas();
    void vistasDeError_data();
    void vistasDeError();
    void detalleYAccionesPorPermiso();
    void reintentarEmision();
    void notasDesdeElDetalle();
    void reimprimirRecibo();
    void certificadoDeRetencion();
    void contraLaDemo();
    void respuestaGrandeSinCongelar();

private:
    HistorialVentasScreen *abrir(bool admin = true);
    // The history requests the server has recorded so far, in order of arrival. Tests take the
    // size before an action and compare it afterwards, to prove that a reload did or did not
    // happen.
    QList<RecordedRequest> cargas() const { return server->requests("GET", kHistorial); }
    // Clicks row `fila` and waits for its detail dialog.
    VentaDetalleView *abrirDetalle(HistorialVentasScreen *screen, int fila);
    VentaDetalleView *detalleAbierto() const;
    void cerrarDetalle();

    // Held in an optional because the zone has to start in initTestCase and end in
    // cleanupTestCase, not with the life of the test object.
    std::optional<ZonaFija> _zona;
};

void TestHistorialVentas::initTestCase()
{
    // A fixed zone five hours behind UTC, so that dates carrying a zone land on a known day.
    _zona.emplace();
}

void TestHistorialVentas::cleanupTestCase()
{
    _zona.reset();
}

void TestHistorialVentas::init()
{
    // The token set here is the one the first load has to send back in its Authorization header.
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}});
}

void TestHistorialVentas::cleanup()
{
    soltarEntorno();
}

// Sets the session, builds the screen under the window and returns while the first load is still
// running. Callers have to wait until cargando() is false before they use the rows.
HistorialVentasScreen *TestHistorialVentas::abrir(bool admin)
{
    // The session comes before the screen, because the first request needs the business and the
    // permissions it holds.
    state->read<AuthNotifier>().setState(sesion(admin));
    auto *screen = new HistorialVentasScreen(*state, window.get());
    screen->resize(window->size());
    window->show();
    return screen;
}

// Returns the detail view of the open dialog, or null when there is none; the helpers below wait
// on both outcomes.
VentaDetalleView *TestHistorialVentas::detalleAbierto() const
{
    return enDialogoAbierto<VentaDetalleView>(window.get(), {});
}

// Opens the detail the way a user does, with a click on the row. The caller has to close an
// earlier detail first, because the last wait would accept one that is already open.
VentaDetalleView *TestHistorialVentas::abrirDetalle(HistorialVentasScreen *screen, int fila)
{
    tabla::TablaLista *t = screen->tabla();
    // Rows get their place only after layout. A click sent earlier could land outside the visible
    // area and open nothing.
    waitUntil([&] { return t->areaFilas()->rect().contains(t->rectCelda(fila, 3)); }, "the row is not laid out");
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectCelda(fila, 3).center());
    waitUntil([&] { return detalleAbierto() != nullptr; }, "the detail did not open");
    return detalleAbierto();
}

// Closes the detail if one is open, then waits until it is gone. Closing takes time, and a click
// on the table before that would not be a reliable test of the next row.
void TestHistorialVentas::cerrarDetalle()
{
    if (VentaDetalleView *v = detalleAbierto())
        AppModal::of(v)->close();
    waitUntil([&] { return detalleAbierto() == nullptr; }, "the detail did not close");
}

// ---- What names a sale ------------------------------------------------------------------------

void TestHistorialVentas::nombresDeLaVenta()
{
    // Has no commercial code, so the number falls back to the id with a hash sign. The method in
    // capitals must come out as "Efectivo".
    const Json sinCodigo{{"id_venta", 57}, {"fecha", "2025-03-05T14:30:00"}, {"metodo_pago", "EFECTIVO"}};
    QCOMPARE(numeroVenta(sinCodigo), u"#57"_s);
    QCOMPARE(tituloVentaDetalle(sinCodigo), u"Venta #57"_s);
    QCOMPARE(subtituloVentaDetalle(sinCodigo), u"Fecha: 05/03/2025 14:30 · Efectivo"_s);
    QCOMPARE(tituloVentaDetalle(Json{{"id_venta", 57}, {"codigo_comercial", "FV-1001"}}), u"Venta FV-1001"_s);
    // A moment with a zone is told on the local clock (five hours behind here).
    QCOMPARE(subtituloVentaDetalle(Json{{"fecha", "2025-03-05T02:10:00Z"}, {"metodo_pago", "datáfono"}}),
             u"Fecha: 04/03/2025 21:10 · Datáfono"_s);
    // Without a payment method the separator stays at the end, followed by nothing.
    QCOMPARE(subtituloVentaDetalle(Json{{"fecha", "2025-03-05T14:30:00"}}), u"Fecha: 05/03/2025 14:30 · "_s);
    // An empty text has no first letter to raise and must come back empty.
    QCOMPARE(sentenceCase(QString()), QString());
}

// ---- The detail's rows ------------------------------------------------------------------------

void TestHistorialVentas::filasDelDetalle_data()
{
    QTest::addColumn<DetalleCase>("c");
    // A plain sale of 100000 plus 19000 of tax. update adds the extra keys and overwrites equal
    // ones, so a row lists only what makes it different.
    const auto base = [](Json extra) {
        Json v{{"id_venta", 1}, {"subtotal", 100000}, {"iva", 19000}, {"total", 119000}};
        v.update(extra);
        return v;
    };
    const FilaDesglose subtotal = fila("Subtotal", "$ 100.000");
    const FilaDesglose iva = fila("IVA", "$ 19.000");

    // The badges keep a fixed order: the state of the sale, the type of document, then the DIAN
    // state.
    QTest::newRow("anulada_factura_emitida")
        << DetalleCase{base({{"estado", "anulada"}, {"tipo_documento_dian", "factura"}, {"estado_dian", "emitida"}}),
                       {{Kind::error, u"Anulada"_s}, {Kind::accent, u"Factura electrónica"_s},
                        {Kind::success, u"Emitida DIAN"_s}},
                       {subtotal, iva},
                       {}};
    QTest::newRow("equivalente_en_cola")
        << DetalleCase{base({{"estado", "devuelta_parcial"}, {"tipo_documento_dian", "equivalente"},
                             {"estado_dian", "pendiente"}}),
                       {{Kind::warning, u"Devuelta parcial"_s}, {Kind::info, u"Doc. equivalente POS"_s},
                        {Kind::warning, u"En cola DIAN"_s}},
                       {subtotal, iva},
                       {}};
    // A DIAN state without a state badge or a document type shows no badge line.
    QTest::newRow("solo_estado_dian")
        << DetalleCase{base({{"estado", "completada"}, {"estado_dian", "rechazada"}}), {}, {subtotal, iva}, {}};
    // When the sale brings its own list of taxes and the IVA is 0, the IVA row disappears. The
    // rate is worked out from the amounts: 8000 / 100000 = 8%.
    QTest::newRow("restaurante_solo_inc")
        << DetalleCase{Json{{"subtotal", 100000}, {"iva", 0}, {"propina", 10800}, {"total", 118800},
                            {"impuestos", Json::array({Json{{"tributo", "INC"}, {"valor", 8000}, {"base", 100000}}})}},
                       {},
                       {subtotal, fila("Impuesto al consumo (8%)", "$ 8.000"), fila("Propina (voluntaria)", "$ 10.800")},
                       {}};
    // A tax of 0 gives no row. A base of 0 gives a row without a percentage, as there is nothing
    // to divide by. The nameless one keeps an empty name: 12.5 / 1000 = 1.25%, shown as 1%, and
    // 12.5 is rounded to $ 13.
    QTest::newRow("impuesto_en_cero_y_base_en_cero")
        << DetalleCase{base({{"impuestos", Json::array({Json{{"tributo", "INC"}, {"valor", 0}, {"base", 100000}},
                                                        Json{{"tributo", "ICUI"}, {"valor", 500}, {"base", 0}},
                                                        Json{{"valor", 12.5}, {"base", 1000}}})}}),
                       {},
                       {subtotal, iva, fila("ICUI", "$ 500"), fila(" (1%)", "$ 13")},
                       {}};
    // With no list of taxes the IVA row is shown even at zero, unlike the restaurant case above.
    QTest::newRow("sin_impuestos")
        << DetalleCase{Json{{"total", 0}}, {}, {fila("Subtotal", "$ 0"), fila("IVA", "$ 0")}, {}};
    // With a single withholding the short label "Retención" is enough; the next row adds a second
    // one, and the label then has to say which it is. The rate is written with a decimal comma.
    QTest::newRow("retencion")
        << DetalleCase{base({{"valor_retencion", 25000}, {"concepto_retencion", "servicios"}, {"tarifa_retencion", 2.5}}),
                       {},
                       {subtotal, iva, fila("Retención (2,5%)", "- $ 25.000", true)},
                       {}};
    QTest::newRow("retencion_y_reteiva")
        << DetalleCase{base({{"valor_retencion", 25000}, {"concepto_retencion", "servicios"}, {"tarifa_retencion", 2.5},
                             {"valor_reteiva", 2850}}),
                       {},
                       {subtotal, iva, fila("Retención en la fuente (2,5%)", "- $ 25.000", true),
                        fila("ReteIVA", "- $ 2.850", true)},
                       {}};
    // Without a concept the rate of 1 is not shown, even though the record carries it. ReteICA
    // brings in the long label just as ReteIVA does.
    QTest::newRow("retencion_sin_concepto_y_reteica")
        << DetalleCase{base({{"valor_retencion", 1000}, {"tarifa_retencion", 1}, {"valor_reteica", 966}}),
                       {},
                       {subtotal, iva, fila("Retención en la fuente", "- $ 1.000", true), fila("ReteICA", "- $ 966", true)},
                       {}};
    // An empty reference adds no separator to the label, and a payment without a method still gets
    // its row, with an empty label, so that its amount is not lost.
    QTest::newRow("pagos_con_y_sin_referencia")
        << DetalleCase{base({{"pagos", Json::array({Json{{"metodo", "Efectivo"}, {"monto", 50000}, {"referencia", ""}},
                                                    Json{{"metodo", "Transferencia"}, {"monto", 69000},
                                                         {"referencia", "4411"}},
                                                    Json{{"monto", 1}}})}}),
                       {},
                       {subtotal, iva},
                       {fila("Efectivo", "$ 50.000"), fila("Transferencia · 4411", "$ 69.000"), fila("", "$ 1")}};
    // An empty list has to behave like a missing one: no payment rows, and so no payment heading
    // in the view.
    QTest::newRow("pagos_vacios") << DetalleCase{base({{"pagos", Json::array()}}), {}, {subtotal, iva}, {}};
}

void TestHistorialVentas::filasDelDetalle()
{
    QFETCH(DetalleCase, c);
    // de turns the raw record into rows ready to show and returns nothing when it cannot be read,
    // so the result is checked before use.
    const auto d = DetalleVenta::de(c.venta);
    QVERIFY(d);
    QCOMPARE(d->insignias, c.insignias);
    QCOMPARE(d->desglose, c.desglose);
    QCOMPARE(d->pagos, c.pagos);

    // The view shows the same rows, and the payment heading only with payments.
    VentaDetalleView vista(*d);
    // The view may show a text in either kind of widget, so both are gathered into one list before
    // looking for the expected rows.
    QStringList etiquetas;
    for (OrvaneLabel *l : vista.findChildren<OrvaneLabel *>())
        etiquetas << l->text();
    for (TextoParrafo *p : vista.findChildren<TextoParrafo *>())
        etiquetas << p->texto();
    // Checks that each label and each amount appears somewhere in the view. The order was already
    // proved above by comparing the lists.
    for (const FilaDesglose &f : c.desglose + c.pagos)
        QVERIFY2(etiquetas.contains(f.etiqueta) && etiquetas.contains(f.valor), qPrintable(f.etiqueta));
    QCOMPARE(etiquetas.contains(u"FORMAS DE PAGO"_s), !c.pagos.isEmpty());
    // The badge container must not exist at all when there are no badges, rather than being there
    // empty.
    QCOMPARE(vista.findChild<QWidget *>(u"insigniasVenta"_s) != nullptr, !c.insignias.isEmpty());
}

void TestHistorialVentas::lineasYRegistrosIlegibles()
{
    // The second modifier has no name and leaves an empty place between two commas, which the
    // expected text "Extra chicharrón, , Sin cebolla" shows.
    const Json modificadores = Json::array({Json{{"nombre", "Extra chicharrón"}}, Json{{"delta_precio", 0}},
                                            Json{{"nombre", "Sin cebolla"}}});
    // Three lines cover the cases: a full one with modifiers, a service without name or subtotal,
    // and one with an empty list of modifiers.
    const Json venta{{"total", 140000},
                     {"nombre_cliente", "<b>Conjunto</b> Los Pinos"},
                     {"detalles", Json::array({Json{{"nombre", "Bandeja paisa"}, {"cantidad", 2}, {"precio_unitario", 32400},
                                                    {"subtotal", 64800}, {"modificadores", modificadores}},
                                               Json{{"tipo_item", "servicio"}, {"cantidad", 2.5}, {"precio_unitario", 30000}},
                                               Json{{"nombre", "Limonada"}, {"cantidad", 1}, {"precio_unitario", 5000},
                                                    {"modificadores", Json::array()}}})}};
    const auto d = DetalleVenta::de(venta);
    QVERIFY(d);
    QCOMPARE(d->cliente.value_or(QString()), u"<b>Conjunto</b> Los Pinos"_s);
    QCOMPARE(d->lineas.size(), 3);
    // The leading flag is false for this product and true for the service in the next check.
    // Amounts and quantities arrive here already formatted as text.
    QCOMPARE(d->lineas[0], (LineaDetalleVenta{false, u"Bandeja paisa"_s, u"Extra chicharrón, , Sin cebolla"_s,
                                              u"Unitario: $ 32.400"_s, u"x2"_s, u"$ 64.800"_s}));
    // Without "subtotal" the line amount is unit price × quantity.
    QCOMPARE(d->lineas[1], (LineaDetalleVenta{true, u"Producto"_s, QString(), u"Unitario: $ 30.000"_s, u"x2,5"_s,
                                              u"$ 75.000"_s}));
    // An empty list of modifiers gives an empty text, the same as a line without the key.
    QCOMPARE(d->lineas[2].modificadores, QString());
    QCOMPARE(d->total, u"$ 140.000"_s);

    // The customer's name is shown as text, markup and all, on as many lines as it takes.
    VentaDetalleView vista(*d);
    auto *cliente = vista.findChild<TextoParrafo *>(u"clienteVenta"_s);
    QVERIFY(cliente);
    QCOMPARE(cliente->texto(), u"Cliente: <b>Conjunto</b> Los Pinos"_s);

    // A figure of the wrong kind, or a list holding something else, makes the record unreadable.
    for (const Json &malo : {Json{{"total", "140000"}}, Json{{"detalles", "x"}},
                             Json{{"detalles", Json::array({Json{{"cantidad", "2"}}})}},
                             Json{{"pagos", Json::array({Json{{"monto", "1"}}})}}, Json{{"pagos", Json::array({1})}},
                             Json{{"impuestos", Json::array({Json{{"valor", true}}})}}, Json::array()})
        QVERIFY2(!DetalleVenta::de(malo), malo.dump().c_str());
}

// ---- Today's figures --------------------------------------------------------------------------

void TestHistorialVentas::figurasDeHoy_data()
{
    QTest::addColumn<HoyCase>("c");
    // Counted for 5 March, the page gives three sales: 1000 + 500.5 + 7 = 1507.5. The 7 counts
    // because 02:00 UTC on the 6th is 21:00 on the 5th here, and the 3 does not because it falls
    // on the 4th. The sale without a date and the one dated "ayer" are left out instead of
    // failing.
    const Json items = Json::array({Json{{"fecha", "2025-03-05T10:00:00"}, {"total", 1000}},
                                    Json{{"fecha", "2025-03-05T23:59:00"}, {"total", 500.5}},
                                    Json{{"fecha", "2025-03-04T23:59:00"}, {"total", 999}},
                                    // 21:00 of the 5th here; the 4th at 21:00 here.
                                    Json{{"fecha", "2025-03-06T02:00:00Z"}, {"total", 7}},
                                    Json{{"fecha", "2025-03-05T02:00:00Z"}, {"total", 3}},
                                    Json{{"total", 40}}, Json{{"fecha", "ayer"}, {"total", 50}}});
    // The summary from the server wins over the page. A count of 7.9 is cut to 7, not rounded to
    // 8, while the amount keeps its decimals.
    QTest::newRow("resumen_del_servidor")
        << HoyCase{Json{{"items", items}, {"resumen_hoy", {{"cantidad", 7.9}, {"total", 845000.5}}}}, 7, 845000.5};
    QTest::newRow("sin_resumen_las_de_la_pagina") << HoyCase{Json{{"items", items}}, 3, 1507.5};
    // Each figure falls back on its own: the count of 12 comes from the server, and the missing
    // amount is added up from the page.
    QTest::newRow("resumen_a_medias")
        << HoyCase{Json{{"items", items}, {"resumen_hoy", {{"cantidad", 12}}}}, 12, 1507.5};
    // Page 2 holding only older sales: no sale of today, whatever page 1 had.
    QTest::newRow("pagina_de_ventas_viejas")
        << HoyCase{Json{{"items", Json::array({Json{{"fecha", "2025-02-01T10:00:00"}, {"total", 5}}})}}, 0, 0};
}

void TestHistorialVentas::figurasDeHoy()
{
    QFETCH(HoyCase, c);
    // The day is passed in, so the result does not depend on the date on which the test runs.
    const auto f = HistorialVentasScreen::figurasHoy(c.respuesta, QDate(2025, 3, 5));
    QCOMPARE(f.ventas, c.ventas);
    QCOMPARE(f.vendido.aReal(), c.vendido);
}

// ---- The screen -------------------------------------------------------------------------------

void TestHistorialVentas::cargaFilasYFiguras()
{
    // on sets the answer for every request to this path that has no queued reply; the amount ends
    // in .5 to show how the card rounds it.
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas(), {{"cantidad", 4}, {"total", 845000.5}})));
    auto *screen = abrir();
    // Loading must have begun by the time the screen is built, before the event loop has had a
    // chance to run.
    QVERIFY(screen->cargando());
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(cargas().size(), 1);
    // The whole query is compared, so the defaults are pinned: page 1, fifty rows, no search,
    // newest first.
    QCOMPARE(cargas().first().rawQuery, "page=1&per_page=50&search=&sort_by=fecha&ascending=false");
    QCOMPARE(cargas().first().header("Authorization"), QByteArray("Bearer tok-demo"));

    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiVentasHoy"_s)->value(), u"4"_s);
    // The card shows whole pesos, so 845000.5 is rounded up to 845.001.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiVendidoHoy"_s)->value(), u"$ 845.001"_s);
    // This is the total the server declares, not the three rows received.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotalRegistros"_s)->value(), u"120"_s);

    tabla::TablaLista *t = screen->tabla();
    QCOMPARE(t->filas(), 3);
    // Joins the seven cells of a row into one list, so that a mismatch shows the whole row. The
    // local name hides the fila helper on purpose of this test alone.
    const auto fila = [&](int i) {
        QStringList l;
        for (int k = 0; k < 7; ++k)
            l << t->celda(i, k).texto;
        return l;
    };
    const QString hoy = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    // The sale has no customer and is shown as "Consumidor final"; its method is put into normal
    // case, and the date is today's because the sample was built with hoyA.
    QCOMPARE(fila(0), (QStringList{u"#57"_s, hoy + u" 10:15"_s, u"Ana Gómez"_s, u"Consumidor final"_s,
                                   u"Efectivo"_s, u"Anulada"_s, u"$ 130.900"_s}));
    // The state cell is empty because the record has no state, and the markup in the name stays as
    // plain characters.
    QCOMPARE(fila(1), (QStringList{u"FV-58"_s, u"04/03/2025 16:40"_s, u"Luis"_s, u"<b>Conjunto</b> Los Pinos"_s,
                                   u"Transferencia"_s, QString(), u"$ 169.000"_s}));
    // A missing seller is shown as N/A, unlike a missing customer, which gets a name of its own.
    QCOMPARE(fila(2)[2], u"N/A"_s);
    QCOMPARE(fila(2)[5], u"Devuelta parcial"_s);
    QCOMPARE(t->celda(0, 5).clase, Kind::error);
    QCOMPARE(t->celda(2, 5).clase, Kind::warning);
    QCOMPARE(t->celda(0, 4).tono, &OrvaneColors::accent);

    // Every row names its sale in its tooltip; a cut cell still shows itself whole.
    waitUntil([&] { return t->areaFilas()->rect().contains(t->rectCelda(0, 5)); }, "the rows are not laid out");
    QCOMPARE(t->tooltipEn(t->rectCelda(0, 5).center()), textoPlano::tooltip(u"Venta #57"_s));
    QCOMPARE(t->tooltipEn(t->rectCelda(1, 6).center()), textoPlano::tooltip(u"Venta FV-58"_s));
}

void TestHistorialVentas::busquedaOrdenYPaginas()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());

    // Every keystroke asks at once, each for page 1, the text as typed.
    screen->irAPagina(2);
    // Wait for the request of page 2 before typing, so that the positions 2 to 4 used below belong
    // to the three keystrokes.
    QTRY_COMPARE(cargas().size(), 2);
    QTest::keyClicks(screen->busqueda()->lineEdit(), u"Jo "_s);
    QTRY_COMPARE(cargas().size(), 5);
    // They go out together on their own connections, so they may arrive in any order.
    QList<QByteArray> porTecla;
    // The first two requests are the initial load and page 2; the next three come from "J", "Jo"
    // and "Jo ".
    for (int i = 2; i < 5; ++i)
        porTecla << cargas()[i].rawQuery;
    // Sorting makes the comparison independent of arrival. In the expected order "Jo%20" stands
    // before "Jo", because the percent sign sorts before the ampersand that follows the shorter
    // text.
    std::sort(porTecla.begin(), porTecla.end());
    QCOMPARE(porTecla, (QList<QByteArray>{"page=1&per_page=50&search=J&sort_by=fecha&ascending=false",
                                          "page=1&per_page=50&search=Jo%20&sort_by=fecha&ascending=false",
                                          "page=1&per_page=50&search=Jo&sort_by=fecha&ascending=false"}));
    QTRY_VERIFY(!screen->cargando());

    // "TOTAL" sorts descending first, then ascending; a new key starts descending, on page 1.
    const auto pulsarCabecera = [&](const QString &titulo) {
        // The headers are found by their visible title. Waiting for the load to end inside the
        // helper lets each check below read the last request.
        QTest::mouseClick(hijoVisible<QWidget>(screen, u"cabecera_"_s + titulo), Qt::LeftButton);
        QTRY_VERIFY(!screen->cargando());
    };
    // Moves away from page 1 first; otherwise the return to page 1 after sorting could not be told
    // from never having left it.
    screen->irAPagina(3);
    QTRY_VERIFY(cargas().last().rawQuery.startsWith("page=3&"));
    QTRY_VERIFY(!screen->cargando());
    pulsarCabecera(u"TOTAL"_s);
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=Jo%20&sort_by=total&ascending=false");
    pulsarCabecera(u"TOTAL"_s);
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=Jo%20&sort_by=total&ascending=true");
    screen->irAPagina(2);
    QTRY_VERIFY(!screen->cargando());
    // Changing the page keeps the search, the column and the direction.
    QCOMPARE(cargas().last().rawQuery, "page=2&per_page=50&search=Jo%20&sort_by=total&ascending=true");
    // The date column starts descending again, although the previous column was left ascending.
    pulsarCabecera(u"FECHA Y HORA"_s);
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=Jo%20&sort_by=fecha&ascending=false");
    pulsarCabecera(u"MÉTODO"_s);
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=Jo%20&sort_by=metodo_pago&ascending=false");
    pulsarCabecera(u"ID"_s);
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=Jo%20&sort_by=id_venta&ascending=false");
    // The seller, customer and state headers do not sort.
    const int antes = cargas().size();
    for (const QString &titulo : {u"VENDEDOR"_s, u"CLIENTE"_s, u"ESTADO"_s})
        QTest::mouseClick(hijoVisible<QWidget>(screen, u"cabecera_"_s + titulo), Qt::LeftButton);
    QVERIFY(!screen->cargando());  // a reload starts on the click itself: none has
    QCOMPARE(cargas().size(), antes);
}

void TestHistorialVentas::vistasDeError_data()
{
    QTest::addColumn<ErrorCase>("c");
    const QString red = u"No se pudo conectar con el servidor"_s;
    const QString verifica = u"Verifica tu conexión e inténtalo de nuevo"_s;
    // The markup in the server's error must not reach the screen; a general text is shown, and the
    // help says that the connection is not to blame.
    QTest::newRow("servidor")
        << ErrorCase{ScriptedReply::json(500, Json{{"error", "<h1>Fallo interno</h1>"}}),
                     u"El servidor no pudo procesar la solicitud"_s,
                     u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s};
    // The connection is cut without an answer, so here the help does point to the connection.
    QTest::newRow("sin_respuesta") << ErrorCase{ScriptedReply::dropped(), red, verifica};
    // A sale whose total is not a number: no row shows an invented figure.
    Json ilegible = ventas();
    // The total becomes a string. One unreadable record is enough to turn the whole page into an
    // error, even though the other two are sound.
    ilegible[1]["total"] = "169000";
    QTest::newRow("venta_ilegible") << ErrorCase{ScriptedReply::json(200, pagina(ilegible)),
                                                 u"No se pudo leer la respuesta del servidor"_s,
                                                 u"La respuesta del servidor no tiene el formato esperado"_s};
}

void TestHistorialVentas::vistasDeError()
{
    QFETCH(ErrorCase, c);
    // Queued replies are used up first, one per request: the first load and page 2 succeed, and
    // the search after them is the first to get the failing reply.
    server->enqueue("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    server->enqueue("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    server->on("GET", kHistorial, c.reply);
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    screen->irAPagina(2);
    QTRY_VERIFY(!screen->cargando());
    // The error is provoked by a search from page 2, so the retry has to repeat page 1 with "x"
    // and not an earlier query.
    QTest::keyClicks(screen->busqueda()->lineEdit(), u"x"_s);
    QTRY_VERIFY(screen->conError());
    QTRY_VERIFY(hijoVisible<QWidget>(screen, u"errorVentas"_s));
    QCOMPARE(textoDe(screen, u"tituloError"_s), c.titulo);
    QCOMPARE(textoDe(screen, u"ayudaError"_s), c.ayuda);
    // After an error the cards show a dash, so the figures of the last good load do not pass for
    // current ones.
    for (const char *kpi : {"kpiVentasHoy", "kpiVendidoHoy", "kpiTotalRegistros"})
        QCOMPARE(screen->findChild<AppKpiCard *>(QString::fromLatin1(kpi))->value(), u"—"_s);

    // "Reintentar" asks for the same page, search and sort again.
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    // With this count, index antes - 1 is the request that failed, and its query is compared with
    // that of the retry.
    const int antes = cargas().size();
    QTest::mouseClick(boton(screen, u"Reintentar"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen->conError() && !screen->cargando());
    QCOMPARE(cargas().size(), antes + 1);
    QCOMPARE(cargas().last().rawQuery, cargas()[antes - 1].rawQuery);
    QCOMPARE(cargas().last().rawQuery, "page=1&per_page=50&search=x&sort_by=fecha&ascending=false");
    QCOMPARE(screen->tabla()->filas(), 3);
}

// Opens the three sample sales as an administrator and then one of them as a cashier. The buttons
// depend on both the sale and the permissions, so each step changes one of the two.
void TestHistorialVentas::detalleYAccionesPorPermiso()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    auto *screen = abrir(true);
    QTRY_VERIFY(!screen->cargando());

    // The rejected invoice: badges, customer as text, lines, payments, reprint and retry.
    VentaDetalleView *detalle = abrirDetalle(screen, 1);
    AppModal *modal = AppModal::of(detalle);
    QCOMPARE(modal->options().subtitle, u"Fecha: 04/03/2025 16:40 · Transferencia"_s);
    QCOMPARE(modal->options().width, 520.0);
    QVERIFY(modal->options().envolverAcciones);
    QStringList insignias;
    for (AppStatusBadge *b : detalle->findChildren<AppStatusBadge *>())
        insignias << b->label();
    // There is no badge for the state of the sale, because the record has none; the document and
    // DIAN badges still appear.
    QCOMPARE(insignias, (QStringList{u"Factura electrónica"_s, u"Rechazada DIAN"_s}));
    QCOMPARE(detalle->findChild<TextoParrafo *>(u"clienteVenta"_s)->texto(), u"Cliente: <b>Conjunto</b> Los Pinos"_s);
    QCOMPARE(detalle->findChildren<QWidget *>(u"lineaVenta"_s).size(), 1);
    // The order is part of the check: reprint comes first and the step that annuls the sale comes
    // last.
    QCOMPARE(etiquetasAcciones(modal),
             (QStringList{u"Reimprimir recibo"_s, u"Reintentar emisión"_s, u"Emitir nota débito"_s, u"Anular venta"_s}));
    cerrarDetalle();

    // An issued document is never sent again; an annulled sale takes no note, only the reprint.
    modal = AppModal::of(abrirDetalle(screen, 2));
    QCOMPARE(etiquetasAcciones(modal), (QStringList{u"Reimprimir recibo"_s, u"Emitir nota débito"_s, u"Anular venta"_s}));
    cerrarDetalle();
    modal = AppModal::of(abrirDetalle(screen, 0));
    QCOMPARE(etiquetasAcciones(modal), QStringList{u"Reimprimir recibo"_s});
    cerrarDetalle();

    // A cashier who may create credit notes and nothing more: no retry, no debit note.
    window.reset();
    // Dropping the old window also destroyed the administrator's screen and its dialogs. The
    // cashier's screen starts in a new one, so no button can be left over from the other session.
    window = std::make_unique<QWidget>();
    window->resize(1280, 900);
    screen = abrir(false);
    QTRY_VERIFY(!screen->cargando());
    modal = AppModal::of(abrirDetalle(screen, 1));
    // The rejected invoice offered a retry and a debit note to the administrator; with the
    // cashier's session the same sale keeps just these two actions.
    QCOMPARE(etiquetasAcciones(modal), (QStringList{u"Reimprimir recibo"_s, u"Anular venta"_s}));
}

void TestHistorialVentas::notasDesdeElDetalle()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    // The note dialogs read their reasons when they open. Empty lists are enough for them to
    // finish loading.
    server->on("GET", u"/api/notas-credito/motivos"_s, ScriptedReply::json(200, Json{{"motivos", Json::array()}}));
    server->on("GET", u"/api/notas-debito/motivos"_s, ScriptedReply::json(200, Json{{"motivos", Json::array()}}));
    server->on("GET", u"/api/notas-credito/venta/58"_s, ScriptedReply::json(200, Json::object()));
    server->on("POST", u"/api/notas-credito/crear"_s, ScriptedReply::json(201, Json{{"success", true}}));
    auto *screen = abrir(true);
    QTRY_VERIFY(!screen->cargando());
    abrirDetalle(screen, 1);

    // The debit note given up: the detail stays and nothing is read again.
    const int cargasAntes = cargas().size();
    // The count is taken before the debit note, so the single reload expected at the end also
    // proves that giving it up caused none.
    pulsar(boton(window.get(), u"Emitir nota débito"_s));
    QWidget *debito = nullptr;
    waitUntil([&] { return (debito = enDialogoAbierto(window.get(), u"notaDebito"_s)) != nullptr; }, "no debit note");
    // The dialog exists before its data has arrived, so its button is awaited separately.
    waitUntil([&] { return boton(AppModal::of(debito), u"Cancelar"_s) != nullptr; }, "the debit note does not load");
    pulsarListo(boton(AppModal::of(debito), u"Cancelar"_s));
    QTRY_VERIFY(!enDialogoAbierto(window.get(), u"notaDebito"_s));
    QVERIFY(detalleAbierto());

    // A credit note registered: the detail, now out of date, closes and the history reloads.
    pulsar(boton(window.get(), u"Anular venta"_s));
    QWidget *credito = nullptr;
    waitUntil([&] { return (credito = enDialogoAbierto(window.get(), u"notaCredito"_s)) != nullptr; }, "no credit note");
    QCOMPARE(AppModal::of(credito)->options().subtitle, u"Venta FV-58"_s);
    // The total to return appears once the note has loaded; confirming before that would press a
    // button that is not there yet.
    waitUntil([&] { return hijoVisible(AppModal::of(credito), u"totalDevolver"_s) != nullptr; }, "the credit note does not load");
    // The button is looked for inside the credit note dialog, because the detail underneath has
    // one with the same label.
    pulsarListo(boton(AppModal::of(credito), u"Anular venta"_s));
    QVERIFY(esperarToast(u"Nota crédito registrada"_s));
    QTRY_VERIFY(!detalleAbierto());
    QTRY_COMPARE(cargas().size(), cargasAntes + 1);
    // The note has to be registered for the business of the session.
    QCOMPARE(server->requests("POST", u"/api/notas-credito/crear"_s).first().json()["id_negocio"], Json(5));
}

void TestHistorialVentas::certificadoDeRetencion()
{
    // Only the sale that withheld something offers its certificate, first among the actions.
    Json lista = ventas();
    // Any kind of withholding is enough for the certificate; this sale has ReteICA and no income
    // tax withholding.
    lista[2]["valor_reteica"] = 1500;
    // A withheld amount of zero counts as none, so this sale must not offer a certificate even
    // though the key is there.
    lista[1]["valor_retencion"] = 0;
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(lista)));
    server->on("GET", u"/api/reportes/retenciones/certificado/venta/59"_s,
               ScriptedReply::json(200, Json{{"codigo", "CR-59"}, {"total_retenido", 1500}}));
    auto *screen = abrir(true);
    QTRY_VERIFY(!screen->cargando());
    AppModal *modal = AppModal::of(abrirDetalle(screen, 1));
    // Reprint is still the first action here, which shows that no certificate button was put
    // before it.
    QCOMPARE(qobject_cast<AppButton *>(modal->options().actions.first())->label(), u"Reimprimir recibo"_s);
    cerrarDetalle();
    modal = AppModal::of(abrirDetalle(screen, 2));
    QCOMPARE(qobject_cast<AppButton *>(modal->options().actions.first())->label(), u"Ver certificado de retención"_s);

    // The certificate opens over the detail, which is still there once it closes.
    pulsar(boton(window.get(), u"Ver certificado de retención"_s));
    // A dialog on top is not enough, since the detail already is one; it has to be a different
    // one.
    waitUntil([&] { return dialogoArriba(window.get()) && dialogoArriba(window.get()) != modal; },
              "the certificate did not open");
    QCOMPARE(dialogoArriba(window.get())->options().subtitle, u"CR-59"_s);
    pulsar(boton(dialogoArriba(window.get()), u"Cerrar"_s));
    waitUntil([&] { return dialogoArriba(window.get()) == modal; }, "the detail is not on top again");
    // The detail must be on top and also not on its way out, as a closing dialog can still be
    // found for a moment.
    QVERIFY(!modal->isClosing());
}

void TestHistorialVentas::reintentarEmision()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    // The first answer brings no message and tests the default text; the second has its message
    // nested under "resultado"; from the third on, the retry is accepted.
    server->enqueue("POST", kEmitir58, ScriptedReply::json(200, Json{{"ok", false}}));
    server->enqueue("POST", kEmitir58,
                    ScriptedReply::json(200, Json{{"ok", false}, {"resultado", {{"mensaje", "<b>DIAN</b> sin respuesta"}}}}));
    server->on("POST", kEmitir58, ScriptedReply::json(200, Json{{"ok", true}}, 300));
    auto *screen = abrir(true);
    QTRY_VERIFY(!screen->cargando());
    // Page 2 is opened first so that the reload at the end can be told from a return to page 1.
    screen->irAPagina(2);
    QTRY_VERIFY(!screen->cargando());
    abrirDetalle(screen, 1);

    // Refusals: an error toast with the service's message; the dialog stays open.
    QTest::mouseClick(boton(window.get(), u"Reintentar emisión"_s), Qt::LeftButton);
    // Waits for the text itself to change. Checking at once would read the state from before the
    // answer arrived.
    QTRY_COMPARE(ultimoToast(), u"Sin respuesta"_s);
    QCOMPARE(OrvaneToast::items().last().variant, OrvaneToastVariant::error);
    QTest::mouseClick(boton(window.get(), u"Reintentar emisión"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"<b>DIAN</b> sin respuesta"_s);
    QVERIFY(detalleAbierto());

    // Accepted: a double press sends one request; the dialog closes and the same page reloads.
    const int cargasAntes = cargas().size();
    AppButton *reintentar = boton(window.get(), u"Reintentar emisión"_s);
    QTest::mouseClick(reintentar, Qt::LeftButton);
    // The button is busy from the first press, which is what makes the second press have no
    // effect.
    QVERIFY(reintentar->isBusy());
    QTest::mouseClick(reintentar, Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Factura emitida ante la DIAN"_s);
    QCOMPARE(OrvaneToast::items().last().variant, OrvaneToastVariant::success);
    // Two refusals and one accepted retry: the double press added one request, not two.
    QCOMPARE(server->count("POST", kEmitir58), 3);
    const RecordedRequest post = server->requests("POST", kEmitir58).last();
    // The retry is sent without an idempotency key, and this check keeps it so.
    QVERIFY(!post.hasHeader("Idempotency-Key"));
    QTRY_VERIFY(!detalleAbierto());
    QTRY_COMPARE(cargas().size(), cargasAntes + 1);
    // The reload stays on page 2, where the sale was opened.
    QVERIFY(cargas().last().rawQuery.startsWith("page=2&"));
}

// Prints from the detail, reads the text back from the document the test printer received, and
// then makes the print service fail. In both cases the dialog has to stay open.
void TestHistorialVentas::reimprimirRecibo()
{
    server->on("GET", kHistorial, ScriptedReply::json(200, pagina(ventas())));
    auto *screen = abrir(true);
    QTRY_VERIFY(!screen->cargando());
    abrirDetalle(screen, 1);
    QTest::mouseClick(boton(window.get(), u"Reimprimir recibo"_s), Qt::LeftButton);
    // Printing is asynchronous, so the document is awaited before the job name and the content are
    // read.
    waitUntil([&] { return platform->printer.documents.size() == 1; }, "nothing was printed");
    QCOMPARE(platform->printer.jobNames, QStringList{u"Recibo FV-58"_s});
    // Whole lines are compared, so a label and its value have to end up on the same line of the
    // receipt.
    const QStringList lineas = lector_pdf::lineas(platform->printer.documents.first());
    for (const QString &l : {u"FERRETERÍA EL TORNILLO"_s, u"FACTURA ELECTRÓNICA DE VENTA"_s, u"Fecha 04/03/2025 16:40"_s,
                             u"Cliente <b>Conjunto</b> Los Pinos"_s, u"Pintura vinilo tipo 1 blanco"_s,
                             u"TOTAL $ 169.000"_s})
        QVERIFY2(lineas.contains(l), qPrintable(l + u" not in: "_s + lineas.join(u" | "_s)));
    // A reprint knows neither the cash handed over nor the change.
    const QString texto = lector_pdf::texto(platform->printer.documents.first());
    QVERIFY(!texto.contains(u"Recibido"_s) && !texto.contains(u"Cambio"_s));
    QVERIFY(detalleAbierto());  // the dialog stays open
    // The button has to be free again before it can be pressed for the failing case below.
    QTRY_VERIFY(!boton(window.get(), u"Reimprimir recibo"_s)->isBusy());
    // A successful print is silent: no toast has been shown up to this point.
    QCOMPARE(ultimoToast(), QString());

    // The print service failing: a warning toast, the dialog still open.
    platform->registry.registerChannel(host::channels::kPrinting, [](const QString &, const QVariantMap &,
                                                                     host::ChannelReply reply) {
        // Every print request now fails, as it would with no printer installed. The replacement
        // lasts only for this test's platform.
        reply(host::ChannelResult::failure(u"sin_impresora"_s, u"No hay impresoras"_s));
    });
    QTest::mouseClick(boton(window.get(), u"Reimprimir recibo"_s), Qt::LeftButton);
    QTRY_VERIFY(ultimoToast().startsWith(u"No se pudo abrir la impresión: "_s));
    // A failed print is a warning and not an error: the sale itself is not affected.
    QCOMPARE(OrvaneToast::items().last().variant, OrvaneToastVariant::warning);
    QVERIFY(detalleAbierto());
}

// The demo business as someone running the program sees it: search and open the sale of the
// customer whose name carries markup, whose invoice is queued at the DIAN, and send it again.
void TestHistorialVentas::contraLaDemo()
{
    DemoEnlaces enlaces;
    instalarDemo(enlaces);
    // A failed check inside the installation returns only from there, so the test has to stop by
    // itself.
    if (QTest::currentTestFailed())
        return;
    Json demo = sesion(true);
    // The demo answers for business 1, while the test session belongs to 5. The session is changed
    // before the screen is built, and abrir is not used because it would set it back.
    demo["id_negocio"] = 1;
    state->read<AuthNotifier>().setState(demo);
    auto *screen = new HistorialVentasScreen(*state, window.get());
    screen->resize(window->size());
    window->show();
    QTRY_VERIFY(!screen->cargando());
    // The demo has more than one page of sales, so the first page must be full.
    QCOMPARE(screen->tabla()->filas(), 50);
    QVERIFY(screen->totalPaginas() >= 2);
    QVERIFY(screen->findChild<AppKpiCard *>(u"kpiVentasHoy"_s)->value() != u"0"_s);

    QTest::keyClicks(screen->busqueda()->lineEdit(), u"pinos"_s);
    // The end of loading alone could be seen before the typed search was sent. This also requires
    // a request with the full word, looked up under business 1 because cargas() watches business
    // 5.
    const auto buscoPinos = [&] {
        const auto enviadas = server->requests("GET", u"/api/ventas/historial/1"_s);
        return std::any_of(enviadas.begin(), enviadas.end(),
                           [](const RecordedRequest &r) { return r.rawQuery.contains("search=pinos"); });
    };
    QTRY_VERIFY(!screen->cargando() && screen->busqueda()->text() == u"pinos"_s && buscoPinos());
    QTRY_VERIFY(screen->tabla()->filas() >= 1);
    // Stays at -1 if no queued invoice is listed, which the check after the loop catches. If there
    // are several, the last one is used.
    int fila = -1;
    for (int i = 0; i < screen->tabla()->filas(); ++i)
        if (json::str(screen->registros()[i].registro(), "estado_dian") == u"pendiente"_s)
            fila = i;
    QVERIFY(fila >= 0);
    QCOMPARE(screen->tabla()->celda(fila, 3).texto, u"<b>CONJUNTO RESIDENCIAL</b> LOS PINOS"_s);
    VentaDetalleView *detalle = abrirDetalle(screen, fila);
    QStringList insignias;
    for (AppStatusBadge *b : detalle->findChildren<AppStatusBadge *>())
        insignias << b->label();
    // Other badges may stand beside this one, so it is only required to be among them.
    QVERIFY(insignias.contains(u"En cola DIAN"_s));
    QVERIFY(!detalle->findChildren<QWidget *>(u"lineaVenta"_s).isEmpty());

    // The queued invoice answers on the second try.
    QTest::mouseClick(boton(window.get(), u"Reintentar emisión"_s), Qt::LeftButton);
    // The first retry is answered as still queued, so the dialog has to stay open for the second.
    QTRY_VERIFY(ultimoToast().startsWith(u"La DIAN no respondió a tiempo"_s));
    QVERIFY(detalleAbierto());
    QTest::mouseClick(boton(window.get(), u"Reintentar emisión"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Factura emitida ante la DIAN"_s);
    QTRY_VERIFY(!detalleAbierto());
    QTRY_VERIFY(!screen->cargando());
    // The reload keeps the search and the order, so the same row now has to show the sale as
    // issued.
    QCOMPARE(json::str(screen->registros()[fila].registro(), "estado_dian"), u"emitida"_s);
}

// One answer of 20,000 sales (about 28 MB): the window keeps painting while it is read and
// shown (no frame waits more than 100 ms), the list holds it in compact rows, and that memory
// goes back when the screen goes.
void TestHistorialVentas::respuestaGrandeSinCongelar()
{
    constexpr int kVentas = 20000;
    const QByteArray cuerpo = historialGrande(kVentas);
    // Guards the test itself: if the generated records became shorter, the limits below would no
    // longer measure a large answer.
    QVERIFY(cuerpo.size() > 27'000'000);
    // The body is sent as ready-made text, so the JSON type has to be set by hand for the client
    // to treat it like a normal answer.
    ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
    respuesta.headers = {{"Content-Type", "application/json"}};
    server->on("GET", kHistorial, respuesta);
    // Taken after the body has been built and handed to the server, so that text does not count as
    // memory of the screen.
    const qint64 antes = memoriaRetenida();

    HistorialVentasScreen *screen = abrir();
    // Measures from here until terminar, so it covers the download, the reading of the records and
    // the first painting of the table.
    PeorCuadro cuadros;
    // The long limit is only there to stop a hang; the speed is judged by the worst frame and not
    // by the total time.
    QTRY_VERIFY_WITH_TIMEOUT(screen->tabla()->filas() == kVentas, 60000);
    // Lets the event loop paint the filled table, so those frames are measured too.
    QTest::qWait(50);
    const qint64 peorCuadro = cuadros.terminar();
    const qint64 leido = memoriaRetenida();
    // The figures are printed on every run, also where they are not judged.
    qInfo("peor cuadro %lld ms; memoria retenida %.1f MB por %.1f MB de respuesta", peorCuadro,
          double(leido - antes) / 1e6, double(cuerpo.size()) / 1e6);
    // The limits on time and memory apply only when this says so; otherwise the test still proves
    // that all rows arrive.
    if (juzgarCifras()) {
        QVERIFY2(peorCuadro <= 100, qPrintable(QString::number(peorCuadro)));
        // Kept as compact rows, read record by record: at most three times the answer (decoded whole,
        // it was fifteen, then four).
        QVERIFY2(leido - antes <= 3 * cuerpo.size(), qPrintable(QString::number(leido - antes)));
    }

    // Deleted directly instead of with the window, so that the memory measured next shows what the
    // screen itself gives back. Qt takes the deleted child off the window's list, so it is not
    // destroyed twice.
    delete screen;
    // Gives the event loop a turn, so that deletions left for later take place before the memory
    // is read.
    QTest::qWait(20);
    const qint64 despues = memoriaRetenida();
    if (juzgarCifras()) {
        // Nearly all of it: what stays (network and allocator buffers) is less than the answer.
        QVERIFY2(despues - antes <= cuerpo.size(), qPrintable(QString::number(despues - antes)));
    }
}

ORVANE_TEST(TestHistorialVentas)
#include "tst_historial_ventas.moc"
