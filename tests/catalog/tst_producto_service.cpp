// The product requests over real HTTP against the stand-in: what each operation sends, how each
// answer becomes its result, and the success rule of every write.
#include "commerce/producto_service.h"
#include "commerce/catalogo_service.h"
#include "core/api_client.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// A read's value as JSON, or "fallo": a failed read never passes for an empty value.
template <typename T, typename F>
Json valorOFallo(const Resultado<T> &r, F comoJson)
{
    // comoJson runs only on a success. Folding both outcomes into one Json lets the table hold an
    // expected value or a failure in the same column; no reply scripted below is itself the string
    // "fallo", so the two cannot be confused.
    return r ? comoJson(r.valor()) : Json("fallo");
}

// The identity, for reads whose value is already the JSON to compare.
Json mismo(const Json &v)
{
    return v;
}

const Json kProducto = Json::parse(R"({"id_negocio": 7, "referencia": "TUB-12", "codigo_barras": "",
    "nombre": "Tubo PVC 1/2 pulgada", "unidad_medida": "Metro", "precio_venta": 4500.0, "permite_menudeo": true,
    "unidades_por_empaque": 1, "iva_rate": 0.19, "tribute_id": 1, "iva_compra_rate": null})");
// The same product as it goes out: a whole price is written as an integer, the keys in the order
// they were given.
const QByteArray kProductoEnviado = R"({"id_negocio":7,"referencia":"TUB-12","codigo_barras":"",)"
                                    R"("nombre":"Tubo PVC 1/2 pulgada","unidad_medida":"Metro","precio_venta":4500,)"
                                    R"("permite_menudeo":true,"unidades_por_empaque":1,"iva_rate":0.19,"tribute_id":1,)"
                                    R"("iva_compra_rate":null})";

} // namespace

// Qt Test pairs a data slot with the test slot of the same name without the _data suffix, so
// peticiones_data and respuestas_data cannot be renamed on their own. The two tables hold one
// request or one answer per row; the slots after them check what does not fit a row, namely the
// returned value and the time limit.
class TestProductoService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
    void guardarDevuelveData();
    void tiempoAgotado();
};

void TestProductoService::peticiones_data()
{
    // A row gives the call to make, then the HTTP method and the path with its query, exactly as
    // they must arrive. Rows that send something add the body, and a creation adds true for its
    // key. The calls are lambdas because they must run when the row is tested, not while the table
    // is being filled.
    QTest::addColumn<PeticionEsperada>("c");
    using S = ProductoService;
    QTest::newRow("productos") << PeticionEsperada{[] { awaitTask(S::fetchProductos(7)); }, "GET", u"/api/productos/7"_s};
    QTest::newRow("inventario_por_defecto") << PeticionEsperada{
        [] { awaitTask(S::fetchInventarioPaginado(7, 2, u"tubo pvc"_s)); }, "GET",
        u"/api/productos/inventario/7?page=2&per_page=50&search=tubo%20pvc&sort_by=nombre&ascending=true&estado=TODOS"_s};
    // The options are, in order, sort column, ascending, state and page size, which is not their
    // order in the query. An empty search is still sent, as "search=".
    QTest::newRow("inventario_busqueda_vacia_y_opciones") << PeticionEsperada{
        [] { awaitTask(S::fetchInventarioPaginado(7, 1, QString(), {u"precio_venta"_s, false, u"INACTIVOS"_s, 20})); },
        "GET",
        u"/api/productos/inventario/7?page=1&per_page=20&search=&sort_by=precio_venta&ascending=false&estado=INACTIVOS"_s};
    // The search text cannot add a parameter of its own.
    QTest::newRow("inventario_busqueda_codificada") << PeticionEsperada{
        [] { awaitTask(S::fetchInventarioPaginado(7, 1, u" Ñ&estado=x+"_s)); }, "GET",
        u"/api/productos/inventario/7?page=1&per_page=50&search=%20%C3%91%26estado%3Dx%2B&sort_by=nombre"
        "&ascending=true&estado=TODOS"_s};
    // Here a blank becomes + where the inventory search writes %20, so the two encodings cannot be
    // swapped for each other. The & is escaped in both, which keeps "77 01&x" a single parameter.
    QTest::newRow("barras_blanco_como_mas") << PeticionEsperada{
        [] { awaitTask(CatalogoService::buscarPorCodigoBarras(7, u"77 01&x"_s)); }, "GET",
        u"/api/productos/barcode/7?codigo=77+01%26x"_s};
    QTest::newRow("historial") << PeticionEsperada{[] { awaitTask(S::fetchHistorialProducto(12)); }, "GET",
                                                u"/api/productos/historial/12"_s};
    // Every creation carries a fresh key.
    QTest::newRow("crear") << PeticionEsperada{[] { awaitTask(S::saveProducto(kProducto)); }, "POST",
                                            u"/api/productos/"_s, kProductoEnviado, true};
    // The id given as second argument turns the same call from a POST into a PUT. It goes into the
    // path only: the body is the one a creation sends.
    QTest::newRow("editar") << PeticionEsperada{[] { awaitTask(S::saveProducto(kProducto, 12)); }, "PUT",
                                             u"/api/productos/12"_s, kProductoEnviado};
    // Reactivation is a save with a partial body. The service adds no other field to it, so the
    // request carries activo alone.
    QTest::newRow("reactivar") << PeticionEsperada{[] { awaitTask(S::saveProducto(Json{{"activo", true}}, 12)); }, "PUT",
                                                u"/api/productos/12"_s, R"({"activo":true})"};
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(S::deleteProducto(12)); }, "DELETE",
                                               u"/api/productos/12"_s};
    QTest::newRow("eliminable") << PeticionEsperada{[] { awaitTask(S::checkEliminable(12)); }, "GET",
                                                 u"/api/productos/12/eliminable"_s};
}

void TestProductoService::respuestas_data()
{
    // Each row is a name, the operation, the scripted reply and the expected summary as JSON.
    QTest::addColumn<RespuestaEsperada>("c");
    using S = ProductoService;
    using R = ScriptedReply;
    // Creating and editing share saveProducto but need a lambda each, because a lost answer is
    // judged differently: uncertain for the POST, a plain failure for the PUT.
    const auto guardar = [] { return resumenResultado<Json>(awaitTask(S::saveProducto(kProducto))); };
    const auto editar = [] { return resumenResultado<Json>(awaitTask(S::saveProducto(kProducto, 12))); };
    const auto eliminar = [] { return resumenResultado<Json>(awaitTask(S::deleteProducto(12))); };
    const auto eliminable = [] { return resumenResultado<Json>(awaitTask(S::checkEliminable(12))); };
    const auto productos = [] { return valorOFallo(awaitTask(S::fetchProductos(7)), mismo); };
    const auto historial = [] { return valorOFallo(awaitTask(S::fetchHistorialProducto(12)), mismo); };
    // This asks for page 3 with 20 per page, while the scripted answer says page 1 and 50. The row
    // inventario_pagina therefore also shows that the service hands on the server's figures and
    // does not put the requested ones in their place.
    const auto inventario = [] {
        return valorOFallo(awaitTask(S::fetchInventarioPaginado(7, 3, u"x"_s, {u"nombre"_s, true, u"TODOS"_s, 20})),
                           [](const PaginaRegistros &p) { return p.respuesta; });
    };
    const auto barras = [] { return valorOFallo(awaitTask(CatalogoService::buscarPorCodigoBarras(7, u"770"_s)), mismo); };

    // Both keys at once, to settle precedence: mensaje wins, so the summary reads "Producto
    // creado" and not "otro".
    const Json ambos{{"mensaje", "Producto creado"}, {"error", "otro"}};
    // A good answer for the list reads and a wrong shape for the inventory and barcode ones. With
    // status 500 it must still fail, so a well-formed body does not make up for the status.
    const Json lista = Json::parse(R"([{"id_producto": 1}, {"id_producto": 2}])");
    // The mirror case: valid for the inventory, but an object where fetchProductos needs a list.
    const Json pagina = Json::parse(R"({"items": [{"id_producto": 1}], "total": 1, "page": 1, "per_page": 50,
                                        "total_pages": 1, "resumen": {"bajo_stock": 0}})");
    // The same page except that total is the text "1". It is not converted to a number; the whole
    // page fails, even though its items could be read.
    Json totalIlegible = pagina;
    totalIlegible["total"] = "1";
    const R html = R::text(502, "<html>Bad gateway</html>");
    // A nullptr message in an expected result means that the service supplies no text of its own:
    // a delete that succeeds without a message stays silent, where an edit says "Operación
    // finalizada". In editar_mensaje_nulo a null mensaje counts as absent, so the next key, error,
    // gives the text "Aviso" although the edit succeeded. The status alone decides success for
    // saves and deletes, not which key the text came from.
    agregarFilas({
        // Save: 200 or 201; `mensaje`, then `error`; "Operación finalizada" only beside a success,
        // "No se pudo guardar el producto" only beside a failure.
        {"crear_201_mensaje", guardar, R::json(201, ambos), esperadoExito("Producto creado")},
        {"crear_409_error", guardar, R::json(409, Json{{"error", "La referencia ya existe"}}),
         esperadoRechazo("La referencia ya existe", 409)},
        {"editar_200_sin_mensaje", editar, R::json(200, Json::object()), esperadoExito("Operación finalizada")},
        {"editar_200_sin_cuerpo", editar, R::empty(200), esperadoExito("Operación finalizada")},
        {"editar_mensaje_nulo", editar, R::json(200, Json{{"mensaje", nullptr}, {"error", "Aviso"}}),
         esperadoExito("Aviso")},
        {"crear_500_sin_mensaje", guardar, R::json(500, Json::object()),
         esperadoRechazo("No se pudo guardar el producto", 500)},
        // A creation that got no answer of the service's may have been made; an edit just failed.
        {"crear_502_pagina_html", guardar, html, esperadoIncierto()},
        {"editar_502_pagina_html", editar, html, esperadoRechazo("No se pudo guardar el producto", 502)},
        {"crear_sin_respuesta", guardar, R::dropped(), esperadoIncierto()},
        {"editar_sin_respuesta", editar, R::dropped(), esperadoSinRespuesta(kConexionLectura)},
        // Delete: 200 only; `message`, `mensaje`, `error`; "Error al eliminar" only beside a failure.
        {"eliminar_200_sin_mensaje", eliminar, R::json(200, Json::object()), esperadoExito(nullptr)},
        {"eliminar_200_mensaje", eliminar, R::json(200, Json{{"mensaje", "Producto eliminado"}}),
         esperadoExito("Producto eliminado")},
        {"eliminar_201_falla", eliminar, R::json(201, Json::object()), esperadoRechazo("Error al eliminar", 201)},
        {"eliminar_orden_claves", eliminar, R::json(409, Json{{"error", "c"}, {"mensaje", "b"}, {"message", "En uso"}}),
         esperadoRechazo("En uso", 409)},
        {"eliminar_sin_respuesta", eliminar, R::dropped(), esperadoSinRespuesta(kConexionLectura)},
        // Deletability: status 200, but an answer's own `success` wins.
        {"eliminable_200", eliminable, R::json(200, Json{{"nombre", "Tubo"}, {"puede_eliminar", true}}),
         esperadoExito(nullptr)},
        {"eliminable_dice_que_no", eliminable, R::json(200, Json{{"success", false}, {"message", "No existe"}}),
         esperadoRechazo("No existe", 200)},
        {"eliminable_404", eliminable, R::json(404, Json::object()), esperadoRechazo(nullptr, 404)},
        {"eliminable_sin_respuesta", eliminable, R::dropped(), esperadoSinRespuesta(kConexionLectura)},
        // Reads give their value, or fail: never an empty value for a failure.
        {"productos_lista", productos, R::json(200, lista), lista},
        {"productos_objeto", productos, R::json(200, pagina), "fallo"},
        {"productos_500", productos, R::json(500, lista), "fallo"},
        {"historial_lista", historial, R::json(200, lista), lista},
        {"historial_caido", historial, R::dropped(), "fallo"},
        // The server's page passes untouched.
        {"inventario_pagina", inventario, R::json(200, pagina), pagina},
        {"inventario_lista", inventario, R::json(200, lista), "fallo"},
        {"inventario_total_ilegible", inventario, R::json(200, totalIlegible), "fallo"},
        {"inventario_500", inventario, R::json(500, pagina), "fallo"},
        {"inventario_no_json", inventario, R::text(200, "ok"), "fallo"},
        {"barras_encontrado", barras, R::json(200, Json{{"id_producto", 5}}), Json{{"id_producto", 5}}},
        {"barras_404", barras, R::json(404, Json{{"error", "No encontrado"}}), "fallo"},
        {"barras_lista", barras, R::json(200, lista), "fallo"},
    });
}

// The table compares summaries; this checks the value itself. A save returns the whole answer,
// with mensaje and producto side by side, so a caller finds the new id under producto and not at
// the top level.
void TestProductoService::guardarDevuelveData()
{
    StandInService &server = *prueba().server;
    const Json creado{{"mensaje", "Producto creado"}, {"producto", {{"id_producto", 88}}}};
    server.on("POST", u"/api/productos/"_s, ScriptedReply::json(201, creado));
    const Resultado<Json> r = awaitTask(ProductoService::saveProducto(kProducto));
    QVERIFY(r);
    QCOMPARE(r.mensaje(), u"Producto creado"_s);
    QCOMPARE(r.valor(), creado);

    // The deletability answer is the server's answer as it came.
    const Json answer{{"nombre", "Tubo"}, {"bloqueado", false}, {"puede_eliminar", false}, {"motivo", "Tiene ventas"}};
    // puede_eliminar false is an answer, not a failed request: with status 200 and no success key
    // the result counts as a success, and the caller has to read the flag and motivo from the
    // value.
    server.on("GET", u"/api/productos/12/eliminable"_s, ScriptedReply::json(200, answer));
    QCOMPARE(awaitTask(ProductoService::checkEliminable(12)).valor(), answer);
}

void TestProductoService::tiempoAgotado()
{
    StandInService &server = *prueba().server;
    // This has to come before the requests. Unscaled, an answer delayed by 500 ms would arrive
    // well within 20 s and the save would succeed.
    ApiClient::setTimeScaleForTesting(0.001);  // 20 s become 20 ms
    server.on("PUT", u"/api/productos/12"_s, ScriptedReply::json(200, Json::object(), 500));
    const Resultado<Json> r = awaitTask(ProductoService::saveProducto(kProducto, 12));
    // The time limit counts as a network error, not as a refusal by the server. The message names
    // the nominal 20 s, not the scaled wait.
    QVERIFY(r.errorRed());
    QCOMPARE(r.mensaje(), u"Error de conexión: se agotó el tiempo de espera (20 s)"_s);
    // The wildcard spares spelling out the inventory path. Reads run into the limit in the same
    // way as writes.
    server.on("GET", u"/**"_s, ScriptedReply::json(200, Json::object(), 500));
    QVERIFY(awaitTask(ProductoService::fetchInventarioPaginado(7, 2, {})).errorRed());
}

ORVANE_TEST(TestProductoService)
#include "tst_producto_service.moc"
