// The product requests over real HTTP against the stand-in: what each operation sends, how each
// answer becomes its result, and the success rule of every write.
#include "catalog/producto_service.h"
#include "commerce/catalogo_service.h"
#include "core/api_client.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ProductoPeticionCase {
    std::function<void()> llamar;
    QByteArray method;
    QString target;         // path and raw query exactly as sent
    QByteArray clave;       // expected Idempotency-Key; "*" for any fresh key, empty for none
    Json body;              // expected JSON body; discarded value for no body
};

enum class Op { Guardar, Editar, Eliminar, Eliminable };

struct ProductoEscrituraCase {
    Op op;
    ScriptedReply reply;
    bool success = false;
    QString message;        // a prefix for the connection failures
};

struct ProductoLecturaCase {
    std::function<Json()> leer;  // the operation's value as JSON, or "fallo"
    ScriptedReply reply;
    Json esperado;
};

// A read's value as JSON, or "fallo": a failed read never passes for an empty value.
template <typename T, typename F>
Json valorOFallo(const Resultado<T> &r, F comoJson)
{
    return r ? comoJson(r.valor()) : Json("fallo");
}

Json mismo(const Json &v)
{
    return v;
}

const Json kProducto = Json::parse(R"({"id_negocio": 7, "referencia": "TUB-12", "codigo_barras": "",
    "nombre": "Tubo PVC 1/2 pulgada", "unidad_medida": "Metro", "precio_venta": 4500.0, "permite_menudeo": true,
    "unidades_por_empaque": 1, "iva_rate": 0.19, "tribute_id": 1, "iva_compra_rate": null})");
// The same product as it goes out: a whole price is written as an integer.
const Json kProductoEnviado = Json::parse(R"({"id_negocio": 7, "referencia": "TUB-12", "codigo_barras": "",
    "nombre": "Tubo PVC 1/2 pulgada", "unidad_medida": "Metro", "precio_venta": 4500, "permite_menudeo": true,
    "unidades_por_empaque": 1, "iva_rate": 0.19, "tribute_id": 1, "iva_compra_rate": null})");

Json sinCuerpoProducto()
{
    return Json(Json::value_t::discarded);
}

} // namespace

Q_DECLARE_METATYPE(ProductoPeticionCase)
Q_DECLARE_METATYPE(ProductoEscrituraCase)
Q_DECLARE_METATYPE(ProductoLecturaCase)

class TestProductoService : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.token = u"tok-demo"_s}); }
    void cleanup() { soltarEntorno(); }

    void peticiones_data();
    void peticiones();
    void clavesFrescasPorCreacion();
    void escrituras_data();
    void escrituras();
    void guardarDevuelveData();
    void lecturas_data();
    void lecturas();
    void tiempoAgotado();
};

void TestProductoService::peticiones_data()
{
    QTest::addColumn<ProductoPeticionCase>("c");
    QTest::newRow("productos") << ProductoPeticionCase{[] { awaitTask(ProductoService::fetchProductos(7)); }, "GET",
                                               u"/api/productos/7"_s, {}, sinCuerpoProducto()};
    QTest::newRow("inventario_por_defecto")
        << ProductoPeticionCase{[] { awaitTask(ProductoService::fetchInventarioPaginado(7, 2, u"tubo pvc"_s)); }, "GET",
                        u"/api/productos/inventario/7?page=2&per_page=50&search=tubo%20pvc&sort_by=nombre"
                        "&ascending=true&estado=TODOS"_s, {}, sinCuerpoProducto()};
    QTest::newRow("inventario_busqueda_vacia_y_opciones")
        << ProductoPeticionCase{[] {
                            awaitTask(ProductoService::fetchInventarioPaginado(
                                7, 1, QString(), {u"precio_venta"_s, false, u"INACTIVOS"_s, 20}));
                        },
                        "GET",
                        u"/api/productos/inventario/7?page=1&per_page=20&search=&sort_by=precio_venta"
                        "&ascending=false&estado=INACTIVOS"_s, {}, sinCuerpoProducto()};
    // The search text cannot add a parameter of its own.
    QTest::newRow("inventario_busqueda_codificada")
        << ProductoPeticionCase{[] { awaitTask(ProductoService::fetchInventarioPaginado(7, 1, u" Ñ&estado=x+"_s)); }, "GET",
                        u"/api/productos/inventario/7?page=1&per_page=50&search=%20%C3%91%26estado%3Dx%2B"
                        "&sort_by=nombre&ascending=true&estado=TODOS"_s, {}, sinCuerpoProducto()};
    QTest::newRow("barras_blanco_como_mas")
        << ProductoPeticionCase{[] { awaitTask(CatalogoService::buscarPorCodigoBarras(7, u"77 01&x"_s)); }, "GET",
                        u"/api/productos/barcode/7?codigo=77+01%26x"_s, {}, sinCuerpoProducto()};
    QTest::newRow("historial") << ProductoPeticionCase{[] { awaitTask(ProductoService::fetchHistorialProducto(12)); },
                                               "GET", u"/api/productos/historial/12"_s, {}, sinCuerpoProducto()};
    QTest::newRow("crear") << ProductoPeticionCase{[] { awaitTask(ProductoService::saveProducto(kProducto)); }, "POST",
                                           u"/api/productos/"_s, "*", kProductoEnviado};
    QTest::newRow("editar") << ProductoPeticionCase{[] { awaitTask(ProductoService::saveProducto(kProducto, 12)); }, "PUT",
                                            u"/api/productos/12"_s, {}, kProductoEnviado};
    QTest::newRow("reactivar")
        << ProductoPeticionCase{[] { awaitTask(ProductoService::saveProducto(Json{{"activo", true}}, 12)); }, "PUT",
                        u"/api/productos/12"_s, {}, Json{{"activo", true}}};
    QTest::newRow("eliminar") << ProductoPeticionCase{[] { awaitTask(ProductoService::deleteProducto(12)); }, "DELETE",
                                              u"/api/productos/12"_s, {}, sinCuerpoProducto()};
    QTest::newRow("eliminable") << ProductoPeticionCase{[] { awaitTask(ProductoService::checkEliminable(12)); }, "GET",
                                                u"/api/productos/12/eliminable"_s, {}, sinCuerpoProducto()};
}

void TestProductoService::peticiones()
{
    QFETCH(ProductoPeticionCase, c);
    server->on("GET", u"/**"_s, ScriptedReply::json(200, Json::object()));
    server->on("POST", u"/**"_s, ScriptedReply::json(201, Json::object()));
    server->on("PUT", u"/**"_s, ScriptedReply::json(200, Json::object()));
    server->on("DELETE", u"/**"_s, ScriptedReply::json(200, Json::object()));
    c.llamar();
    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest &r = server->requests().first();
    QCOMPARE(r.method, c.method);
    QCOMPARE(r.target(), c.target);
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-demo"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    if (c.clave == "*")
        QVERIFY(r.header("Idempotency-Key").startsWith("fe-"));
    else if (c.clave.isEmpty())
        QVERIFY(!r.hasHeader("Idempotency-Key"));
    else
        QCOMPARE(r.header("Idempotency-Key"), c.clave);
    if (c.body.is_discarded())
        QVERIFY(r.body.isEmpty());
    else
        QCOMPARE(r.body, json::serialize(c.body));  // keys in the order they were given
}

void TestProductoService::clavesFrescasPorCreacion()
{
    server->on("POST", u"/api/productos/"_s, ScriptedReply::json(201, Json::object()));
    awaitTask(ProductoService::saveProducto(kProducto));
    awaitTask(ProductoService::saveProducto(kProducto));
    const auto reqs = server->requests("POST", u"/api/productos/"_s);
    QCOMPARE(reqs.size(), 2);
    QVERIFY(reqs[0].header("Idempotency-Key") != reqs[1].header("Idempotency-Key"));
}

void TestProductoService::escrituras_data()
{
    QTest::addColumn<ProductoEscrituraCase>("c");
    using R = ScriptedReply;
    const Json ambos{{"mensaje", "Producto creado"}, {"error", "otro"}};
    // Save: 200 or 201; `mensaje`, then `error`; "Operación finalizada" only beside a success,
    // "No se pudo guardar el producto" only beside a failure.
    QTest::newRow("crear_201_mensaje") << ProductoEscrituraCase{Op::Guardar, R::json(201, ambos), true, u"Producto creado"_s};
    QTest::newRow("crear_409_error")
        << ProductoEscrituraCase{Op::Guardar, R::json(409, Json{{"error", "La referencia ya existe"}}), false,
                         u"La referencia ya existe"_s};
    QTest::newRow("editar_200_sin_mensaje")
        << ProductoEscrituraCase{Op::Editar, R::json(200, Json::object()), true, u"Operación finalizada"_s};
    QTest::newRow("editar_200_sin_cuerpo") << ProductoEscrituraCase{Op::Editar, R::empty(200), true, u"Operación finalizada"_s};
    QTest::newRow("editar_mensaje_nulo")
        << ProductoEscrituraCase{Op::Editar, R::json(200, Json{{"mensaje", nullptr}, {"error", "Aviso"}}), true, u"Aviso"_s};
    QTest::newRow("crear_500_sin_mensaje")
        << ProductoEscrituraCase{Op::Guardar, R::json(500, Json::object()), false, u"No se pudo guardar el producto"_s};
    // A creation that got no answer of the service's may have been made; an edit just failed.
    QTest::newRow("crear_502_pagina_html")
        << ProductoEscrituraCase{Op::Guardar, R::text(502, "<html>Bad gateway</html>"), false,
                                 resultado::textoDesenlaceIncierto()};
    QTest::newRow("editar_502_pagina_html")
        << ProductoEscrituraCase{Op::Editar, R::text(502, "<html>Bad gateway</html>"), false,
                                 u"No se pudo guardar el producto"_s};
    QTest::newRow("crear_sin_respuesta")
        << ProductoEscrituraCase{Op::Guardar, R::dropped(), false, resultado::textoDesenlaceIncierto()};
    QTest::newRow("editar_sin_respuesta")
        << ProductoEscrituraCase{Op::Editar, R::dropped(), false, u"Error de conexión: "_s};
    // Delete: 200 only; `message`, `mensaje`, `error`; "Error al eliminar" only beside a failure.
    QTest::newRow("eliminar_200_sin_mensaje") << ProductoEscrituraCase{Op::Eliminar, R::json(200, Json::object()), true, {}};
    QTest::newRow("eliminar_200_mensaje")
        << ProductoEscrituraCase{Op::Eliminar, R::json(200, Json{{"mensaje", "Producto eliminado"}}), true,
                         u"Producto eliminado"_s};
    QTest::newRow("eliminar_201_falla")
        << ProductoEscrituraCase{Op::Eliminar, R::json(201, Json::object()), false, u"Error al eliminar"_s};
    QTest::newRow("eliminar_orden_claves")
        << ProductoEscrituraCase{Op::Eliminar,
                         R::json(409, Json{{"error", "c"}, {"mensaje", "b"}, {"message", "En uso"}}), false,
                         u"En uso"_s};
    QTest::newRow("eliminar_sin_respuesta")
        << ProductoEscrituraCase{Op::Eliminar, R::dropped(), false, u"Error de conexión: "_s};
    // Deletability: status 200, but an answer's own `success` wins.
    QTest::newRow("eliminable_200")
        << ProductoEscrituraCase{Op::Eliminable, R::json(200, Json{{"nombre", "Tubo"}, {"puede_eliminar", true}}), true, {}};
    QTest::newRow("eliminable_dice_que_no")
        << ProductoEscrituraCase{Op::Eliminable, R::json(200, Json{{"success", false}, {"message", "No existe"}}), false,
                         u"No existe"_s};
    QTest::newRow("eliminable_404") << ProductoEscrituraCase{Op::Eliminable, R::json(404, Json::object()), false, {}};
    QTest::newRow("eliminable_sin_respuesta")
        << ProductoEscrituraCase{Op::Eliminable, R::dropped(), false, u"Error de conexión: "_s};
}

void TestProductoService::escrituras()
{
    QFETCH(ProductoEscrituraCase, c);
    responderSiempre(c.reply);
    Resultado<Json> r;
    switch (c.op) {
    case Op::Guardar: r = awaitTask(ProductoService::saveProducto(kProducto)); break;
    case Op::Editar: r = awaitTask(ProductoService::saveProducto(kProducto, 12)); break;
    case Op::Eliminar: r = awaitTask(ProductoService::deleteProducto(12)); break;
    case Op::Eliminable: r = awaitTask(ProductoService::checkEliminable(12)); break;
    }
    QCOMPARE(r.ok(), c.success);
    const QString message = r.mensaje();
    if (c.message.startsWith(u"Error de conexión: "_s))
        QVERIFY2(message.startsWith(c.message) && message.size() > c.message.size(), qPrintable(message));
    else
        QCOMPARE(message, c.message);
}

void TestProductoService::guardarDevuelveData()
{
    const Json creado{{"mensaje", "Producto creado"}, {"producto", {{"id_producto", 88}}}};
    server->on("POST", u"/api/productos/"_s, ScriptedReply::json(201, creado));
    const Resultado<Json> r = awaitTask(ProductoService::saveProducto(kProducto));
    QVERIFY(r);
    QCOMPARE(r.mensaje(), u"Producto creado"_s);
    QCOMPARE(r.valor(), creado);

    // The deletability answer is the server's answer as it came.
    const Json answer{{"nombre", "Tubo"}, {"bloqueado", false}, {"puede_eliminar", false}, {"motivo", "Tiene ventas"}};
    server->on("GET", u"/api/productos/12/eliminable"_s, ScriptedReply::json(200, answer));
    QCOMPARE(awaitTask(ProductoService::checkEliminable(12)).valor(), answer);
}

void TestProductoService::lecturas_data()
{
    QTest::addColumn<ProductoLecturaCase>("c");
    using R = ScriptedReply;
    const Json lista = Json::parse(R"([{"id_producto": 1}, {"id_producto": 2}])");
    const Json pagina = Json::parse(R"({"items": [{"id_producto": 1}], "total": 1, "page": 1, "per_page": 50,
                                        "total_pages": 1, "resumen": {"bajo_stock": 0}})");
    Json totalIlegible = pagina;
    totalIlegible["total"] = "1";
    auto productos = [] { return valorOFallo(awaitTask(ProductoService::fetchProductos(7)), mismo); };
    auto historial = [] { return valorOFallo(awaitTask(ProductoService::fetchHistorialProducto(12)), mismo); };
    auto inventario = [] {
        return valorOFallo(
            awaitTask(ProductoService::fetchInventarioPaginado(7, 3, u"x"_s, {u"nombre"_s, true, u"TODOS"_s, 20})),
            [](const PaginaRegistros &p) { return p.respuesta; });
    };
    auto barras = [] { return valorOFallo(awaitTask(CatalogoService::buscarPorCodigoBarras(7, u"770"_s)), mismo); };

    QTest::newRow("productos_lista") << ProductoLecturaCase{productos, R::json(200, lista), lista};
    QTest::newRow("productos_objeto") << ProductoLecturaCase{productos, R::json(200, pagina), "fallo"};
    QTest::newRow("productos_500") << ProductoLecturaCase{productos, R::json(500, lista), "fallo"};
    QTest::newRow("historial_lista") << ProductoLecturaCase{historial, R::json(200, lista), lista};
    QTest::newRow("historial_caido") << ProductoLecturaCase{historial, R::dropped(), "fallo"};
    // The server's page passes untouched.
    QTest::newRow("inventario_pagina") << ProductoLecturaCase{inventario, R::json(200, pagina), pagina};
    QTest::newRow("inventario_lista") << ProductoLecturaCase{inventario, R::json(200, lista), "fallo"};
    QTest::newRow("inventario_total_ilegible") << ProductoLecturaCase{inventario, R::json(200, totalIlegible), "fallo"};
    QTest::newRow("inventario_500") << ProductoLecturaCase{inventario, R::json(500, pagina), "fallo"};
    QTest::newRow("inventario_no_json") << ProductoLecturaCase{inventario, R::text(200, "ok"), "fallo"};
    QTest::newRow("barras_encontrado")
        << ProductoLecturaCase{barras, R::json(200, Json{{"id_producto", 5}}), Json{{"id_producto", 5}}};
    QTest::newRow("barras_404") << ProductoLecturaCase{barras, R::json(404, Json{{"error", "No encontrado"}}), "fallo"};
    QTest::newRow("barras_lista") << ProductoLecturaCase{barras, R::json(200, lista), "fallo"};
}

void TestProductoService::lecturas()
{
    QFETCH(ProductoLecturaCase, c);
    server->on("GET", u"/**"_s, c.reply);
    QCOMPARE(c.leer(), c.esperado);
}

void TestProductoService::tiempoAgotado()
{
    ApiClient::setTimeScaleForTesting(0.001);  // 20 s become 20 ms
    server->on("PUT", u"/api/productos/12"_s, ScriptedReply::json(200, Json::object(), 500));
    const Resultado<Json> r = awaitTask(ProductoService::saveProducto(kProducto, 12));
    QVERIFY(r.errorRed());
    QCOMPARE(r.mensaje(), u"Error de conexión: se agotó el tiempo de espera (20 s)"_s);
    server->on("GET", u"/**"_s, ScriptedReply::json(200, Json::object(), 500));
    QVERIFY(awaitTask(ProductoService::fetchInventarioPaginado(7, 2, {})).errorRed());
}

ORVANE_TEST(TestProductoService)
#include "tst_producto_service.moc"
