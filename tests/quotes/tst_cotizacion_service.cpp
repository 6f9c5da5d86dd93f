// The quote requests over real HTTP against the stand-in: what every operation sends, byte for
// byte, and what it makes of each kind of answer.
#include "quotes/cotizacion_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// A caller's body: whole amounts as integers, fractions as reals, nulls kept; sent as it is.
const Json kCuerpoEditor = Json::parse("{\"id_negocio\": 3, \"id_cliente\": null, \"concepto_retencion\": \"servicios\","
                                       " \"dias_validez\": 15, \"notas\": null, \"productos\": [{\"tipo_item\": \"servicio\","
                                       " \"cantidad\": 1.5, \"total_linea\": 1500000, \"id_servicio\": 4}]}");
// These bytes keep the key order of kCuerpoEditor (id_negocio first, not sorted by name), keep its
// nulls, and drop just the spaces; 1.5 stays a fraction and 1500000 carries no decimal point. The
// text is compared as raw bytes, so a change in kCuerpoEditor has to be repeated here.
const QByteArray kCuerpoEditorEnviado =
    "{\"id_negocio\":3,\"id_cliente\":null,\"concepto_retencion\":\"servicios\",\"dias_validez\":15,\"notas\":null,"
    "\"productos\":[{\"tipo_item\":\"servicio\",\"cantidad\":1.5,\"total_linea\":1500000,\"id_servicio\":4}]}";
// Payment part of a conversion. The "convertir" request row spells the same three keys out as
// bytes, so both have to change together.
const Json kCobro = Json::parse("{\"tipo_venta\": \"Contado\", \"metodo_pago\": \"Efectivo\", \"facturar_electronicamente\": true}");

// One body serves the 200 rows of all the operations: each reader takes its own keys and must
// ignore the rest. The expected values in respuestas_data (id 15, total 1, del_mes 4, id_venta
// 100) are read from here.
const Json kCuerpo200 = Json::parse(
    "{\"success\": true, \"mensaje\": \"Hecho\", \"id_cotizacion\": 15, \"codigo_comercial\": \"COT-0015\","
    " \"cotizacion\": {\"id_cotizacion\": 15, \"estado\": \"enviada\"}, \"consolidado\": {\"total_final\": 119000},"
    " \"id_venta\": 100, \"venta\": {\"codigo_comercial\": \"FV-0100\"},"
    " \"items\": [{\"id_cotizacion\": 15}], \"total\": 1, \"page\": 1, \"total_pages\": 1,"
    " \"resumen\": {\"del_mes\": 4, \"monto_vigente\": 250000.5, \"tasa_conversion\": 25}}");
// Carries neither "success" nor "mensaje", so the rows that use it show what becomes of the
// message when the answer brings none.
const Json kCuerpo201 = Json::parse("{\"id_cotizacion\": 16, \"cotizacion\": {\"id_cotizacion\": 16}}");
// The reason comes under "error" instead of "mensaje"; the 400 rows expect it as the message all
// the same.
const Json kCuerpo400 = Json::parse("{\"error\": \"La cotización no tiene líneas\"}");
// "cliente_incompleto" is the text "true" on purpose: convertir_409 expects it to count as false,
// while the real boolean in "requiere_caja" counts as true.
const Json kCuerpo409 = Json::parse("{\"mensaje\": \"Abre una caja para vender\", \"requiere_caja\": true,"
                                    " \"cliente_incompleto\": \"true\", \"id_venta_generada\": 77,"
                                    " \"codigo_venta_generada\": \"FV-0077\"}");

} // namespace


// Declares just the two _data slots. Qt Test pairs a _data slot with the test slot of the same
// name, so peticiones and respuestas come from TablasDeServicio and the names here have to match
// theirs.
class TestCotizacionService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

// Each row holds a call to run, the verb, the path with its query, and, where one is given, the
// exact body. The calls sit in lambdas, so nothing is sent while the table is being built.
void TestCotizacionService::peticiones_data()
{
    // The column name "c" is what the inherited test slot fetches by; respuestas_data uses the
    // same name for its own type.
    QTest::addColumn<PeticionEsperada>("c");
    using S = CotizacionService;
    // The search text has an accent, spaces and an ampersand: é goes as %C3%A9, a space as %20 and
    // & as %26. Left raw, the ampersand would end the search value and start another parameter.
    // per_page=50 is not an argument of the call; the service adds it.
    QTest::newRow("historial_busqueda")
        << PeticionEsperada{[] { awaitTask(S::fetchHistorialPaginado(3, 2, u"José & hijos"_s, u"fecha"_s, false, {})); },
                              "GET",
                              u"/api/cotizaciones/historial/3?page=2&per_page=50&search=Jos%C3%A9%20%26%20hijos"
                              "&sort_by=fecha&ascending=false&estado="_s};
    // A null search still goes out as "search=", just as the empty state filter does in the row
    // above; parameters without a value are not dropped from the query.
    QTest::newRow("historial_filtro")
        << PeticionEsperada{[] { awaitTask(S::fetchHistorialPaginado(3, 1, {}, u"total"_s, true, u"vencidas"_s)); },
                              "GET",
                              u"/api/cotizaciones/historial/3?page=1&per_page=50&search=&sort_by=total"
                              "&ascending=true&estado=vencidas"_s};
    QTest::newRow("detalle") << PeticionEsperada{[] { awaitTask(S::fetchDetalle(15)); }, "GET",
                                                   u"/api/cotizaciones/detalle/15"_s};
    // A new quote has no id, so the path ends in "registrar" and the caller's body goes through
    // untouched.
    QTest::newRow("registrar") << PeticionEsperada{[] { awaitTask(S::registrarCotizacion(kCuerpoEditor)); }, "POST",
                                                     u"/api/cotizaciones/registrar"_s, kCuerpoEditorEnviado, true};
    // Same bytes as for registering, but with PUT and the id in the path; the id is not added to
    // the body.
    QTest::newRow("actualizar") << PeticionEsperada{[] { awaitTask(S::actualizarCotizacion(15, kCuerpoEditor)); },
                                                      "PUT", u"/api/cotizaciones/15"_s, kCuerpoEditorEnviado};
    // The caller passes a bare state name and the service wraps it in an object with the single
    // key "estado".
    QTest::newRow("estado") << PeticionEsperada{[] { awaitTask(S::cambiarEstado(15, u"enviada"_s)); }, "POST",
                                                  u"/api/cotizaciones/15/estado"_s, "{\"estado\":\"enviada\"}"};
    // Voiding has nothing to say beyond the id, yet it sends an empty JSON object, not an empty
    // body.
    QTest::newRow("anular") << PeticionEsperada{[] { awaitTask(S::anularCotizacion(15)); }, "POST",
                                                  u"/api/cotizaciones/15/anular"_s, "{}"};
    QTest::newRow("convertir")
        << PeticionEsperada{[] { awaitTask(S::convertirEnVenta(15, kCobro)); }, "POST", u"/api/cotizaciones/15/convertir"_s,
                              "{\"tipo_venta\":\"Contado\",\"metodo_pago\":\"Efectivo\",\"facturar_electronicamente\":true}",
                              true};
}

// Each row joins a call, the scripted answer and the expected outcome, all reduced to Json so that
// results of different types can share one table. The lambdas above the table do that reduction
// for their operation.
void TestCotizacionService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = CotizacionService;
    using R = ScriptedReply;

    // Flattens the history page into a few keys. Search and filter are left empty because this
    // table looks at the answer, not at the request.
    const auto historial = [] {
        return resumenResultado<HistorialCotizaciones>(
            awaitTask(S::fetchHistorialPaginado(3, 1, {}, u"fecha"_s, false, {})),
            [](Json &out, const HistorialCotizaciones &h) {
                out["items"] = h.registros.size();
                out["total"] = h.total;
                // The three summary figures are optional, and an absent one is written as null.
                // That keeps "not sent" apart from a real 0, which historial_sin_resumen relies
                // on.
                out["del_mes"] = h.resumen.delMes ? Json(*h.resumen.delMes) : Json();
                out["monto_vigente"] = h.resumen.montoVigente ? h.resumen.montoVigente->aJson() : Json();
                out["tasa_conversion"] = h.resumen.tasaConversion ? Json(*h.resumen.tasaConversion) : Json();
            });
    };
    const auto detalle = [] {
        // The null default turns a missing id into a plain mismatch in the comparison instead of
        // an exception.
        return resumenResultado<Json>(awaitTask(S::fetchDetalle(15)),
                                      [](Json &out, const Json &v) { out["id_cotizacion"] = v.value("id_cotizacion", Json()); });
    };
    const auto registrar = [] {
        return resumenResultado<DocumentoRegistrado>(awaitTask(S::registrarCotizacion(kCuerpoEditor)), escribirRegistrado);
    };
    // Shared by the three operations that answer with the saved quote. They capture it by value
    // because the rows run after this function has returned, when a reference to it would dangle.
    const auto guardada = [](Json &out, const Json &cotizacion) { out["cotizacion"] = cotizacion; };
    const auto actualizar = [guardada] {
        return resumenResultado<Json>(awaitTask(S::actualizarCotizacion(15, kCuerpoEditor)), guardada);
    };
    const auto estado = [guardada] { return resumenResultado<Json>(awaitTask(S::cambiarEstado(15, u"aceptada"_s)), guardada); };
    const auto anular = [guardada] { return resumenResultado<Json>(awaitTask(S::anularCotizacion(15)), guardada); };
    // Conversion has its own summary because its result carries the cash box and customer gates
    // even when the sale is refused.
    const auto convertir = [] { return resumenVenta(awaitTask(S::convertirEnVenta(15, kCobro))); };

    const Json cotizacion15 = kCuerpo200["cotizacion"];
    // What a conversion yields when the answer says nothing of a sale: both gates present as
    // false, and the sale keys left out altogether. The registrar rows differ, where missing keys
    // are listed as null.
    const Json sinVenta{{"requiere_caja", false}, {"cliente_incompleto", false}};
    // Shared by the 409 rows except convertir_409, which also has to report the gates and the
    // earlier sale.
    const Json rechazo409 = esperadoRechazo("Abre una caja para vender", 409);

    // Reads and writes part ways here. Reads take 200 alone, give no message when a refusal has
    // none, and report an HTML page as unreadable. Writes fall back to kTransaccion and treat an
    // HTML page as done but without data. Registering and converting accept 201 as well; for the
    // other writes it is a refusal, even in actualizar_201, whose body says success true and whose
    // "Hecho" becomes the refusal's message. A 200 with success false is also a refusal. In the
    // history, a missing summary is fine, but "4" as text makes the whole answer unreadable.
    agregarFilas({
        {"historial_200", historial, R::json(200, kCuerpo200),
         esperadoExito(nullptr, {{"items", 1}, {"total", 1}, {"del_mes", 4}, {"monto_vigente", 250000.5}, {"tasa_conversion", 25}})},
        {"historial_sin_resumen", historial, R::json(200, Json{{"items", Json::array()}}),
         esperadoExito(nullptr, {{"items", 0}, {"total", 0}, {"del_mes", nullptr}, {"monto_vigente", nullptr}, {"tasa_conversion", nullptr}})},
        {"historial_resumen_texto", historial, R::json(200, Json{{"items", Json::array()}, {"resumen", {{"del_mes", "4"}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"historial_201", historial, R::json(201, kCuerpo201), esperadoRechazo(nullptr, 201)},
        {"historial_400", historial, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400)},
        {"historial_409", historial, R::json(409, kCuerpo409), rechazo409},
        {"historial_500", historial, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"historial_rechazada", historial, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"historial_html", historial, paginaHtml(), esperadoSinRespuesta(kIlegible)},
        {"historial_lista", historial, R::json(200, Json::array()), esperadoSinRespuesta(kIlegible)},

        {"detalle_200", detalle, R::json(200, kCuerpo200), esperadoExito(nullptr, {{"id_cotizacion", 15}})},
        {"detalle_201", detalle, R::json(201, kCuerpo201), esperadoRechazo(nullptr, 201)},
        {"detalle_400", detalle, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400)},
        {"detalle_409", detalle, R::json(409, kCuerpo409), rechazo409},
        {"detalle_404", detalle, R::json(404, Json::object()), esperadoRechazo(nullptr, 404)},
        {"detalle_500", detalle, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"detalle_rechazada", detalle, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"detalle_html", detalle, paginaHtml(), esperadoSinRespuesta(kIlegible)},

        {"registrar_200", registrar, R::json(200, kCuerpo200),
         esperadoExito("Hecho", {{"id", 15}, {"codigo_comercial", "COT-0015"}, {"registro", cotizacion15},
                         {"consolidado", kCuerpo200["consolidado"]}})},
        {"registrar_201_sin_mensaje", registrar, R::json(201, kCuerpo201),
         esperadoExito(nullptr, {{"id", 16}, {"codigo_comercial", nullptr}, {"registro", kCuerpo201["cotizacion"]}, {"consolidado", nullptr}})},
        {"registrar_400", registrar, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400)},
        {"registrar_400_sin_mensaje", registrar, R::json(400, kCuerpo201), esperadoRechazo(kTransaccion, 400)},
        {"registrar_409", registrar, R::json(409, kCuerpo409), rechazo409},
        {"registrar_500", registrar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"registrar_rechazada", registrar, R{0}, esperadoSinRespuesta(kConexion)},
        // Registered, though the answer does not read: a success without its keys, never a
        // connection error that would invite registering it again.
        {"registrar_html", registrar, paginaHtml(),
         esperadoExito(nullptr, {{"id", nullptr}, {"codigo_comercial", nullptr}, {"registro", nullptr}, {"consolidado", nullptr}})},
        {"registrar_vacia", registrar, R::empty(201),
         esperadoExito(nullptr, {{"id", nullptr}, {"codigo_comercial", nullptr}, {"registro", nullptr}, {"consolidado", nullptr}})},

        {"actualizar_200", actualizar, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"cotizacion", cotizacion15}})},
        {"actualizar_200_success_falso", actualizar, R::json(200, Json{{"success", false}, {"error", "Cotización cerrada"}}),
         esperadoRechazo("Cotización cerrada", 200)},
        {"actualizar_200_vacio", actualizar, R::json(200, Json::object()), esperadoRechazo(kTransaccion, 200)},
        {"actualizar_201", actualizar, R::json(201, kCuerpo200), esperadoRechazo("Hecho", 201)},
        {"actualizar_400", actualizar, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400)},
        {"actualizar_409", actualizar, R::json(409, kCuerpo409), rechazo409},
        {"actualizar_500", actualizar, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"actualizar_rechazada", actualizar, R{0}, esperadoSinRespuesta(kConexion)},
        {"actualizar_html", actualizar, paginaHtml(), esperadoExito(nullptr, {{"cotizacion", nullptr}})},

        {"estado_200", estado, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"cotizacion", cotizacion15}})},
        {"estado_201", estado, R::json(201, kCuerpo201), esperadoRechazo(kTransaccion, 201)},
        {"estado_400", estado, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400)},
        {"estado_409", estado, R::json(409, kCuerpo409), rechazo409},
        {"estado_500", estado, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"estado_rechazada", estado, R{0}, esperadoSinRespuesta(kConexion)},
        {"estado_html", estado, paginaHtml(), esperadoExito(nullptr, {{"cotizacion", nullptr}})},

        {"anular_200", anular, R::json(200, kCuerpo200), esperadoExito("Hecho", {{"cotizacion", cotizacion15}})},
        {"anular_201", anular, R::json(201, kCuerpo201), esperadoRechazo(kTransaccion, 201)},
        {"anular_400", anular, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400)},
        {"anular_409", anular, R::json(409, kCuerpo409), rechazo409},
        {"anular_500", anular, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500)},
        {"anular_rechazada", anular, R{0}, esperadoSinRespuesta(kConexion)},
        {"anular_html", anular, paginaHtml(), esperadoExito(nullptr, {{"cotizacion", nullptr}})},

        {"convertir_200", convertir, R::json(200, kCuerpo200),
         esperadoExito("Hecho", {{"requiere_caja", false}, {"cliente_incompleto", false}, {"id_venta", 100},
                         {"consolidado", kCuerpo200["consolidado"]}, {"venta", kCuerpo200["venta"]}})},
        {"convertir_201", convertir, R::json(201, kCuerpo201), esperadoExito(nullptr, sinVenta)},
        {"convertir_400", convertir, R::json(400, kCuerpo400), esperadoRechazo("La cotización no tiene líneas", 400, sinVenta)},
        // The gates count only as JSON true; an earlier sale is passed on as sent.
        {"convertir_409", convertir, R::json(409, kCuerpo409), esperadoRechazo("Abre una caja para vender", 409,
                         {{"requiere_caja", true}, {"cliente_incompleto", false}, {"id_venta_generada", 77},
                          {"codigo_venta_generada", "FV-0077"}})},
        {"convertir_500", convertir, R::json(500, Json::object()), esperadoRechazo(kTransaccion, 500, sinVenta)},
        {"convertir_rechazada", convertir, R{0}, esperadoSinRespuesta(kConexion)},
        {"convertir_html", convertir, paginaHtml(), esperadoExito(nullptr, sinVenta)},
    });
}

// The class is defined in a .cpp, so the moc output has to be included below it; without that
// include the meta-object behind Q_OBJECT is not defined and the program does not link.
ORVANE_TEST(TestCotizacionService)
#include "tst_cotizacion_service.moc"
