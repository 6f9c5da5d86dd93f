// The support-document requests over real HTTP against the stand-in: what each sends (the
// annulment and the generation with a fresh key, the retries with an empty body and none), what
// each answer comes to, and the list following the server's pages to the last.
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"
#include "support_docs/documento_soporte_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Used both as what "generar" sends and as what its row expects, so the two cannot drift apart.
const Json kSolicitud = Json::parse(R"({"id_negocio":1,"id_proveedor":7,"lineas":[{"descripcion":"Arriendo","cantidad":1.5,"valor_unitario":1000000}]})");

// A page of the list with consecutive ids from `desde`: pagina(101, 50, 2) holds 101 to 150 and
// says there are two pages in all.
Json pagina(int desde, int cuantos, int totalPaginas)
{
    // Starts as an array so that a page of no rows is written as [] and not as null.
    Json items = Json::array();
    for (int i = 0; i < cuantos; ++i)
        items.push_back(Json{{"id_documento_soporte", desde + i}, {"total", 1000}});
    return Json{{"items", items}, {"total_pages", totalPaginas}};
}

} // namespace

// Qt Test pairs a data function with the test whose name it carries before "_data", so
// `peticiones` and `respuestas` take their rows from here; only the paging needs a test body of
// its own.
class TestDocumentoSoporteService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
    void listaSigueLasPaginas();
};

void TestDocumentoSoporteService::peticiones_data()
{
    // The column's name and type must be the ones the test fetches. All the rows are built before
    // the first one runs, so each carries its call in a lambda and nothing is sent while the table
    // is being filled.
    QTest::addColumn<PeticionEsperada>("c");
    using S = DocumentoSoporteService;
    // The list asks for page 1 and 100 rows from the start, even when the business has a single
    // page.
    QTest::newRow("listar") << PeticionEsperada{[] { awaitTask(S::listar(1)); }, "GET",
                                             u"/api/documentos-soporte/1?page=1&per_page=100"_s};
    // The last `true` marks the requests that must carry a key: this one and the generation. The
    // motive is the whole body; the document travels in the path.
    QTest::newRow("anular") << PeticionEsperada{[] { awaitTask(S::anular(1, 40, u"Valor equivocado"_s)); }, "POST",
                                             u"/api/documentos-soporte/1/anular/40"_s,
                                             R"({"motivo":"Valor equivocado"})", true};
    // The empty body is the JSON object {}, not zero bytes.
    QTest::newRow("reintentar") << PeticionEsperada{[] { awaitTask(S::reintentarEmision(1, 40)); }, "POST",
                                                 u"/api/documentos-soporte/1/emitir/40"_s, "{}"};
    // Here the id comes before the action, nota-ajuste/9/emitir, the other way round from
    // emitir/40.
    QTest::newRow("nota") << PeticionEsperada{[] { awaitTask(S::reintentarNota(1, 9)); }, "POST",
                                           u"/api/documentos-soporte/1/nota-ajuste/9/emitir"_s, "{}"};
    // The expected body goes through the same serializer as the request, so the row checks that
    // `generar` adds, drops and reorders nothing, not how a number is written.
    QTest::newRow("generar") << PeticionEsperada{[] { awaitTask(S::generar(kSolicitud)); }, "POST",
                                              u"/api/documentos-soporte/registro"_s,
                                              json::serializeCuerpo(kSolicitud), true};
    QTest::newRow("catalogo") << PeticionEsperada{[] { awaitTask(S::catalogoRetencion()); }, "GET",
                                               u"/api/config/retenciones"_s};
}

void TestDocumentoSoporteService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = DocumentoSoporteService;
    using R = ScriptedReply;
    // Each lambda makes its call and reduces the result to a Json summary, so one table can
    // compare calls whose results have different types. With no second argument, as here, the row
    // says nothing about the value the result holds.
    const auto anular = [] { return resumenResultado<Json>(awaitTask(S::anular(1, 40, u"x"_s))); };
    // A retry can be refused under status 200, and the refusal then carries that 200, as in
    // "reintentar_200_sin_success".
    const auto reintentar = [] { return resumenResultado<Json>(awaitTask(S::reintentarEmision(1, 40))); };
    const auto nota = [] { return resumenResultado<Json>(awaitTask(S::reintentarNota(1, 9))); };
    // Adds the generated document to the summary, so the success rows must name it: null when a
    // 201 came without a readable body. Only 201 counts as generated; the row with 200 and no
    // error text ends in the fixed message.
    const auto generar = [] {
        return resumenResultado<Json>(awaitTask(S::generar(kSolicitud)),
                                      [](Json &out, const Json &d) { out["documento"] = d; });
    };
    // Only the number of documents is compared here; their ids and order are checked in
    // listaSigueLasPaginas. One total that is not a number, "mil", makes the whole answer
    // unreadable instead of dropping that row.
    const auto listar = [] {
        return resumenResultado<QList<DocumentoSoporte>>(
            awaitTask(S::listar(1)), [](Json &out, const QList<DocumentoSoporte> &l) { out["documentos"] = l.size(); });
    };
    // Keys absent from a readable answer come to no concepts and a UVT of 0, while an HTML page in
    // place of the JSON is an error.
    const auto catalogo = [] {
        return resumenResultado<CatalogoRetencion>(awaitTask(S::catalogoRetencion()),
                                                   [](Json &out, const CatalogoRetencion &c) {
                                                       out["conceptos"] = c.conceptos.size();
                                                       out["uvt"] = c.uvt.aJson();
                                                   });
    };
    // A row is its name, the call, the scripted answer and the summary expected. R{0} stands for
    // no server at all, which comes to no response. An HTML 502 or 504 to a write comes to
    // uncertain instead, since the server behind the gateway may have done the work. The same HTML
    // page is a success for the generation with 201, where the status is enough, and unreadable
    // for the list with 200, where the body is what was asked for.
    agregarFilas({
        // The status decides an annulment, not the body's own flag.
        {"anular_200", anular, R::json(200, Json{{"success", false}, {"mensaje", "Documento anulado"}}),
         esperadoExito("Documento anulado")},
        {"anular_200_vacio", anular, R::empty(200), esperadoExito(nullptr)},
        {"anular_409", anular, R::json(409, Json{{"error", "Documento pendiente en la DIAN"}}),
         esperadoRechazo("Documento pendiente en la DIAN", 409)},
        {"anular_sin_servidor", anular, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"anular_502", anular, paginaHtml(502), esperadoIncierto()},

        // The retries go by the body's own flag, whatever the status.
        {"reintentar_400_pero_success", reintentar, R::json(400, Json{{"success", true}, {"mensaje", "Emitido"}}),
         esperadoExito("Emitido")},
        {"reintentar_200_sin_success", reintentar, R::json(200, Json{{"error", "DIAN caída"}}),
         esperadoRechazo("DIAN caída", 200)},
        {"reintentar_sin_servidor", reintentar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"nota_200", nota, R::json(200, Json{{"success", false}, {"mensaje", "Rechazada: FAJ43"}}),
         esperadoRechazo("Rechazada: FAJ43", 200)},
        // An empty 2xx is a success; an empty refusal is not.
        {"nota_200_vacio", nota, R::empty(200), esperadoExito(nullptr)},
        {"nota_204", nota, R::empty(204), esperadoExito(nullptr)},
        {"nota_500_vacio", nota, R::empty(500), esperadoRechazo(nullptr, 500)},

        {"generar_201", generar,
         R::json(201, Json{{"success", true}, {"mensaje", "Documento DS-12 generado"}, {"documento", {{"id", 12}}}}),
         esperadoExito("Documento DS-12 generado", {{"documento", {{"id", 12}}}})},
        // The document exists once the server says 201: a second press would make another one.
        {"generar_201_vacio", generar, R::empty(201), esperadoExito(nullptr, {{"documento", nullptr}})},
        {"generar_201_html", generar, paginaHtml(201), esperadoExito(nullptr, {{"documento", nullptr}})},
        {"generar_400", generar, R::json(400, Json{{"success", false}, {"error", "El proveedor no tiene NIT"}}),
         esperadoRechazo("El proveedor no tiene NIT", 400)},
        {"generar_200", generar, R::json(200, Json{{"mensaje", "x"}}),
         esperadoRechazo("No se pudo generar el documento soporte", 200)},
        {"generar_sin_servidor", generar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"generar_504", generar, paginaHtml(504), esperadoIncierto()},

        {"listar_500", listar, R::json(500, Json{{"error", "Caído"}}), esperadoRechazo("Caído", 500)},
        {"listar_html", listar, paginaHtml(200), esperadoSinRespuesta(kIlegible)},
        {"listar_total_ilegible", listar, R::json(200, Json{{"items", {{{"total", "mil"}}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"listar_vacio", listar, R::json(200, Json{{"items", Json::array()}, {"total_pages", 0}}),
         esperadoExito(nullptr, {{"documentos", 0}})},

        {"catalogo_200", catalogo,
         R::json(200, Json{{"conceptos", {{{"codigo", "honorarios"}, {"rate_declarante", 10}}}}, {"uvt", 49799}}),
         esperadoExito(nullptr, {{"conceptos", 1}, {"uvt", 49799}})},
        {"catalogo_sin_claves", catalogo, R::json(200, Json::object()),
         esperadoExito(nullptr, {{"conceptos", 0}, {"uvt", 0}})},
        {"catalogo_500", catalogo, R::json(500, Json::object()), esperadoRechazo(nullptr, 500)},
        {"catalogo_html", catalogo, paginaHtml(200), esperadoSinRespuesta(kIlegible)},
    });
}

void TestDocumentoSoporteService::listaSigueLasPaginas()
{
    ServicioEnPrueba prueba;
    // The path goes without its query, so both pages wait in one queue and the order of queuing,
    // not the page number, decides which answer each request gets.
    const QString ruta = u"/api/documentos-soporte/1"_s;
    // Ids 1 to 100, then 101 to 150 from the next answer: 150 in all over two pages.
    prueba.server->enqueue("GET", ruta, ScriptedReply::json(200, pagina(1, 100, 2)));
    prueba.server->enqueue("GET", ruta, ScriptedReply::json(200, pagina(101, 50, 2)));
    const Resultado<QList<DocumentoSoporte>> r = awaitTask(DocumentoSoporteService::listar(1));
    QVERIFY(r.ok());
    QCOMPARE(r.valor().size(), 150);
    // The last id shows that the second page was put after the first.
    QCOMPARE(r.valor().last().id, 150);
    const auto &pedidas = prueba.server->requests();
    // Exactly two requests: the reading stops at total_pages and does not try a third page to find
    // the end.
    QCOMPARE(pedidas.size(), 2);
    // Only the second address is compared; the "listar" row already covers the first.
    QCOMPARE(pedidas[1].target(), u"/api/documentos-soporte/1?page=2&per_page=100"_s);

    // A later page that fails fails the list: no half list shown as the whole.
    prueba.server->clearRequests();
    // The first page succeeds again, so the failure arrives with 100 documents already in hand.
    prueba.server->enqueue("GET", ruta, ScriptedReply::json(200, pagina(1, 100, 2)));
    prueba.server->enqueue("GET", ruta, ScriptedReply::json(500, Json::object()));
    QVERIFY(!awaitTask(DocumentoSoporteService::listar(1)).ok());
}

// Registers the class before main under "tst_documento_soporte_service", taken from the file's
// name, so renaming the file renames the test.
ORVANE_TEST(TestDocumentoSoporteService)
#include "tst_documento_soporte_service.moc"
