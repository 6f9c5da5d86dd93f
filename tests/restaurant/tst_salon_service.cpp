// The restaurant requests over real HTTP against the stand-in: what every operation sends, byte
// for byte (method, path, query, body, idempotency key), and what it makes of each kind of
// answer.
#include "restaurant/salon_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// The request test expects this body back in compact form with its keys in this same order, so
// reordering them here means changing the "abrir_cuenta" row too.
const Json kCuerpoCuenta = Json::parse("{\"id_negocio\": 2, \"id_mesa\": 7, \"comensales\": 4}");
// A bare array: agregarLineas wraps it in an object under "items" before sending. The fractional
// quantity 1.5 and the nested modifier ids must come through unchanged.
const Json kEntradas = Json::parse("[{\"tipo_item\": \"servicio\", \"id_servicio\": 2001, \"cantidad\": 1.5,"
                                   " \"nota_libre\": \"Sin sal\", \"modificadores\": [401, 404]}]");
// Holds a null, a false and a number on purpose: the "cobrar" row expects all of them written out
// in the body, with none dropped for being null or false.
const Json kCobro = Json::parse("{\"tipo_venta\": \"Contado\", \"metodo_pago\": \"Efectivo\", \"id_cliente\": null,"
                                " \"facturar_electronicamente\": false, \"propina\": 5000}");

} // namespace

// Qt Test pairs each test with the slot of the same name plus _data. It runs the data slot first,
// then init, the test and cleanup once per row. No fixture exists while rows are being built, so
// the rows store calls to be made later instead of results.
class TestSalonService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new fixture for every row, so replies scripted and requests recorded for one row cannot
    // leak into the next.
    void init() { _prueba = std::make_unique<ServicioEnPrueba>(); }
    void cleanup() { _prueba.reset(); }

    void peticiones_data();
    void peticiones();
    void lecturas_data();
    void lecturas();
    void escrituras_data();
    void escrituras();
    void cobro_data();
    void cobro();
    void paginaDeCuentas();

private:
    // Null outside a running row. Only the test bodies may dereference it, not the _data slots.
    std::unique_ptr<ServicioEnPrueba> _prueba;
};

void TestSalonService::peticiones_data()
{
    // The column name and type must match the QFETCH in peticiones(), since Qt Test looks the
    // value up by that name at run time.
    QTest::addColumn<PeticionEsperada>("c");
    using S = SalonService;
    // Builds one row from a deferred call and the request it should produce. Leaving out the last
    // two arguments expects an empty body and no idempotency key, which is what the GET and DELETE
    // rows rely on.
    const auto fila = [](const char *nombre, std::function<void()> llamar, const char *method, const QString &target,
                         const QByteArray &body = {}, bool clave = false) {
        QTest::newRow(nombre) << PeticionEsperada{std::move(llamar), method, target, body, clave};
    };
    fila("mapa", [] { awaitTask(S::fetchMapa(2)); }, "GET", u"/api/salon/2/mapa"_s);
    fila("zonas", [] { awaitTask(S::fetchZonas(2)); }, "GET", u"/api/salon/2/zonas"_s);
    // The flag appears in the query only when true; the row above, with the default, expects no
    // query at all.
    fila("zonas_inactivas", [] { awaitTask(S::fetchZonas(2, true)); }, "GET", u"/api/salon/2/zonas?incluir_inactivas=1"_s);
    fila("pedidos", [] { awaitTask(S::fetchPedidos(2)); }, "GET", u"/api/salon/2/pedidos"_s);
    // Page and page size are sent even when the caller gives neither, as 1 and 20, while an empty
    // state filter leaves "estado" out altogether.
    fila("cuentas", [] { awaitTask(S::fetchCuentas(2)); }, "GET", u"/api/salon/2/cuentas?page=1&per_page=20"_s);
    fila("cuentas_abiertas", [] { awaitTask(S::fetchCuentas(2, u"abierta"_s, 3, 50)); }, "GET",
         u"/api/salon/2/cuentas?page=3&per_page=50&estado=abierta"_s);
    // Whatever the filter says, it stays one parameter.
    fila("cuentas_estado_codificado", [] { awaitTask(S::fetchCuentas(2, u"a&b c"_s)); }, "GET",
         u"/api/salon/2/cuentas?page=1&per_page=20&estado=a%26b%20c"_s);
    fila("cocina", [] { awaitTask(S::fetchCocina(2)); }, "GET", u"/api/salon/2/cocina"_s);
    fila("estaciones", [] { awaitTask(S::fetchEstaciones(2)); }, "GET", u"/api/salon/2/estaciones"_s);
    fila("estaciones_inactivas", [] { awaitTask(S::fetchEstaciones(2, true)); }, "GET",
         u"/api/salon/2/estaciones?incluir_inactivas=1"_s);
    fila("cuenta", [] { awaitTask(S::fetchCuenta(88)); }, "GET", u"/api/salon/cuentas/88"_s);
    fila("tanda", [] { awaitTask(S::fetchTanda(88, 3)); }, "GET", u"/api/salon/cuentas/88/tandas/3"_s);

    // The final true expects an idempotency key. The rows that create something, add lines, send
    // to the kitchen, split or charge have it; serving, changing a line's state, voiding, merging
    // and moving are POSTs that expect none.
    fila("abrir_cuenta", [] { awaitTask(S::abrirCuenta(kCuerpoCuenta)); }, "POST", u"/api/salon/cuentas"_s,
         "{\"id_negocio\":2,\"id_mesa\":7,\"comensales\":4}", true);
    fila("agregar_lineas", [] { awaitTask(S::agregarLineas(88, kEntradas)); }, "POST", u"/api/salon/cuentas/88/lineas"_s,
         "{\"items\":[{\"tipo_item\":\"servicio\",\"id_servicio\":2001,\"cantidad\":1.5,\"nota_libre\":\"Sin sal\",\"modificadores\":[401,404]}]}",
         true);
    fila("enviar_cocina", [] { awaitTask(S::enviarACocina(88, {5, 6})); }, "POST", u"/api/salon/cuentas/88/enviar-cocina"_s,
         "{\"lineas\":[5,6]}", true);
    fila("servir", [] { awaitTask(S::servir(88, {5})); }, "POST", u"/api/salon/cuentas/88/servir"_s, "{\"lineas\":[5]}");
    fila("estado_linea", [] { awaitTask(S::cambiarEstadoLinea(5, u"lista"_s)); }, "POST", u"/api/salon/lineas/5/estado"_s,
         "{\"estado\":\"lista\"}");
    fila("anular_linea", [] { awaitTask(S::anularLinea(5, u"Se quemó"_s)); }, "POST", u"/api/salon/lineas/5/anular"_s,
         "{\"motivo\":\"Se quemó\"}");
    fila("eliminar_linea", [] { awaitTask(S::eliminarLinea(5)); }, "DELETE", u"/api/salon/lineas/5"_s);
    // The caller's object is sent as given, so the empty note stays in the body. That differs from
    // an absent key, and lets an update carry an empty value.
    fila("actualizar_linea", [] { awaitTask(S::actualizarLinea(5, Json{{"cantidad", 2}, {"nota_libre", ""}})); }, "PUT",
         u"/api/salon/lineas/5"_s, "{\"cantidad\":2,\"nota_libre\":\"\"}");
    fila("anular_cuenta", [] { awaitTask(S::anularCuenta(88, u"Cliente se fue"_s)); }, "POST",
         u"/api/salon/cuentas/88/anular"_s, "{\"motivo\":\"Cliente se fue\"}");
    // Without a destination table the key is absent, not empty.
    fila("dividir", [] { awaitTask(S::dividirCuenta(88, {5, 6})); }, "POST", u"/api/salon/cuentas/88/dividir"_s,
         "{\"lineas\":[5,6]}", true);
    // With a table given, id_mesa_destino follows the lines; compare the row above, where the
    // argument is left out.
    fila("dividir_a_mesa", [] { awaitTask(S::dividirCuenta(88, {5}, 9)); }, "POST", u"/api/salon/cuentas/88/dividir"_s,
         "{\"lineas\":[5],\"id_mesa_destino\":9}", true);
    // Argument order matters: the first account goes into the path and the second into the body as
    // id_cuenta_origen. Swapping them would still give a well-formed request, so this row pins
    // down which is which.
    fila("unir", [] { awaitTask(S::unirCuentas(88, 90)); }, "POST", u"/api/salon/cuentas/88/unir"_s,
         "{\"id_cuenta_origen\":90}");
    fila("mover", [] { awaitTask(S::moverCuenta(88, 9)); }, "POST", u"/api/salon/cuentas/88/mover"_s,
         "{\"id_mesa_destino\":9}");
    // A null courier is sent as an explicit null, unlike the destination table in "dividir", whose
    // key disappears when there is no value.
    fila("entrega", [] { awaitTask(S::actualizarEntrega(88, Json{{"nombre_receptor", "Ana"}, {"id_empleado_repartidor", nullptr}})); },
         "PUT", u"/api/salon/cuentas/88/entrega"_s, "{\"nombre_receptor\":\"Ana\",\"id_empleado_repartidor\":null}");
    fila("crear_zona", [] { awaitTask(S::crearZona(Json{{"id_negocio", 2}, {"nombre", "Terraza"}, {"orden", 2}})); }, "POST",
         u"/api/salon/zonas"_s, "{\"id_negocio\":2,\"nombre\":\"Terraza\",\"orden\":2}", true);
    // Both pairs of braces are needed even for one field: the outer list makes an object of key
    // and value pairs, whereas Json{"nombre", "Patio"} would be an array of two strings.
    fila("actualizar_zona", [] { awaitTask(S::actualizarZona(4, Json{{"nombre", "Patio"}})); }, "PUT", u"/api/salon/zonas/4"_s,
         "{\"nombre\":\"Patio\"}");
    fila("eliminar_zona", [] { awaitTask(S::eliminarZona(4)); }, "DELETE", u"/api/salon/zonas/4"_s);
    fila("crear_mesa", [] { awaitTask(S::crearMesa(Json{{"id_zona", 4}, {"nombre", "12"}, {"capacidad", 4}})); }, "POST",
         u"/api/salon/mesas"_s, "{\"id_zona\":4,\"nombre\":\"12\",\"capacidad\":4}", true);
    fila("actualizar_mesa", [] { awaitTask(S::actualizarMesa(12, Json{{"capacidad", 6}})); }, "PUT", u"/api/salon/mesas/12"_s,
         "{\"capacidad\":6}");
    fila("eliminar_mesa", [] { awaitTask(S::eliminarMesa(12)); }, "DELETE", u"/api/salon/mesas/12"_s);
    fila("crear_estacion", [] { awaitTask(S::crearEstacion(Json{{"id_negocio", 2}, {"nombre", "Barra"}, {"orden", 0}})); },
         "POST", u"/api/salon/estaciones"_s, "{\"id_negocio\":2,\"nombre\":\"Barra\",\"orden\":0}", true);
    // Reactivating has no route of its own; it is an ordinary update whose body sets "activa" to
    // true.
    fila("reactivar_estacion", [] { awaitTask(S::actualizarEstacion(3, Json{{"activa", true}})); }, "PUT",
         u"/api/salon/estaciones/3"_s, "{\"activa\":true}");
    fila("eliminar_estacion", [] { awaitTask(S::eliminarEstacion(3)); }, "DELETE", u"/api/salon/estaciones/3"_s);
    // The only restaurant request with a key: a new one on every call.
    fila("cobrar", [] { awaitTask(S::cobrarCuenta(88, kCobro)); }, "POST", u"/api/salon/cuentas/88/cobrar"_s,
         "{\"tipo_venta\":\"Contado\",\"metodo_pago\":\"Efectivo\",\"id_cliente\":null,\"facturar_electronicamente\":false,\"propina\":5000}",
         true);
}

void TestSalonService::peticiones()
{
    QFETCH(PeticionEsperada, c);
    comprobarPeticion(*_prueba, c.llamar, c.method, c.target, c.body, c.clave);
}

void TestSalonService::lecturas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = SalonService;
    using R = ScriptedReply;
    // Used for results that are already Json: the value goes into the summary whole, so the row
    // compares all of it.
    const auto valor = [](Json &out, const Json &v) { out["valor"] = v; };
    // The typed boards written out: each station's name and number of dishes, each zone's name
    // and number of tables.
    const auto cocina = [] {
        // Turns the typed list into plain Json so that one comparison covers both outcome and
        // content. Only the number of dishes is kept, so a change in how a single dish is read
        // would not show here.
        return resumenResultado<QList<EstacionCocina>>(awaitTask(S::fetchCocina(2)), [](Json &out, const auto &v) {
            // Set before the loop so that an empty list gives [] and not a missing key;
            // "cocina_vacia" depends on it.
            out["valor"] = Json::array();
            // The station name is optional. An absent one is written as null, so the column {}
            // becomes {"estacion": null, "platos": 0} instead of being skipped.
            for (const EstacionCocina &e : v)
                out["valor"].push_back(Json{{"estacion", e.nombre ? Json(json::toStd(*e.nombre)) : Json()},
                                            {"platos", e.platos.size()}});
        });
    };
    const auto mapa = [] {
        return resumenResultado<QList<ZonaMapa>>(awaitTask(S::fetchMapa(2)), [](Json &out, const auto &v) {
            out["valor"] = Json::array();
            // A zone's name is not optional here, so it needs no null branch. A zone without
            // "mesas" counts 0 tables, as "Patio" does.
            for (const ZonaMapa &z : v)
                out["valor"].push_back(Json{{"zona", json::toStd(z.nombre)}, {"mesas", z.mesas.size()}});
        });
    };
    // The helper is captured by copy because the row keeps this lambda and runs it after
    // lecturas_data() has returned; a reference would dangle.
    const auto cuenta = [valor] { return resumenResultado<Json>(awaitTask(S::fetchCuenta(88)), valor); };
    const auto tanda = [valor] { return resumenResultado<Json>(awaitTask(S::fetchTanda(88, 1)), valor); };

    // The second column is empty on purpose: it checks that a station with neither name nor lines
    // is still read as a column.
    const Json columnas = Json::parse("[{\"nombre_estacion\": \"Parrilla\", \"lineas\": [{\"cantidad\": 2}]}, {}]");
    const Json columnasLeidas = Json::parse("[{\"estacion\": \"Parrilla\", \"platos\": 1}, {\"estacion\": null, \"platos\": 0}]");
    const Json zonas = Json::parse("[{\"nombre\": \"Salón\", \"mesas\": [{}, {}]}, {\"nombre\": \"Patio\"}]");
    const Json zonasLeidas = Json::parse("[{\"zona\": \"Salón\", \"mesas\": 2}, {\"zona\": \"Patio\", \"mesas\": 0}]");
    const Json laCuenta = Json::parse("{\"id_cuenta_mesa\": 88, \"estado\": \"abierta\", \"lineas\": []}");
    // Each row gives a name, the call, the scripted reply and the expected summary. A 200 whose
    // expected key is absent or of the wrong kind counts as unreadable, even if the rest is valid
    // JSON: "tanda_sin_clave" sends the round itself without its "tanda" wrapper and fails. Any
    // other status is a refusal that keeps its code, and R{0} expects the connection text instead
    // of the unreadable one.
    agregarFilas({
        {"cocina_200", cocina, R::json(200, Json{{"estaciones", columnas}}), esperadoExito(nullptr, {{"valor", columnasLeidas}})},
        {"cocina_vacia", cocina, R::json(200, Json{{"estaciones", Json::array()}}), esperadoExito(nullptr, {{"valor", Json::array()}})},
        // Only 200 is a read.
        {"cocina_201", cocina, R::json(201, Json{{"estaciones", columnas}}), esperadoRechazo(nullptr, 201)},
        {"cocina_500", cocina, R::json(500, Json{{"error", "Base de datos caída"}}), esperadoRechazo("Base de datos caída", 500)},
        {"cocina_sin_clave", cocina, R::json(200, Json{{"zonas", columnas}}), esperadoSinRespuesta(kIlegible)},
        {"cocina_no_lista", cocina, R::json(200, Json{{"estaciones", Json::object()}}), esperadoSinRespuesta(kIlegible)},
        {"cocina_html", cocina, paginaHtml(), esperadoSinRespuesta(kIlegible)},
        {"cocina_rechazada", cocina, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"mapa_200", mapa, R::json(200, Json{{"zonas", zonas}}), esperadoExito(nullptr, {{"valor", zonasLeidas}})},
        {"mapa_nulo", mapa, R::json(200, Json{{"zonas", nullptr}}), esperadoSinRespuesta(kIlegible)},
        {"cuenta_200", cuenta, R::json(200, Json{{"cuenta", laCuenta}}), esperadoExito(nullptr, {{"valor", laCuenta}})},
        {"cuenta_lista", cuenta, R::json(200, Json{{"cuenta", Json::array()}}), esperadoSinRespuesta(kIlegible)},
        {"cuenta_404", cuenta, R::json(404, Json{{"mensaje", "Cuenta no encontrada"}}), esperadoRechazo("Cuenta no encontrada", 404)},
        {"tanda_200", tanda, R::json(200, Json{{"tanda", Json{{"numero", 1}}}}), esperadoExito(nullptr, {{"valor", Json{{"numero", 1}}}})},
        {"tanda_sin_clave", tanda, R::json(200, Json{{"numero", 1}}), esperadoSinRespuesta(kIlegible)},
    });
}

void TestSalonService::lecturas()
{
    QFETCH(RespuestaEsperada, c);
    // The whole summary is compared at once, so a wrong message, status or value each fails the
    // row.
    QCOMPARE(responderYLlamar(*_prueba, c.reply, c.llamar), c.esperado);
}

void TestSalonService::escrituras_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = SalonService;
    using R = ScriptedReply;
    const auto datos = [](Json &out, const Json &v) { out["data"] = v; };
    // A refusal keeps the server's body at hand; no answer has none.
    const auto datosFallo = [](Json &out, const Json &cuerpo) {
        // Reads a flag that must already be in the summary when this helper runs; on an absent
        // key, get<bool>() would throw on a null.
        if (!out["error_red"].get<bool>())
            out["data"] = cuerpo;
    };
    // Copies both helpers into the lambda, since it outlives this function inside the row.
    const auto abrir = [=] { return resumenResultado<Json>(awaitTask(S::abrirCuenta(kCuerpoCuenta)), datos, datosFallo); };
    const auto anular = [=] { return resumenResultado<Json>(awaitTask(S::anularCuenta(88, u"x"_s)), datos, datosFallo); };
    const auto estacion = [=] {
        return resumenResultado<Json>(awaitTask(S::crearEstacion(Json{{"nombre", "Barra"}})), datos, datosFallo);
    };
    const auto eliminarMesa = [=] { return resumenResultado<Json>(awaitTask(S::eliminarMesa(12)), datos, datosFallo); };

    // The expected "data" is this whole body, "cuenta" wrapper included: writes do not unwrap a
    // key the way the reads do.
    const Json abierta = Json::parse("{\"cuenta\": {\"id_cuenta_mesa\": 91}}");
    // The conflict names the account already open on the table. Keeping the body on a refusal is
    // what lets a caller get at id 77.
    const Json ocupada = Json::parse("{\"error\": \"La mesa ya tiene una cuenta abierta\", \"id_cuenta_mesa\": 77}");
    // A creation succeeds on 201 and a voiding on 200, and swapping the two codes is a refusal.
    // For the text, "mensaje" wins over "error", so {"error": "b", "mensaje": "a"} gives "a", and
    // the operation's fixed text is used only on success. An unreadable body leaves "data" as an
    // empty object.
    agregarFilas({
        {"abrir_201", abrir, R::json(201, abierta), esperadoExito("Cuenta abierta", {{"data", abierta}})},
        {"abrir_201_mensaje", abrir, R::json(201, Json{{"mensaje", "Mesa 7 abierta"}}),
         esperadoExito("Mesa 7 abierta", {{"data", Json{{"mensaje", "Mesa 7 abierta"}}}})},
        // A creation answered 200 is refused, with the server's body at hand.
        {"abrir_200", abrir, R::json(200, abierta), esperadoRechazo(nullptr, 200, {{"data", abierta}})},
        {"abrir_ocupada", abrir, R::json(409, ocupada), esperadoRechazo("La mesa ya tiene una cuenta abierta", 409, {{"data", ocupada}})},
        {"abrir_rechazada", abrir, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"estacion_message", estacion, R::json(400, Json{{"message", "Nombre repetido"}}),
         esperadoRechazo("Nombre repetido", 400, {{"data", Json{{"message", "Nombre repetido"}}}})},
        {"estacion_mensaje_primero", estacion, R::json(400, Json{{"error", "b"}, {"mensaje", "a"}}),
         esperadoRechazo("a", 400, {{"data", Json{{"error", "b"}, {"mensaje", "a"}}}})},
        // The fixed text only on its own side.
        {"anular_200_sin_mensaje", anular, R::json(200, Json::object()), esperadoExito("Cuenta anulada", {{"data", Json::object()}})},
        {"anular_400_sin_mensaje", anular, R::json(400, Json::object()), esperadoRechazo(nullptr, 400, {{"data", Json::object()}})},
        {"anular_201", anular, R::json(201, Json::object()), esperadoRechazo(nullptr, 201, {{"data", Json::object()}})},
        // The change was made: an expected status with a body that does not read is a success.
        {"anular_200_vacio", anular, R::empty(200), esperadoExito("Cuenta anulada", {{"data", Json::object()}})},
        {"anular_200_html", anular, paginaHtml(200), esperadoExito("Cuenta anulada", {{"data", Json::object()}})},
        {"anular_502_html", anular, paginaHtml(502), esperadoRechazo(nullptr, 502, {{"data", Json::object()}})},
        {"eliminar_mesa_bloqueada", eliminarMesa, R::json(409, Json{{"error", "Tiene cuenta"}, {"id_cuenta_mesa", 55}}),
         esperadoRechazo("Tiene cuenta", 409, {{"data", Json{{"error", "Tiene cuenta"}, {"id_cuenta_mesa", 55}}}})},
    });
}

void TestSalonService::escrituras()
{
    QFETCH(RespuestaEsperada, c);
    QCOMPARE(responderYLlamar(*_prueba, c.reply, c.llamar), c.esperado);
}

void TestSalonService::cobro_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using R = ScriptedReply;
    // Charging has its own summary function because its result also carries the two flags,
    // requiere_caja and cliente_incompleto.
    const auto cobrar = [] { return resumenVenta(awaitTask(SalonService::cobrarCuenta(88, kCobro))); };
    // Both flags are expected as explicit false values, on success as well as on refusal.
    const Json sinPuertas{{"requiere_caja", false}, {"cliente_incompleto", false}};
    const Json venta = Json::parse("{\"venta\": {\"id_venta\": 5001, \"codigo_comercial\": \"RLF-0012\"}, \"mensaje\": \"Cobrada\"}");
    // Charging accepts both 200 and 201, unlike the other writes, and has no fixed success text.
    // Only a boolean true raises requiere_caja: the string "true" leaves it false, though the
    // refusal is still a 409. A refusal without a message falls back to kTransaccion, and a failed
    // connection gives kConexion, not the text used for reads.
    agregarFilas({
        {"cobrar_201_sin_mensaje", cobrar, R::json(201, Json::object()), esperadoExito(nullptr, sinPuertas)},
        {"cobrar_200_venta", cobrar, R::json(200, venta),
         esperadoExito("Cobrada", {{"requiere_caja", false}, {"cliente_incompleto", false}, {"venta", venta["venta"]}})},
        {"cobrar_requiere_caja", cobrar, R::json(409, Json{{"requiere_caja", true}}),
         esperadoRechazo(kTransaccion, 409, {{"requiere_caja", true}, {"cliente_incompleto", false}})},
        {"cobrar_requiere_caja_texto", cobrar, R::json(409, Json{{"requiere_caja", "true"}}),
         esperadoRechazo(kTransaccion, 409, sinPuertas)},
        {"cobrar_error", cobrar, R::json(400, Json{{"error", "La cuenta ya está cerrada"}}),
         esperadoRechazo("La cuenta ya está cerrada", 400, sinPuertas)},
        {"cobrar_rechazada", cobrar, R{0}, esperadoSinRespuesta(kConexion)},
    });
}

void TestSalonService::cobro()
{
    QFETCH(RespuestaEsperada, c);
    QCOMPARE(responderYLlamar(*_prueba, c.reply, c.llamar), c.esperado);
}

void TestSalonService::paginaDeCuentas()
{
    // The route is registered by path alone, although the call below also sends a query with the
    // page and page size.
    _prueba->server->on("GET", u"/api/salon/2/cuentas"_s,
                        ScriptedReply::json(200, Json::parse("{\"items\": [{\"id_cuenta_mesa\": 1}, {\"id_cuenta_mesa\": 2}],"
"                                                               \"total\": 41, \"total_pages\": 3, \"page\": 2}")));
    // The {} is an empty state filter, passed only to reach the page argument.
    const auto pagina = awaitTask(SalonService::fetchCuentas(2, {}, 2));
    // Checked first because QVERIFY leaves the test on failure, so valor() is not read from a
    // failed result.
    QVERIFY(pagina);
    QCOMPARE(pagina.valor().items.size(), size_t(2));
    // Two items against a total of 41 shows that the total comes from the body and not from
    // counting the items.
    QCOMPARE(pagina.valor().total, 41);
    QCOMPARE(pagina.valor().totalPaginas, 3);

    // A count of the wrong kind makes the page unreadable, not an invented zero.
    _prueba->server->on("GET", u"/api/salon/2/cuentas"_s,
                        ScriptedReply::json(200, Json::parse("{\"items\": [], \"total\": \"41\"}")));
    // The reply arrives with status 200 and a valid empty list, but its total is the string "41".
    const auto mala = awaitTask(SalonService::fetchCuentas(2));
    QVERIFY(!mala);
    // An unreadable answer is reported the same way as no answer at all, so errorRed() is true
    // here despite the 200.
    QVERIFY(mala.errorRed());
}

// The class is declared in a .cpp file with Q_OBJECT, so the moc include after this line has to
// stay for its meta-object code to be compiled.
ORVANE_TEST(TestSalonService)
#include "tst_salon_service.moc"
