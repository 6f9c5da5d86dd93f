// A document type written as nothing but its record and its description — a list of credit
// notes — on the shared list piece, detail dialog and document service, over real HTTP against
// the stand-in: the typed page with its figures and cells, a record the reader refuses, the
// detail's buttons by state and right, and the common flow of a button (request, toast, reload).
#include "commerce/historial_documentos.h"
#include "commerce/lista_tipada.h"
#include "core/lector_registro.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "core/auth_provider.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// ---- The new document type ------------------------------------------------------------------

struct NotaCredito {
    std::optional<qint64> id;
    QString codigo;
    QString estadoDian;
    Dinero total;

    // Reads the four fields first and asks legible() last, so the verdict covers each of them. A
    // missing value in id is tolerated: with "41" as text the record still loads, with an empty
    // id, while an amount sent as text makes the result nullopt.
    static std::optional<NotaCredito> leer(const Json &registro)
    {
        LectorRegistro l(registro);
        NotaCredito n{l.id("id_nota_credito"), l.texto("codigo_comercial"), l.texto("estado_dian"), l.dinero("total")};
        return l.legible() ? std::optional(n) : std::nullopt;
    }
};

// The base path is shared by the reads and the writes: with business 5 the history is asked at
// /api/notas-credito/historial/5, and the retry of note 41 goes to
// /api/notas-credito/41/reintentar.
const RutaDocumento kRutaNotas{u"/api/notas-credito"_s, "id_nota_credito", "nota"};

QCoro::Task<Resultado<listas::Pagina<NotaCredito>>> cargarNotas(qint64 negocio, ConsultaLista c)
{
    const ApiResponse r = co_await DocumentoService::historial(
        kRutaNotas, negocio, ConsultaHistorial{c.pagina, 50, c.busqueda, c.ordenarPor, c.ascendente}.query());
    // Each record goes through NotaCredito::leer, and one that it refuses fails the whole page
    // instead of being skipped. These notes carry no summary, so the last argument returns an
    // empty one.
    co_return leerHistorial<NotaCredito, listas::SinResumen>(r, c.pagina, &NotaCredito::leer,
                                                             [](const Json &) { return listas::SinResumen{}; });
}

listas::TipoLista<NotaCredito> tipoNotas()
{
    using P = listas::Pagina<NotaCredito>;
    // Static so that the captureless lambdas below can use it and it outlives this call: they run
    // later, when the list paints cells or opens a detail.
    static const listas::Estados estados({{u"emitida"_s, u"Emitida DIAN"_s, AppStatusBadge::Kind::success},
                                          {u"rechazada"_s, u"Rechazada"_s, AppStatusBadge::Kind::error}});
    listas::TipoLista<NotaCredito> t;
    t.modulo = u"NOTAS_CREDITO"_s;
    t.lista = historial_documentos::opciones();
    t.lista.nombre = u"Notas"_s;
    t.encabezado = {.titulo = u"Notas crédito"_s, .subtitulo = u"Devoluciones y anulaciones de facturas"_s};
    // Both figures dereference the page unconditionally, so they need one that was read; after a
    // failed load the cards are expected to show a dash. The first gives the server's total over
    // all pages, not the number of records received.
    t.figuras = {{u"Total notas"_s, {}, u"kpiTotalNotas"_s, [](const P *p) -> std::optional<QString> {
                      return QString::number(p->total);
                  }},
                 {u"Acreditado (página)"_s, {}, u"kpiAcreditado"_s, [](const P *p) -> std::optional<QString> {
                      // Adds only the records of the page in hand, in Dinero rather than floating
                      // point: 30000 + 12500.5 = 42500.5, which the formatter shows as $ 42.501.
                      Dinero suma;
                      for (const NotaCredito &n : p->registros)
                          suma += n.total;
                      return moneda::formatoMoneda(suma);
                  }}};
    t.columnas = {{.titulo = u"CÓDIGO"_s, .peso = 12,
                   .celda = [](const NotaCredito &n) { return tabla::Celda::linea(n.codigo, AppType::caption()); }},
                  {.titulo = u"ESTADO"_s, .peso = 15,
                   .celda = [](const NotaCredito &n) {
                       const listas::Insignia i = estados.insignia(n.estadoDian);
                       return tabla::Celda::insignia(i.clase, i.etiqueta);
                   }},
                  {.titulo = u"TOTAL"_s, .peso = 15, .alineacion = Qt::AlignRight,
                   .celda = historial_documentos::celdaTotalDe<NotaCredito>}};
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) { return cargarNotas(l.negocio().value_or(0), c); };
    t.detalle = {.titulo = [](const NotaCredito &n) { return n.codigo; },
                 .cuerpo = [](ListaTipadaBase &, const NotaCredito &n) -> QWidget * {
                     auto *w = new OrvaneLabel(estados.etiqueta(n.estadoDian), AppType::body());
                     // botonesDe waits for this object name to know that the detail is open, so
                     // the two must change together.
                     w->setObjectName(u"detalleNota"_s);
                     return w;
                 }};
    // The button appears only when both conditions hold: the "editar" right in the session and the
    // state "rechazada". The id is not one of them, yet enviar dereferences it, so enviar must be
    // reached only for a note that has one; botonSegunDerechoEstadoEId presses the button on a
    // note without id and expects no request.
    t.acciones = {{.etiqueta = u"Reintentar emisión"_s, .nombre = u"reintentarNota"_s,
                   .boton = listas::Boton::primario, .permiso = listas::Permiso{u"editar"_s},
                   .ofrecer = [](const NotaCredito &n) { return n.estadoDian == u"rechazada"_s; },
                   .enviar = [](const NotaCredito &n) { return DocumentoService::accion(kRutaNotas, *n.id, u"/reintentar"_s); },
                   .exito = [](const NotaCredito &) { return u"Nota enviada de nuevo a la DIAN"_s; },
                   .fallo = u"No se pudo reintentar"_s}};
    return t;
}

// ---- The test -------------------------------------------------------------------------------

const QString kHistorialNotas = u"/api/notas-credito/historial/5"_s;

// The section and the "ver" right are granted either way, so the list opens in both sessions and
// only the button depends on the argument. The key of the rights has to match the modulo of
// tipoNotas.
Json sesionNotas(bool editar)
{
    return sesionPrueba(
        {.rol = "Contador",
         .nombreNegocio = "Ferretería El Tornillo",
         .admin = false,
         .secciones = {"INICIO", "NOTAS_CREDITO"},
         .acciones = {{"NOTAS_CREDITO", editar ? Json::array({"ver", "editar"}) : Json::array({"ver"})}}});
}

// Row 0 is the note under test, rejected by default, and row 1 is an issued one that gets no
// button. The total of 73 differs on purpose from the two records sent, so a figure that counted
// rows would show 2 and fail.
Json notas(const Json &rechazada = Json{{"id_nota_credito", 41}, {"codigo_comercial", "NC-41"},
                                        {"estado_dian", "rechazada"}, {"total", 30000}})
{
    return Json{{"items", Json::array({rechazada, Json{{"id_nota_credito", 40}, {"codigo_comercial", "NC-40"},
                                                       {"estado_dian", "emitida"}, {"total", 12500.5}}})},
                {"total", 73}, {"page", 1}, {"total_pages", 2}};
}

} // namespace

// QObject has to stay the first base, as moc requires.
class TestListaTipada : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.ventana = {1280, 900}, .mostrar = true}); }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void paginaFigurasYBoton();
    void botonSegunDerechoEstadoEId();
    void registroIlegible();

private:
    // The history reply must be scripted before this call, since the list loads without being told
    // to. The session goes in before the list is built, so its rights are in place for the first
    // load. The window is the parent and owns the list; a test that opens a second one deletes the
    // first.
    ListaTipada<NotaCredito> *abrir(bool editar = true)
    {
        state->read<AuthNotifier>().setState(sesionNotas(editar));
        auto *lista = new ListaTipada<NotaCredito>(*state, tipoNotas(), window.get());
        lista->resize(window->size());
        lista->show();
        waitUntil([&] { return !lista->cargando(); }, "the list did not load");
        return lista;
    }
    QStringList figuras(QWidget *lista) const
    {
        return {lista->findChild<AppKpiCard *>(u"kpiTotalNotas"_s)->value(),
                lista->findChild<AppKpiCard *>(u"kpiAcreditado"_s)->value()};
    }
    // The buttons of a note's detail, by label.
    QStringList botonesDe(ListaTipada<NotaCredito> *lista, int fila)
    {
        // Leaves the detail open, so the caller can press a button in it or call cerrarDetalle.
        // Waiting for the body first gives an empty result its meaning: the detail is there and
        // has no such button.
        lista->verDetalle(lista->registros().at(fila));
        QWidget *detalle = nullptr;
        waitUntil([&] { return (detalle = hijoVisible(window.get(), u"detalleNota"_s)) != nullptr; },
                  "the detail did not open");
        QStringList botones;
        for (AppButton *b : modalAbierto(window.get())->findChildren<AppButton *>(u"reintentarNota"_s))
            botones << b->label();
        return botones;
    }
    void cerrarDetalle()
    {
        modalAbierto(window.get())->close();
        waitUntil([&] { return !modalAbierto(window.get()); }, "the detail did not close");
    }
};

void TestListaTipada::paginaFigurasYBoton()
{
    server->on("GET", kHistorialNotas, ScriptedReply::json(200, notas()));
    // The queued reply answers the first POST and the standing one below answers the next, so the
    // same button is refused with 409 and then succeeds.
    server->enqueue("POST", u"/api/notas-credito/41/reintentar"_s,
                    ScriptedReply::json(409, Json{{"success", false}, {"mensaje", "La DIAN no responde"}}));
    server->on("POST", u"/api/notas-credito/41/reintentar"_s, ScriptedReply::json(200, Json{{"success", true}}));
    auto *lista = abrir();
    QCOMPARE(server->requests("GET", kHistorialNotas).first().rawQuery,
             "page=1&per_page=50&search=&sort_by=fecha&ascending=false");
    // The figures and the cells read the typed records; the page's sum is exact.
    QCOMPARE(figuras(lista), (QStringList{u"73"_s, u"$ 42.501"_s}));
    tabla::TablaLista *t = lista->tabla();
    QCOMPARE((QStringList{t->celda(0, 0).texto, t->celda(0, 1).texto, t->celda(0, 2).texto}),
             (QStringList{u"NC-41"_s, u"Rechazada"_s, u"$ 30.000"_s}));
    QCOMPARE(t->celda(1, 1).clase, AppStatusBadge::Kind::success);

    // A refusal tells the server's words and reads nothing again; a success tells its text and
    // reads the page again.
    QCOMPARE(botonesDe(lista, 0), QStringList{u"Reintentar emisión"_s});
    pulsar(boton(window.get(), u"Reintentar emisión"_s));
    QVERIFY(esperarToast(u"La DIAN no responde"_s));
    QVERIFY(ultimoToastEsError());
    QCOMPARE(server->count("GET", kHistorialNotas), 1);
    // The second press needs the detail opened again; the returned labels were already checked
    // above.
    botonesDe(lista, 0);
    pulsar(boton(window.get(), u"Reintentar emisión"_s));
    QVERIFY(esperarToast(u"Nota enviada de nuevo a la DIAN"_s));
    QTRY_COMPARE(server->count("GET", kHistorialNotas), 2);
    QCOMPARE(server->requests("POST", u"/api/notas-credito/41/reintentar"_s).last().body, "{}");
}

void TestListaTipada::botonSegunDerechoEstadoEId()
{
    // The button needs the right and the state; a note whose id is not an integer offers it, but
    // a press names nothing in a request.
    Json sinId{{"id_nota_credito", "41"}, {"codigo_comercial", "NC-41"}, {"estado_dian", "rechazada"}, {"total", 1}};
    // The id is the text "41", not a number: the record is still listed, but its id stays empty.
    server->on("GET", kHistorialNotas, ScriptedReply::json(200, notas(sinId)));
    auto *lista = abrir(false);
    QCOMPARE(botonesDe(lista, 0), QStringList());
    cerrarDetalle();
    // The searches for details and buttons cover the whole window, so the list without the right
    // goes away before the next one opens.
    delete lista;

    lista = abrir(true);
    QCOMPARE(botonesDe(lista, 1), QStringList());
    cerrarDetalle();
    QCOMPARE(botonesDe(lista, 0), QStringList{u"Reintentar emisión"_s});
    pulsar(boton(window.get(), u"Reintentar emisión"_s));
    QTRY_VERIFY(!modalAbierto(window.get()));
    // A count of zero proves something only once the client has nothing in flight; checked
    // earlier, it would also pass with a request about to leave.
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(server->count("POST", u"/api/notas-credito/41/reintentar"_s), 0);
    QVERIFY(mensajesToast().isEmpty());
}

void TestListaTipada::registroIlegible()
{
    // An amount of the wrong kind, or one no business holds, is never shown as 0: the page does
    // not read, the list shows its error and the figures say nothing.
    const Json casos[] = {Json{{"id_nota_credito", 41}, {"total", "30000"}}, Json{{"id_nota_credito", 41}, {"total", 1e20}}};
    // In both cases the issued note in row 1 is unchanged, yet zero rows are expected: one
    // unreadable record takes the whole page with it, so no partial sum can reach the figures.
    for (const Json &ilegible : casos) {
        server->on("GET", kHistorialNotas, ScriptedReply::json(200, notas(ilegible)));
        auto *lista = abrir();
        QVERIFY(lista->conError());
        QCOMPARE(figuras(lista), (QStringList{u"—"_s, u"—"_s}));
        QCOMPARE(lista->tabla()->filas(), 0);
        delete lista;
    }
}

ORVANE_TEST(TestListaTipada)
#include "tst_lista_tipada.moc"
