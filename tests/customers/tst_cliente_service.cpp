// The customer requests over real HTTP against the stand-in: the list query in its fixed order
// and form encoding, the single save request with its fresh key, the success rule and message of
// every write, and how a list answer becomes the page the directory shows.
#include "customers/clientes_screen.h"
#include "commerce/cliente_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reduces a result to plain Json, so that a row can compare the whole outcome with one equality
// test.
Json resumenCliente(const Resultado<Json> &r)
{
    return resumenResultado<Json>(r);
}

// The answer as the server would give it, and what the directory should read from it.
struct LecturaPaginaCase {
    Json respuesta;
    Json esperado;  // {total, total_pages, items} or "ilegible"
};

// Feeds an answer to the screen's reader as if page 2 had been asked for. An unreadable answer
// becomes a word, so both outcomes fit one column. Of the records only the count is kept, so their
// contents are not compared.
Json leerComoJson(const Json &respuesta)
{
    const auto p = ClientesScreen::leerPagina(respuesta, 2);
    if (!p)
        return "ilegible";
    return Json{{"total", p->pagina.total}, {"total_pages", p->pagina.totalPaginas}, {"items", p->pagina.registros.size()}};
}

} // namespace

Q_DECLARE_METATYPE(LecturaPaginaCase)

class TestClienteService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void peticiones_data();
    void peticiones();
    void respuestas_data();
    void respuestas();
    void lecturaDePagina_data();
    void lecturaDePagina();

private:
    // Built anew before each test function and each data row, and dropped after it, so requests
    // recorded for one row cannot be counted in the next.
    std::unique_ptr<ServicioEnPrueba> prueba;
};

void TestClienteService::init()
{
    prueba = std::make_unique<ServicioEnPrueba>();
}

void TestClienteService::cleanup()
{
    prueba.reset();
}

// A row holds the call, then the method, target and body it must produce, and last whether the
// request carries a key. Of these calls just the save does; the reads and the delete go without
// one.
void TestClienteService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    // The limit is a floating-point number on purpose: it must be sent as 1500000, with no decimal
    // part.
    const Json cuerpo{{"id_negocio", 1}, {"nombre", "ANA"}, {"cupo_credito", 1500000.0}};
    // A null search and default options leave search, sort_by, order and saldo out of the query,
    // while estado is still sent.
    QTest::newRow("lista_minima") << PeticionEsperada{
        [] { awaitTask(ClienteService::fetchClientes(1, u"ACTIVOS"_s, 20, 1, QString())); }, "GET",
        u"/api/clientes/1?page=1&limit=20&estado=ACTIVOS"_s, {}, false};
    // A search of blanks goes as typed; the form encoding writes a blank as "+".
    QTest::newRow("busqueda_de_espacios") << PeticionEsperada{
        [] { awaitTask(ClienteService::fetchClientes(1, u"ACTIVOS"_s, 5, 1, u"  "_s)); }, "GET",
        u"/api/clientes/1?page=1&limit=5&search=++&estado=ACTIVOS"_s, {}, false};
    // Every option is set, to fix the order of the parameters. In the search, í becomes its two
    // UTF-8 bytes %C3%AD, and & becomes %26, as a bare & would start a new parameter. The false in
    // the options gives order=desc.
    QTest::newRow("todas_las_opciones") << PeticionEsperada{
        [] {
            awaitTask(ClienteService::fetchClientes(1, u"TODOS"_s, 20, 3, u"maría & co"_s,
                                                    {u"SALDO"_s, false, u"CON SALDO"_s}));
        },
        "GET",
        u"/api/clientes/1?page=3&limit=20&search=mar%C3%ADa+%26+co&sort_by=SALDO&order=desc&estado=TODOS"
        "&saldo=CON+SALDO"_s,
        {}, false};
    // The body is captured by copy, because the call runs in peticiones(), after this function and
    // its locals are gone.
    QTest::newRow("guardar") << PeticionEsperada{[cuerpo] { awaitTask(ClienteService::saveCliente(cuerpo)); }, "POST",
                                                 u"/api/clientes/"_s,
                                                 R"({"id_negocio":1,"nombre":"ANA","cupo_credito":1500000})", true};
    // Here the number in the path is the customer, whereas in the list requests the same position
    // holds the business.
    QTest::newRow("eliminable") << PeticionEsperada{[] { awaitTask(ClienteService::checkEliminable(44)); }, "GET",
                                                    u"/api/clientes/44/eliminable"_s, {}, false};
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(ClienteService::deleteCliente(44)); }, "DELETE",
                                                  u"/api/clientes/44"_s, {}, false};
}

void TestClienteService::peticiones()
{
    QFETCH(PeticionEsperada, c);
    comprobarPeticion(*prueba, c.llamar, c.method, c.target, c.body, c.clave);
}

void TestClienteService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using namespace textos_prueba;
    // These lambdas only describe the calls. They run later, from respuestas(), against the reply
    // of their row, so they capture nothing from this function.
    const auto guardar = [] { return resumenCliente(awaitTask(ClienteService::saveCliente(Json{{"nombre", "A"}}))); };
    const auto eliminar = [] { return resumenCliente(awaitTask(ClienteService::deleteCliente(3))); };
    const auto verificar = [] {
        const Resultado<Json> r = awaitTask(ClienteService::checkEliminable(3));
        Json out = resumenCliente(r);
        // The name is copied in only on success, to show that the answer's own data reaches the
        // caller. A refusal has no value to read.
        if (r)
            out["nombre"] = r.valor().value("nombre", Json());
        return out;
    };
    const auto listar = [] {
        return resumenCliente(awaitTask(ClienteService::fetchClientes(1, u"TODOS"_s, 20, 1, QString())));
    };
    // A save succeeds with 200 or 201, but a delete answered with 201 is a refusal. When an answer
    // has both message and error, message wins. A save without text falls back to "Operación
    // exitosa", while a delete leaves the message null. A list answer that is not an object counts
    // as no answer, even with status 200.
    agregarFilas({
        {"guardar_201", guardar, ScriptedReply::json(201, Json{{"id_cliente", 9}}), esperadoExito("Operación exitosa")},
        {"guardar_200_con_mensaje", guardar, ScriptedReply::json(200, Json{{"message", "Cliente actualizado"}}),
         esperadoExito("Cliente actualizado")},
        // No text of its own: the caller says what failed.
        {"guardar_rechazo_sin_texto", guardar, ScriptedReply::json(400, Json::object()), esperadoRechazo(nullptr, 400)},
        {"guardar_rechazo_con_error", guardar, ScriptedReply::json(409, Json{{"error", "Identificación duplicada"}}),
         esperadoRechazo("Identificación duplicada", 409)},
        {"guardar_sin_conexion", guardar, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},
        {"eliminar_200_sin_texto", eliminar, ScriptedReply::json(200, Json::object()), esperadoExito(nullptr)},
        {"eliminar_201_no_es_exito", eliminar, ScriptedReply::json(201, Json::object()),
         esperadoRechazo("Error al eliminar", 201)},
        {"eliminar_rechazo_con_message", eliminar,
         ScriptedReply::json(409, Json{{"message", "Tiene ventas"}, {"error", "otro"}}), esperadoRechazo("Tiene ventas", 409)},
        {"eliminable_200", verificar, ScriptedReply::json(200, Json{{"nombre", "ANA"}, {"puede_eliminar", true}}),
         esperadoExito(nullptr, Json{{"nombre", "ANA"}})},
        // The answer's own `success` decides over the status.
        {"eliminable_success_falso", verificar,
         ScriptedReply::json(200, Json{{"success", false}, {"message", "No encontrado"}}),
         esperadoRechazo("No encontrado", 200)},
        {"lista_rechazada", listar, ScriptedReply::json(500, Json{{"error", "Falla"}}), esperadoRechazo("Falla", 500)},
        {"lista_que_no_es_objeto", listar, ScriptedReply::json(200, Json::array()),
         esperadoSinRespuesta(kIlegible)},
    });
}

void TestClienteService::respuestas()
{
    QFETCH(RespuestaEsperada, c);
    QCOMPARE(responderYLlamar(*prueba, c.reply, c.llamar), c.esperado);
}

void TestClienteService::lecturaDePagina_data()
{
    QTest::addColumn<LecturaPaginaCase>("c");
    // Two records, a number unlike the totals below, so a reader that mixed up the total with the
    // length of the list would be caught.
    const Json dos = Json::array({Json{{"id_cliente", 1}}, Json{{"id_cliente", 2}}});
    // Without total_pages the count is worked out from the total, and an empty directory still has
    // one page.
    QTest::newRow("sin_paginas_total_0") << LecturaPaginaCase{Json{{"clientes", Json::array()}, {"total", 0}},
                                                              Json{{"total", 0}, {"total_pages", 1}, {"items", 0}}};
    // With 20 records a page, 41 records fill two pages and leave one over, so the count is
    // rounded up to 3.
    QTest::newRow("sin_paginas_total_41") << LecturaPaginaCase{Json{{"clientes", dos}, {"total", 41}},
                                                               Json{{"total", 41}, {"total_pages", 3}, {"items", 2}}};
    // A count given by the server is taken as it is, even 0, unlike the worked-out minimum of 1.
    // The missing clientes key reads as an empty list.
    QTest::newRow("paginas_0_se_respetan") << LecturaPaginaCase{Json{{"total", 0}, {"total_pages", 0}},
                                                                Json{{"total", 0}, {"total_pages", 0}, {"items", 0}}};
    // With no total of its own, the answer falls back to total_registros, and 12 records fit on
    // one page.
    QTest::newRow("total_desde_stats")
        << LecturaPaginaCase{Json{{"clientes", dos}, {"stats", Json{{"total_registros", 12}, {"nuevos_mes", 1}}}},
                             Json{{"total", 12}, {"total_pages", 1}, {"items", 2}}};
    // A number sent as text is not converted: one field of the wrong type makes the whole answer
    // unreadable, not just that field.
    QTest::newRow("total_texto") << LecturaPaginaCase{Json{{"clientes", dos}, {"total", "12"}}, "ilegible"};
    QTest::newRow("paginas_reales") << LecturaPaginaCase{Json{{"clientes", dos}, {"total_pages", 2.5}}, "ilegible"};
    // A missing list is accepted as empty, as in the row with 0 pages, but a present one of
    // another type is not.
    QTest::newRow("clientes_no_lista") << LecturaPaginaCase{Json{{"clientes", Json::object()}}, "ilegible"};
    QTest::newRow("stats_no_objeto") << LecturaPaginaCase{Json{{"clientes", dos}, {"stats", 3}}, "ilegible"};
}

void TestClienteService::lecturaDePagina()
{
    QFETCH(LecturaPaginaCase, c);
    QCOMPARE(leerComoJson(c.respuesta), c.esperado);
}

ORVANE_TEST(TestClienteService)
#include "tst_cliente_service.moc"
