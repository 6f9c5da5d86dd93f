// The employee requests over real HTTP against the stand-in: the list query in its key order and
// encoding, what each write sends (a new employee as a document with its key, an edit without),
// and what each kind of answer becomes: a refused save never reads as done, an empty success body
// is a success, a page with a figure of the wrong kind is unreadable.
#include "commerce/empleado_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Puts the whole parsed body under "valor", so a row can tell an empty success, which comes back
// as {}, from a body that carried a message.
Json resumenEscritura(const Resultado<Json> &r)
{
    return resumenResultado<Json>(r, [](Json &out, const Json &valor) { out["valor"] = valor; });
}

// Flattens a page into plain values a table row can compare. The three counts become an array in
// the order total, active, new this month, so [9,7,1] reads as 9 registered, 7 active and 1 new; a
// page without counts gives null instead of zeros.
Json resumenPagina(const Resultado<PaginaEmpleados> &r)
{
    return resumenResultado<PaginaEmpleados>(r, [](Json &out, const PaginaEmpleados &p) {
        out["filas"] = p.empleados.size();
        out["total"] = p.total;
        // The argument is the page size, the same 20 that the requests send as limit. It only
        // matters when the answer brings no page count of its own: 41 employees give 3 pages, but
        // with total_pages 5 in the answer the result is 5.
        out["paginas"] = p.paginas(20);
        out["stats"] = p.stats ? Json::array({p.stats->totalRegistros, p.stats->activos, p.stats->nuevosMes}) : Json();
    });
}

// Builds a list answer whose total is the number of rows. The extra keys are merged last, so they
// win: one row with an extra total of 41 is sent as a total of 41.
Json paginaCon(const Json &empleados, const Json &extra = Json::object())
{
    Json p{{"empleados", empleados}, {"total", empleados.size()}};
    p.update(extra);
    return p;
}

// A well-formed row: integer id, numeric salary with a fraction, real booleans. The unreadable
// cases further down break one of these kinds at a time.
const Json kFila{{"id_empleado", 7}, {"nombre_completo", "Ana Ruiz"}, {"salario_base", 1500000.5}, {"activo", true},
                 {"tiene_acceso", false}};

} // namespace

// Supplies only the two data tables. Qt Test treats a slot ending in _data as the source of rows
// for the function of the same name, and those functions are inherited from the base class.
class TestEmpleadoService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

// Each row holds a call, the method and the exact path with its query, and for writes the exact
// body. The text is compared as sent, so changing the order of the query keys breaks these rows
// even if a server would accept it.
void TestEmpleadoService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    QTest::newRow("primera_visita") << PeticionEsperada{
        [] { awaitTask(EmpleadoService::fetchPagina(1, u"TODOS"_s, 20, {1, {}, u"NOMBRE"_s, true})); }, "GET",
        u"/api/empleados/1?page=1&limit=20&sort_by=NOMBRE&order=asc&estado=TODOS"_s};
    // Sent as typed: blanks too, each encoded.
    QTest::newRow("busqueda_blancos") << PeticionEsperada{
        [] { awaitTask(EmpleadoService::fetchPagina(1, u"INACTIVOS"_s, 20, {2, u" a&b"_s, u"SALARIO"_s, false})); }, "GET",
        u"/api/empleados/1?page=2&limit=20&search=%20a%26b&sort_by=SALARIO&order=desc&estado=INACTIVOS"_s};
    // The flag at the end expects the idempotency key that goes with a new employee. The salary is
    // given as 2500000.0 and must be written as 2500000, without a decimal part.
    QTest::newRow("guardar_nuevo") << PeticionEsperada{
        [] { awaitTask(EmpleadoService::saveEmpleado(Json{{"id_negocio", 1}, {"nombres", "Ana"}, {"salario_base", 2500000.0}})); },
        "POST", u"/api/empleados/"_s, R"({"id_negocio":1,"nombres":"Ana","salario_base":2500000})", true};
    // An edit goes to the same POST address as a new employee; the id_empleado in the body is what
    // tells them apart, and with it no key is expected.
    QTest::newRow("guardar_edicion") << PeticionEsperada{
        [] { awaitTask(EmpleadoService::saveEmpleado(Json{{"id_negocio", 1}, {"id_empleado", 7}})); }, "POST",
        u"/api/empleados/"_s, R"({"id_negocio":1,"id_empleado":7})"};
    QTest::newRow("eliminable") << PeticionEsperada{[] { awaitTask(EmpleadoService::checkEliminable(7)); }, "GET",
                                                    u"/api/empleados/7/eliminable"_s};
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(EmpleadoService::deleteEmpleado(7)); }, "DELETE",
                                                  u"/api/empleados/7"_s};
}

// Each row pairs a call with a scripted reply and the summary it must produce. The calls are
// lambdas so that they run when the row is tested, not while the table is being built.
void TestEmpleadoService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    const auto lista = [] { return resumenPagina(awaitTask(EmpleadoService::fetchPagina(1, u"TODOS"_s, 20, {}))); };
    // The body carries an id, so these rows exercise the answer to an edit; what it says about the
    // employee plays no part, since the reply is scripted.
    const auto guardar = [] {
        return resumenEscritura(awaitTask(EmpleadoService::saveEmpleado(Json{{"id_empleado", 7}})));
    };
    const auto eliminable = [] { return resumenEscritura(awaitTask(EmpleadoService::checkEliminable(7))); };
    const auto eliminar = [] { return resumenEscritura(awaitTask(EmpleadoService::deleteEmpleado(7))); };
    const Json stats{{"total_registros", 9}, {"activos", 7}, {"nuevos_mes", 1}};
    // Page counts at 20 per page: 41 gives 3, 0 still gives 1, and 250000 would give 12500 but
    // stops at 9999. In the unreadable rows one wrong kind rejects the whole page: an id or salary
    // sent as text, counts sent as the list [1,2], or employees sent as a single object instead of
    // a list.
    agregarFilas({
        {"lista", lista, ScriptedReply::json(200, paginaCon(Json::array({kFila}), {{"total", 41}, {"stats", stats}})),
         esperadoExito(nullptr, {{"filas", 1}, {"total", 41}, {"paginas", 3}, {"stats", Json::array({9, 7, 1})}})},
        // Without a page count: one page for nothing, at most 9999.
        {"lista_vacia", lista, ScriptedReply::json(200, Json{{"total", 0}}),
         esperadoExito(nullptr, {{"filas", 0}, {"total", 0}, {"paginas", 1}, {"stats", nullptr}})},
        {"lista_enorme", lista, ScriptedReply::json(200, Json{{"total", 250000}}),
         esperadoExito(nullptr, {{"filas", 0}, {"total", 250000}, {"paginas", 9999}, {"stats", nullptr}})},
        {"lista_paginas_del_servidor", lista, ScriptedReply::json(200, Json{{"total", 41}, {"total_pages", 5}}),
         esperadoExito(nullptr, {{"filas", 0}, {"total", 41}, {"paginas", 5}, {"stats", nullptr}})},
        {"lista_id_en_texto", lista, ScriptedReply::json(200, paginaCon(Json::array({Json{{"id_empleado", "7"}}}))),
         esperadoSinRespuesta(kIlegible)},
        {"lista_salario_en_texto", lista, ScriptedReply::json(200, paginaCon(Json::array({Json{{"id_empleado", 7}, {"salario_base", "mucho"}}}))),
         esperadoSinRespuesta(kIlegible)},
        {"lista_stats_no_mapa", lista, ScriptedReply::json(200, paginaCon(Json::array(), {{"stats", {1, 2}}})),
         esperadoSinRespuesta(kIlegible)},
        {"lista_no_lista", lista, ScriptedReply::json(200, Json{{"empleados", {{"id_empleado", 1}}}, {"total", 1}}),
         esperadoSinRespuesta(kIlegible)},
        {"lista_500", lista, ScriptedReply::json(500, Json{{"error", "Fallo"}}), esperadoRechazo("Fallo", 500)},

        {"guardar_201", guardar, ScriptedReply::json(201, Json{{"message", "Empleado registrado"}}),
         esperadoExito("Empleado registrado", {{"valor", {{"message", "Empleado registrado"}}}})},
        {"guardar_200_vacio", guardar, ScriptedReply::empty(200), esperadoExito("Operación exitosa", {{"valor", Json::object()}})},
        {"guardar_409_error", guardar, ScriptedReply::json(409, Json{{"error", "Documento duplicado"}}),
         esperadoRechazo("Documento duplicado", 409)},
        // A refusal without a text never reads as a success.
        {"guardar_422_sin_texto", guardar, ScriptedReply::json(422, Json{{"detalle", "x"}}), esperadoRechazo(nullptr, 422)},
        {"guardar_sin_conexion", guardar, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},

        // The body's `success` decides over the status.
        {"eliminable_200_success_false", eliminable,
         ScriptedReply::json(200, Json{{"success", false}, {"message", "No autorizado"}}), esperadoRechazo("No autorizado", 200)},
        {"eliminable_ok", eliminable, ScriptedReply::json(200, Json{{"nombre", "Ana"}, {"puede_eliminar", false}}),
         esperadoExito(nullptr, {{"valor", {{"nombre", "Ana"}, {"puede_eliminar", false}}}})},
        // An empty answer to a delete is a success, not a connection error.
        {"eliminar_200_vacio", eliminar, ScriptedReply::empty(200), esperadoExito(nullptr, {{"valor", Json::object()}})},
        {"eliminar_409_vacio", eliminar, ScriptedReply::empty(409), esperadoRechazo("Error al eliminar", 409)},
        {"eliminar_200", eliminar, ScriptedReply::json(200, Json{{"message", "Empleado desactivado"}}),
         esperadoExito("Empleado desactivado", {{"valor", {{"message", "Empleado desactivado"}}}})},
    });
}

ORVANE_TEST(TestEmpleadoService)

#include "tst_empleado_service.moc"
