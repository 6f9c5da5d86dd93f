// The adjustment requests over real HTTP against the stand-in: what every operation sends, byte
// for byte, and what each kind of answer becomes (a page of typed documents with its summary, a
// document, a registration).
#include "inventory/ajuste_inventario_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// One payload serves both the request table and the answer table. Its member order is the order
// the expected body spells out, so moving a member here breaks that row. The quantity is
// deliberately the double 4.0: the row expects it to leave as 4.
const Json kLote{{"id_negocio", 7}, {"id_sede", 2}, {"motivo", "Conteo"}, {"modo", "conteo"},
                 {"lineas", {{{"id_producto", 4}, {"tipo_movimiento", "SALIDA"}, {"cantidad", 4.0}}}}};

// A page as the table states it: the ids, the paging and the summary.
Json paginaAjustesJson(const PaginaAjustes &p)
{
    // Starts as an array so that a page with no documents gives [] and not null, which is what the
    // "ajustes_nulos" row compares against.
    Json ids = Json::array();
    for (const AjusteDocumento &d : p.registros)
        ids.push_back(d.idAjuste);
    const EstadisticasAjustes &e = p.resumen;
    // A default Json is null, so a summary without a breakdown by unit stays null, while a
    // breakdown that is present but empty becomes {}. Comparing the two forms keeps "not told"
    // apart from "nothing in it".
    Json porUnidad;
    if (e.netoPorUnidad) {
        porUnidad = Json::object();
        for (const auto &[unidad, v] : *e.netoPorUnidad)
            porUnidad[json::toStd(unidad)] = v;
    }
    return Json{{"ids", ids}, {"total", p.total}, {"page", p.pagina}, {"total_pages", p.totalPaginas},
                {"documentos", e.documentos}, {"neto", e.neto}, {"neto_por_unidad", porUnidad},
                {"total_costo", e.totalCosto.aJson()}};
}

// Asks for page 4, with no site and no search text. The 4 matters: when a reply carries no "page",
// the expected page is the one asked for, and a request for page 1 could not tell that from a
// fixed default of 1.
Json ajustes()
{
    return resumenResultado<PaginaAjustes>(
        awaitTask(AjusteInventarioService::fetchAjustes(7, std::nullopt, 4, {})),
        [](Json &out, const PaginaAjustes &p) { out["pagina"] = paginaAjustesJson(p); });
}

Json detalle()
{
    return resumenResultado<AjusteDocumento>(awaitTask(AjusteInventarioService::fetchAjusteDetalle(41)),
                                             [](Json &out, const AjusteDocumento &d) {
                                                 out["id"] = d.idAjuste;
                                                 // Only the number of lines is kept, so the rows
                                                 // check that the lines were read, not what each one
                                                 // holds.
                                                 out["lineas"] = d.lineas.size();
                                             });
}

// Each call makes a new idempotency key, and the summary keeps the returned Json whole, so a row
// can compare it with the complete reply.
Json lote()
{
    return resumenResultado<Json>(awaitTask(AjusteInventarioService::registrarAjusteLote(kLote, ApiClient::nuevaClaveIdempotencia())),
                                  [](Json &out, const Json &v) { out["valor"] = v; });
}

// Builds the expected success of a page. The defaults describe a reply without "stats": zero
// totals and a null breakdown. Ids written {5} become the array [5], but an empty list has to be
// passed as Json::array(), since {} would be null.
Json pagina(Json ids, qint64 total, qint64 page, qint64 totalPages, Json extra = Json::object())
{
    Json p{{"ids", std::move(ids)}, {"total", total}, {"page", page}, {"total_pages", totalPages}, {"documentos", 0},
           {"neto", 0.0}, {"neto_por_unidad", nullptr}, {"total_costo", 0}};
    // Members of `extra` replace the defaults of the same name: "ajustes_completos" turns
    // documentos from 0 into 52 and the null breakdown into an object.
    p.update(extra);
    return esperadoExito(nullptr, Json{{"pagina", p}});
}

} // namespace

// Only the data slots are declared here. Qt Test pairs a slot named x_data with the test function
// x, so `peticiones` and `respuestas` have to come from the base class, and renaming a slot here
// would leave its function without rows.
class TestAjusteInventarioService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

void TestAjusteInventarioService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = AjusteInventarioService;
    // With no site the id_sede parameter is absent altogether, whereas an empty search is still
    // sent, as "search=".
    QTest::newRow("ajustes_sin_sede")
        << PeticionEsperada{[] { awaitTask(S::fetchAjustes(7, std::nullopt, 1, QString())); }, "GET",
                            u"/api/productos/ajustes/7?page=1&per_page=50&search=&sort_by=fecha&ascending=false"_s};
    // The site goes last, after the fixed sorting. The search text is percent-encoded, "&" as %26,
    // or "junio" would be cut off into a parameter of its own.
    QTest::newRow("ajustes_con_sede")
        << PeticionEsperada{[] { awaitTask(S::fetchAjustes(7, 3, 2, u"conteo mayo & junio"_s)); }, "GET",
                            u"/api/productos/ajustes/7?page=2&per_page=50&search=conteo%20mayo%20%26%20junio"
                            "&sort_by=fecha&ascending=false&id_sede=3"_s};
    QTest::newRow("detalle") << PeticionEsperada{[] { awaitTask(S::fetchAjusteDetalle(41)); }, "GET",
                                                 u"/api/productos/ajustes/detalle/41"_s};
    // A whole quantity goes out as an integer.
    QTest::newRow("lote") << PeticionEsperada{[] { awaitTask(S::registrarAjusteLote(kLote, ApiClient::nuevaClaveIdempotencia())); }, "POST",
                                              u"/api/productos/ajuste/lote"_s,
                                              "{\"id_negocio\":7,\"id_sede\":2,\"motivo\":\"Conteo\",\"modo\":\"conteo\","
                                              "\"lineas\":[{\"id_producto\":4,\"tipo_movimiento\":\"SALIDA\",\"cantidad\":4}]}",
                                              true};
}

void TestAjusteInventarioService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using R = ScriptedReply;
    // Used both as the reply and as the expected value: the message is reported apart and also
    // stays in the returned body.
    const Json registrado{{"message", "Ajuste registrado"}, {"aplicados", 3}, {"codigo", "AJ-9"}};
    // Missing or null members take defaults: "ajustes_defectos" gives page 4 of 1, and a null
    // "kilo" counts as 0. A member of the wrong type makes the whole page unreadable, as does a
    // cost of 1e20 or a single document without its id, even beside a good one. A refusal keeps
    // its status and its text, if any: the 404 has none, while a batch refused without text gets
    // the fixed one. A dropped answer to the batch is expected as uncertain, unlike a failed read,
    // because the adjustment may have been registered.
    agregarFilas({
        {"ajustes_defectos", ajustes, R::json(200, Json::parse(R"({"items": [{"id_ajuste": 5}], "total": 1})")),
         pagina({5}, 1, 4, 1)},
        {"ajustes_completos", ajustes,
         R::json(200, Json::parse(R"({"items": [{"id_ajuste": 5}, {"id_ajuste": 6}], "total": 52, "page": 4,
             "per_page": 2, "total_pages": 26, "stats": {"documentos": 52, "neto": 3, "total_costo": 1500.5,
             "neto_por_unidad": {"unidad": -3, "caja": 1.5, "kilo": null}}})")),
         pagina({5, 6}, 52, 4, 26,
                Json{{"documentos", 52}, {"neto", 3.0}, {"total_costo", 1500.5},
                     {"neto_por_unidad", {{"unidad", -3.0}, {"caja", 1.5}, {"kilo", 0.0}}}})},
        {"ajustes_nulos", ajustes, R::json(200, Json{{"items", nullptr}, {"stats", nullptr}}), pagina(Json::array(), 0, 4, 1)},
        {"ajustes_items_no_lista", ajustes, R::json(200, Json{{"items", Json::object()}}), esperadoSinRespuesta(kIlegible)},
        {"ajustes_stats_no_mapa", ajustes, R::json(200, Json{{"items", Json::array()}, {"stats", {1}}}),
         esperadoSinRespuesta(kIlegible)},
        {"ajustes_costo_texto", ajustes, R::json(200, Json{{"stats", {{"total_costo", "10"}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"ajustes_costo_desbordado", ajustes, R::json(200, Json{{"stats", {{"total_costo", 1e20}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"ajustes_neto_unidad_texto", ajustes, R::json(200, Json{{"stats", {{"neto_por_unidad", {{"caja", "1"}}}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"ajustes_documento_ilegible", ajustes,
         R::json(200, Json::parse(R"({"items": [{"id_ajuste": 5}, {"codigo": "x"}]})")), esperadoSinRespuesta(kIlegible)},
        {"ajustes_total_texto", ajustes, R::json(200, Json{{"items", Json::array()}, {"total", "52"}}),
         esperadoSinRespuesta(kIlegible)},
        {"ajustes_500", ajustes, R::json(500, Json{{"message", "Falla"}}), esperadoRechazo("Falla", 500)},
        {"ajustes_sin_conexion", ajustes, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"detalle_legible", detalle,
         R::json(200, Json::parse(R"({"id_ajuste": 41, "lineas": [{"id_detalle_ajuste": 1, "id_producto": 2}]})")),
         esperadoExito(nullptr, Json{{"id", 41}, {"lineas", 1}})},
        {"detalle_ilegible", detalle, R::json(200, Json{{"id_ajuste", "41"}}), esperadoSinRespuesta(kIlegible)},
        {"detalle_404", detalle, R::json(404, Json::object()), esperadoRechazo(nullptr, 404)},
        // Batch: 200 or 201; `message`, then `error`; its fixed text only beside a failure.
        {"lote_201", lote, R::json(201, registrado), esperadoExito("Ajuste registrado", Json{{"valor", registrado}})},
        {"lote_200_sin_mensaje", lote, R::json(200, Json::object()),
         esperadoExito(nullptr, Json{{"valor", Json::object()}})},
        {"lote_400_error", lote, R::json(400, Json{{"error", "Stock insuficiente"}}),
         esperadoRechazo("Stock insuficiente", 400)},
        {"lote_500_sin_mensaje", lote, R::json(500, Json::object()), esperadoRechazo("Error al registrar el ajuste", 500)},
        {"lote_sin_respuesta", lote, R::dropped(), esperadoIncierto()},
    });
}

ORVANE_TEST(TestAjusteInventarioService)
#include "tst_ajuste_inventario_service.moc"
