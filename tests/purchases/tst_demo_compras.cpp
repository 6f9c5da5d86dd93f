// The demo's suppliers and purchases, driven through the services as the program drives them:
// each business's directory (search, state filter, sorting, counters), creating a supplier once
// per key and refusing a repeated NIT, the delete that deactivates a supplier bought from, and a
// purchase that brings its goods into stock at their new cost and price and takes its cash out of
// the open register; each business's purchase history and returns, and a return checked against
// what is left of its purchase.
#include "core/api_client.h"
#include "purchases/compra_service.h"
#include "purchases/devolucion_compra_service.h"
#include "purchases/proveedor_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestDemoCompras : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void directorios();
    void altaYBaja();
    void compraEntraAlInventario();
    void historialDeCadaNegocio();
    void devolucionDeUnaCompra();

private:
    PaginaProveedores lista(qint64 negocio, const QString &estado = u"TODOS"_s, OpcionesListaProveedores o = {})
    {
        const auto r = awaitTask(ProveedorService::fetchProveedores(negocio, estado, 20, std::move(o)));
        if (!r)
            QTest::qFail("the list fails", __FILE__, __LINE__);
        return r ? r.valor() : PaginaProveedores();
    }

    DemoEnlaces enlaces;
    qint64 negocioUsuario = 1;
};

void TestDemoCompras::init()
{
    negocioUsuario = 1;
    prepararDemo(enlaces, negocioUsuario);
}

void TestDemoCompras::directorios()
{
    for (const qint64 negocio : {1, 2, 3}) {
        const PaginaProveedores p = lista(negocio);
        QVERIFY(p.total >= 3);
        QCOMPARE(p.stats.totalRegistros, p.total);
        QVERIFY(p.stats.nuevosMes >= 1);
    }
    const PaginaProveedores inactivos = lista(1, u"INACTIVOS"_s);
    QCOMPARE(inactivos.proveedores.size(), 1);
    QCOMPARE(json::str(inactivos.proveedores.first(), "nombre_empresa"), u"VIDRIOS Y ALUMINIOS LA SEXTA LTDA."_s);
    // Without regard to case or accents, over name and NIT.
    QCOMPARE(lista(1, u"ACTIVOS"_s, {1, u"electricos"_s}).proveedores.size(), 1);
    QCOMPARE(lista(1, u"ACTIVOS"_s, {1, u"860002566"_s}).proveedores.size(), 1);
    const PaginaProveedores porNit = lista(1, u"TODOS"_s, {1, {}, u"NIT"_s, false});
    QVERIFY(json::str(porNit.proveedores.first(), "nit") > json::str(porNit.proveedores.last(), "nit"));
    QVERIFY(!porNit.proveedores.first().contains("con_compras"));
}

void TestDemoCompras::altaYBaja()
{
    const Json nuevo{{"id_negocio", 1}, {"nit", "901000111-2"}, {"nombre_empresa", "ACEROS DEL NORTE"},
                     {"tipo_persona", "juridica"}, {"obligado_facturar", true}};
    QVERIFY(awaitTask(ProveedorService::createProveedor(nuevo)).ok());
    const auto repetido = awaitTask(ProveedorService::createProveedor(nuevo));
    QCOMPARE(repetido.status(), 409);
    QCOMPARE(repetido.mensaje(), u"Ya existe un proveedor con el NIT 901000111-2"_s);
    const Json creado = lista(1, u"TODOS"_s, {1, u"901000111-2"_s}).proveedores.value(0);
    const qint64 id = json::integer(creado, "id_proveedor");
    // The store's suppliers run up to PROV-0021: the new one follows them.
    QCOMPARE(json::str(creado, "codigo_comercial"), u"PROV-0022"_s);

    // Never bought from: deleted. Bought from: only deactivated, and reactivated again.
    QCOMPARE(json::isTrue(awaitTask(ProveedorService::checkEliminable(id)).valor(), "puede_eliminar"), true);
    QCOMPARE(json::str(awaitTask(ProveedorService::deleteProveedor(id, 1)).valor(), "action"), u"eliminado"_s);
    QCOMPARE(json::isTrue(awaitTask(ProveedorService::checkEliminable(11)).valor(), "puede_eliminar"), false);
    QCOMPARE(json::str(awaitTask(ProveedorService::deleteProveedor(11, 1)).valor(), "action"), u"desactivado"_s);
    QCOMPARE(lista(1, u"INACTIVOS"_s).proveedores.size(), 2);
    QVERIFY(awaitTask(ProveedorService::updateProveedor(11, Json{{"activo", true}})).ok());
    QCOMPARE(lista(1, u"INACTIVOS"_s).proveedores.size(), 1);
}

void TestDemoCompras::compraEntraAlInventario()
{
    const Json antes = *enlaces.producto(1, 101);
    LineaCompra l;
    l.idProducto = 101;
    l.cantidad = 6;
    l.costo = 29155;  // 24.500 + 19 % VAT
    l.ivaRate = 0.19;
    l.pvpNuevo = 42000;
    RegistroCompra r;
    r.idNegocio = 1;
    r.idProveedor = 17;
    r.numeroFactura = u"HP-5521"_s;
    r.lineas = {l};
    r.totales = calcularTotalesCompra(r.lineas, 0, 0, false, 2.5);
    r.pagadaConCaja = true;

    // Paid from the register: only with one open.
    QCOMPARE(awaitTask(CompraService::registrarCompra(r.cuerpo())).status(), 409);
    QVERIFY(awaitTask(ApiClient::post(u"/api/caja/abrir"_s, Json{{"id_negocio", 1}, {"base_inicial", 500000}},
                                      std::nullopt, ApiClient::nuevaClaveIdempotencia()))
                .statusCode == 201);
    const auto hecha = awaitTask(CompraService::registrarCompra(r.cuerpo()));
    QVERIFY(hecha.ok());
    QVERIFY(json::str(hecha.valor(), "codigo").startsWith(u"COM-"_s));

    const Json despues = *enlaces.producto(1, 101);
    QCOMPARE(json::num(despues, "stock_actual"), json::num(antes, "stock_actual") + 6);
    QCOMPARE(json::num(despues, "ultimo_costo_neto"), 24500.0);
    QCOMPARE(json::num(despues, "precio_venta"), 42000.0);
    const Json caja = json::parse(awaitTask(ApiClient::get(u"/api/caja/1/actual"_s)).body).value_or(Json());
    QCOMPARE(json::num(caja.value("caja", Json::object()), "saldo_esperado_actual"), 500000 - 174930.0);

    // The same supplier's invoice is registered once.
    QCOMPARE(awaitTask(CompraService::registrarCompra(r.cuerpo())).mensaje(),
             u"La factura HP-5521 de este proveedor ya fue registrada"_s);
}

void TestDemoCompras::historialDeCadaNegocio()
{
    for (const qint64 negocio : {1, 2, 3}) {
        negocioUsuario = negocio;
        const auto p = awaitTask(CompraService::fetchComprasPaginado(negocio, 1, {}, u"fecha"_s, false));
        QVERIFY(p);
        QVERIFY(p.valor().registros.size() >= 3);
        QVERIFY(p.valor().resumen.totalCompras.esPositivo());
        QVERIFY(p.valor().resumen.totalPendiente.esPositivo());
        // Newest first; and on credit and in cash, with and without a support document.
        const QList<CompraRegistrada> &c = p.valor().registros;
        QVERIFY(c.first().fecha > c.last().fecha);
        QVERIFY(std::any_of(c.begin(), c.end(), [](const CompraRegistrada &x) { return x.idCxp.has_value(); }));
        QVERIFY(std::any_of(c.begin(), c.end(), [](const CompraRegistrada &x) { return x.conDocumentoSoporte(); }));
        const auto d = awaitTask(DevolucionCompraService::fetchPaginado(negocio, 1, {}));
        QVERIFY(d && !d.valor().registros.isEmpty());
        // Another business's purchases are not this user's to read.
        QVERIFY(!awaitTask(CompraService::fetchComprasPaginado(negocio % 3 + 1, 1, {}, u"fecha"_s, false)));
    }
    negocioUsuario = 1;
    const auto porTotal = awaitTask(CompraService::fetchComprasPaginado(1, 1, u"pinturas"_s, u"total"_s, true));
    QCOMPARE(porTotal.valor().registros.size(), 1);
    const CompraRegistrada credito = awaitTask(CompraService::fetchComprasPaginado(1, 1, u"FE-88213"_s, u"fecha"_s, false))
                                         .valor()
                                         .registros.first();
    const auto pagos = awaitTask(CompraService::fetchHistorialPagos(*credito.idCxp));
    QCOMPARE(leerPagosCompra(pagos.valor())->size(), 1);
    QCOMPARE(SaldoCompra::de(credito, *leerPagosCompra(pagos.valor())).pendiente, credito.totalFinal - 200000);
}

void TestDemoCompras::devolucionDeUnaCompra()
{
    // Cable bought on two lines (100 + 50) and five outlets returned before.
    const auto buscar = [](const QString &factura) {
        return awaitTask(CompraService::fetchComprasPaginado(1, 1, factura, u"fecha"_s, false)).valor().registros.first();
    };
    const CompraRegistrada compra = buscar(u"EA-1187"_s);
    const auto antes = awaitTask(DevolucionCompraService::fetchDeCompra(*compra.id));
    const auto lineas = lineasDevolvibles(compra.original, antes.valor()["devuelto_por_producto"]);
    QCOMPARE(lineas->size(), 3);
    QCOMPARE(lineas->at(0).disponible, 150.0);
    QCOMPARE(lineas->at(2).disponible, 25.0);

    const double stock = json::num(*enlaces.producto(1, 110), "stock_actual");
    DevolucionCompra d;
    d.idNegocio = 1;
    d.idCompra = *compra.id;
    d.total = false;
    d.items = {{110, 150}};
    const auto hecha = awaitTask(DevolucionCompraService::crear(d));
    QVERIFY2(hecha.ok(), qPrintable(hecha.mensaje()));
    QCOMPARE(json::num(*enlaces.producto(1, 110), "stock_actual"), stock - 150);
    // More than is left is refused.
    QVERIFY(!awaitTask(DevolucionCompraService::crear(d)).ok());
    QCOMPARE(buscar(u"EA-1187"_s).estado, u"devuelta_parcial"_s);
    const DevolucionRegistrada nueva = awaitTask(DevolucionCompraService::fetchPaginado(1, 1, u"EA-1187"_s)).valor().registros.first();
    QCOMPARE(nueva.lineas.first().cantidad, 150.0);
    QVERIFY(nueva.total.esPositivo());

    // What is left, returned in full, leaves the purchase returned in full: still listed, no
    // longer counted among the purchases or their VAT.
    const auto resumen = [] {
        return awaitTask(CompraService::fetchComprasPaginado(1, 1, QString(), u"fecha"_s, false)).valor().resumen;
    };
    const ResumenCompras antesDeTodo = resumen();
    d.total = true;
    d.items = {{112, 30}, {113, 25}};
    QVERIFY(awaitTask(DevolucionCompraService::crear(d)).ok());
    const CompraRegistrada devuelta = buscar(u"EA-1187"_s);
    QCOMPARE(devuelta.estado, u"anulada"_s);
    QCOMPARE(compras::insigniaEstado(devuelta).etiqueta, u"Devuelta total"_s);
    QCOMPARE(resumen().totalCompras, antesDeTodo.totalCompras - devuelta.totalFinal);
    QCOMPARE(resumen().totalIva, antesDeTodo.totalIva - devuelta.iva);

    // A rejected support document and a queued adjustment note go out again.
    const CompraRegistrada rechazada = buscar(u"DOT-0098"_s);
    QCOMPARE(rechazada.estadoDian, u"rechazada"_s);
    QVERIFY(awaitTask(CompraService::reintentarEmision(1, *rechazada.id)).ok());
    QCOMPARE(buscar(u"DOT-0098"_s).estadoDian, u"emitida"_s);
    const DevolucionRegistrada conNota = awaitTask(DevolucionCompraService::fetchPaginado(1, 1, u"DS-ARENA"_s)).valor().registros.first();
    QCOMPARE(conNota.nota->estadoDian, u"pendiente"_s);
    QVERIFY(awaitTask(DevolucionCompraService::reintentarAjuste(1, *conNota.id)).ok());
}

ORVANE_TEST(TestDemoCompras)
#include "tst_demo_compras.moc"
