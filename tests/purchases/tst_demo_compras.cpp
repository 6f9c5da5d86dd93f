// The demo's suppliers and purchases, driven through the services as the program drives them:
// each business's directory (search, state filter, sorting, counters), creating a supplier once
// per key and refusing a repeated NIT, the delete that deactivates a supplier bought from, and a
// purchase that brings its goods into stock at their new cost and price and takes its cash out of
// the open register.
#include "core/api_client.h"
#include "purchases/compra_service.h"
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

private:
    PaginaProveedores lista(qint64 negocio, const QString &estado = u"TODOS"_s, OpcionesListaProveedores o = {})
    {
        const auto r = awaitTask(ProveedorService::fetchProveedores(negocio, estado, 20, std::move(o)));
        if (!r)
            QTest::qFail("the list fails", __FILE__, __LINE__);
        return r ? r.valor() : PaginaProveedores();
    }

    DemoEnlaces enlaces;
};

void TestDemoCompras::init()
{
    prepararEntorno({.token = u"tok-demo"_s});
    enlaces = {};
    const auto autorizado = [](const RecordedRequest &r) { return r.header("Authorization") == "Bearer tok-demo"; };
    const auto usuario = [](const RecordedRequest &) -> std::optional<Json> { return Json{{"id_negocio", 1}}; };
    QString error;
    QVERIFY2(DemoBusiness::installNegocios(*server, DemoBusiness::dataDir(), {autorizado, usuario}, enlaces, &error),
             qPrintable(error));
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
    QCOMPARE(json::str(creado, "codigo_comercial"), u"PROV-%1"_s.arg(id, 4, 10, QChar(u'0')));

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

ORVANE_TEST(TestDemoCompras)
#include "tst_demo_compras.moc"
