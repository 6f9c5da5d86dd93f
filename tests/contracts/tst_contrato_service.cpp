// The contract and generation requests over real HTTP against the stand-in: what every operation
// sends, byte for byte, and what it makes of each kind of answer.
#include "contracts/contrato_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Written with spaces on purpose of comparison: the request must carry the compact text below,
// with the same keys in the same order. Sorted keys would put dia_corte first and fail the byte
// check.
const Json kCuerpoFormulario = Json::parse(
    "{\"id_negocio\": 3, \"id_cliente\": 8, \"id_sede\": null, \"periodicidad\": \"mensual\", \"dia_corte\": 5,"
    " \"fecha_inicio\": \"2026-03-01T00:00:00.000\", \"fecha_fin\": null, \"tipo_venta\": \"Contado\","
    " \"metodo_pago\": \"Transferencia\", \"dias_credito\": null, \"facturar_electronicamente\": true,"
    " \"notas\": null, \"productos\": [{\"tipo_item\": \"servicio\", \"cantidad\": 1, \"total_linea\": 350000,"
    " \"precio_unitario\": 350000, \"iva_rate\": 0.19, \"id_servicio\": 6}]}");
// The null fields are part of the contract with the server: id_sede, fecha_fin, dias_credito and
// notas are sent as null and not dropped.
const QByteArray kCuerpoFormularioEnviado =
    "{\"id_negocio\":3,\"id_cliente\":8,\"id_sede\":null,\"periodicidad\":\"mensual\",\"dia_corte\":5,"
    "\"fecha_inicio\":\"2026-03-01T00:00:00.000\",\"fecha_fin\":null,\"tipo_venta\":\"Contado\","
    "\"metodo_pago\":\"Transferencia\",\"dias_credito\":null,\"facturar_electronicamente\":true,\"notas\":null,"
    "\"productos\":[{\"tipo_item\":\"servicio\",\"cantidad\":1,\"total_linea\":350000,\"precio_unitario\":350000,"
    "\"iva_rate\":0.19,\"id_servicio\":6}]}";
// The two fields that a contract which already bills may change. The service must send them alone,
// without filling in the rest.
const Json kCuerpoReducido = Json::parse("{\"fecha_fin\": \"2027-02-28T00:00:00.000\", \"notas\": \"Renovado\"}");

// Records with nothing but an id. contador() compares each record's whole map, so a key added or
// lost while reading would show.
const Json kLista = Json::parse("[{\"id_contrato\": 12}, {\"id_contrato\": 13}]");
// One answer shared by several operations, each of which takes its own part: saving and changing
// state read contrato, while approving reads venta and consolidado. mensaje becomes the success
// text.
const Json kCuerpo200 = Json::parse(
    "{\"success\": true, \"mensaje\": \"Hecho\", \"contrato\": {\"id_contrato\": 12, \"estado\": \"activo\"},"
    " \"venta\": {\"codigo_comercial\": \"FV-0120\"}, \"consolidado\": {\"total_final\": 416500}}");
// Has no contrato, success or mensaje key, so it serves both as a plain contract detail and as a
// registration answer that is itself the contract.
const Json kCuerpo201 = Json::parse("{\"id_contrato\": 14, \"estado\": \"borrador\"}");
// The reason sits under error here and under mensaje in the 409 body below; the service has to
// find it in either place.
const Json kCuerpo400 = Json::parse("{\"error\": \"El contrato necesita líneas\"}");
// requiere_caja matters only to an approval. The other operations given this same body report just
// its text and status.
const Json kCuerpo409 = Json::parse("{\"mensaje\": \"Abre una caja primero\", \"requiere_caja\": true}");

// Turns a list result into Json that can be compared with the expected row. It works for any
// record type with a mapa member, and an empty list gives "items": [] instead of leaving the key
// out.
template <typename T>
Json contador(const Resultado<QList<T>> &r)
{
    return resumenResultado<QList<T>>(r, [](Json &out, const QList<T> &registros) {
        Json items = Json::array();
        for (const T &registro : registros)
            items.push_back(registro.mapa);
        out["items"] = items;
    });
}

} // namespace


// Supplies only the tables. QtTest pairs a table with its test by name, so peticiones_data and
// respuestas_data feed tests named peticiones and respuestas; renaming one side alone would leave
// that test without its rows.
class TestContratoService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

void TestContratoService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = ContratoService;
    // The call sits in a lambda, so building the table sends nothing and the request goes out when
    // the row runs. With no filter the query still carries estado= and an empty value.
    QTest::newRow("contratos_todos") << PeticionEsperada{[] { awaitTask(S::fetchContratos({})); }, "GET",
                                                         u"/api/contratos?estado="_s};
    // The filter is percent-encoded as UTF-8: the space becomes %20 and the single letter ó
    // becomes two bytes, %C3%B3.
    QTest::newRow("contratos_codificado") << PeticionEsperada{[] { awaitTask(S::fetchContratos(u"en revisión"_s)); },
                                                              "GET", u"/api/contratos?estado=en%20revisi%C3%B3n"_s};
    // Called without an argument; the 30 days come from the service.
    QTest::newRow("por_renovar") << PeticionEsperada{[] { awaitTask(S::fetchPorRenovar()); }, "GET",
                                                     u"/api/contratos/por_renovar?dias=30"_s};
    QTest::newRow("detalle") << PeticionEsperada{[] { awaitTask(S::fetchDetalle(12)); }, "GET", u"/api/contratos/12"_s};
    // The body built by the form passes through untouched, nulls included.
    QTest::newRow("registrar") << PeticionEsperada{[] { awaitTask(S::registrarContrato(kCuerpoFormulario)); }, "POST",
                                                   u"/api/contratos"_s, kCuerpoFormularioEnviado, true};
    // Two keys in, two keys out: an update must not add the missing fields as null, since that
    // would ask the server to clear them.
    QTest::newRow("actualizar_reducido")
        << PeticionEsperada{[] { awaitTask(S::actualizarContrato(12, kCuerpoReducido)); }, "PUT", u"/api/contratos/12"_s,
                            "{\"fecha_fin\":\"2027-02-28T00:00:00.000\",\"notas\":\"Renovado\"}"};
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(S::eliminarContrato(12)); }, "DELETE",
                                                  u"/api/contratos/12"_s};
    // The new state travels in the body and the id in the path, unlike the listings, where estado
    // is a query value.
    QTest::newRow("estado") << PeticionEsperada{[] { awaitTask(S::cambiarEstado(12, u"suspendido"_s)); }, "POST",
                                                u"/api/contratos/12/estado"_s, "{\"estado\":\"suspendido\"}"};
    QTest::newRow("generaciones") << PeticionEsperada{[] { awaitTask(S::fetchGeneraciones(u"pendiente"_s)); }, "GET",
                                                      u"/api/contratos/generaciones?estado=pendiente"_s};
    // A null retention is sent as an explicit null. Dropping the key would make the body {} and
    // lose the difference between none chosen and not said.
    QTest::newRow("aprobar") << PeticionEsperada{[] {
                                                     awaitTask(S::aprobarGeneracion(40, Json{{"concepto_retencion", nullptr}}));
                                                 },
                                                 "POST", u"/api/contratos/generaciones/40/aprobar"_s,
                                                 "{\"concepto_retencion\":null}", true};
    QTest::newRow("descartar") << PeticionEsperada{[] { awaitTask(S::descartarGeneracion(40, u"Cliente canceló"_s)); },
                                                   "POST", u"/api/contratos/generaciones/40/descartar"_s,
                                                   "{\"motivo\":\"Cliente canceló\"}"};
}

void TestContratoService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = ContratoService;
    using R = ScriptedReply;

    // Listings accept 200 alone: the same list with a 201 is a refusal with no text. An answer
    // that can't be read as JSON is reported as unreadable, never as an empty list, so a broken
    // reply isn't mistaken for having no contracts.
    const auto contratos = [] { return contador(awaitTask(S::fetchContratos({}))); };
    const auto renovar = [] { return contador(awaitTask(S::fetchPorRenovar())); };
    // Shares the listing rules. Its 500 row carries a body with a reason, which shows that the
    // server's text is kept for any refused status and not just for 400.
    const auto generaciones = [] { return contador(awaitTask(S::fetchGeneraciones(u"aprobada"_s))); };
    const auto detalle = [] {
        // Keeps only the id; value() gives null when it is missing, so such an answer shows up as
        // a mismatch instead of an exception.
        return resumenResultado<Json>(awaitTask(S::fetchDetalle(12)),
                                      [](Json &out, const Json &v) { out["id_contrato"] = v.value("id_contrato", Json()); });
    };
    // Shared by the three operations that answer with a contract. They capture it by value because
    // the rows run after this function has returned, when a reference to it would dangle.
    const auto guardado = [](Json &out, const Json &contrato) { out["contrato"] = contrato; };
    // Registering takes both 200 and 201 as success, unlike updating or changing state. An
    // unreadable page with a success status also counts as saved, with an empty contract, so
    // callers can't rely on an id being there.
    const auto registrar = [guardado] {
        return resumenResultado<Json>(awaitTask(S::registrarContrato(kCuerpoFormulario)), guardado);
    };
    // Status 200 isn't enough here: a body with success false is refused, with the general text
    // and status 200. A 201 is refused as well, even though its body says "Hecho", and that text
    // then comes through as the refusal's message.
    const auto actualizar = [guardado] {
        return resumenResultado<Json>(awaitTask(S::actualizarContrato(12, kCuerpoReducido)), guardado);
    };
    // Follows the same pattern as the update: 200 succeeds, 201 is refused with the body's text,
    // and a lost connection gives no status at all.
    const auto estado = [guardado] { return resumenResultado<Json>(awaitTask(S::cambiarEstado(12, u"activo"_s)), guardado); };
    // No extra filler, so only the outcome, text and status are compared. Both 200 and an empty
    // 204 mean deleted; 201 doesn't.
    const auto eliminar = [] { return resumenResultado<Json>(awaitTask(S::eliminarContrato(12))); };
    // Uses the sale summary, which adds the two flags requiere_caja and cliente_incompleto to
    // answered results. When a 409 names a sale already generated, its id "120" and code "FV-0120"
    // are passed on as they came, so the caller can point to that sale.
    const auto aprobar = [] { return resumenVenta(awaitTask(S::aprobarGeneracion(40, Json{{"concepto_retencion", "2"}}))); };
    // Accepts only 200. Unlike an approval it has no uncertain outcome: a 502 page is reported as
    // a failed connection.
    const auto descartar = [] { return resumenResultado<Json>(awaitTask(S::descartarGeneracion(40, u"Duplicada"_s))); };

    // kCuerpo200 is const, and [] on a const Json requires the key to exist; it doesn't create
    // one.
    const Json contrato12 = kCuerpo200["contrato"];
    // A success with no records, which must stay distinct from a refusal.
    const Json vacia{{"items", Json::array()}};
    // What an approval reports when the answer mentions neither flag: both are false, not absent.
    // This holds for refusals with an answer and for a page that can't be read.
    const Json sinGates{{"requiere_caja", false}, {"cliente_incompleto", false}};
    const char *const k400 = "El contrato necesita líneas";
    // Stands in for the server's reason when a refused deletion gives none. With a body such as
    // "Tiene generaciones aprobadas" the server's text wins; the other writes fall back to
    // kTransaccion instead.
    const char *const kEliminar = "Error al eliminar";

    // Each row gives a name, the call, the scripted answer and the expected result. Reads and
    // writes differ in two ways that hold through the table: a refused connection has its own text
    // for each, and an HTML page with a success status fails a read but counts as success for a
    // write. Reading such a write as failed would invite a repeat of something the server may have
    // done. A 500 with an empty body gives no text for a read and a fallback text for a write.
    agregarFilas({
        // A bare list and a list under "items" read the same; other readable bodies are empty lists.
        {"contratos_lista", contratos, R::json(200, kLista), esperadoExito(nullptr, {{"items", kLista}})},
        {"contratos_items", contratos, R::json(200, Json{{"items", kLista}}), esperadoExito(nullptr, {{"items", kLista}})},
        {"contratos_objeto_vacio", contratos, R::json(200, Json::object()), esperadoExito(nullptr, vacia)},
        {"contratos_items_nulo", contratos, R::json(200, Json{{"items", nullptr}}), esperadoExito(nullptr, vacia)},
        {"contratos_items_texto", contratos, R::json(200, Json{{"items", "x"}}), esperadoExito(nullptr, vacia)},
        {"contratos_201", contratos, R::json(201, kLista), esperadoRechazo(nullptr, 201)},
        {"contratos_400", contratos, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"contratos_409", contratos, R::json(409, kCuerpo409), esperadoRechazo("Abre una caja primero", 409)},
        {"contratos_500", contratos, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"contratos_rechazada", contratos, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"contratos_html", contratos, paginaHtml(), esperadoSinRespuesta(kIlegible)},
        {"renovar_200", renovar, R::json(200, Json{{"items", kLista}}), esperadoExito(nullptr, {{"items", kLista}})},
        {"renovar_500", renovar, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"renovar_rechazada", renovar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"generaciones_200", generaciones, R::json(200, kLista), esperadoExito(nullptr, {{"items", kLista}})},
        {"generaciones_500", generaciones, R::json(500, kCuerpo400), esperadoRechazo(k400, 500)},
        {"generaciones_html", generaciones, paginaHtml(), esperadoSinRespuesta(kIlegible)},

        {"detalle_200", detalle, R::json(200, kCuerpo201), esperadoExito(nullptr, {{"id_contrato", 14}})},
        {"detalle_201", detalle, R::json(201, kCuerpo201), esperadoRechazo(nullptr, 201)},
        {"detalle_404", detalle, R::json(404, kCuerpo400), esperadoRechazo(k400, 404)},
        {"detalle_rechazada", detalle, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"detalle_html", detalle, paginaHtml(), esperadoSinRespuesta(kIlegible)},

        {"registrar_200", registrar, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"contrato", contrato12}})},
        // Without a "contrato" key the whole answer is the contract.
        {"registrar_201_sin_clave", registrar, R::json(201, kCuerpo201), esperadoExito(nullptr, {{"contrato", kCuerpo201}})},
        {"registrar_400", registrar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"registrar_409", registrar, R::json(409, kCuerpo409), esperadoRechazo("Abre una caja primero", 409)},
        {"registrar_500", registrar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"registrar_rechazada", registrar, R{0}, esperadoSinRespuesta(kConexion)},
        {"registrar_html", registrar, paginaHtml(), esperadoExito(nullptr, {{"contrato", Json::object()}})},

        {"actualizar_200", actualizar, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"contrato", contrato12}})},
        {"actualizar_200_success_falso", actualizar, R::json(200, Json{{"success", false}}), esperadoRechazo(kTransaccion, 200)},
        {"actualizar_201", actualizar, R::json(201, kCuerpo200), esperadoRechazo("Hecho", 201)},
        {"actualizar_400", actualizar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"actualizar_409", actualizar, R::json(409, kCuerpo409), esperadoRechazo("Abre una caja primero", 409)},
        {"actualizar_500", actualizar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"actualizar_rechazada", actualizar, R{0}, esperadoSinRespuesta(kConexion)},
        {"actualizar_html", actualizar, paginaHtml(), esperadoExito(nullptr, {{"contrato", Json::object()}})},

        {"estado_200", estado, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"contrato", contrato12}})},
        {"estado_201", estado, R::json(201, kCuerpo200), esperadoRechazo("Hecho", 201)},
        {"estado_400", estado, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"estado_409", estado, R::json(409, kCuerpo409), esperadoRechazo("Abre una caja primero", 409)},
        {"estado_500", estado, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"estado_rechazada", estado, R{0}, esperadoSinRespuesta(kConexion)},
        {"estado_html", estado, paginaHtml(), esperadoExito(nullptr, {{"contrato", Json::object()}})},

        // "Error al eliminar" is the failure's text only, never a success's.
        {"eliminar_200", eliminar, R::json(200, Json::object()), esperadoExito(nullptr)},
        {"eliminar_204", eliminar, R::empty(204), esperadoExito(nullptr)},
        {"eliminar_201", eliminar, R::json(201, Json::object()), esperadoRechazo(kEliminar, 201)},
        {"eliminar_400", eliminar, R::json(400, Json::object()), esperadoRechazo(kEliminar, 400)},
        {"eliminar_409", eliminar, R::json(409, Json{{"error", "Tiene generaciones aprobadas"}}),
         esperadoRechazo("Tiene generaciones aprobadas", 409)},
        {"eliminar_500", eliminar, R::json(500, Json::object()), esperadoRechazo(kEliminar, 500)},
        {"eliminar_rechazada", eliminar, R{0}, esperadoSinRespuesta(kConexion)},
        {"eliminar_html", eliminar, paginaHtml(), esperadoExito(nullptr)},

        {"aprobar_200", aprobar, R::json(200, kCuerpo200),
         esperadoExito("Hecho", {{"requiere_caja", false}, {"cliente_incompleto", false},
                                 {"consolidado", kCuerpo200["consolidado"]}, {"venta", kCuerpo200["venta"]}})},
        {"aprobar_201_venta", aprobar, R::json(201, Json{{"venta", {{"codigo_comercial", "FV-0121"}}}}),
         esperadoExito(nullptr, {{"requiere_caja", false}, {"cliente_incompleto", false},
                                 {"venta", {{"codigo_comercial", "FV-0121"}}}})},
        {"aprobar_400", aprobar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400, sinGates)},
        {"aprobar_409_caja", aprobar, R::json(409, kCuerpo409),
         esperadoRechazo("Abre una caja primero", 409, {{"requiere_caja", true}, {"cliente_incompleto", false}})},
        {"aprobar_409_ya_facturada", aprobar,
         R::json(409, Json{{"id_venta_generada", "120"}, {"codigo_venta_generada", "FV-0120"}}),
         esperadoRechazo(kTransaccion, 409, {{"requiere_caja", false}, {"cliente_incompleto", false},
                                             {"id_venta_generada", "120"}, {"codigo_venta_generada", "FV-0120"}})},
        {"aprobar_422_cliente", aprobar,
         R::json(422, Json{{"cliente_incompleto", true}, {"mensaje", "Falta el correo del cliente"}}),
         esperadoRechazo("Falta el correo del cliente", 422, {{"requiere_caja", false}, {"cliente_incompleto", true}})},
        {"aprobar_500", aprobar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500, sinGates)},
        {"aprobar_rechazada", aprobar, R{0}, esperadoSinRespuesta(kConexion)},
        {"aprobar_html", aprobar, paginaHtml(), esperadoExito(nullptr, sinGates)},
        // A proxy's error page: the approval may have gone through; a discard just failed.
        {"aprobar_502_html", aprobar, paginaHtml(502), esperadoIncierto()},
        {"descartar_502_html", descartar, paginaHtml(502), esperadoSinRespuesta(kConexion)},

        {"descartar_200", descartar, R::json(200, Json{{"success", true}}), esperadoExito(nullptr)},
        {"descartar_201", descartar, R::json(201, Json{{"success", true}}), esperadoRechazo(kTransaccion, 201)},
        {"descartar_400", descartar, R::json(400, kCuerpo400), esperadoRechazo(k400, 400)},
        {"descartar_409", descartar, R::json(409, kCuerpo409), esperadoRechazo("Abre una caja primero", 409)},
        {"descartar_422", descartar, R::json(422, Json{{"error", "El motivo es obligatorio"}}),
         esperadoRechazo("El motivo es obligatorio", 422)},
        {"descartar_500", descartar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"descartar_rechazada", descartar, R{0}, esperadoSinRespuesta(kConexion)},
        {"descartar_html", descartar, paginaHtml(), esperadoExito(nullptr)},
    });
}

// The moc include after this has to stay below the class: Q_OBJECT is used in a .cpp, so the
// generated code must be compiled here, where the class is already declared.
ORVANE_TEST(TestContratoService)
#include "tst_contrato_service.moc"
