// The purchase requests over real HTTP against the stand-in: what every operation sends, byte
// for byte, and what it makes of each kind of answer (registration only on 201, a payment only
// with the answer's own success, the re-emission by its `ok` whatever the status, the payments
// of a payable failing with its status). The registration body as purchase entry builds it.
#include "purchases/compra_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Written with blanks and a line break on purpose, so that the sent form has to differ from this
// text. The registrar rows of both tables share it; the service gets it ready made, without a
// RegistroCompra.
const Json kCuerpoRegistro = Json::parse(R"({"id_negocio": 1, "id_proveedor": 7, "numero_factura": "FE-88",
    "total_final": 2197, "productos": [{"id_producto": 101, "cantidad": 2}]})");
// The same body in compact form: the whitespace goes, the key order stays. "productos" comes after
// "total_final", which a JSON object sorted by key would turn round, so this text also pins that
// Json keeps insertion order.
const QByteArray kCuerpoRegistroEnviado =
    R"({"id_negocio":1,"id_proveedor":7,"numero_factura":"FE-88","total_final":2197,"productos":[{"id_producto":101,"cantidad":2}]})";

// One line whose figures agree with each other, so the expected bodies can be checked by hand.
LineaCompra lineaRegistro()
{
    LineaCompra l;
    l.nombre = u"Martillo"_s;
    l.idProducto = 101;
    l.cantidad = 2;
    // The unit cost has its VAT in: 1000 × 1.19 = 1190.
    l.costo = 1190;
    l.aplicaIva = true;
    l.ivaRate = 0.19;
    // The margin is measured on the sale price without VAT: 1785 / 1.19 = 1500, and (1500 − 1000)
    // / 1500 = 33.33 %.
    l.margen = 33.33;
    l.pvpNuevo = 1785;
    return l;
}

} // namespace

// Two tables and one free-standing test. Qt Test pairs a slot ending in _data with the test of the
// same name, and for peticiones and respuestas only the tables are declared here, the tests
// themselves being inherited from TablasDeServicio. The first table checks what goes out, the
// second what the service makes of what comes back; cuerpoDelRegistro uses no server and
// serializes a RegistroCompra directly.
class TestCompraService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
    void cuerpoDelRegistro();
};

// Each row holds a call, the method, the path with its query and, for a POST, the body. The
// results of the calls are dropped, since only the request counts here. The closing true is set
// for registrar and pagar but not for reemitir, although that is a POST too.
void TestCompraService::peticiones_data()
{
    // The column's name and type must be the ones the inherited test fetches; the same goes for
    // the "c" of the other table.
    QTest::addColumn<PeticionEsperada>("c");
    using S = CompraService;
    QTest::newRow("registrar") << PeticionEsperada{[] { awaitTask(S::registrarCompra(kCuerpoRegistro)); }, "POST",
                                                u"/api/compras/registro"_s, kCuerpoRegistroEnviado, true};
    // The search text holds a space and an ampersand because a raw & would end the search
    // parameter and start another. They must go as %20 and %26. The call gives page 2 but no page
    // size: per_page=50 comes from the service.
    QTest::newRow("historial") << PeticionEsperada{
        [] { awaitTask(S::fetchComprasPaginado(1, 2, u"tubo pvc & codo"_s, u"fecha"_s, false)); }, "GET",
        u"/api/compras/1?page=2&per_page=50&search=tubo%20pvc%20%26%20codo&sort_by=fecha&ascending=false"_s};
    // Both ids travel in the path, and the body is an empty JSON object rather than no body.
    QTest::newRow("reemitir") << PeticionEsperada{[] { awaitTask(S::reintentarEmision(1, 40)); }, "POST",
                                               u"/api/compras/1/emitir/40"_s, "{}"};
    QTest::newRow("cuentas_por_pagar") << PeticionEsperada{[] { awaitTask(S::fetchCuentasPorPagar(1)); }, "GET",
                                                        u"/api/compras/cxp/1"_s};
    QTest::newRow("pagos_de_una_cuenta") << PeticionEsperada{[] { awaitTask(S::fetchHistorialPagos(12)); }, "GET",
                                                          u"/api/compras/cxp/pagos/12"_s};
    // The call takes the method before the amount, while the body has "monto" before
    // "metodo_pago". The amount goes as a JSON number, with its half peso kept and no padding
    // zero.
    QTest::newRow("pagar") << PeticionEsperada{[] { awaitTask(S::registrarPago(12, u"Transferencia"_s, *Dinero::deReal(150000.5))); },
                                            "POST", u"/api/compras/pagar"_s,
                                            R"({"id_cxp":12,"monto":150000.5,"metodo_pago":"Transferencia"})", true};
}

// Each row joins one of the calls below, the scripted reply and the summary expected of it. The
// calls reduce their result to JSON, and the callback they pass adds just the fields that the rows
// compare.
void TestCompraService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = CompraService;
    using R = ScriptedReply;
    // The default of value() turns a missing code into null, but value() throws on anything that
    // is not an object. The empty and HTML 201 rows therefore also prove that the service hands
    // over an object when the body could not be read.
    const auto registrar = [] {
        return resumenResultado<Json>(awaitTask(S::registrarCompra(kCuerpoRegistro)),
                                      [](Json &out, const Json &v) { out["codigo"] = v.value("codigo", Json()); });
    };
    // The status counts as well as the flag: a 201 with "success" true is refused, and so is a 200
    // without the flag. A refusal shows the answer's "error" if there is one, otherwise a fixed
    // text.
    const auto pagar = [] {
        return resumenResultado<Json>(awaitTask(S::registrarPago(12, u"Efectivo"_s, 5000)),
                                      [](Json &out, const Json &v) { out["nuevo_saldo"] = v.value("nuevo_saldo", Json()); });
    };
    // The value handed over is the answer's "compra" itself, not the whole answer, and the message
    // comes from "resultado.mensaje". With an empty 200 both are null.
    const auto reemitir = [] {
        return resumenResultado<Json>(awaitTask(S::reintentarEmision(1, 40)),
                                      [](Json &out, const Json &compra) { out["compra"] = compra; });
    };
    // Page 3 is asked for and the scripted answers carry no page number, so the expected "pagina"
    // of 3 can only come from the request.
    const auto historial = [] {
        return resumenResultado<PaginaCompras>(awaitTask(S::fetchComprasPaginado(1, 3, {}, u"fecha"_s, false)),
                                               [](Json &out, const PaginaCompras &p) {
                                                   out["items"] = p.registros.size();
                                                   out["pagina"] = p.pagina;
                                                   // Taken from "total_pendiente" inside "stats"; an
                                                   // answer without "stats" gives 0 instead of failing.
                                                   out["pendiente"] = p.resumen.totalPendiente;
                                               });
    };
    // A failure here ignores the answer's own "error": the 404 row sends "No existe" and expects
    // the fixed text with the HTTP status in it.
    const auto pagos = [] {
        return resumenResultado<Json>(awaitTask(S::fetchHistorialPagos(12)),
                                      [](Json &out, const Json &l) { out["pagos"] = l.size(); });
    };
    // A count alone would not tell an empty list from an empty object, as both have size 0. The
    // cuentas_objeto row settles it: an object is unreadable, not a business without debts.
    const auto cuentas = [] {
        return resumenResultado<Json>(awaitTask(S::fetchCuentasPorPagar(1)),
                                      [](Json &out, const Json &l) { out["cuentas"] = l.size(); });
    };
    // Four outcomes are told apart: success, refusal with its status, no usable answer, and
    // uncertain. For a registration, a reply of status 0 is a plain connection failure, while an
    // HTML 502 is uncertain, as the purchase may have gone through. A nullptr message means that
    // the result carries no text.
    agregarFilas({
        {"registrar_201", registrar, R::json(201, Json{{"mensaje", "Compra COM-0012 registrada"}, {"codigo", "COM-0012"}}),
         esperadoExito("Compra COM-0012 registrada", {{"codigo", "COM-0012"}})},
        {"registrar_201_sin_mensaje", registrar, R::json(201, Json{{"codigo", "COM-0013"}}),
         esperadoExito("Compra registrada con éxito", {{"codigo", "COM-0013"}})},
        // A registered purchase stays registered when its answer cannot be read: a second press
        // would buy the goods twice.
        {"registrar_201_vacio", registrar, R::empty(201), esperadoExito("Compra registrada con éxito", {{"codigo", nullptr}})},
        {"registrar_201_html", registrar, paginaHtml(201), esperadoExito("Compra registrada con éxito", {{"codigo", nullptr}})},
        {"registrar_200_no_es_registro", registrar, R::json(200, Json{{"mensaje", "ok"}}),
         esperadoRechazo("Error en el servidor", 200)},
        // A refusal reads only the answer's "error".
        {"registrar_400", registrar, R::json(400, Json{{"error", "Factura duplicada"}, {"mensaje", "x"}}),
         esperadoRechazo("Factura duplicada", 400)},
        {"registrar_rechazada", registrar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"registrar_502", registrar, paginaHtml(502), esperadoIncierto()},

        {"pagar_200", pagar, R::json(200, Json{{"success", true}, {"nuevo_saldo", 45000}}),
         esperadoExito("Pago registrado con éxito", {{"nuevo_saldo", 45000}})},
        {"pagar_200_sin_success", pagar, R::json(200, Json{{"mensaje", "Recibido"}}),
         esperadoRechazo("No se pudo registrar el pago", 200)},
        {"pagar_200_success_falso", pagar, R::json(200, Json{{"success", false}, {"error", "Monto mayor al saldo"}}),
         esperadoRechazo("Monto mayor al saldo", 200)},
        {"pagar_201", pagar, R::json(201, Json{{"success", true}}), esperadoRechazo("No se pudo registrar el pago", 201)},
        {"pagar_rechazada", pagar, R{0}, esperadoSinRespuesta(kConexionLectura)},

        // The status is not looked at: the answer's own `ok` decides.
        {"reemitir_error_pero_ok", reemitir,
         R::json(500, Json{{"ok", true}, {"compra", {{"id_compra", 40}}}, {"resultado", {{"mensaje", "Emitido"}}}}),
         esperadoExito("Emitido", {{"compra", {{"id_compra", 40}}}})},
        {"reemitir_200_no_ok", reemitir, R::json(200, Json{{"ok", false}, {"error", "DIAN no responde"}}),
         esperadoRechazo("DIAN no responde", 200)},
        {"reemitir_resultado_no_objeto", reemitir, R::json(200, Json{{"ok", true}, {"resultado", "x"}}),
         esperadoSinRespuesta(kIlegible)},
        {"reemitir_rechazada", reemitir, R{0}, esperadoSinRespuesta(kConexionLectura)},
        // A success status with nothing to say is a success; an empty refusal is a refusal.
        {"reemitir_200_vacio", reemitir, R::empty(200), esperadoExito(nullptr, {{"compra", nullptr}})},
        {"reemitir_500_vacio", reemitir, R::empty(500), esperadoRechazo(nullptr, 500)},

        {"historial_200", historial,
         R::json(200, Json{{"items", Json::array({Json::object()})}, {"total", 51}, {"total_pages", 2},
                           {"stats", {{"total_compras", 9000}, {"total_pendiente", 1250.5}}}}),
         esperadoExito(nullptr, {{"items", 1}, {"pagina", 3}, {"pendiente", 1250.5}})},
        {"historial_sin_stats", historial, R::json(200, Json{{"items", Json::array()}}),
         esperadoExito(nullptr, {{"items", 0}, {"pagina", 3}, {"pendiente", 0}})},
        // A figure or a purchase of the wrong kind is no page to show.
        {"historial_cifra_ilegible", historial, R::json(200, Json{{"items", Json::array()}, {"stats", {{"total_iva", "mucho"}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"historial_compra_ilegible", historial,
         R::json(200, Json{{"items", Json::array({Json{{"total_final", Json::array()}}})}}), esperadoSinRespuesta(kIlegible)},
        {"historial_500", historial, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},

        {"pagos_200", pagos, R::json(200, Json::array({Json::object(), Json::object()})), esperadoExito(nullptr, {{"pagos", 2}})},
        {"pagos_404", pagos, R::json(404, Json{{"error", "No existe"}}),
         esperadoRechazo("No se pudo obtener el historial de pagos (HTTP 404)", 404)},
        {"cuentas_200", cuentas, R::json(200, Json::array({Json::object()})), esperadoExito(nullptr, {{"cuentas", 1}})},
        {"cuentas_objeto", cuentas, R::json(200, Json::object()), esperadoSinRespuesta(kIlegible)},
        // A balance or a payment that is not a number makes the answer unreadable, never a zero.
        {"cuentas_saldo_texto", cuentas, R::json(200, Json::array({Json{{"saldo_pendiente", "mucho"}}})),
         esperadoSinRespuesta(kIlegible)},
        {"pagos_monto_texto", pagos, R::json(200, Json::array({Json{{"monto", true}}})), esperadoSinRespuesta(kIlegible)},
    });
}

// One record is serialized twice, first as cash and then as credit. Between the two only the
// credit flag and the site change, so every difference between the bodies comes from them.
void TestCompraService::cuerpoDelRegistro()
{
    RegistroCompra r;
    r.idNegocio = 1;
    r.idProveedor = 7;
    // The blanks around the number must not reach the body, which carries "FE-88".
    r.numeroFactura = u"  FE-88 "_s;
    r.lineas = {lineaRegistro()};
    // Needs the lines filled in first. Subtotal 2 × 1190 / 1.19 = 2000; less the discount of 200
    // leaves 1800; VAT at 19 % is 342; withholding at 2.5 % of 1800 is 45; with freight of 100 the
    // total is 1800 + 342 + 100 − 45 = 2197.
    r.totales = calcularTotalesCompra(r.lineas, 200, 100, true, 2.5);
    // Set although the purchase starts as cash: the first body must still send a null due date,
    // and the second must keep the milliseconds.
    r.vencimiento = QDateTime(QDate(2026, 4, 4), QTime(15, 30, 5, 120));
    r.pagadaConCaja = true;
    r.idSede = 2;
    // The common end of both bodies, closing brace included. The line's name is not sent, and a
    // whole quantity goes as 2, not 2.0.
    const QByteArray lineas =
        R"("productos":[{"id_producto":101,"cantidad":2,"costo_unitario":1190,"precio_venta_sugerido":1785,)"
        R"("margen_real":33.33,"aplica_iva":true,"iva_rate":0.19}]})";
    QCOMPARE(json::serializeCuerpo(r.cuerpo()),
             QByteArray(R"({"id_negocio":1,"id_proveedor":7,"numero_factura":"FE-88","subtotal":2000,"descuento":200,)"
                        R"("flete":100,"impuesto_iva":342,"retencion_fuente":45,"total_final":2197,"metodo_pago":"contado",)"
                        R"("pagada_con_caja":true,"id_sede":2,"estado_pago":"pagado","fecha_vencimiento":null,)")
                 + lineas);
    // On credit the register box does not count, and the due date goes as local time.
    r.credito = true;
    // Without a site the "id_sede" key is left out altogether, unlike the due date of a cash
    // purchase, which is sent as null.
    r.idSede.reset();
    QCOMPARE(json::serializeCuerpo(r.cuerpo()),
             QByteArray(R"({"id_negocio":1,"id_proveedor":7,"numero_factura":"FE-88","subtotal":2000,"descuento":200,)"
                        R"("flete":100,"impuesto_iva":342,"retencion_fuente":45,"total_final":2197,"metodo_pago":"credito",)"
                        R"("estado_pago":"pendiente","fecha_vencimiento":"2026-04-04T15:30:05.120",)")
                 + lineas);
}

ORVANE_TEST(TestCompraService)
#include "tst_compra_service.moc"
