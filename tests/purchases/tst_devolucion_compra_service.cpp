// Purchase returns: what a purchase still has to return, per product (two lines of one product
// add up, earlier returns come off, crumbs of decimal arithmetic are nothing left), the share of
// the final total a return takes back, the request body, and each request and answer over real
// HTTP against the stand-in.
#include "purchases/devolucion_compra_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Two lines of the hammer (3 at 10.000 and 1 at 12.000), 2 boxes of nails.
const Json kCompra = Json::parse(R"({"id_compra": 40, "metodo_pago": "contado", "total_compra": 66000,
    "total_final": 78540, "detalles": [
    {"id_producto": 101, "nombre_producto": "Martillo", "cantidad_paquetes": 3, "costo_unitario_paquete": 10000},
    {"id_producto": 205, "nombre": "Puntilla 2 pulgadas", "cantidad_paquetes": 2, "costo_unitario_paquete": 12000},
    {"id_producto": 101, "nombre_producto": "Martillo", "cantidad_paquetes": 1, "costo_unitario_paquete": 12000}]})");

using Disponibles = QList<QPair<qint64, double>>;

// Reduces the lines to (product, available) pairs that QCOMPARE can compare. An unreadable
// purchase and one with nothing left both give an empty list here; lineasIlegibles checks the
// optional itself to tell them apart.
Disponibles disponibles(const std::optional<QList<LineaDevolvible>> &l)
{
    Disponibles out;
    if (l)
        for (const LineaDevolvible &p : *l)
            out.append({p.idProducto, p.disponible});
    return out;
}

} // namespace

// The calculations have slots of their own here, while for the HTTP side only the tables are
// declared: the slots that run peticiones_data and respuestas_data come from TablasDeServicio.
class TestDevolucionCompraService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void disponibles_data();
    void disponibles();
    void baseYTotal();
    void lineasIlegibles();
    void cuerpo();
    void peticiones_data();
    void respuestas_data();
};

void TestDevolucionCompraService::disponibles_data()
{
    // The map of returned amounts is keyed by the product id as text, as JSON objects require,
    // while the expected pairs carry the id as a number.
    QTest::addColumn<Json>("devuelto");
    QTest::addColumn<Disponibles>("esperado");
    QTest::newRow("nada_devuelto") << Json::object() << Disponibles{{101, 4.0}, {205, 2.0}};
    // A null map counts as nothing returned. A map that holds an unreadable amount does not: it
    // voids the whole result, as lineasIlegibles shows.
    QTest::newRow("sin_mapa") << Json() << Disponibles{{101, 4.0}, {205, 2.0}};
    // Returns are per product: the hammer's two lines are one amount of 4.
    QTest::newRow("devuelto_del_producto") << Json{{"101", 3}} << Disponibles{{101, 1.0}, {205, 2.0}};
    // A product with nothing left drops out of the list instead of staying in it with 0.
    QTest::newRow("todo_de_uno") << Json{{"205", 2}} << Disponibles{{101, 4.0}};
    // 2 - 1.9999995 leaves 0.0000005, too little to count, so the product goes as if all of it had
    // been returned.
    QTest::newRow("migajas_decimales") << Json{{"205", 1.9999995}} << Disponibles{{101, 4.0}};
    QTest::newRow("todo") << Json{{"101", 4}, {"205", 2}} << Disponibles{};
}

void TestDevolucionCompraService::disponibles()
{
    QFETCH(Json, devuelto);
    QFETCH(Disponibles, esperado);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class. Lists compare in order, so the hammer must also come before the nails.
    QCOMPARE(::disponibles(lineasDevolvibles(kCompra, devuelto)), esperado);
}

void TestDevolucionCompraService::baseYTotal()
{
    const QList<LineaDevolvible> l = *lineasDevolvibles(kCompra, Json::object());
    // The hammer's lines name it in nombre_producto and the nails' line in nombre; both keys have
    // to be read.
    QCOMPARE(l[0].nombre, u"Martillo"_s);
    QCOMPARE(l[1].nombre, u"Puntilla 2 pulgadas"_s);
    // The hammer cost 42.000 for 4: two of them are 21.000 at the average cost.
    QCOMPARE(l[0].base(2), Dinero(21000));
    // The final total goes back in the share the base bears to the net subtotal.
    QCOMPARE(totalADevolver(kCompra, Dinero(33000)), Dinero(39270));
    // The share divides by the subtotal. At 0 there is no share to work out, and the result must
    // be zero money; with the real subtotal, 33000 is half of 66000 and takes back half of 78540,
    // which is 39270.
    Json sinSubtotal = kCompra;
    sinSubtotal["total_compra"] = 0;
    QCOMPARE(totalADevolver(sinSubtotal, Dinero(33000)), Dinero());
}

void TestDevolucionCompraService::lineasIlegibles()
{
    // Each line breaks a single field: an id sent as text, a quantity in words, a cost inside an
    // array. A number in quotes is not accepted as an id.
    for (const char *linea : {R"({"id_producto": "101", "cantidad_paquetes": 1, "costo_unitario_paquete": 1})",
                              R"({"id_producto": 101, "cantidad_paquetes": "uno", "costo_unitario_paquete": 1})",
                              R"({"id_producto": 101, "cantidad_paquetes": 1, "costo_unitario_paquete": [1]})"}) {
        const Json compra{{"detalles", Json::array({Json::parse(linea)})}};
        // An unreadable line gives no result at all, instead of being skipped or read as zero,
        // which would offer wrong quantities to return. The line itself is printed when the check
        // fails.
        QVERIFY2(!lineasDevolvibles(compra, Json::object()), linea);
    }
    // The same holds for the amounts already returned: the purchase is fine here and "tres" alone
    // voids the result.
    QVERIFY(!lineasDevolvibles(kCompra, Json{{"101", "tres"}}));
}

void TestDevolucionCompraService::cuerpo()
{
    // total, the motive's code and reducirInventario are not set, so the first body also pins
    // their defaults: "total", "1" and true.
    DevolucionCompra d;
    d.idNegocio = 1;
    d.idCompra = 40;
    // Spaces at both ends are trimmed and the inner one stays.
    d.observacion = u"  Llegaron golpeados "_s;
    d.metodoReembolso = u"efectivo"_s;
    // The quantities are decimals, but a whole one must go out as 4 and not as 4.0, while 0.5
    // keeps its fraction.
    d.items = {{101, 4}, {205, 0.5}};
    QCOMPARE(json::serializeCuerpo(d.cuerpo()),
             QByteArray(R"({"id_negocio":1,"id_compra":40,"tipo":"total","motivo_codigo":"1",)"
                        R"("motivo_descripcion":"Llegaron golpeados","reducir_inventario":true,"metodo_reembolso":"efectivo",)"
                        R"("items":[{"id_producto":101,"cantidad":4},{"id_producto":205,"cantidad":0.5}]})"));
    // A purchase on credit: the payable takes the return, no refund method goes.
    d.total = false;
    // The same object is used again, so the trimmed observation is still there in the second body.
    d.reducirInventario = false;
    // An empty optional leaves the key out of the body; it is not sent as null or as an empty
    // text.
    d.metodoReembolso.reset();
    d.items = {{205, 1}};
    QCOMPARE(json::serializeCuerpo(d.cuerpo()),
             QByteArray(R"({"id_negocio":1,"id_compra":40,"tipo":"parcial","motivo_codigo":"1",)"
                        R"("motivo_descripcion":"Llegaron golpeados","reducir_inventario":false,)"
                        R"("items":[{"id_producto":205,"cantidad":1}]})"));
}

// Each row holds a call to the service and the request it must produce: method, path with its
// query and, where one is given, the body.
void TestDevolucionCompraService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = DevolucionCompraService;
    // No refund method is set, so the body has none, and idNegocio travels in the body instead of
    // in the path.
    QTest::newRow("crear") << PeticionEsperada{[] {
        DevolucionCompra d;
        d.idNegocio = 1;
        d.idCompra = 40;
        d.items = {{101, 1}};
        awaitTask(S::crear(d));
    }, "POST", u"/api/devoluciones-compra/crear"_s,
        R"({"id_negocio":1,"id_compra":40,"tipo":"total","motivo_codigo":"1","motivo_descripcion":"","reducir_inventario":true,"items":[{"id_producto":101,"cantidad":1}]})",
        true};
    QTest::newRow("de_compra") << PeticionEsperada{[] { awaitTask(S::fetchDeCompra(40)); }, "GET",
                                                u"/api/devoluciones-compra/compra/40"_s};
    QTest::newRow("motivos") << PeticionEsperada{[] { awaitTask(S::fetchMotivos()); }, "GET",
                                              u"/api/devoluciones-compra/motivos"_s};
    // The search is percent-encoded: the space becomes %20, the í its two UTF-8 bytes and the &
    // becomes %26. Left as it is, the & would end the search and start another parameter. The page
    // size of 50 is added by the service.
    QTest::newRow("paginado") << PeticionEsperada{[] { awaitTask(S::fetchPaginado(1, 2, u"martillo & cía"_s)); }, "GET",
                                               u"/api/devoluciones-compra/1?page=2&per_page=50&search=martillo%20%26%20c%C3%ADa"_s};
    // The business and the return both go in the path, in that order, and the body is an empty
    // object.
    QTest::newRow("reintentar") << PeticionEsperada{[] { awaitTask(S::reintentarAjuste(1, 7)); }, "POST",
                                                 u"/api/devoluciones-compra/1/emitir-ajuste/7"_s, "{}"};
}

// Each lambda makes one call and reduces its result to a small JSON summary, so that a single
// table can compare answers of different types. The writer passed to resumenResultado copies only
// the fields worth checking.
void TestDevolucionCompraService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = DevolucionCompraService;
    using R = ScriptedReply;
    const auto crear = [] {
        DevolucionCompra d;
        d.items = {{101, 1}};
        // A missing list of warnings becomes null in the summary, which keeps it apart from an
        // empty one.
        return resumenResultado<Json>(awaitTask(S::crear(d)), [](Json &out, const Json &v) {
            out["advertencias"] = v.value("advertencias", Json());
        });
    };
    const auto deCompra = [] {
        return resumenResultado<Json>(awaitTask(S::fetchDeCompra(40)), [](Json &out, const Json &v) {
            out["devuelto"] = v.value("devuelto_por_producto", Json());
        });
    };
    // Only the number of motives is kept, so an answer without the list shows as 0 and still
    // counts as a success.
    const auto motivos = [] {
        return resumenResultado<Json>(awaitTask(S::fetchMotivos()), [](Json &out, const Json &l) { out["motivos"] = l.size(); });
    };
    // The writer adds nothing: for this call the outcome and its message are all there is to
    // compare.
    const auto reintentar = [] {
        return resumenResultado<Json>(awaitTask(S::reintentarAjuste(1, 7)), [](Json &, const Json &) {});
    };
    // A row is its name, the call, the scripted reply and the expected summary. For crear a 2xx
    // status is not enough: a 200 without success is a refusal with the server's text, and an
    // empty 500 falls back on the service's own. An HTML 502 has an expectation apart from the
    // refusals. For the reads, an amount in words inside a good 200 makes the whole answer
    // unreadable.
    agregarFilas({
        {"crear_201", crear, R::json(201, Json{{"success", true}, {"mensaje", "Devolución DC-3 registrada"}, {"advertencias", {"Sin stock"}}}),
         esperadoExito("Devolución DC-3 registrada", {{"advertencias", {"Sin stock"}}})},
        {"crear_200_sin_success", crear, R::json(200, Json{{"mensaje", "Recibida"}}),
         esperadoRechazo("Recibida", 200)},
        {"crear_400", crear, R::json(400, Json{{"success", false}, {"error", "Cantidad mayor a la comprada"}}),
         esperadoRechazo("Cantidad mayor a la comprada", 400)},
        {"crear_500_vacio", crear, R::empty(500), esperadoRechazo("No se pudo registrar la devolución", 500)},
        {"crear_502", crear, paginaHtml(502), esperadoIncierto()},

        {"de_compra_200", deCompra, R::json(200, Json{{"devoluciones", Json::array()}, {"devuelto_por_producto", {{"101", 2}}}}),
         esperadoExito(nullptr, {{"devuelto", {{"101", 2}}}})},
        // A failed read is no "nothing returned".
        {"de_compra_500", deCompra, R::json(500, Json::object()),
         esperadoRechazo("No se pudieron leer las devoluciones de la compra", 500)},
        {"de_compra_ilegible", deCompra, R::json(200, Json{{"devuelto_por_producto", {{"101", "dos"}}}}),
         esperadoSinRespuesta(kIlegible)},

        {"motivos_200", motivos, R::json(200, Json{{"motivos", Json::array({{{"codigo", "1"}, {"nombre", "Avería"}}})}}),
         esperadoExito(nullptr, {{"motivos", 1}})},
        {"motivos_sin_lista", motivos, R::json(200, Json::object()), esperadoExito(nullptr, {{"motivos", 0}})},

        // The status is not looked at: the answer's own `ok` decides.
        {"reintentar_error_pero_ok", reintentar, R::json(500, Json{{"ok", true}, {"resultado", {{"mensaje", "Nota enviada"}}}}),
         esperadoExito("Nota enviada")},
        {"reintentar_sin_mensaje", reintentar, R::json(200, Json{{"ok", false}}), esperadoRechazo("Sin respuesta", 200)},
        {"reintentar_rechazada", reintentar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        // A success status with nothing to say is a success; an empty refusal is a refusal.
        {"reintentar_200_vacio", reintentar, R::empty(200), esperadoExito(nullptr)},
        {"reintentar_204", reintentar, R::empty(204), esperadoExito(nullptr)},
        {"reintentar_500_vacio", reintentar, R::empty(500), esperadoRechazo("Sin respuesta", 500)},
        {"reintentar_pagina_html", reintentar, paginaHtml(200), esperadoSinRespuesta(kIlegible)},
    });
}

ORVANE_TEST(TestDevolucionCompraService)
#include "tst_devolucion_compra_service.moc"
