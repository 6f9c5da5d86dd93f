// The accounting-mapping requests over real HTTP against the stand-in: what each sends and what
// it makes of each kind of answer, the mapping read strictly.
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"
#include "tax/contabilidad_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// The mapping as its lines, {concept: [code, name]} in line order, with whether it named concepts.
Json resumenMapeo(const Resultado<MapeoCuentas> &r)
{
    // The lambda adds the mapping's own two fields to the summary, so a whole result can be
    // compared with one expected JSON value.
    return resumenResultado<MapeoCuentas>(r, [](Json &out, const MapeoCuentas &m) {
        // Kept apart from the accounts because a mapping without its concept list is still valid,
        // and the dialog then chooses its lines differently.
        out["con_conceptos"] = m.conceptos.has_value();
        Json cuentas = Json::object();
        for (auto it = m.cuentas.cbegin(); it != m.cuentas.cend(); ++it)
            cuentas[json::toStd(it.key())] = Json::array({json::toStd(it->codigo), json::toStd(it->nombre)});
        out["cuentas"] = cuentas;
    });
}

} // namespace

// Only the tables live here. Qt Test finds a data function by the test's name plus _data, so these
// two names must keep matching the slots that run them.
class TestContabilidadService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

// Each row holds a call to make and the method, path and, for the save, the body it must produce.
void TestContabilidadService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    QTest::newRow("cuentas") << PeticionEsperada{[] { awaitTask(ContabilidadService::fetchCuentas(4)); }, "GET",
                                                 u"/api/contabilidad/4/cuentas"_s};
    QTest::newRow("guardar") << PeticionEsperada{
        [] {
            // XYZ is not one of the client's concepts and its texts are empty, yet it goes out as
            // given: guardarCuentas wraps the mapping under "cuentas" and filters nothing.
            awaitTask(ContabilidadService::guardarCuentas(
                4, Json{{"CAJA", {{"codigo", "110505"}, {"nombre", "Caja general"}}}, {"XYZ", {{"codigo", ""}, {"nombre", ""}}}}));
        },
        "PUT", u"/api/contabilidad/4/cuentas"_s,
        R"({"cuentas":{"CAJA":{"codigo":"110505","nombre":"Caja general"},"XYZ":{"codigo":"","nombre":""}}})"};
}

void TestContabilidadService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    // The read and the save are wrapped as functions so that every row can make its own call
    // against its own scripted answer.
    const auto leer = [] { return resumenMapeo(awaitTask(ContabilidadService::fetchCuentas(4))); };
    const auto guardar = [] {
        return resumenResultado<Json>(awaitTask(ContabilidadService::guardarCuentas(4, Json::object())));
    };
    // In "mapeo" the numeric code 111005 becomes text, the missing name becomes empty, and the
    // null IVA gives no line. A code that is an object, or a list where an object belongs, makes
    // the answer unreadable rather than partly read. For a save the text shown comes from the
    // server's mensaje or error when there is one; otherwise it is "Cuentas guardadas" on success
    // and "Error al guardar" on a refusal. A request that gets no answer is told apart from a
    // refusal, which keeps its status.
    agregarFilas({
        {"mapeo", leer,
         ScriptedReply::json(200, Json::parse(R"({"conceptos": ["CAJA", "BANCOS"], "cuentas": {
             "CAJA": {"codigo": "110505", "nombre": "Caja general"}, "BANCOS": {"codigo": 111005},
             "IVA": null}})")),
         esperadoExito(nullptr, {{"con_conceptos", true},
                                 {"cuentas", {{"BANCOS", {"111005", ""}}, {"CAJA", {"110505", "Caja general"}}}}})},
        {"sin_conceptos", leer, ScriptedReply::json(200, Json::object()),
         esperadoExito(nullptr, {{"con_conceptos", false}, {"cuentas", Json::object()}})},
        {"conceptos_no_lista", leer, ScriptedReply::json(200, Json{{"conceptos", "CAJA"}}), esperadoSinRespuesta(kIlegible)},
        {"cuentas_lista", leer, ScriptedReply::json(200, Json{{"cuentas", Json::array()}}), esperadoSinRespuesta(kIlegible)},
        {"codigo_registro", leer, ScriptedReply::json(200, Json{{"cuentas", {{"CAJA", {{"codigo", {{"a", 1}}}}}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"lista", leer, ScriptedReply::json(200, Json::array()), esperadoSinRespuesta(kIlegible)},
        {"leer_404", leer, ScriptedReply::json(404, Json{{"error", "No existe"}}), esperadoRechazo("No existe", 404)},

        {"guardar", guardar, ScriptedReply::json(200, Json{{"mensaje", "Cuentas actualizadas"}}),
         esperadoExito("Cuentas actualizadas")},
        {"guardar_sin_mensaje", guardar, ScriptedReply::json(200, Json::object()), esperadoExito("Cuentas guardadas")},
        {"guardar_500_mensaje", guardar, ScriptedReply::json(500, Json{{"mensaje", "Código PUC inválido"}}),
         esperadoRechazo("Código PUC inválido", 500)},
        {"guardar_422_error", guardar, ScriptedReply::json(422, Json{{"error", "Falta CAJA"}}), esperadoRechazo("Falta CAJA", 422)},
        {"guardar_400_vacio", guardar, ScriptedReply::empty(400), esperadoRechazo("Error al guardar", 400)},
        {"guardar_sin_conexion", guardar, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},
    });
}

ORVANE_TEST(TestContabilidadService)
#include "tst_contabilidad_service.moc"
