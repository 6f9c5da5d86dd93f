// The supplier requests over real HTTP against the stand-in: the list query in its fixed order
// with its form encoding and the bare empty search, the one creating request with its key, what
// each answer comes to, and how a page is read strictly.
#include "purchases/proveedor_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Expected for the writes and the eliminable check when there is no connection, and for an
// eliminable answer that is no JSON object. The list rows expect other texts: kConexionLectura
// without a connection, kIlegible for an HTML page.
const char *const kConexionProveedor = "Error de conexión";

// One answer body and what reading it must give. Folding the result into a single Json lets one
// comparison cover every figure and the refusal alike.
struct LecturaCase {
    Json respuesta;
    Json esperado;  // {total, total_pages, page, items, stats} or "ilegible"
};

// Reads an answer as page 3 and flattens the result. A refused page becomes a plain string, which
// never equals an object, so a refusal cannot pass for an empty page.
Json leerPaginaComoJson(const Json &respuesta)
{
    // The 3 is the page asked for. "completa" names page 2 in its answer and expects 2, while the
    // rows without `page` expect 3, so the two sources stay distinguishable.
    const auto p = PaginaProveedores::leer(respuesta, 3);
    if (!p)
        return "ilegible";
    // The two counters become a JSON array compared by position: total_registros first, nuevos_mes
    // second, as in {50, 4}.
    return Json{{"total", p->total},
                {"total_pages", p->totalPages},
                {"page", p->page},
                {"items", p->proveedores.size()},
                {"stats", {p->stats.totalRegistros, p->stats.nuevosMes}}};
}

// The smallest useful record: a numeric id and a name, without `activo`, which a readable record
// may leave out.
Json proveedorId(qint64 id)
{
    return Json{{"id_proveedor", id}, {"nombre_empresa", "FERRETERÍA"}};
}

} // namespace

// Must stay at global scope, outside the unnamed namespace, because the macro specialises a Qt
// template. It lets LecturaCase travel through the test table's column.
Q_DECLARE_METATYPE(LecturaCase)

class TestProveedorService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a `_data` slot with the test slot of the same name, so these names must not
    // change on their own. For peticiones and respuestas only the rows are filled in here;
    // lecturaDePagina has both halves.
    void peticiones_data();
    void respuestas_data();
    void lecturaDePagina_data();
    void lecturaDePagina();
};

// Each row holds a call, the HTTP method, the path with its raw query and, for writes with a body,
// the exact body text. The call sits in a lambda, so building the table sends nothing.
void TestProveedorService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = ProveedorService;
    // The keys are already in alphabetical order, so the expected body text holds whether the JSON
    // type sorts its keys or keeps them as inserted.
    const Json cuerpo{{"id_negocio", 1}, {"nit", "900123456-7"}, {"nombre_empresa", "ACEROS"}};
    QTest::newRow("lista_por_defecto") << PeticionEsperada{
        [] { awaitTask(S::fetchProveedores(1, u"ACTIVOS"_s, 20)); }, "GET",
        u"/api/proveedores/1?page=1&limit=20&search&sortBy=NOMBRE&ascending=true&filtroEstado=ACTIVOS"_s};
    // Blanks and accented letters travel form-encoded.
    QTest::newRow("lista_con_todo") << PeticionEsperada{
        [] { awaitTask(S::fetchProveedores(1, u"INACTIVOS"_s, 5, {3, u"Ñandú y cía"_s, u"NIT"_s, false})); }, "GET",
        u"/api/proveedores/1?page=3&limit=5&search=%C3%91and%C3%BA+y+c%C3%ADa&sortBy=NIT&ascending=false"
        "&filtroEstado=INACTIVOS"_s};
    // The closing `true` is set on this row alone: it goes with the key of the creating request.
    // The path keeps its trailing slash, unlike that of an update.
    QTest::newRow("crear") << PeticionEsperada{[cuerpo] { awaitTask(S::createProveedor(cuerpo)); }, "POST",
                                            u"/api/proveedores/"_s,
                                            R"({"id_negocio":1,"nit":"900123456-7","nombre_empresa":"ACEROS"})", true};
    QTest::newRow("actualizar") << PeticionEsperada{[] { awaitTask(S::updateProveedor(8, Json{{"activo", true}})); }, "PUT",
                                                 u"/api/proveedores/8"_s, R"({"activo":true})"};
    // The business id travels in the query and no body is expected.
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(S::deleteProveedor(8, 1)); }, "DELETE",
                                               u"/api/proveedores/8?id_negocio=1"_s};
    QTest::newRow("eliminable") << PeticionEsperada{[] { awaitTask(S::checkEliminable(8)); }, "GET",
                                                 u"/api/proveedores/8/eliminable"_s};
}

// Each runner makes one service call and condenses its result into Json, which the row compares
// with an expected success, refusal, missing answer or uncertain outcome.
void TestProveedorService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = ProveedorService;
    using R = ScriptedReply;
    const auto crear = [] { return resumenResultado<Json>(awaitTask(S::createProveedor(Json{{"nit", "1"}}))); };
    const auto actualizar = [] { return resumenResultado<Json>(awaitTask(S::updateProveedor(8, Json{{"activo", true}}))); };
    // An absent `action` is copied as null rather than skipped, which is why
    // "eliminar_200_sin_texto" expects a null action.
    const auto eliminar = [] {
        return resumenResultado<Json>(awaitTask(S::deleteProveedor(8, 1)),
                                      [](Json &out, const Json &v) { out["action"] = v.value("action", Json()); });
    };
    const auto verificar = [] {
        return resumenResultado<Json>(awaitTask(S::checkEliminable(8)),
                                      [](Json &out, const Json &v) { out["puede_eliminar"] = v.value("puede_eliminar", Json()); });
    };
    // The list rows here all end in failure; how a good page is read is covered by
    // lecturaDePagina.
    const auto listar = [] {
        return resumenResultado<PaginaProveedores>(awaitTask(S::fetchProveedores(1, u"TODOS"_s, 20)),
                                                   [](Json &out, const PaginaProveedores &p) {
                                                       out["items"] = p.proveedores.size();
                                                   });
    };
    // Success depends on the exact status: creating accepts 201 and refuses 200, updating does the
    // reverse. A 504 after a create is uncertain, not failed, because the supplier may have been
    // stored before the gateway gave up.
    agregarFilas({
        {"crear_201", crear, R::json(201, Json{{"id_proveedor", 90}}), esperadoExito("Guardado")},
        {"crear_200_no_es_creacion", crear, R::json(200, Json::object()), esperadoRechazo("Error", 200)},
        {"crear_rechazo_con_error", crear, R::json(409, Json{{"error", "NIT ya registrado"}}),
         esperadoRechazo("NIT ya registrado", 409)},
        {"crear_sin_conexion", crear, R{0}, esperadoSinRespuesta(kConexionProveedor)},
        {"crear_sin_respuesta", crear, paginaHtml(504), esperadoIncierto()},
        {"actualizar_200", actualizar, R::json(200, Json::object()), esperadoExito("Actualizado")},
        {"actualizar_201", actualizar, R::json(201, Json::object()), esperadoRechazo("Error", 201)},
        {"actualizar_sin_conexion", actualizar, R{0}, esperadoSinRespuesta(kConexionProveedor)},
        {"eliminar_200", eliminar, R::json(200, Json{{"action", "desactivado"}, {"message", "Proveedor desactivado"}}),
         esperadoExito("Proveedor desactivado", {{"action", "desactivado"}})},
        {"eliminar_200_sin_texto", eliminar, R::json(200, Json::object()), esperadoExito("Procesado", {{"action", nullptr}})},
        // A failure never reads "Procesado".
        {"eliminar_rechazo_sin_texto", eliminar, R::json(409, Json::object()), esperadoRechazo(nullptr, 409)},
        {"eliminar_rechazo_con_error", eliminar, R::json(409, Json{{"error", "Tiene compras"}}),
         esperadoRechazo("Tiene compras", 409)},
        {"eliminar_sin_conexion", eliminar, R{0}, esperadoSinRespuesta(kConexionProveedor)},
        {"eliminable_200", verificar, R::json(200, Json{{"puede_eliminar", true}}),
         esperadoExito(nullptr, {{"puede_eliminar", true}})},
        {"eliminable_success_falso", verificar, R::json(200, Json{{"success", false}, {"message", "No existe"}}),
         esperadoRechazo("No existe", 200)},
        {"eliminable_404_con_mensaje", verificar, R::json(404, Json{{"message", "No existe"}}),
         esperadoRechazo("No existe", 404)},
        {"eliminable_no_objeto", verificar, paginaHtml(), esperadoSinRespuesta(kConexionProveedor)},
        {"lista_500", listar, R::json(500, Json{{"error", "Falla"}}), esperadoRechazo("Falla", 500)},
        {"lista_sin_conexion", listar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"lista_html", listar, paginaHtml(), esperadoSinRespuesta(kIlegible)},
    });
}

// Two rules are pinned: a missing field falls back to a default, while a field present with the
// wrong type makes the whole page unreadable.
void TestProveedorService::lecturaDePagina_data()
{
    QTest::addColumn<LecturaCase>("c");
    const Json dos = Json::array({proveedorId(1), proveedorId(2)});
    // total (41) and total_registros (50) differ, so a mix-up of the two counts would show.
    QTest::newRow("completa") << LecturaCase{
        Json{{"proveedores", dos}, {"total", 41}, {"total_pages", 3}, {"page", 2},
             {"stats", {{"total_registros", 50}, {"nuevos_mes", 4}}}},
        Json{{"total", 41}, {"total_pages", 3}, {"page", 2}, {"items", 2}, {"stats", {50, 4}}}};
    // Without figures: no total, one page, the page asked for, counters at 0.
    QTest::newRow("sin_cifras") << LecturaCase{
        Json{{"proveedores", dos}}, Json{{"total", 0}, {"total_pages", 1}, {"page", 3}, {"items", 2}, {"stats", {0, 0}}}};
    // A missing list reads as an empty one; "lista_no_lista" below shows that an object in its
    // place is refused.
    QTest::newRow("sin_lista") << LecturaCase{
        Json::object(), Json{{"total", 0}, {"total_pages", 1}, {"page", 3}, {"items", 0}, {"stats", {0, 0}}}};
    // A record without `activo` is read (it counts as active).
    QTest::newRow("sin_activo") << LecturaCase{
        Json{{"proveedores", Json::array({Json{{"id_proveedor", 4}}})}},
        Json{{"total", 0}, {"total_pages", 1}, {"page", 3}, {"items", 1}, {"stats", {0, 0}}}};
    QTest::newRow("total_texto") << LecturaCase{Json{{"proveedores", dos}, {"total", "41"}}, "ilegible"};
    // 1e20 is a valid JSON number but exceeds a 64-bit integer (about 9.2e18), and converting it
    // would be undefined behaviour, so it has to be refused beforehand.
    QTest::newRow("paginas_enormes") << LecturaCase{Json{{"proveedores", dos}, {"total_pages", 1e20}}, "ilegible"};
    QTest::newRow("stats_texto") << LecturaCase{Json{{"proveedores", dos}, {"stats", {{"nuevos_mes", "4"}}}}, "ilegible"};
    // One bad record refuses the whole page; it is not dropped while the rest is shown.
    QTest::newRow("id_texto") << LecturaCase{Json{{"proveedores", Json::array({Json{{"id_proveedor", "4"}}})}}, "ilegible"};
    // Only an absent `activo` counts as active. The text "false" is refused, so an inactive
    // supplier is not listed as active by a loose reading.
    QTest::newRow("activo_texto")
        << LecturaCase{Json{{"proveedores", Json::array({Json{{"id_proveedor", 4}, {"activo", "false"}}})}}, "ilegible"};
    QTest::newRow("lista_no_lista") << LecturaCase{Json{{"proveedores", Json::object()}}, "ilegible"};
}

void TestProveedorService::lecturaDePagina()
{
    // The name and type must match the column added in lecturaDePagina_data, or the fetch aborts
    // the test.
    QFETCH(LecturaCase, c);
    QCOMPARE(leerPaginaComoJson(c.respuesta), c.esperado);
}

ORVANE_TEST(TestProveedorService)
#include "tst_proveedor_service.moc"
