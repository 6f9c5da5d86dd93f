// The ICA-rate requests over real HTTP against the stand-in: what each sends (the idempotency key
// only on creation) and what it makes of each kind of answer.
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"
#include "tax/lista_tarifas_ica.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Two tables drive the ICA-rate calls: one pairs a call with the method, path and body it should
// send, the other pairs a call and a scripted reply with the outcome it should yield. Outcomes are
// first flattened to JSON by the two resumen functions, so a row can state its expectation as a
// literal. The reading and writing calls share the fixtures below, and business 4 ties the
// creation body, the listed rates and the list path together.
const Json kTarifaNueva = Json::parse(R"({"municipality_id": 76001, "codigo_actividad": "4752",
    "nombre_actividad": "Comercio de ferretería", "tarifa_por_mil": 7.5, "id_negocio": 4})");

// One rate is fractional and active, the other whole and inactive, so the list row covers both
// number formats and both flag values.
const Json kTarifasNegocio = Json::parse(R"({"items": [
    {"id_tarifa_ica": 9, "id_negocio": 4, "municipality_id": 11001, "codigo_actividad": "4752",
     "nombre_actividad": "Comercio al por menor de artículos de ferretería", "tarifa_por_mil": 11.04, "activa": true},
    {"id_tarifa_ica": 10, "id_negocio": 4, "municipality_id": 5001, "codigo_actividad": "4330",
     "nombre_actividad": "Terminación y acabado de edificios", "tarifa_por_mil": 7, "activa": false}]})");

// Takes each rate's text from ListaTarifasIca::detalleDe, so the list rows check parsing and
// display text together: 11.04 must come out as "11,04‰" and 7 as "7‰".
Json resumenTarifas(const Resultado<QList<TarifaIca>> &r)
{
    return resumenResultado<QList<TarifaIca>>(r, [](Json &out, const QList<TarifaIca> &tarifas) {
        // Starts as an array because a default Json is null, and an empty list would then not
        // match the [] that lista_sin_items expects.
        Json filas = Json::array();
        // A rate without an id gives null here instead of dereferencing an empty optional.
        for (const TarifaIca &t : tarifas)
            filas.push_back(Json{{"id", t.id ? Json(*t.id) : Json()},
                                 {"texto", json::toStd(ListaTarifasIca::detalleDe(t))},
                                 {"activa", t.activa}});
        out["filas"] = filas;
    });
}

// Keeps the returned JSON whole, so the rows show what each write hands back: crear_201 gives the
// inner tarifa_ica object, eliminar_200 the entire body.
Json resumenEscrituraIca(const Resultado<Json> &r)
{
    return resumenResultado<Json>(r, [](Json &out, const Json &valor) { out["valor"] = valor; });
}

} // namespace

// QtTest calls a slot named X_data to fill the table for the test slot X. Q_OBJECT sits in a .cpp,
// so the .moc include at the end is needed for the class to link.
class TestTarifasIcaService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

void TestTarifasIcaService::peticiones_data()
{
    // The column's name and type must match what the test slot fetches, or QtTest stops the test.
    QTest::addColumn<PeticionEsperada>("c");
    QTest::newRow("lista") << PeticionEsperada{[] { awaitTask(TarifasIcaService::fetchTarifas(4)); }, "GET",
                                               u"/api/config/tarifas-ica/4"_s};
    // Whole rates travel as integers, fractions as they are.
    QTest::newRow("crear") << PeticionEsperada{[] { awaitTask(TarifasIcaService::crear(kTarifaNueva)); }, "POST",
                                               u"/api/config/tarifas-ica"_s,
                                               R"({"municipality_id":76001,"codigo_actividad":"4752","nombre_actividad":)"
                                               R"("Comercio de ferretería","tarifa_por_mil":7.5,"id_negocio":4})",
                                               true};
    // The rate goes in as the double 7.0 and must leave as 7.
    QTest::newRow("actualizar") << PeticionEsperada{
        [] { awaitTask(TarifasIcaService::actualizar(9, Json{{"municipality_id", 5001}, {"tarifa_por_mil", 7.0}})); },
        "PUT", u"/api/config/tarifas-ica/9"_s, R"({"municipality_id":5001,"tarifa_por_mil":7})"};
    // Shares its path with the update, so only the method tells them apart.
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(TarifasIcaService::eliminar(9)); }, "DELETE",
                                                  u"/api/config/tarifas-ica/9"_s};
}

void TestTarifasIcaService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    // Rows carry the call, not its result, so the scripted reply can be in place before the
    // request goes out.
    const auto lista = [] { return resumenTarifas(awaitTask(TarifasIcaService::fetchTarifas(4))); };
    const auto crear = [] { return resumenEscrituraIca(awaitTask(TarifasIcaService::crear(kTarifaNueva))); };
    const auto actualizar = [] { return resumenEscrituraIca(awaitTask(TarifasIcaService::actualizar(9, kTarifaNueva))); };
    const auto eliminar = [] { return resumenEscrituraIca(awaitTask(TarifasIcaService::eliminar(9))); };
    // A body without items counts as an empty list, but items of another type, or one rate sent as
    // text, makes the whole answer unreadable. Updating accepts 200 and refuses 201, the reverse
    // of creating. A refusal whose body has no message falls back to the call's own text, and
    // status 0 stands for no connection, which yields no status at all.
    agregarFilas({
        {"lista", lista, ScriptedReply::json(200, kTarifasNegocio),
         esperadoExito(nullptr, {{"filas", Json::parse(R"([
             {"id": 9, "texto": "CIIU 4752 · código DANE 11001 · 11,04‰", "activa": true},
             {"id": 10, "texto": "CIIU 4330 · código DANE 5001 · 7‰", "activa": false}])")}})},
        {"lista_sin_items", lista, ScriptedReply::json(200, Json::object()), esperadoExito(nullptr, {{"filas", Json::array()}})},
        {"lista_items_no_lista", lista, ScriptedReply::json(200, Json{{"items", {{"a", 1}}}}), esperadoSinRespuesta(kIlegible)},
        {"lista_tarifa_en_texto", lista,
         ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id_tarifa_ica", 1}, {"tarifa_por_mil", "7"}}})}}),
         esperadoSinRespuesta(kIlegible)},
        {"lista_500", lista, ScriptedReply::json(500, Json{{"error", "Fallo"}}), esperadoRechazo("Fallo", 500)},

        {"crear_201", crear, ScriptedReply::json(201, Json{{"mensaje", "Creada"}, {"tarifa_ica", {{"id_tarifa_ica", 11}}}}),
         esperadoExito("Creada", {{"valor", {{"id_tarifa_ica", 11}}}})},
        // Only 201 creates: a 200 is a refusal, with its message.
        {"crear_200", crear, ScriptedReply::json(200, Json{{"mensaje", "Ya existe una tarifa para ese municipio"}}),
         esperadoRechazo("Ya existe una tarifa para ese municipio", 200)},
        {"crear_422_error", crear, ScriptedReply::json(422, Json{{"error", "Tarifa fuera de rango"}}),
         esperadoRechazo("Tarifa fuera de rango", 422)},
        {"crear_500_vacio", crear, ScriptedReply::empty(500), esperadoRechazo("No se pudo crear la tarifa", 500)},
        {"crear_sin_conexion", crear, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},
        {"actualizar_200", actualizar, ScriptedReply::json(200, Json{{"tarifa_ica", {{"id_tarifa_ica", 9}}}}),
         esperadoExito(nullptr, {{"valor", {{"id_tarifa_ica", 9}}}})},
        {"actualizar_201", actualizar, ScriptedReply::json(201, Json::object()),
         esperadoRechazo("No se pudo actualizar la tarifa", 201)},
        {"eliminar_404", eliminar, ScriptedReply::json(404, Json::object()), esperadoRechazo("No se pudo eliminar la tarifa", 404)},
        {"eliminar_200", eliminar, ScriptedReply::json(200, Json{{"mensaje", "Eliminada"}}), esperadoExito("Eliminada", {{"valor", {{"mensaje", "Eliminada"}}}})},
    });
}

ORVANE_TEST(TestTarifasIcaService)

#include "tst_tarifas_ica_service.moc"
