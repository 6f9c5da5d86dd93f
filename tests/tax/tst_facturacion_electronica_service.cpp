// The e-invoicing requests of the settings over real HTTP against the stand-in: what each
// operation sends, byte for byte, and what it makes of each kind of answer; the synchronisation's
// own, longer time-out; and the success statuses across every call judged by the answer's "ok"
// (the notes' re-emission included): an empty success is done, an "ok" true on 201 or 202 too.
#include "commerce/facturacion_electronica_service.h"
#include "core/api_client.h"
#include "tax/nota_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

using FES = FacturacionElectronicaService;

// Drives the e-invoicing calls against a scripted server and judges either the request that left
// or the result that came back. The _data functions pair a deferred call with its expectation: a
// method, path and body, or a reply and the summary the outcome should give. The summary helpers
// turn a typed result into plain Json, so success, refusal and uncertain outcomes share one table
// and one comparison. The slow synchronisation stands apart, since it alters the client's time
// scale and has to put it back before it compares anything.
const Json kConfigGuardada = Json::parse(R"({"fe_activa": true, "fe_ambiente": "sandbox", "fe_client_id": "c1",
    "fe_email": "a@b.co", "fe_numbering_range_id": 12, "fe_numbering_range_nc": 0, "fe_numbering_range_nd": 0,
    "fe_numbering_range_ds": "DS-1", "fe_numbering_range_nas": 0, "fe_numbering_range_nomina": "",
    "fe_municipio_defecto": ""})");

// A result with its value: the catalogue's range ids, or the payload as it came.
Json resumenCatalogo(const Resultado<QList<RangoNumeracion>> &r)
{
    // The lambda adds just the ids to the summary that resumenResultado builds. A range without an
    // id goes in as null, so it still counts as an entry: ids 7, "SETP" and none give
    // [7,"SETP",null].
    return resumenResultado<QList<RangoNumeracion>>(r, [](Json &out, const QList<RangoNumeracion> &rangos) {
        // Starts as an array because a default Json is null, and an empty catalogue would then not
        // equal the [] that the rows expect.
        Json ids = Json::array();
        for (const RangoNumeracion &rango : rangos)
            ids.push_back(rango.id ? id_rango::aJson(*rango.id) : Json());
        out["ids"] = ids;
    });
}

Json resumenConValor(const Resultado<Json> &r)
{
    // A null value is still written under "valor"; the rows that expect nada rely on the key being
    // there.
    return resumenResultado<Json>(r, [](Json &out, const Json &valor) { out["valor"] = valor; });
}

} // namespace

// Qt Test runs a slot once for each row that its _data namesake adds. For peticiones and
// respuestas this class supplies the tables alone; the other two pairs bring their own test body.
class TestFacturacionElectronicaService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
    void sincronizacionConEsperaPropia_data();
    void sincronizacionConEsperaPropia();
    void estadosDeExito_data();
    void estadosDeExito();
};

// Each row passes 4 as the first argument and expects it back in the path, right after
// facturacion-electronica. The results are dropped, since here the outgoing request alone matters.
void TestFacturacionElectronicaService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    QTest::newRow("config") << PeticionEsperada{[] { awaitTask(FES::fetchConfig(4)); }, "GET",
                                                u"/api/facturacion-electronica/4/config"_s};
    // The catalogue constant becomes the last path segment, so this row and the next also pin the
    // texts of both constants.
    QTest::newRow("catalogo") << PeticionEsperada{[] { awaitTask(FES::catalogo(4, FES::kCatalogoRangos)); }, "GET",
                                                  u"/api/facturacion-electronica/4/catalogos/numbering_ranges"_s};
    QTest::newRow("catalogo_nomina")
        << PeticionEsperada{[] { awaitTask(FES::catalogo(4, FES::kCatalogoRangosNomina)); }, "GET",
                            u"/api/facturacion-electronica/4/catalogos/numbering_ranges_nomina"_s};
    // Expects the serialised form of the very object handed to the call: the configuration goes
    // out unwrapped, with its zeros and empty strings kept.
    QTest::newRow("guardar") << PeticionEsperada{[] { awaitTask(FES::guardarConfig(4, kConfigGuardada)); }, "PUT",
                                                 u"/api/facturacion-electronica/4/config"_s,
                                                 json::serialize(kConfigGuardada)};
    // A POST without input still carries an empty JSON object, not an empty body.
    QTest::newRow("sincronizar") << PeticionEsperada{[] { awaitTask(FES::sincronizarCatalogos(4)); }, "POST",
                                                     u"/api/facturacion-electronica/4/sincronizar"_s, "{}"};
    QTest::newRow("probar") << PeticionEsperada{[] { awaitTask(FES::probarConexion(4)); }, "POST",
                                                u"/api/facturacion-electronica/4/probar"_s, "{}"};
    // The consecutive goes as the digits typed, leading zeros and all.
    QTest::newRow("resolucion_con_numero") << PeticionEsperada{
        [] { awaitTask(FES::registrarResolucion(4, u"factura"_s, u"OVEK"_s, u"007"_s, u"18760000001"_s)); }, "POST",
        u"/api/facturacion-electronica/4/resoluciones"_s,
        R"({"documento":"factura","prefijo":"OVEK","consecutivo":"007","resolucion":"18760000001"})", true};
    // An empty resolution number leaves the key out of the body instead of sending "".
    QTest::newRow("resolucion_vacia_no_va") << PeticionEsperada{
        [] { awaitTask(FES::registrarResolucion(4, u"nota_credito"_s, u"ONC"_s, u"1"_s, QString())); }, "POST",
        u"/api/facturacion-electronica/4/resoluciones"_s, R"({"documento":"nota_credito","prefijo":"ONC","consecutivo":"1"})", true};
    // An absent number (nullopt) gives the same shape as an empty one, so a caller may use either.
    QTest::newRow("resolucion_sin_numero") << PeticionEsperada{
        [] { awaitTask(FES::registrarResolucion(4, u"nomina"_s, u"ONOM"_s, u"30"_s, std::nullopt)); }, "POST",
        u"/api/facturacion-electronica/4/resoluciones"_s, R"({"documento":"nomina","prefijo":"ONOM","consecutivo":"30"})", true};
}

// Adds rows that pair a scripted reply with the summary expected from it. They cover three ways of
// judging an answer: the catalogue by the shape of its list, saving by the status, the remaining
// calls by "ok".
void TestFacturacionElectronicaService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    // The calls are wrapped in lambdas so that building the table sends nothing; a request leaves
    // when a row's lambda is run.
    const auto catalogo = [] { return resumenCatalogo(awaitTask(FES::catalogo(4, FES::kCatalogoRangos))); };
    const auto guardar = [] { return resumenConValor(awaitTask(FES::guardarConfig(4, kConfigGuardada))); };
    const auto sincronizar = [] { return resumenConValor(awaitTask(FES::sincronizarCatalogos(4))); };
    const auto probar = [] { return resumenConValor(awaitTask(FES::probarConexion(4))); };
    const auto registrar = [] {
        return resumenConValor(awaitTask(FES::registrarResolucion(4, u"factura"_s, u"OVEK"_s, u"1"_s, u"187"_s)));
    };
    // A default Json is null: the value expected when the reply lacks "config", "resumen" or
    // "resolucion".
    const Json nada;
    // Each entry is a name, a call, a reply and the expected summary. Some neighbours differ on
    // purpose: a bare 3 among the items is skipped, yet an id of 1e30, too large for an integer,
    // makes the entire catalogue unreadable. An "ok" true wins over a 500, while the text "true"
    // on a 200 is a refusal. An HTML 502 means no answer for the synchronisation but an uncertain
    // outcome for a registration, which may have created something.
    agregarFilas({
        // Elements that are not records are left out; ids are numbers by their whole part, else texts.
        {"catalogo", catalogo,
         ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id", 7}}, 3, Json{{"id", "SETP"}},
                                                               Json{{"id", 8.0}}, Json{{"prefix", "X"}}})}}),
         esperadoExito(nullptr, {{"ids", Json::array({7, "SETP", 8, nullptr})}})},
        {"catalogo_items_nulo", catalogo, ScriptedReply::json(200, Json{{"items", nullptr}}),
         esperadoExito(nullptr, {{"ids", Json::array()}})},
        {"catalogo_sin_items", catalogo, ScriptedReply::json(200, Json::object()),
         esperadoExito(nullptr, {{"ids", Json::array()}})},
        {"catalogo_items_no_lista", catalogo, ScriptedReply::json(200, Json{{"items", "x"}}), esperadoSinRespuesta(kIlegible)},
        {"catalogo_id_imposible", catalogo, ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id", 1e30}}})}}),
         esperadoSinRespuesta(kIlegible)},
        {"catalogo_500", catalogo, ScriptedReply::json(500, Json{{"items", Json::array()}}), esperadoRechazo(nullptr, 500)},

        // Saving: the status alone decides.
        {"guardar", guardar, ScriptedReply::json(200, Json{{"mensaje", "Configuración actualizada"}, {"config", {{"a", 1}}}}),
         esperadoExito("Configuración actualizada", {{"valor", {{"a", 1}}}})},
        {"guardar_sin_mensaje", guardar, ScriptedReply::json(200, Json::object()),
         esperadoExito("Configuración guardada", {{"valor", nada}})},
        {"guardar_error_422", guardar, ScriptedReply::json(422, Json{{"error", "Credenciales incompletas"}}),
         esperadoRechazo("Credenciales incompletas", 422)},
        {"guardar_422_vacio", guardar, ScriptedReply::json(422, Json::object()), esperadoRechazo("Error al guardar", 422)},
        {"guardar_sin_conexion", guardar, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},

        // The operations below: the body's "ok" alone decides.
        {"sincronizar_detalle_numero", sincronizar, ScriptedReply::json(200, Json{{"ok", true}, {"detalle", 5}}),
         esperadoExito("5", {{"valor", nada}})},
        {"sincronizar_resumen", sincronizar,
         ScriptedReply::json(200, Json{{"ok", true}, {"mensaje", "3 resoluciones"}, {"resumen", {{"rangos", 3}}}}),
         esperadoExito("3 resoluciones", {{"valor", {{"rangos", 3}}}})},
        {"sincronizar_ok_sin_textos", sincronizar, ScriptedReply::json(200, Json{{"ok", true}}),
         esperadoExito("Catálogos sincronizados", {{"valor", nada}})},
        {"sincronizar_detalle_registro", sincronizar,
         ScriptedReply::json(502, Json{{"ok", false}, {"detalle", {{"codigo", 401}}}}),
         esperadoRechazo(R"({"codigo":401})", 502)},
        {"sincronizar_ok_texto", sincronizar, ScriptedReply::json(200, Json{{"ok", "true"}}), esperadoRechazo("Sin respuesta", 200)},
        {"sincronizar_html", sincronizar, paginaHtml(502), esperadoSinRespuesta(kConexionLectura)},
        {"sincronizar_sin_conexion", sincronizar, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},
        {"probar_ok_con_500", probar, ScriptedReply::json(500, Json{{"ok", true}, {"mensaje", "Conectado a Factus"}}),
         esperadoExito("Conectado a Factus", {{"valor", nada}})},
        {"probar_mensaje_vacio_cuenta", probar, ScriptedReply::json(200, Json{{"ok", false}, {"mensaje", ""}}),
         esperadoRechazo(nullptr, 200)},
        {"probar_sin_nada", probar, ScriptedReply::json(401, Json{{"ok", false}}), esperadoRechazo("Sin respuesta", 401)},
        {"registrar", registrar, ScriptedReply::json(201, Json{{"ok", true}, {"resolucion", {{"id", 9}}}}),
         esperadoExito("Resolución registrada", {{"valor", {{"id", 9}}}})},
        {"registrar_rechazada", registrar, ScriptedReply::json(422, Json{{"ok", false}, {"mensaje", "Prefijo en uso"}}),
         esperadoRechazo("Prefijo en uso", 422)},
        {"registrar_sin_mensaje", registrar, ScriptedReply::json(200, Json{{"ok", false}}),
         esperadoRechazo("No se pudo registrar la resolución", 200)},
        // A gateway that lost the answer: the resolution may exist.
        {"registrar_502", registrar, paginaHtml(502), esperadoIncierto()},
    });
}

// The synchronisation waits longer than any other request, and running out of that time has a
// text of its own: the refresh may still finish on the service.
void TestFacturacionElectronicaService::sincronizacionConEsperaPropia_data()
{
    // Delay before the scripted reply, in real milliseconds; the client's scale does not shrink
    // it, so it has to be chosen against the scaled limits.
    QTest::addColumn<int>("demoraMs");
    QTest::addColumn<bool>("exito");
    QTest::addColumn<QString>("mensaje");
    // Scaled below: 20 s become 200 ms and 120 s become 1.2 s.
    QTest::newRow("mas_que_la_espera_comun") << 600 << true << u"Catálogos sincronizados"_s;
    // 3000 ms is well past the scaled 1200, so the call gives up first and a slow machine does not
    // tip the result.
    QTest::newRow("mas_que_la_propia") << 3000 << false << FES::kTextoSincronizacionLenta;
}

// Both rows get the same successful reply and differ in its delay alone, so the failure in the
// second can come from nothing but the time-out.
void TestFacturacionElectronicaService::sincronizacionConEsperaPropia()
{
    QFETCH(int, demoraMs);
    QFETCH(bool, exito);
    QFETCH(QString, mensaje);
    // This local hides the prueba() that estadosDeExito calls; inside this function the name means
    // the object.
    ServicioEnPrueba prueba;
    // Has to come before the call, so that the request is made under the shortened limits.
    ApiClient::setTimeScaleForTesting(0.01);
    prueba.server->on("POST", u"/api/facturacion-electronica/4/sincronizar"_s,
                      ScriptedReply::json(200, Json{{"ok", true}}, demoraMs));
    const auto r = awaitTask(FES::sincronizarCatalogos(4));
    // Restored before the comparisons: a failing QCOMPARE returns from the function at once, and
    // the scale, being static, would stay at 0.01 for whatever runs next.
    ApiClient::setTimeScaleForTesting(1);
    QCOMPARE(r.ok(), exito);
    QCOMPARE(r.mensaje(), mensaje);
}

// Every call that reads the answer's "ok", against each success status: an empty 200, 201 or 204
// is done with the call's own success text; a 201 or 202 whose "ok" is true is done with the
// service's text or the call's own; a refusal, worded or empty, stays one.
void TestFacturacionElectronicaService::estadosDeExito_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    // One call with the two texts it falls back on when the reply brings none.
    struct Llamada {
        const char *nombre;
        // std::function gives the differing lambdas one type, so they fit in a single array. They
        // return the summary without a value, which lets the same expectation serve calls with
        // different value types.
        std::function<Json()> llamar;
        const char *exito;
        const char *fallo;
    };
    // Five calls against seven replies give 35 rows; a call added here gets all seven without
    // further work.
    const Llamada llamadas[] = {
        {"sincronizar", [] { return resumenResultado(awaitTask(FES::sincronizarCatalogos(4))); },
         "Catálogos sincronizados", "Sin respuesta"},
        {"probar", [] { return resumenResultado(awaitTask(FES::probarConexion(4))); }, "Conexión verificada",
         "Sin respuesta"},
        {"registrar",
         [] { return resumenResultado(awaitTask(FES::registrarResolucion(4, u"factura"_s, u"OVEK"_s, u"1"_s, {}))); },
         "Resolución registrada", "No se pudo registrar la resolución"},
        {"nota_credito", [] { return resumenResultado(awaitTask(NotaService::reintentar(ClaseNota::credito, 4, 9))); },
         "Nota emitida ante la DIAN", "No se pudo emitir"},
        {"nota_debito", [] { return resumenResultado(awaitTask(NotaService::reintentar(ClaseNota::debito, 4, 9))); },
         "Nota emitida ante la DIAN", "No se pudo emitir"},
    };
    // "mensaje" is what the settings' calls read, "resultado"."mensaje" and "error" the notes'.
    const Json hecho{{"ok", true}, {"mensaje", "Hecho"}, {"resultado", {{"mensaje", "Hecho"}}}};
    // Carries the same word under both keys, so one reply serves the settings' calls and the
    // notes' alike.
    const Json rechazo{{"ok", false}, {"mensaje", "Rechazada"}, {"error", "Rechazada"}};
    for (const Llamada &l : llamadas) {
        // Captures the loop's variable by reference, so it may be used only within the current
        // iteration.
        const auto fila = [&](const char *caso, const ScriptedReply &reply, const Json &esperado) {
            // addRow formats the name, as in "probar_204", which keeps the rows of different calls
            // apart in the test report.
            QTest::addRow("%s_%s", l.nombre, caso) << RespuestaEsperada{l.llamar, reply, esperado};
        };
        // With no body there is no "ok" to read, so the success status decides and the text is the
        // call's own.
        fila("200_vacio", ScriptedReply::empty(200), esperadoExito(l.exito));
        fila("201_vacio", ScriptedReply::empty(201), esperadoExito(l.exito));
        fila("204", ScriptedReply::empty(204), esperadoExito(l.exito));
        fila("201_ok", ScriptedReply::json(201, Json{{"ok", true}}), esperadoExito(l.exito));
        // Here the reply's text wins over the call's own; the row before it, with "ok" alone,
        // falls back.
        fila("202_ok_con_texto", ScriptedReply::json(202, hecho), esperadoExito("Hecho"));
        fila("422_rechazo", ScriptedReply::json(422, rechazo), esperadoRechazo("Rechazada", 422));
        // An empty body counts as done only on a success status: on 400 it is a refusal with the
        // call's failure text, and the status is kept.
        fila("400_vacio", ScriptedReply::empty(400), esperadoRechazo(l.fallo, 400));
    }
}

void TestFacturacionElectronicaService::estadosDeExito()
{
    QFETCH(RespuestaEsperada, c);
    // Compares the summary as a whole, so a wrong text or a wrong status alone is enough to fail
    // the row.
    QCOMPARE(responderYLlamar(prueba(), c.reply, c.llamar), c.esperado);
}

// The class has Q_OBJECT inside a .cpp, so the .moc include after this line must stay, below the
// class, or its meta-object code is not built in.
ORVANE_TEST(TestFacturacionElectronicaService)
#include "tst_facturacion_electronica_service.moc"
