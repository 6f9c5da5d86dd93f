// The service requests over real HTTP against the stand-in: what each operation sends and the
// success rule of every write.
#include "catalog/servicio_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ServicioPeticionCase {
    std::function<void()> llamar;
    QByteArray method;
    QString target;
    bool clave = false;  // a fresh Idempotency-Key is sent
    Json body;           // discarded value: no body
};

struct ServicioEscrituraCase {
    std::function<Resultado<Json>()> escribir;
    ScriptedReply reply;
    bool exito = false;
    QString mensaje;     // a prefix for the connection failures
};

struct ServicioLecturaCase {
    std::function<Json()> leer;  // the value as JSON, or "fallo"
    ScriptedReply reply;
    Json esperado;
};

const Json kServicio = Json::parse(R"({"id_negocio": 7, "nombre": "Corte de vidrio", "descripcion": "",
    "id_categoria": 2, "modalidad_cobro": "fijo", "precio_venta": 15000, "unidad_cobro": "Unidad",
    "iva_rate": 0.19, "tribute_id": 1})");
const Json kInsumos = Json::parse(R"([{"id_producto": 4, "cantidad": 2.5, "opcional": false,
    "descontar_al_vender": true}])");
const Json kGrupo = Json::parse(R"({"nombre": "Término", "min_selecciones": 1, "max_selecciones": 1,
    "obligatorio": true, "activo": true})");
const Json kOpcion = Json::parse(R"({"nombre": "Tres cuartos", "delta_precio": -500, "activo": true})");

Json sinCuerpoServicio()
{
    return Json(Json::value_t::discarded);
}

Json valorOFalloServicio(const Resultado<Json> &r)
{
    return r ? r.valor() : Json("fallo");
}

} // namespace

Q_DECLARE_METATYPE(ServicioPeticionCase)
Q_DECLARE_METATYPE(ServicioEscrituraCase)
Q_DECLARE_METATYPE(ServicioLecturaCase)

class TestServicioService : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.token = u"tok-demo"_s}); }
    void cleanup() { soltarEntorno(); }

    void peticiones_data();
    void peticiones();
    void escrituras_data();
    void escrituras();
    void lecturas_data();
    void lecturas();
};

void TestServicioService::peticiones_data()
{
    QTest::addColumn<ServicioPeticionCase>("c");
    using S = ServicioService;
    const Json categoria{{"id_negocio", 7}, {"nombre", "Vidriería"}};
    QTest::newRow("servicios") << ServicioPeticionCase{[] { awaitTask(S::fetchServicios(7)); }, "GET",
                                               u"/api/servicios/7"_s, false, sinCuerpoServicio()};
    QTest::newRow("catalogo_sin_categoria")
        << ServicioPeticionCase{[] { awaitTask(S::fetchCatalogoPaginado(7, 1, {}, u"nombre"_s, true, u"TODOS"_s)); }, "GET",
                        u"/api/servicios/catalogo/7?page=1&per_page=50&search=&sort_by=nombre&ascending=true"
                        "&estado=TODOS"_s, false, sinCuerpoServicio()};
    QTest::newRow("catalogo_con_categoria")
        << ServicioPeticionCase{[] {
                            awaitTask(S::fetchCatalogoPaginado(7, 3, u"corte vidrio"_s, u"precio_venta"_s, false,
                                                               u"ACTIVOS"_s, 7));
                        },
                        "GET",
                        u"/api/servicios/catalogo/7?page=3&per_page=50&search=corte%20vidrio&sort_by=precio_venta"
                        "&ascending=false&estado=ACTIVOS&id_categoria=7"_s, false, sinCuerpoServicio()};
    QTest::newRow("categorias") << ServicioPeticionCase{[] { awaitTask(S::fetchCategorias(7)); }, "GET",
                                                u"/api/servicios/categorias/7"_s, false, sinCuerpoServicio()};
    QTest::newRow("insumos") << ServicioPeticionCase{[] { awaitTask(S::fetchInsumos(5)); }, "GET",
                                             u"/api/servicios/5/insumos"_s, false, sinCuerpoServicio()};
    QTest::newRow("modificadores") << ServicioPeticionCase{[] { awaitTask(S::fetchModificadores(5)); }, "GET",
                                                   u"/api/servicios/5/modificadores"_s, false, sinCuerpoServicio()};
    QTest::newRow("modificadores_inactivos")
        << ServicioPeticionCase{[] { awaitTask(S::fetchModificadores(5, true)); }, "GET",
                        u"/api/servicios/5/modificadores?incluir_inactivos=1"_s, false, sinCuerpoServicio()};
    QTest::newRow("eliminable") << ServicioPeticionCase{[] { awaitTask(S::checkEliminable(5)); }, "GET",
                                                u"/api/servicios/5/eliminable"_s, false, sinCuerpoServicio()};
    QTest::newRow("crear") << ServicioPeticionCase{[] { awaitTask(S::saveServicio(kServicio)); }, "POST",
                                           u"/api/servicios/"_s, true, kServicio};
    QTest::newRow("editar") << ServicioPeticionCase{[] { awaitTask(S::saveServicio(kServicio, 5)); }, "PUT",
                                            u"/api/servicios/5"_s, false, kServicio};
    QTest::newRow("guardar_insumos") << ServicioPeticionCase{[] { awaitTask(S::saveInsumos(5, kInsumos)); }, "PUT",
                                                     u"/api/servicios/5/insumos"_s, false, Json{{"insumos", kInsumos}}};
    QTest::newRow("crear_categoria") << ServicioPeticionCase{[categoria] { awaitTask(S::saveCategoria(categoria)); }, "POST",
                                                     u"/api/servicios/categorias"_s, false, categoria};
    QTest::newRow("eliminar") << ServicioPeticionCase{[] { awaitTask(S::deleteServicio(5)); }, "DELETE",
                                              u"/api/servicios/5"_s, false, sinCuerpoServicio()};
    QTest::newRow("crear_grupo") << ServicioPeticionCase{[] { awaitTask(S::crearGrupoModificador(5, kGrupo)); }, "POST",
                                                 u"/api/servicios/5/modificadores"_s, false, kGrupo};
    QTest::newRow("editar_grupo") << ServicioPeticionCase{[] { awaitTask(S::actualizarGrupoModificador(3, kGrupo)); }, "PUT",
                                                  u"/api/servicios/modificadores/grupos/3"_s, false, kGrupo};
    QTest::newRow("eliminar_grupo") << ServicioPeticionCase{[] { awaitTask(S::eliminarGrupoModificador(3)); }, "DELETE",
                                                    u"/api/servicios/modificadores/grupos/3"_s, false, sinCuerpoServicio()};
    QTest::newRow("crear_opcion") << ServicioPeticionCase{[] { awaitTask(S::crearOpcionModificador(3, kOpcion)); }, "POST",
                                                  u"/api/servicios/modificadores/grupos/3/opciones"_s, false, kOpcion};
    QTest::newRow("editar_opcion") << ServicioPeticionCase{[] { awaitTask(S::actualizarOpcionModificador(8, kOpcion)); },
                                                   "PUT", u"/api/servicios/modificadores/opciones/8"_s, false, kOpcion};
    QTest::newRow("eliminar_opcion") << ServicioPeticionCase{[] { awaitTask(S::eliminarOpcionModificador(8)); }, "DELETE",
                                                     u"/api/servicios/modificadores/opciones/8"_s, false, sinCuerpoServicio()};
    QTest::newRow("insumos_opcion")
        << ServicioPeticionCase{[] { awaitTask(S::saveInsumosOpcion(8, kInsumos)); }, "PUT",
                        u"/api/servicios/modificadores/opciones/8/insumos"_s, false, Json{{"insumos", kInsumos}}};
}

void TestServicioService::peticiones()
{
    QFETCH(ServicioPeticionCase, c);
    responderSiempre(ScriptedReply::json(200, Json::object()));
    c.llamar();
    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest &r = server->requests().first();
    QCOMPARE(r.method, c.method);
    QCOMPARE(r.target(), c.target);
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-demo"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(r.hasHeader("Idempotency-Key"), c.clave);
    if (c.clave)
        QVERIFY(r.header("Idempotency-Key").startsWith("fe-"));
    if (c.body.is_discarded())
        QVERIFY(r.body.isEmpty());
    else
        QCOMPARE(r.body, json::serialize(c.body));
}

void TestServicioService::escrituras_data()
{
    QTest::addColumn<ServicioEscrituraCase>("c");
    using S = ServicioService;
    using R = ScriptedReply;
    auto guardar = [] { return awaitTask(S::saveServicio(kServicio)); };
    auto insumos = [] { return awaitTask(S::saveInsumos(5, kInsumos)); };
    auto categoria = [] { return awaitTask(S::saveCategoria(Json{{"nombre", "x"}})); };
    auto opcion = [] { return awaitTask(S::actualizarOpcionModificador(8, kOpcion)); };
    auto grupo = [] { return awaitTask(S::eliminarGrupoModificador(3)); };
    auto receta = [] { return awaitTask(S::saveInsumosOpcion(8, kInsumos)); };
    auto eliminar = [] { return awaitTask(S::deleteServicio(5)); };
    using C = ServicioEscrituraCase;

    QTest::newRow("servicio_201") << C{guardar, R::json(201, Json{{"mensaje", "Creado"}}), true, u"Creado"_s};
    QTest::newRow("servicio_200_solo_message")
        << C{guardar, R::json(200, Json{{"message", "ignorado"}}), true, u"Operación finalizada"_s};
    QTest::newRow("servicio_409_error")
        << C{guardar, R::json(409, Json{{"error", "Nombre repetido"}}), false, u"Nombre repetido"_s};
    QTest::newRow("servicio_500_sin_mensaje")
        << C{guardar, R::json(500, Json::object()), false, u"No se pudo guardar el servicio"_s};
    QTest::newRow("insumos_201_falla") << C{insumos, R::json(201, Json::object()), false, {}};
    QTest::newRow("insumos_200") << C{insumos, R::empty(200), true, u"Operación finalizada"_s};
    QTest::newRow("categoria_201")
        << C{categoria, R::json(201, Json{{"mensaje", "Categoría creada"}}), true, u"Categoría creada"_s};
    QTest::newRow("categoria_500") << C{categoria, R::json(500, Json::object()), false, u"No se pudo crear la categoría"_s};
    QTest::newRow("opcion_200_solo_message")
        << C{opcion, R::json(200, Json{{"message", "Opción actualizada"}}), true, u"Opción actualizada"_s};
    QTest::newRow("opcion_orden_claves")
        << C{opcion, R::json(400, Json{{"error", "c"}, {"message", "b"}, {"mensaje", "Inválida"}}), false, u"Inválida"_s};
    QTest::newRow("opcion_500_sin_mensaje")
        << C{opcion, R::json(500, Json::object()), false, u"No se pudo guardar la opción"_s};
    QTest::newRow("grupo_201") << C{grupo, R::json(201, Json::object()), true, u"Operación finalizada"_s};
    QTest::newRow("grupo_500") << C{grupo, R::json(500, Json::object()), false, u"No se pudo completar la operación"_s};
    QTest::newRow("grupo_sin_respuesta") << C{grupo, R::dropped(), false, u"Error de conexión: "_s};
    QTest::newRow("receta_opcion_400") << C{receta, R::json(400, Json::object()), false, u"No se pudo guardar la receta"_s};
    // Deletion: the answer's own `success` wins over the status.
    QTest::newRow("eliminar_200_dice_que_no")
        << C{eliminar, R::json(200, Json{{"success", false}}), false, u"Error al eliminar"_s};
    QTest::newRow("eliminar_409_dice_que_si")
        << C{eliminar, R::json(409, Json{{"success", true}, {"status", "desactivado"}}), true, {}};
    QTest::newRow("eliminar_200_sin_cuerpo") << C{eliminar, R::empty(200), true, {}};
    QTest::newRow("eliminar_success_nulo")
        << C{eliminar, R::json(404, Json{{"success", nullptr}, {"mensaje", "No existe"}}), false, u"No existe"_s};
    QTest::newRow("eliminar_sin_respuesta") << C{eliminar, R::dropped(), false, u"Error de conexión: "_s};
}

void TestServicioService::escrituras()
{
    QFETCH(ServicioEscrituraCase, c);
    responderSiempre(c.reply);
    const Resultado<Json> r = c.escribir();
    QCOMPARE(r.ok(), c.exito);
    if (c.mensaje.startsWith(u"Error de conexión: "_s))
        QVERIFY2(r.mensaje().startsWith(c.mensaje) && r.mensaje().size() > c.mensaje.size(), qPrintable(r.mensaje()));
    else
        QCOMPARE(r.mensaje(), c.mensaje);
    // What the server did with a deletion stays readable beside the outcome.
    if (QTest::currentDataTag() == QByteArray("eliminar_409_dice_que_si"))
        QCOMPARE(json::str(r.cuerpo(), "status"), u"desactivado"_s);
}

void TestServicioService::lecturas_data()
{
    QTest::addColumn<ServicioLecturaCase>("c");
    using S = ServicioService;
    using R = ScriptedReply;
    const Json lista = Json::parse(R"([{"id_servicio": 1}])");
    const Json objeto = Json::parse(R"({"grupos": [], "insumos": []})");
    const Json fallo("fallo");
    auto servicios = [] { return valorOFalloServicio(awaitTask(S::fetchServicios(7))); };
    auto categorias = [] { return valorOFalloServicio(awaitTask(S::fetchCategorias(7))); };
    auto catalogo = [] {
        const auto r = awaitTask(S::fetchCatalogoPaginado(7, 4, {}, u"nombre"_s, true, u"TODOS"_s));
        return r ? r.valor().respuesta : Json("fallo");
    };
    auto insumos = [] { return valorOFalloServicio(awaitTask(S::fetchInsumos(5))); };
    auto modificadores = [] { return valorOFalloServicio(awaitTask(S::fetchModificadores(5))); };
    auto eliminable = [] { return valorOFalloServicio(awaitTask(S::checkEliminable(5))); };

    QTest::newRow("servicios_lista") << ServicioLecturaCase{servicios, R::json(200, lista), lista};
    QTest::newRow("servicios_objeto") << ServicioLecturaCase{servicios, R::json(200, objeto), fallo};
    QTest::newRow("categorias_500") << ServicioLecturaCase{categorias, R::json(500, lista), fallo};
    QTest::newRow("catalogo_objeto") << ServicioLecturaCase{catalogo, R::json(200, objeto), objeto};
    QTest::newRow("catalogo_lista") << ServicioLecturaCase{catalogo, R::json(200, lista), fallo};
    QTest::newRow("catalogo_sin_respuesta") << ServicioLecturaCase{catalogo, R::dropped(), fallo};
    QTest::newRow("insumos_objeto") << ServicioLecturaCase{insumos, R::json(200, objeto), objeto};
    QTest::newRow("insumos_lista") << ServicioLecturaCase{insumos, R::json(200, lista), fallo};
    QTest::newRow("modificadores_404") << ServicioLecturaCase{modificadores, R::json(404, objeto), fallo};
    QTest::newRow("eliminable_claves")
        << ServicioLecturaCase{eliminable, R::json(200, Json{{"nombre", "Corte"}, {"puede_eliminar", true}}),
                               Json{{"nombre", "Corte"}, {"puede_eliminar", true}}};
    QTest::newRow("eliminable_propio_success")
        << ServicioLecturaCase{eliminable, R::json(200, Json{{"success", false}, {"motivo", "x"}}), fallo};
}

void TestServicioService::lecturas()
{
    QFETCH(ServicioLecturaCase, c);
    server->on("GET", u"/**"_s, c.reply);
    QCOMPARE(c.leer(), c.esperado);
}

ORVANE_TEST(TestServicioService)
#include "tst_servicio_service.moc"
