// The service requests over real HTTP against the stand-in: what each operation sends, the
// success rule and message of every write, and which answers each read accepts.
#include "commerce/servicio_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Passed to saveServicio by both the create and the edit row, and the expected body is built from
// this same constant, so those rows expect the payload to be forwarded without added or dropped
// fields. The service id 5 travels only in the PUT path and is not part of the payload. Being at
// namespace scope, it can be used by the row lambdas without a capture.
const Json kServicio = Json::parse(R"({"id_negocio": 7, "nombre": "Corte de vidrio", "descripcion": "",
    "id_categoria": 2, "modalidad_cobro": "fijo", "precio_venta": 15000, "unidad_cobro": "Unidad",
    "iva_rate": 0.19, "tribute_id": 1})");
// A bare array on purpose: saveInsumos and saveInsumosOpcion take it like this, and the expected
// bodies show them wrapping it as an object with the single key "insumos".
const Json kInsumos = Json::parse(R"([{"id_producto": 4, "cantidad": 2.5, "opcional": false,
    "descontar_al_vender": true}])");
const Json kGrupo = Json::parse(R"({"nombre": "Término", "min_selecciones": 1, "max_selecciones": 1,
    "obligatorio": true, "activo": true})");
// The negative delta_precio has to reach the server as it is, since the create and edit rows both
// compare against this whole object.
const Json kOpcion = Json::parse(R"({"nombre": "Tres cuartos", "delta_precio": -500, "activo": true})");

// Fixes the template argument of resumenResultado to Json, so the lambdas in respuestas_data can
// hand over what awaitTask returns directly.
Json resumenServicio(const Resultado<Json> &r)
{
    return resumenResultado<Json>(r);
}

// A read as the value it gives, or "fallo": what matters is which answers it takes.
Json valorOFalloServicio(const Resultado<Json> &r)
{
    // A failure becomes the plain string "fallo". The accepted answers in the table are arrays or
    // objects, so a failed read cannot be mistaken for a successful one.
    return r ? r.valor() : Json("fallo");
}

} // namespace

// Only the data slots are declared here. QtTest calls a slot named X_data to fill the table for
// the test slot X, so the matching peticiones and respuestas slots have to come from the base
// class, and renaming either function here would cut it off from its test.
class TestServicioService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

// Builds one row per request. Nothing is sent while the table is being filled: each row stores a
// lambda, and the call happens when that lambda is invoked.
void TestServicioService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = ServicioService;
    // A local, unlike the other payloads, so the crear_categoria row captures it by value. A
    // reference would dangle, because the rows are used after this function has returned.
    const Json categoria{{"id_negocio", 7}, {"nombre", "Vidriería"}};
    const auto cuerpo = [](const Json &j) { return json::serialize(j); };
    // Each row gives the call, the verb, the path with its query and, for writes with a payload,
    // the body; the final true appears on the POST rows and no others. Paths are literal: creating
    // a service posts to "/api/servicios/" with a trailing slash, while creating a category uses
    // "/api/servicios/categorias" without one.
    const QList<std::pair<const char *, PeticionEsperada>> filas = {
        {"servicios", {[] { awaitTask(S::fetchServicios(7)); }, "GET", u"/api/servicios/7"_s}},
        {"catalogo_sin_categoria",
         {[] { awaitTask(S::fetchCatalogoPaginado(7, 1, {}, u"nombre"_s, true, u"TODOS"_s)); }, "GET",
          u"/api/servicios/catalogo/7?page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS"_s}},
        {"catalogo_con_categoria",
         {[] {
              // The first 7 ends up in the path and the last one in id_categoria, which is left
              // out of the query when no category is passed. The space in "corte vidrio" must
              // arrive as %20, whereas an empty search still sends "search=".
              awaitTask(S::fetchCatalogoPaginado(7, 3, u"corte vidrio"_s, u"precio_venta"_s, false, u"ACTIVOS"_s, 7));
          },
          "GET",
          u"/api/servicios/catalogo/7?page=3&per_page=50&search=corte%20vidrio&sort_by=precio_venta"
          "&ascending=false&estado=ACTIVOS&id_categoria=7"_s}},
        {"categorias", {[] { awaitTask(S::fetchCategorias(7)); }, "GET", u"/api/servicios/categorias/7"_s}},
        {"insumos", {[] { awaitTask(S::fetchInsumos(5)); }, "GET", u"/api/servicios/5/insumos"_s}},
        {"modificadores", {[] { awaitTask(S::fetchModificadores(5)); }, "GET", u"/api/servicios/5/modificadores"_s}},
        {"modificadores_inactivos",
         {[] { awaitTask(S::fetchModificadores(5, true)); }, "GET",
          u"/api/servicios/5/modificadores?incluir_inactivos=1"_s}},
        {"eliminable", {[] { awaitTask(S::checkEliminable(5)); }, "GET", u"/api/servicios/5/eliminable"_s}},
        {"crear",
         {[] { awaitTask(S::saveServicio(kServicio)); }, "POST", u"/api/servicios/"_s, cuerpo(kServicio), true}},
        {"editar", {[] { awaitTask(S::saveServicio(kServicio, 5)); }, "PUT", u"/api/servicios/5"_s, cuerpo(kServicio)}},
        {"guardar_insumos",
         {[] { awaitTask(S::saveInsumos(5, kInsumos)); }, "PUT", u"/api/servicios/5/insumos"_s,
          cuerpo(Json{{"insumos", kInsumos}})}},
        {"crear_categoria",
         {[categoria] { awaitTask(S::saveCategoria(categoria)); }, "POST", u"/api/servicios/categorias"_s,
          cuerpo(categoria), true}},
        {"eliminar", {[] { awaitTask(S::deleteServicio(5)); }, "DELETE", u"/api/servicios/5"_s}},
        {"crear_grupo",
         {[] { awaitTask(S::crearGrupoModificador(5, kGrupo)); }, "POST", u"/api/servicios/5/modificadores"_s,
          cuerpo(kGrupo), true}},
        {"editar_grupo",
         {[] { awaitTask(S::actualizarGrupoModificador(3, kGrupo)); }, "PUT",
          u"/api/servicios/modificadores/grupos/3"_s, cuerpo(kGrupo)}},
        {"eliminar_grupo",
         {[] { awaitTask(S::eliminarGrupoModificador(3)); }, "DELETE", u"/api/servicios/modificadores/grupos/3"_s}},
        {"crear_opcion",
         {[] { awaitTask(S::crearOpcionModificador(3, kOpcion)); }, "POST",
          u"/api/servicios/modificadores/grupos/3/opciones"_s, cuerpo(kOpcion), true}},
        {"editar_opcion",
         {[] { awaitTask(S::actualizarOpcionModificador(8, kOpcion)); }, "PUT",
          u"/api/servicios/modificadores/opciones/8"_s, cuerpo(kOpcion)}},
        {"eliminar_opcion",
         {[] { awaitTask(S::eliminarOpcionModificador(8)); }, "DELETE", u"/api/servicios/modificadores/opciones/8"_s}},
        {"insumos_opcion",
         {[] { awaitTask(S::saveInsumosOpcion(8, kInsumos)); }, "PUT",
          u"/api/servicios/modificadores/opciones/8/insumos"_s, cuerpo(Json{{"insumos", kInsumos}})}},
    };
    // Each row holds a single value because the table has the single column "c", whose type must
    // match that of fila.
    for (const auto &[nombre, fila] : filas)
        QTest::newRow(nombre) << fila;
}

// Pairs a call with a scripted reply and the summary expected from it. The ids and payloads in the
// lambdas carry little weight here, since the reply decides the outcome.
void TestServicioService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = ServicioService;
    using R = ScriptedReply;
    // On success this operation reads "mensaje" but not "message": a 200 with only "message" gives
    // "Operación finalizada". On failure "error" is still used, as the 409 row shows.
    const auto guardar = [] { return resumenServicio(awaitTask(S::saveServicio(kServicio))); };
    // Stricter than the other writes: a 201 counts as a rejection here, while an empty 200 is a
    // success.
    const auto insumos = [] { return resumenServicio(awaitTask(S::saveInsumos(5, kInsumos))); };
    const auto categoria = [] { return resumenServicio(awaitTask(S::saveCategoria(Json{{"nombre", "x"}}))); };
    // Unlike saveServicio, a lone "message" is shown on success. With all three keys present,
    // "mensaje" wins.
    const auto opcion = [] { return resumenServicio(awaitTask(S::actualizarOpcionModificador(8, kOpcion))); };
    const auto grupo = [] { return resumenServicio(awaitTask(S::eliminarGrupoModificador(3))); };
    const auto receta = [] { return resumenServicio(awaitTask(S::saveInsumosOpcion(8, kInsumos))); };
    // What the server did with a deletion stays readable beside the outcome.
    const auto eliminar = [] {
        // Kept in a named variable because both the summary and the raw body are taken from it. A
        // boolean "success" decides the outcome, so a 409 with true succeeds and a 200 with false
        // fails; when it is null or the body is empty, the status decides.
        const Resultado<Json> r = awaitTask(S::deleteServicio(5));
        Json out = resumenServicio(r);
        // Held in a local so that the pointer returned by json::find stays valid while it is read.
        const Json cuerpo = r.cuerpo();
        // "hecho" is added only for a string "status". The 409 row with "desactivado" therefore
        // expects the extra key, and the empty 200 expects none.
        if (const Json *hecho = json::find(cuerpo, "status"); hecho && hecho->is_string())
            out["hecho"] = *hecho;
        return out;
    };

    // The array and the object below serve as both reply and expected value, so an accepted read
    // must return the body unchanged. The same pair checks shape: fetchServicios takes the array
    // and refuses the object, while the catalogue and fetchInsumos do the opposite.
    const Json lista = Json::parse(R"([{"id_servicio": 1}])");
    const Json objeto = Json::parse(R"({"grupos": [], "insumos": []})");
    const Json fallo("fallo");
    const auto servicios = [] { return valorOFalloServicio(awaitTask(S::fetchServicios(7))); };
    const auto categorias = [] { return valorOFalloServicio(awaitTask(S::fetchCategorias(7))); };
    // The catalogue result wraps the body in a larger value, so only its respuesta member is
    // compared instead of going through valorOFalloServicio.
    const auto catalogo = [] {
        const auto r = awaitTask(S::fetchCatalogoPaginado(7, 4, {}, u"nombre"_s, true, u"TODOS"_s));
        return r ? r.valor().respuesta : Json("fallo");
    };
    const auto leerInsumos = [] { return valorOFalloServicio(awaitTask(S::fetchInsumos(5))); };
    const auto modificadores = [] { return valorOFalloServicio(awaitTask(S::fetchModificadores(5))); };
    // An object without "success" is accepted whole, but one carrying "success": false counts as a
    // failure even with status 200.
    const auto eliminable = [] { return valorOFalloServicio(awaitTask(S::checkEliminable(5))); };

    // Each row is a name, a call, the scripted reply and the expected JSON. Fallback texts belong
    // to the operation, so an empty 500 gives a different message for a service, a category, an
    // option or a group.
    agregarFilas({
        // Writes: the service's own text first ("mensaje" over "message" over "error"), else the
        // operation's fallback.
        {"servicio_201", guardar, R::json(201, Json{{"mensaje", "Creado"}}), esperadoExito("Creado")},
        {"servicio_200_solo_message", guardar, R::json(200, Json{{"message", "ignorado"}}),
         esperadoExito("Operación finalizada")},
        {"servicio_409_error", guardar, R::json(409, Json{{"error", "Nombre repetido"}}),
         esperadoRechazo("Nombre repetido", 409)},
        {"servicio_500_sin_mensaje", guardar, R::json(500, Json::object()),
         esperadoRechazo("No se pudo guardar el servicio", 500)},
        {"insumos_201_falla", insumos, R::json(201, Json::object()), esperadoRechazo(nullptr, 201)},
        {"insumos_200", insumos, R::empty(200), esperadoExito("Operación finalizada")},
        {"categoria_201", categoria, R::json(201, Json{{"mensaje", "Categoría creada"}}),
         esperadoExito("Categoría creada")},
        {"categoria_500", categoria, R::json(500, Json::object()),
         esperadoRechazo("No se pudo crear la categoría", 500)},
        {"opcion_200_solo_message", opcion, R::json(200, Json{{"message", "Opción actualizada"}}),
         esperadoExito("Opción actualizada")},
        {"opcion_orden_claves", opcion, R::json(400, Json{{"error", "c"}, {"message", "b"}, {"mensaje", "Inválida"}}),
         esperadoRechazo("Inválida", 400)},
        {"opcion_500_sin_mensaje", opcion, R::json(500, Json::object()),
         esperadoRechazo("No se pudo guardar la opción", 500)},
        {"grupo_201", grupo, R::json(201, Json::object()), esperadoExito("Operación finalizada")},
        {"grupo_500", grupo, R::json(500, Json::object()), esperadoRechazo("No se pudo completar la operación", 500)},
        {"grupo_sin_respuesta", grupo, R::dropped(), esperadoSinRespuesta(kConexionLectura)},
        {"receta_opcion_400", receta, R::json(400, Json::object()),
         esperadoRechazo("No se pudo guardar la receta", 400)},
        // Deletion: the answer's own `success` wins over the status.
        {"eliminar_200_dice_que_no", eliminar, R::json(200, Json{{"success", false}}),
         esperadoRechazo("Error al eliminar", 200)},
        {"eliminar_409_dice_que_si", eliminar, R::json(409, Json{{"success", true}, {"status", "desactivado"}}),
         esperadoExito(nullptr, {{"hecho", "desactivado"}})},
        {"eliminar_200_sin_cuerpo", eliminar, R::empty(200), esperadoExito(nullptr)},
        {"eliminar_success_nulo", eliminar, R::json(404, Json{{"success", nullptr}, {"mensaje", "No existe"}}),
         esperadoRechazo("No existe", 404)},
        {"eliminar_sin_respuesta", eliminar, R::dropped(), esperadoSinRespuesta(kConexionLectura)},

        // Reads: which answers each takes.
        {"servicios_lista", servicios, R::json(200, lista), lista},
        {"servicios_objeto", servicios, R::json(200, objeto), fallo},
        {"categorias_500", categorias, R::json(500, lista), fallo},
        {"catalogo_objeto", catalogo, R::json(200, objeto), objeto},
        {"catalogo_lista", catalogo, R::json(200, lista), fallo},
        {"catalogo_sin_respuesta", catalogo, R::dropped(), fallo},
        {"insumos_objeto", leerInsumos, R::json(200, objeto), objeto},
        {"insumos_lista", leerInsumos, R::json(200, lista), fallo},
        {"modificadores_404", modificadores, R::json(404, objeto), fallo},
        {"eliminable_claves", eliminable, R::json(200, Json{{"nombre", "Corte"}, {"puede_eliminar", true}}),
         Json{{"nombre", "Corte"}, {"puede_eliminar", true}}},
        {"eliminable_propio_success", eliminable, R::json(200, Json{{"success", false}, {"motivo", "x"}}), fallo},
    });
}

// The generated moc file has to be included after this point because the Q_OBJECT class is defined
// in this .cpp and not in a header.
ORVANE_TEST(TestServicioService)
#include "tst_servicio_service.moc"
