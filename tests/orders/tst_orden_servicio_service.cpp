// The service-order requests over real HTTP against the stand-in: what every operation sends,
// byte for byte, and what it makes of each kind of answer.
#include "orders/orden_servicio_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Fills two Qt Test tables for the order service: one holds the request each call must put on the
// wire, the other the result it must give for a scripted reply. A request row pairs a lambda that
// runs the call with the expected verb, target and body. A response row pairs such a call with a
// scripted reply and the outcome expected as Json. The form and payment bodies below feed the
// calls of both tables, and their byte forms are compared with what is sent. Small lambdas turn
// each typed result into Json, so that unlike results fit one column.
const Json kCuerpoFormulario = Json::parse(
    "{\"id_negocio\": 3, \"id_cliente\": 8, \"id_empleado_responsable\": null,"
    " \"fecha_programada\": \"2026-03-05T08:30:00.000\", \"direccion_servicio\": \"Cra 27 # 45-10\","
    " \"diagnostico\": null, \"notas\": null, \"observaciones_cierre\": null, \"concepto_retencion\": null,"
    " \"productos\": [{\"tipo_item\": \"servicio\", \"cantidad\": 2, \"total_linea\": 180000,"
    " \"precio_unitario\": 90000, \"iva_rate\": 0.19, \"id_servicio\": 4}]}");
// The bytes kCuerpoFormulario must become: no spaces, nulls kept as null, and the keys in the
// order they were written. id_negocio comes before id_cliente, which sorted keys would reverse, so
// the match depends on Json keeping insertion order.
const QByteArray kCuerpoFormularioEnviado =
    "{\"id_negocio\":3,\"id_cliente\":8,\"id_empleado_responsable\":null,\"fecha_programada\":\"2026-03-05T08:30:00.000\","
    "\"direccion_servicio\":\"Cra 27 # 45-10\",\"diagnostico\":null,\"notas\":null,\"observaciones_cierre\":null,"
    "\"concepto_retencion\":null,\"productos\":[{\"tipo_item\":\"servicio\",\"cantidad\":2,\"total_linea\":180000,"
    "\"precio_unitario\":90000,\"iva_rate\":0.19,\"id_servicio\":4}]}";
const Json kCobro = Json::parse("{\"tipo_venta\": \"Crédito\", \"metodo_pago\": \"Crédito\", \"dias_credito\": 30}");
// The accented é travels as raw UTF-8 and not as an escape sequence, so this source must stay
// encoded in UTF-8 for the bytes to match.
const QByteArray kCobroEnviado = "{\"tipo_venta\":\"Crédito\",\"metodo_pago\":\"Crédito\",\"dias_credito\":30}";

// One reply holds the fields of all the operations, so each row shows that its call picks its own:
// historial reads items and resumen, registrar takes id_orden, codigo_comercial and orden, anular
// takes id_venta_generada. The two totals differ, 2 for the page and 40 in resumen, which reveals
// the one the records counter uses.
const Json kCuerpo200 = Json::parse(
    "{\"success\": true, \"mensaje\": \"Hecho\", \"id_orden\": 21, \"codigo_comercial\": \"OS-0021\","
    " \"orden\": {\"id_orden\": 21, \"estado\": \"programada\"}, \"estado_actual\": \"borrador\","
    " \"estado_solicitado\": \"programada\", \"id_venta_generada\": 90, \"codigo_venta_generada\": \"FV-0090\","
    " \"items\": [{\"id_orden\": 21}, {\"id_orden\": 22}], \"total\": 2, \"page\": 1, \"total_pages\": 1,"
    " \"resumen\": {\"del_mes\": 5, \"pendientes\": 2, \"por_facturar\": 1, \"total\": 40}}");
const Json kCuerpo201 = Json::parse("{\"mensaje\": \"Orden registrada\", \"id_orden\": 22}");
const Json kCuerpo400 = Json::parse("{\"error\": \"La orden necesita un cliente\"}");
// Carries no text, so the 409 rows show what each call reports when the server gives no words. The
// two gate fields show up in the result of facturar; the other calls treat the reply as a plain
// refusal.
const Json kCuerpo409 = Json::parse("{\"requiere_caja\": true, \"campos_faltantes\": [\"correo\"]}");

} // namespace


// Supplies data alone: Qt Test runs a slot named x_data to build the table before the test
// function x, so these names must keep matching the functions peticiones and respuestas that run
// the rows.
class TestOrdenServicioService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

void TestOrdenServicioService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = OrdenServicioService;
    // No filters are given, so this row pins the defaults: 50 per page, with search and estado
    // sent empty, while the two date bounds are left out entirely.
    QTest::newRow("historial")
        << PeticionEsperada{[] { awaitTask(S::fetchHistorialPaginado(3, 1, u"fecha"_s, false)); }, "GET",
                         u"/api/ordenes-servicio/historial/3?page=1&per_page=50&search=&sort_by=fecha&ascending=false&estado="_s};
    // A bare & would end the search value and start a parameter of its own, so it must go out as
    // %26, and each space as %20 and not as a plus sign.
    QTest::newRow("historial_busqueda")
        << PeticionEsperada{[] {
                             awaitTask(S::fetchHistorialPaginado(3, 4, u"total"_s, true,
                                                                 {.search = u"aire acondicionado & filtro"_s,
                                                                  .estado = u"en_proceso"_s}));
                         },
                         "GET",
                         u"/api/ordenes-servicio/historial/3?page=4&per_page=50&search=aire%20acondicionado%20%26%20filtro"
                         "&sort_by=total&ascending=true&estado=en_proceso"_s};
    // The agenda's window: its first and last calendar days, both included.
    QTest::newRow("historial_ventana")
        << PeticionEsperada{[] {
                             // The lower bound is built from a moment at 08:30 and cut to its
                             // date, so the query carries 2026-03-05 without an hour. Bounds that
                             // are set follow estado, the first day before the last.
                             awaitTask(S::fetchHistorialPaginado(
                                 3, 1, u"fecha_programada"_s, true,
                                 {.perPage = 500,
                                  .programadaDesde = QDateTime(QDate(2026, 3, 5), QTime(8, 30)).date(),
                                  .programadaHasta = QDate(2026, 3, 11)}));
                         },
                         "GET",
                         u"/api/ordenes-servicio/historial/3?page=1&per_page=500&search=&sort_by=fecha_programada"
                         "&ascending=true&estado=&programada_desde=2026-03-05&programada_hasta=2026-03-11"_s};
    // Years are padded to four digits, 987 becoming 0987, which keeps the ISO form. With the first
    // day alone set, programada_hasta must not appear at all.
    QTest::newRow("historial_anio_corto")
        << PeticionEsperada{[] {
                             awaitTask(S::fetchHistorialPaginado(3, 1, u"fecha"_s, false, {.programadaDesde = QDate(987, 1, 2)}));
                         },
                         "GET",
                         u"/api/ordenes-servicio/historial/3?page=1&per_page=50&search=&sort_by=fecha&ascending=false"
                         "&estado=&programada_desde=0987-01-02"_s};
    QTest::newRow("detalle") << PeticionEsperada{[] { awaitTask(S::fetchDetalle(21)); }, "GET",
                                              u"/api/ordenes-servicio/detalle/21"_s};
    // The business number travels in the body here, not in the path as it does for the list. This
    // row and facturar are the two that set the last member; the others leave it at its default.
    QTest::newRow("registrar") << PeticionEsperada{[] { awaitTask(S::registrarOrden(kCuerpoFormulario)); }, "POST",
                                                u"/api/ordenes-servicio/registrar"_s, kCuerpoFormularioEnviado, true};
    // Sends the same bytes as registrar: the body has no id_orden, so the path alone says which
    // order is being changed.
    QTest::newRow("actualizar") << PeticionEsperada{[] { awaitTask(S::actualizarOrden(21, kCuerpoFormulario)); }, "PUT",
                                                 u"/api/ordenes-servicio/21"_s, kCuerpoFormularioEnviado};
    QTest::newRow("estado") << PeticionEsperada{[] { awaitTask(S::cambiarEstado(21, u"en_proceso"_s)); }, "POST",
                                             u"/api/ordenes-servicio/21/estado"_s, "{\"estado\":\"en_proceso\"}"};
    // There is nothing to tell beyond the id, yet the body must be an empty JSON object and not
    // zero bytes.
    QTest::newRow("anular") << PeticionEsperada{[] { awaitTask(S::anularOrden(21)); }, "POST",
                                             u"/api/ordenes-servicio/21/anular"_s, "{}"};
    QTest::newRow("facturar") << PeticionEsperada{[] { awaitTask(S::facturarOrden(21, kCobro)); }, "POST",
                                               u"/api/ordenes-servicio/21/facturar"_s, kCobroEnviado, true};
}

void TestOrdenServicioService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = OrdenServicioService;
    using R = ScriptedReply;

    // Asks for page 2 while kCuerpo200 answers page 1, so the summary shows where the page number
    // comes from: the reply's number wins, and the requested one stands in when the reply has
    // none.
    const auto historial = [] {
        return resumenResultado<HistorialOrdenes>(awaitTask(S::fetchHistorialPaginado(3, 2, u"fecha"_s, false)),
                                                  [](Json &out, const HistorialOrdenes &h) {
                                                      out["items"] = h.registros.size();
                                                      out["pagina"] = h.pagina;
                                                      // The expected rows rely on this order: month,
                                                      // pending, to be invoiced, records. For kCuerpo200
                                                      // that gives 5, 2, 1 and 40, the last taken from
                                                      // resumen and not from the page's total of 2.
                                                      out["contadores"] =
                                                          Json::array({h.resumen.delMes, h.resumen.pendientes,
                                                                       h.resumen.porFacturar, totalRegistros(h)});
                                                  });
    };
    const auto detalle = [] {
        return resumenResultado<Json>(awaitTask(S::fetchDetalle(21)),
                                      [](Json &out, const Json &v) { out["id_orden"] = v.value("id_orden", Json()); });
    };
    const auto registrar = [] {
        return resumenResultado<DocumentoRegistrado>(awaitTask(S::registrarOrden(kCuerpoFormulario)), escribirRegistrado);
    };
    const auto actualizar = [] {
        return resumenResultado<Json>(awaitTask(S::actualizarOrden(21, kCuerpoFormulario)),
                                      [](Json &out, const Json &orden) { out["orden"] = orden; });
    };
    // Requests programada, the state kCuerpo200 gives back as estado_solicitado. The pair comes
    // from the reply and not from the call: after an HTML page both are null, although a state was
    // requested.
    const auto estado = [] {
        return resumenResultado<CambioEstadoOrden>(awaitTask(S::cambiarEstado(21, u"programada"_s)),
                                                   [](Json &out, const CambioEstadoOrden &c) {
                                                       out["orden"] = c.orden;
                                                       out["estados"] = Json::array({c.estadoActual, c.estadoSolicitado});
                                                   });
    };
    const auto anular = [] {
        return resumenResultado<OrdenAnulada>(awaitTask(S::anularOrden(21)), [](Json &out, const OrdenAnulada &a) {
            out["orden"] = a.orden;
            out["id_venta_generada"] = a.idVentaGenerada;
        });
    };
    // The summary of a sale carries the two gate flags for refusals too, which is why the 400, 409
    // and 500 rows expect them.
    const auto facturar = [] { return resumenVenta(awaitTask(S::facturarOrden(21, kCobro))); };

    const Json orden21 = kCuerpo200["orden"];
    const Json sinOrden{{"orden", nullptr}};
    const Json sinGates{{"requiere_caja", false}, {"cliente_incompleto", false}};
    // What registrar gives when a success brings no readable body: each key is present and null.
    const Json nada{{"id", nullptr}, {"codigo_comercial", nullptr}, {"registro", nullptr}, {"consolidado", nullptr}};
    const char *const k400 = "La orden necesita un cliente";

    // Reads accept 200 alone and call an HTML page unreadable; writes take the same page as a
    // success with null fields. A refusal without text has a null message for reads and
    // kTransaccion for writes. With no answer, R{0}, reads report kConexionLectura and writes
    // kConexion. cambiarEstado is stricter about JSON: a 200 whose body is {} is refused, though
    // an HTML page passes. After a 502 HTML page facturar must report an uncertain outcome, since
    // the sale may or may not exist, while cambiarEstado reports a connection failure.
    agregarFilas({
        {"historial_200", historial, R::json(200, kCuerpo200),
         esperadoExito(nullptr, {{"items", 2}, {"pagina", 1}, {"contadores", {5, 2, 1, 40}}})},
        // Without a summary the counters are 0 and the records counter is the page's total.
        {"historial_sin_resumen", historial, R::json(200, Json{{"items", Json::array({Json::object()})}, {"total", 7}}),
         esperadoExito(nullptr, {{"items", 1}, {"pagina", 2}, {"contadores", {0, 0, 0, 7}}})},
        // An order is a record with its amounts as numbers; anything else makes the page unreadable.
        {"historial_orden_no_registro", historial, R::json(200, Json{{"items", Json::array({1})}}),
         esperadoSinRespuesta(kIlegible)},
        {"historial_total_texto", historial,
         R::json(200, Json{{"items", Json::array({Json{{"id_orden", 7}, {"total", "119000"}}})}}),
         esperadoSinRespuesta(kIlegible)},
        {"historial_cantidad_enorme", historial,
         R::json(200, Json{{"items", Json::array({Json{{"detalles", Json::array({Json{{"cantidad", 1e20}}})}}})}}),
         esperadoSinRespuesta(kIlegible)},
        {"historial_contador_texto", historial,
         R::json(200, Json{{"items", Json::array()}, {"resumen", {{"pendientes", "2"}}}}), esperadoSinRespuesta(kIlegible)},
        {"historial_201", historial, R::json(201, kCuerpo201), esperadoRechazo("Orden registrada", 201)},
        {"historial_400", historial, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"historial_404", historial, R::json(404, Json::object()), esperadoRechazo(nullptr, 404)},
        {"historial_409", historial, R::json(409, kCuerpo409), esperadoRechazo(nullptr, 409)},
        {"historial_500", historial, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"historial_rechazada", historial, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"historial_html", historial, paginaHtml(), esperadoSinRespuesta(kIlegible)},
        {"historial_lista", historial, R::json(200, Json::array()), esperadoSinRespuesta(kIlegible)},

        {"detalle_200", detalle, R::json(200, kCuerpo200), esperadoExito(nullptr, {{"id_orden", 21}})},
        {"detalle_201", detalle, R::json(201, kCuerpo201), esperadoRechazo("Orden registrada", 201)},
        {"detalle_400", detalle, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"detalle_409", detalle, R::json(409, kCuerpo409), esperadoRechazo(nullptr, 409)},
        {"detalle_500", detalle, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"detalle_rechazada", detalle, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"detalle_html", detalle, paginaHtml(), esperadoSinRespuesta(kIlegible)},
        {"detalle_lista", detalle, R::json(200, Json::array()), esperadoSinRespuesta(kIlegible)},

        {"registrar_200", registrar, R::json(200, kCuerpo200),
         esperadoExito("Hecho", {{"id", 21}, {"codigo_comercial", "OS-0021"}, {"registro", orden21}, {"consolidado", nullptr}})},
        {"registrar_201_sin_codigo", registrar, R::json(201, kCuerpo201),
         esperadoExito("Orden registrada", {{"id", 22}, {"codigo_comercial", nullptr}, {"registro", nullptr}, {"consolidado", nullptr}})},
        {"registrar_400", registrar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"registrar_409", registrar, R::json(409, kCuerpo409), esperadoRechazo(kTransaccion, 409)},
        {"registrar_500", registrar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"registrar_rechazada", registrar, R{0}, esperadoSinRespuesta(kConexion)},
        {"registrar_html", registrar, paginaHtml(), esperadoExito(nullptr, nada)},

        {"actualizar_200", actualizar, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"orden", orden21}})},
        {"actualizar_201", actualizar, R::json(201, kCuerpo200), esperadoRechazo("Hecho", 201)},
        {"actualizar_400", actualizar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"actualizar_409", actualizar, R::json(409, kCuerpo409), esperadoRechazo(kTransaccion, 409)},
        {"actualizar_500", actualizar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"actualizar_rechazada", actualizar, R{0}, esperadoSinRespuesta(kConexion)},
        {"actualizar_html", actualizar, paginaHtml(), esperadoExito(nullptr, sinOrden)},

        {"estado_200", estado, R::json(200, kCuerpo200),
         esperadoExito("Hecho", {{"orden", orden21}, {"estados", {"borrador", "programada"}}})},
        {"estado_200_success_falso", estado, R::json(200, Json{{"success", false}, {"error", "Transición no permitida"}}),
         esperadoRechazo("Transición no permitida", 200)},
        {"estado_200_objeto_vacio", estado, R::json(200, Json::object()), esperadoRechazo(kTransaccion, 200)},
        {"estado_201", estado, R::json(201, kCuerpo201), esperadoRechazo("Orden registrada", 201)},
        {"estado_400", estado, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"estado_409", estado, R::json(409, kCuerpo409), esperadoRechazo(kTransaccion, 409)},
        {"estado_500", estado, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"estado_rechazada", estado, R{0}, esperadoSinRespuesta(kConexion)},
        {"estado_html", estado, paginaHtml(), esperadoExito(nullptr, {{"orden", nullptr}, {"estados", {nullptr, nullptr}}})},

        {"anular_200", anular, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"orden", orden21}, {"id_venta_generada", 90}})},
        {"anular_201", anular, R::json(201, kCuerpo200), esperadoRechazo("Hecho", 201)},
        {"anular_400", anular, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"anular_409", anular, R::json(409, kCuerpo409), esperadoRechazo(kTransaccion, 409)},
        {"anular_500", anular, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"anular_rechazada", anular, R{0}, esperadoSinRespuesta(kConexion)},
        {"anular_html", anular, paginaHtml(), esperadoExito(nullptr, {{"orden", nullptr}, {"id_venta_generada", nullptr}})},

        // A 200 naming an earlier sale is still a success: the screen takes its success branch.
        {"facturar_200", facturar, R::json(200, kCuerpo200),
         esperadoExito("Hecho", {{"requiere_caja", false}, {"cliente_incompleto", false}, {"id_venta_generada", 90},
                                 {"codigo_venta_generada", "FV-0090"}})},
        {"facturar_201", facturar, R::json(201, kCuerpo201), esperadoExito("Orden registrada", sinGates)},
        {"facturar_400", facturar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400, sinGates)},
        {"facturar_409_caja", facturar, R::json(409, kCuerpo409),
         esperadoRechazo(kTransaccion, 409,
                         {{"requiere_caja", true}, {"cliente_incompleto", false}, {"campos_faltantes", {"correo"}}})},
        {"facturar_500", facturar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500, sinGates)},
        {"facturar_rechazada", facturar, R{0}, esperadoSinRespuesta(kConexion)},
        {"facturar_html", facturar, paginaHtml(), esperadoExito(nullptr, sinGates)},
        {"facturar_502_html", facturar, paginaHtml(502), esperadoIncierto()},
        {"estado_502_html", estado, paginaHtml(502), esperadoSinRespuesta(kConexion)},
    });
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp; without
// it the code behind its slots would not be built in.
ORVANE_TEST(TestOrdenServicioService)
#include "tst_orden_servicio_service.moc"
