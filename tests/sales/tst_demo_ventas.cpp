// The demo's sales, driven through the sale service as the program drives them: the history
// someone running the program by hand sees, and selling against it (the register gate, the
// incomplete-customer gate, the idempotency key, credit with payments, the DIAN retry).
#include "commerce/caja_service.h"
#include "commerce/carrito.h"
#include "commerce/formas_pago.h"
#include "commerce/venta_service.h"
#include "core/api_client.h"
#include "core/clock.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs the sale, register and electronic invoicing services against the demo business and checks
// that what one call changes is visible to the next. Carts are built from the demo's own products
// and turned into request bodies, which go through the services or, for the idempotency case,
// straight through the API client. init installs a new demo for each test, so stock, register and
// debts start from the same point. A register has to be opened before a sale is accepted, and the
// tests that sell open one first, except where the refusal itself is checked.
QList<Json> carritoDe(std::initializer_list<std::pair<qint64, double>> lineas, const DemoEnlaces &enlaces)
{
    QList<Json> out;
    for (const auto &[id, cantidad] : lineas) {
        // The product has to exist in business 1, because the result is dereferenced without a
        // check. Prices and tax rates come from the demo, so a change there moves the expected
        // totals along with it.
        const Json p = *enlaces.producto(1, id);
        out << Json{{"tipo_item", "producto"},
                    {"id_producto", id},
                    {"nombre", p["nombre"]},
                    {"precio_unitario", p["precio_venta"]},
                    {"total_linea", json::num(p, "precio_venta") * cantidad},
                    {"cantidad", cantidad},
                    {"iva_rate", p["iva_rate"]}};
    }
    return out;
}

// Puts together the registration body for user 2 of business 1. The payment fields come from
// camposPagoParaBody, which gets the cart total; cliente may be a null JSON value for a sale
// without a customer.
Json cuerpoVenta(const QList<Json> &carrito, Json cliente, const QList<FormaPago> &pagos, bool credito,
                 bool facturar = true)
{
    const Dinero total = carrito::totalBrutoCarrito(carrito);
    Json body{{"id_negocio", 1}, {"id_usuario", 2}, {"id_cliente", cliente}};
    const Json campos = formas_pago::camposPagoParaBody(pagos, credito, total);
    body["metodo_pago"] = campos["metodo_pago"];
    body["tipo_venta"] = credito ? "Crédito" : "Contado";
    body["concepto_retencion"] = nullptr;
    body["facturar_electronicamente"] = facturar;
    // The payments key is copied only when the helper produced one, so that a body without it does
    // not end up with a null entry.
    if (campos.contains("pagos"))
        body["pagos"] = campos["pagos"];
    body["productos"] = carrito::lineasParaPayload(carrito);
    return body;
}

} // namespace

class TestDemoVentas : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void historialBuscaOrdenaYPagina();
    void venderConCajaAbierta();
    void unaClaveUnaVenta();
    void creditoYAbonos();
    void reintentoDian();
    void hoyEsElDeBogota_data();
    void hoyEsElDeBogota();

private:
    Resultado<PaginaVentas> pagina(int page, const QString &buscar = {}, const QString &orden = u"fecha"_s,
                                   bool asc = false)
    {
        // awaitTask waits for the asynchronous call to finish, so the tests can read pages as if
        // they were local data.
        return awaitTask(VentaService::fetchHistorialVentasPaginado(1, page, buscar, orden, asc));
    }

    // Gives access to the demo's own records, such as a product's stock, so that a test can check
    // the effect of a sale without going through the API.
    DemoEnlaces enlaces;
};

void TestDemoVentas::init()
{
    prepararDemo(enlaces);
}

void TestDemoVentas::cleanup()
{
    soltarEntorno();
}

void TestDemoVentas::historialBuscaOrdenaYPagina()
{
    const auto primera = pagina(1);
    QVERIFY(primera);
    const PaginaRegistros &p = primera.valor().registros;
    QCOMPARE(p.items.size(), 50u);
    QVERIFY(p.total > 50);
    // Division rounded up: 100 sales give 149 / 50 = 2 pages, 101 give 150 / 50 = 3.
    QCOMPARE(p.totalPaginas, (p.total + 49) / 50);
    QVERIFY(*primera.valor().ventasHoy >= 1);  // the newest sales are always of today
    // Dates in ISO form with the same offset sort as text in time order, so a string comparison is
    // enough to prove newest first.
    QVERIFY(json::str(p.items[0], "fecha") >= json::str(p.items[1], "fecha"));
    // The last page holds what the full pages leave: with 120 sales and 3 pages, 120 - 100 = 20.
    QCOMPARE(qint64(pagina(p.totalPaginas).valor().registros.items.size()), p.total - 50 * (p.totalPaginas - 1));

    // Search without regard to case or accents, over code, customer and seller.
    const auto maria = pagina(1, u"maria"_s);
    QVERIFY(maria.valor().registros.total >= 2);
    for (const Json &v : maria.valor().registros.items)
        QCOMPARE(json::str(v, "nombre_cliente"), u"MARÍA FERNANDA RÍOS"_s);
    QCOMPARE(pagina(1, u"FV-1181"_s).valor().registros.total, 1);
    QCOMPARE(pagina(1, u"nadie así"_s).valor().registros.total, 0);

    const auto baratas = pagina(1, {}, u"total"_s, true);
    const Json &items = baratas.valor().registros.items;
    // Starts at 1 because each sale is compared with the one before; the index is unsigned and
    // must not go below zero.
    for (size_t i = 1; i < items.size(); ++i)
        QVERIFY(json::num(items[i - 1], "total") <= json::num(items[i], "total"));

    // The written-out cases the screens need are there.
    QStringList estados;
    for (int n = 1; n <= p.totalPaginas; ++n) {
        // The page is kept in a local because the loop below walks a list inside it; a temporary
        // could be gone before the loop read it.
        const auto otra = pagina(n);
        for (const Json &v : otra.valor().registros.items)
            estados << json::str(v, "estado") + u'/' + json::str(v, "estado_dian");
    }
    QVERIFY(estados.contains(u"anulada/emitida"_s));
    QVERIFY(estados.contains(u"completada/rechazada"_s));
    QVERIFY(estados.contains(u"completada/pendiente"_s));
}

void TestDemoVentas::venderConCajaAbierta()
{
    const QList<Json> carrito = carritoDe({{101, 2}, {114, 3}}, enlaces);
    const Dinero total = carrito::totalBrutoCarrito(carrito);
    const Json body = cuerpoVenta(carrito, nullptr, {}, false);

    // No register open: refused with the gate.
    const ResultadoVenta sinCaja = awaitTask(VentaService::registrarVenta(body));
    QVERIFY(!sinCaja.success && sinCaja.requiereCaja);

    // Opens the register with 200000, the base that the expected balance further down starts from.
    QVERIFY(awaitTask(CajaService::abrir(1, 1, {}, 200000)).ok());
    const auto vista = awaitTask(VentaService::previsualizarVenta(
        Json{{"id_negocio", 1}, {"id_cliente", nullptr}, {"concepto_retencion", nullptr},
             {"productos", carrito::lineasParaPayload(carrito)}}));
    QVERIFY(vista);
    // There is no customer and no withholding concept, so the preview must give exactly the gross
    // total of the cart.
    QCOMPARE(*vista->totalFinal, total);

    // Stock and sale count are read just before the sale and compared as differences, so the test
    // does not depend on how much history the demo has.
    const double stockAntes = json::num(*enlaces.producto(1, 101), "stock_actual");
    const qint64 antes = pagina(1).valor().registros.total;
    // This is the same body that was refused above; the open register is the only thing that
    // changed.
    const ResultadoVenta hecha = awaitTask(VentaService::registrarVenta(body));
    QVERIFY2(hecha.success, qPrintable(hecha.mensajeO({})));
    QCOMPARE(json::num(*hecha.consolidado, "total_final"), total.aReal());
    QCOMPARE(json::str(*hecha.venta, "tipo_documento_dian"), u"equivalente"_s);
    QCOMPARE(json::str((*hecha.venta)["detalles"][0], "nombre"), u"Martillo de uña 16 oz mango fibra"_s);
    QCOMPARE(pagina(1).valor().registros.total, antes + 1);
    QCOMPARE(json::str(pagina(1).valor().registros.items[0], "codigo_comercial"),
             json::str(*hecha.venta, "codigo_comercial"));
    // The cart holds 2 units of product 101, so its stock falls by 2.
    QCOMPARE(json::num(*enlaces.producto(1, 101), "stock_actual"), stockAntes - 2);
    // The cash went into the register.
    QCOMPARE(json::num(*awaitTask(CajaService::cajaActual(1)).valor(), "saldo_esperado_actual"), (200000 + total).aReal());

    // A customer without the data invoicing needs: the gate, with the server's text.
    const ResultadoVenta incompleto = awaitTask(VentaService::registrarVenta(cuerpoVenta(carrito, 503, {}, false)));
    QVERIFY(!incompleto.success && incompleto.clienteIncompleto);
    QVERIFY(incompleto.mensaje->contains(u"correo"_s));
    // The same customer is accepted once electronic invoicing is off, which shows that the gate
    // depends on the invoice and not on the customer alone.
    QVERIFY(awaitTask(VentaService::registrarVenta(cuerpoVenta(carrito, 503, {}, false, false))).success);

    // More than there is in stock.
    const ResultadoVenta sinStock = awaitTask(VentaService::registrarVenta(cuerpoVenta(carritoDe({{105, 50}}, enlaces),
                                                                                       nullptr, {}, false)));
    QVERIFY(!sinStock.success);
    QVERIFY(sinStock.mensaje->startsWith(u"Stock insuficiente para Llave ajustable"_s));
}

void TestDemoVentas::unaClaveUnaVenta()
{
    QVERIFY(awaitTask(CajaService::abrir(1, 1, {}, 0)).ok());
    const Json body = cuerpoVenta(carritoDe({{102, 1}}, enlaces), nullptr, {}, false);
    const qint64 antes = pagina(1).valor().registros.total;
    // One key is made for both posts. Calling the generator again for the second would make it a
    // different request.
    const QString clave = ApiClient::nuevaClaveIdempotencia();
    const ApiResponse a = awaitTask(ApiClient::post(u"/api/ventas/registrar"_s, body, std::nullopt, clave));
    const ApiResponse b = awaitTask(ApiClient::post(u"/api/ventas/registrar"_s, body, std::nullopt, clave));
    QCOMPARE(a.statusCode, 201);
    // The repeat must bring back the first answer in full, not an error or a new sale; the count
    // below confirms that one sale was added.
    QCOMPARE(b.body, a.body);
    QCOMPARE(pagina(1).valor().registros.total, antes + 1);
}

void TestDemoVentas::creditoYAbonos()
{
    QVERIFY(awaitTask(CajaService::abrir(1, 1, {}, 0)).ok());
    const QList<Json> carrito = carritoDe({{121, 4}}, enlaces);  // 139600
    const QList<FormaPago> inicial{{u"Efectivo"_s, 39600, std::nullopt}};
    // nullopt means that the payments have no error. On credit the 39600 may fall short of the
    // total of 139600.
    QCOMPARE(formas_pago::validarPagos(inicial, true, carrito::totalBrutoCarrito(carrito)), std::nullopt);
    const ResultadoVenta venta = awaitTask(VentaService::registrarVenta(cuerpoVenta(carrito, 502, inicial, true)));
    QVERIFY2(venta.success, qPrintable(venta.mensajeO({})));
    // The method stays credit even though the down payment was in cash.
    QCOMPARE(json::str(*venta.venta, "metodo_pago"), u"Crédito"_s);

    const auto cuentas = awaitTask(VentaService::fetchCuentasPorCobrar(1));
    QVERIFY(cuentas);
    Json cuenta;
    for (const Json &c : cuentas.valor())
        if (json::str(c, "codigo_venta") == json::str(*venta.venta, "codigo_comercial"))
            cuenta = c;
    // 139600 - 39600 = 100000 still owed.
    QCOMPARE(json::num(cuenta, "saldo_pendiente"), 100000.0);
    const qint64 idCxc = json::integer(cuenta, "id_cxc");

    // One peso above the debt, the smallest whole amount that has to be refused.
    const auto demasiado = awaitTask(VentaService::registrarAbono(idCxc, u"Efectivo"_s, 100001));
    QVERIFY(!demasiado);
    QCOMPARE(demasiado.mensaje(), u"El monto supera el saldo pendiente"_s);
    const auto abono = awaitTask(VentaService::registrarAbono(idCxc, u"Transferencia"_s, 60000));
    QVERIFY(abono);
    // The call returns the new balance: 100000 - 60000 = 40000.
    QCOMPARE(abono.valor(), Json(40000));
    // Two entries: the down payment and the transfer of 60000. The refused attempt must not leave
    // a trace.
    QCOMPARE(awaitTask(VentaService::fetchHistorialAbonos(idCxc)).valor().size(), 2u);
    // Paid off: no longer open.
    QVERIFY(awaitTask(VentaService::registrarAbono(idCxc, u"Efectivo"_s, 40000)));
    const auto abiertas = awaitTask(VentaService::fetchCuentasPorCobrar(1));
    for (const Json &c : abiertas.valor())
        QVERIFY(json::integer(c, "id_cxc") != idCxc);
}

void TestDemoVentas::reintentoDian()
{
    QList<Json> ventas;
    const auto primera = pagina(1);
    for (const Json &v : primera.valor().registros.items)
        ventas << v;
    // Returns the id of the first sale in that DIAN state, or -1 if the page has none. Both return
    // statements must give the same type for the lambda to compile, hence the qint64 around -1.
    const auto conEstado = [&](const QString &estado) {
        for (const Json &v : ventas)
            if (json::str(v, "estado_dian") == estado)
                return json::integer(v, "id_venta");
        return qint64(-1);
    };
    const qint64 rechazada = conEstado(u"rechazada"_s);
    const qint64 pendiente = conEstado(u"pendiente"_s);
    QVERIFY(rechazada > 0 && pendiente > 0);

    // The rejected invoice goes through at the first retry. The pending one takes two: the first
    // answers that it is still queued, the second succeeds, and a third is refused because the
    // invoice is already issued.
    QVERIFY(awaitTask(FacturacionElectronicaService::reintentarFactura(1, rechazada)));
    const auto enCola = awaitTask(FacturacionElectronicaService::reintentarFactura(1, pendiente));
    QVERIFY(!enCola);
    QVERIFY(enCola.mensaje().contains(u"sigue en cola"_s));
    QVERIFY(awaitTask(FacturacionElectronicaService::reintentarFactura(1, pendiente)));
    const auto yaEmitida = awaitTask(FacturacionElectronicaService::reintentarFactura(1, pendiente));
    QCOMPARE(yaEmitida.mensaje(), u"La factura ya fue emitida ante la DIAN"_s);
}

// The demo is a business in Bucaramanga on a machine in any zone: its "today" is Bogotá's, and the
// moments it writes carry Bogotá's offset, so the newest sales are of today at any hour.
void TestDemoVentas::hoyEsElDeBogota_data()
{
    QTest::addColumn<QDateTime>("ahora");
    QTest::addColumn<QString>("hoyEnBogota");
    // Past midnight in UTC it is still the evening before in Bogotá.
    QTest::newRow("medianoche UTC") << QDateTime(QDate(2026, 3, 5), QTime(0, 4), Qt::UTC) << u"2026-03-04"_s;
    // Just past midnight in Bogotá: the day has barely begun and already has its sales.
    QTest::newRow("medianoche en Bogotá") << QDateTime(QDate(2026, 3, 5), QTime(5, 2), Qt::UTC) << u"2026-03-05"_s;
    // 17:00 in UTC is 12:00 in Bogotá, so both calendars agree on the day; this is the plain case
    // beside the two edges.
    QTest::newRow("mediodía") << QDateTime(QDate(2026, 3, 5), QTime(17, 0), Qt::UTC) << u"2026-03-05"_s;
}

void TestDemoVentas::hoyEsElDeBogota()
{
    QFETCH(QDateTime, ahora);
    QFETCH(QString, hoyEnBogota);
    // Puts the machine on UTC for this test, so a "today" taken from the local zone instead of
    // Bogotá's would fail the first row.
    const ZonaFija maquina("UTC");
    // The clock must be set before the demo is installed, because the demo writes its sales
    // relative to the current moment.
    Clock::setNowForTesting(ahora);
    // init already installed a demo dated by the real clock. Its routes and links are dropped so
    // that the one installed below is the only one answering.
    server->clearRoutes();
    enlaces = {};
    instalarDemo(enlaces);
    // A failed check inside instalarDemo returns only from that function, so the test has to stop
    // here by itself.
    if (QTest::currentTestFailed())
        return;

    const auto primera = pagina(1);
    QVERIFY(primera);
    QVERIFY(*primera.valor().ventasHoy >= 1);
    const Json &items = primera.valor().registros.items;
    // The newest sale comes first, and its date has to begin with Bogotá's day: at 00:04 UTC on
    // the 5th it is 19:04 on the 4th there.
    QVERIFY(json::str(items[0], "fecha").startsWith(hoyEnBogota));
    for (const Json &v : items)
        QVERIFY2(json::str(v, "fecha").endsWith(u"-05:00"_s), qPrintable(json::str(v, "fecha")));
}

ORVANE_TEST(TestDemoVentas)
#include "tst_demo_ventas.moc"
