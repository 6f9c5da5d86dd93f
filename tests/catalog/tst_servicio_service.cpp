// The service requests over real HTTP against the stand-in: what each operation sends and the
// success rule of every write.
#include "catalog/servicio_service.h"
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/token_service.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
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
    std::function<Json()> escribir;
    ScriptedReply reply;
    Json esperado;       // the whole result, `data` left out
};

struct ServicioLecturaCase {
    std::function<Json()> leer;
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

Json sinData(Json r)
{
    r.erase("data");
    return r;
}

Json opcional(const std::optional<Json> &v)
{
    return v ? *v : Json("ninguno");
}

} // namespace

Q_DECLARE_METATYPE(ServicioPeticionCase)
Q_DECLARE_METATYPE(ServicioEscrituraCase)
Q_DECLARE_METATYPE(ServicioLecturaCase)

class TestServicioService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void peticiones_data();
    void peticiones();
    void escrituras_data();
    void escrituras();
    void lecturas_data();
    void lecturas();

private:
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<StandInService> server;
};

void TestServicioService::init()
{
    platform = std::make_unique<TestPlatform>();
    platform->keychain.entries.insert(TokenService::kAccessKey, u"tok-demo"_s);
    server = std::make_unique<StandInService>();
    QVERIFY(server->start());
    ApiConfig::setBaseUrlForTesting(server->baseUrl());
    TokenService::resetForTesting();
    ApiClient::resetForTesting();
}

void TestServicioService::cleanup()
{
    ApiClient::resetForTesting();
    server.reset();
    platform.reset();
}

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
    for (const char *m : {"GET", "POST", "PUT", "DELETE"})
        server->on(m, u"/**"_s, ScriptedReply::json(200, Json::object()));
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
    auto guardar = [] { return sinData(awaitTask(S::saveServicio(kServicio))); };
    auto insumos = [] { return sinData(awaitTask(S::saveInsumos(5, kInsumos))); };
    auto categoria = [] { return sinData(awaitTask(S::saveCategoria(Json{{"nombre", "x"}}))); };
    auto opcion = [] { return sinData(awaitTask(S::actualizarOpcionModificador(8, kOpcion))); };
    auto grupo = [] { return sinData(awaitTask(S::eliminarGrupoModificador(3))); };
    auto eliminar = [] { return awaitTask(S::deleteServicio(5)); };
    auto ok = [](const char *m) { return Json{{"success", true}, {"message", m}}; };
    auto falla = [](const char *m) { return Json{{"success", false}, {"message", m}}; };

    QTest::newRow("servicio_201") << ServicioEscrituraCase{guardar, R::json(201, Json{{"mensaje", "Creado"}}), ok("Creado")};
    QTest::newRow("servicio_200_solo_message")
        << ServicioEscrituraCase{guardar, R::json(200, Json{{"message", "ignorado"}}), ok("Operación finalizada")};
    QTest::newRow("servicio_409_error")
        << ServicioEscrituraCase{guardar, R::json(409, Json{{"error", "Nombre repetido"}}), falla("Nombre repetido")};
    QTest::newRow("servicio_500_sin_mensaje") << ServicioEscrituraCase{guardar, R::json(500, Json::object()), falla("")};
    QTest::newRow("insumos_201_falla") << ServicioEscrituraCase{insumos, R::json(201, Json::object()), falla("")};
    QTest::newRow("insumos_200") << ServicioEscrituraCase{insumos, R::empty(200), ok("Operación finalizada")};
    QTest::newRow("categoria_201") << ServicioEscrituraCase{categoria, R::json(201, Json{{"mensaje", "Categoría creada"}}),
                                                    ok("Categoría creada")};
    QTest::newRow("opcion_200_solo_message")
        << ServicioEscrituraCase{opcion, R::json(200, Json{{"message", "Opción actualizada"}}), ok("Opción actualizada")};
    QTest::newRow("opcion_orden_claves")
        << ServicioEscrituraCase{opcion, R::json(400, Json{{"error", "c"}, {"message", "b"}, {"mensaje", "Inválida"}}),
                         falla("Inválida")};
    QTest::newRow("grupo_201") << ServicioEscrituraCase{grupo, R::json(201, Json::object()), ok("Operación finalizada")};
    QTest::newRow("grupo_sin_respuesta")
        << ServicioEscrituraCase{grupo, R::dropped(), falla("Error de conexión: ")};
    // Deletion: the answer's own `success` wins over the status.
    QTest::newRow("eliminar_200_dice_que_no")
        << ServicioEscrituraCase{eliminar, R::json(200, Json{{"success", false}}),
                         Json{{"success", false}, {"message", "Error al eliminar"}, {"status", nullptr}}};
    QTest::newRow("eliminar_409_dice_que_si")
        << ServicioEscrituraCase{eliminar, R::json(409, Json{{"success", true}, {"status", "desactivado"}}),
                         Json{{"success", true}, {"message", ""}, {"status", "desactivado"}}};
    QTest::newRow("eliminar_200_sin_cuerpo")
        << ServicioEscrituraCase{eliminar, R::empty(200), Json{{"success", true}, {"message", ""}, {"status", nullptr}}};
    QTest::newRow("eliminar_success_nulo")
        << ServicioEscrituraCase{eliminar, R::json(404, Json{{"success", nullptr}, {"mensaje", "No existe"}}),
                         Json{{"success", false}, {"message", "No existe"}, {"status", nullptr}}};
    QTest::newRow("eliminar_sin_respuesta")
        << ServicioEscrituraCase{eliminar, R::dropped(), falla("Error de conexión: ")};
}

void TestServicioService::escrituras()
{
    QFETCH(ServicioEscrituraCase, c);
    for (const char *m : {"GET", "POST", "PUT", "DELETE"})
        server->on(m, u"/**"_s, c.reply);
    Json r = c.escribir();
    const QString esperado = json::str(c.esperado, "message");
    if (esperado.startsWith(u"Error de conexión: "_s)) {
        QVERIFY(json::str(r, "message").size() > esperado.size());
        QVERIFY(json::str(r, "message").startsWith(esperado));
        r["message"] = json::toStd(esperado);
    }
    QCOMPARE(r, c.esperado);
}

void TestServicioService::lecturas_data()
{
    QTest::addColumn<ServicioLecturaCase>("c");
    using S = ServicioService;
    using R = ScriptedReply;
    const Json lista = Json::parse(R"([{"id_servicio": 1}])");
    const Json objeto = Json::parse(R"({"grupos": [], "insumos": []})");
    const Json fallo{{"items", Json::array()}, {"total", 0}, {"page", 1}, {"per_page", 50}, {"total_pages", 0},
                     {"error", true}};
    auto servicios = [] { return awaitTask(S::fetchServicios(7)); };
    auto categorias = [] { return awaitTask(S::fetchCategorias(7)); };
    auto catalogo = [] { return awaitTask(S::fetchCatalogoPaginado(7, 4, {}, u"nombre"_s, true, u"TODOS"_s)); };
    auto insumos = [] { return opcional(awaitTask(S::fetchInsumos(5))); };
    auto modificadores = [] { return opcional(awaitTask(S::fetchModificadores(5))); };
    auto eliminable = [] { return awaitTask(S::checkEliminable(5)); };

    QTest::newRow("servicios_lista") << ServicioLecturaCase{servicios, R::json(200, lista), lista};
    QTest::newRow("servicios_objeto") << ServicioLecturaCase{servicios, R::json(200, objeto), Json::array()};
    QTest::newRow("categorias_500") << ServicioLecturaCase{categorias, R::json(500, lista), Json::array()};
    QTest::newRow("catalogo_objeto") << ServicioLecturaCase{catalogo, R::json(200, objeto), objeto};
    QTest::newRow("catalogo_lista") << ServicioLecturaCase{catalogo, R::json(200, lista), fallo};
    QTest::newRow("catalogo_sin_respuesta") << ServicioLecturaCase{catalogo, R::dropped(), fallo};
    QTest::newRow("insumos_objeto") << ServicioLecturaCase{insumos, R::json(200, objeto), objeto};
    QTest::newRow("insumos_lista") << ServicioLecturaCase{insumos, R::json(200, lista), "ninguno"};
    QTest::newRow("modificadores_404") << ServicioLecturaCase{modificadores, R::json(404, objeto), "ninguno"};
    QTest::newRow("eliminable_claves")
        << ServicioLecturaCase{eliminable, R::json(200, Json{{"nombre", "Corte"}, {"puede_eliminar", true}}),
                       Json{{"success", true}, {"nombre", "Corte"}, {"puede_eliminar", true}}};
    QTest::newRow("eliminable_propio_success")
        << ServicioLecturaCase{eliminable, R::json(200, Json{{"success", false}, {"motivo", "x"}}),
                       Json{{"success", false}, {"motivo", "x"}}};
}

void TestServicioService::lecturas()
{
    QFETCH(ServicioLecturaCase, c);
    server->on("GET", u"/**"_s, c.reply);
    QCOMPARE(c.leer(), c.esperado);
}

ORVANE_TEST(TestServicioService)
#include "tst_servicio_service.moc"
