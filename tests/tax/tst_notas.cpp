// Credit and debit notes: how a creation and a re-emission answer read (every side the server
// can take, and an empty or unreadable body on a success status, which is a registered note),
// what earlier credit notes took back from a sale, and the two lists against the stand-in: the
// query of every keystroke, the badges, a note's detail and the re-emission of a rejected one.
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_kpi_card.h"
#include "kit/app_search_bar.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "tax/notas_screen.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

struct RespuestaCase {
    ScriptedReply reply;
    bool ok = false;
    QString mensaje;  // a text ending in "…" is a prefix
};

Json nota(qint64 id, const char *estado, Json extra = Json::object())
{
    Json n{{"id_nota_credito", id}, {"id_nota_debito", id}, {"codigo_comercial", "NC-" + std::to_string(id)},
           {"fecha", "2026-12-16T15:20:00"}, {"codigo_venta", "FV-0931"}, {"total", 119000},
           {"detalles", Json::array({Json{{"nombre", "Martillo"}, {"concepto", "Flete"}, {"cantidad", 1.5}, {"subtotal", 100000}}})}};
    if (estado)
        n["estado_dian"] = estado;
    for (const auto &[k, v] : extra.items())
        n[k] = v;
    return n;
}

Json pagina(Json items)
{
    const auto total = qint64(items.size());
    return Json{{"items", std::move(items)}, {"total", total}, {"page", 1}, {"total_pages", 1}};
}

QWidget *detalleAbierto(QWidget *raiz)
{
    return enDialogoAbierto(raiz, u"detalleNota"_s);
}

} // namespace

Q_DECLARE_METATYPE(RespuestaCase)

class TestNotas : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.ventana = {1280, 800}, .mostrar = true}); }
    void cleanup() { soltarEntorno(); }

    void creacion_data();
    void creacion();
    void reemision_data();
    void reemision();
    void acreditado();
    void consultaPorTecla();
    void insigniasYDetalle();
    void reemisionDesdeElDetalle();

private:
    NotasScreen *abrir(ClaseNota clase, const Json &items)
    {
        server->on("GET", NotaService::base(clase) + u"/2"_s, ScriptedReply::json(200, pagina(items)));
        state->read<AuthNotifier>().setState(Json{{"id_negocio", 2}, {"id_usuario", 1}, {"rol", "Administrador"},
                                                  {"permisos", {{"es_admin", true}}}});
        NotasScreen *s = clase == ClaseNota::credito ? static_cast<NotasScreen *>(new NotasCreditoScreen(*state, window.get()))
                                                     : new NotasDebitoScreen(*state, window.get());
        s->resize(window->size());
        s->show();
        waitUntil([&] { return !s->cargando(); }, "the list did not load");
        return s;
    }
};

void TestNotas::creacion_data()
{
    QTest::addColumn<RespuestaCase>("c");
    using R = ScriptedReply;
    QTest::newRow("201_exito") << RespuestaCase{R::json(201, Json{{"success", true}, {"mensaje", "Nota NC-9"}}), true, u"Nota NC-9"_s};
    QTest::newRow("200_rechazo") << RespuestaCase{R::json(200, Json{{"success", false}, {"mensaje", "Venta anulada"}}), false,
                                                  u"Venta anulada"_s};
    QTest::newRow("422_solo_error") << RespuestaCase{R::json(422, Json{{"error", "Sin líneas"}}), false, u"Sin líneas"_s};
    QTest::newRow("500_sin_texto") << RespuestaCase{R::json(500, Json::object()), false,
                                                    u"No se pudo registrar la nota crédito"_s};
    // The note was registered: never a connection error inviting a second one.
    QTest::newRow("200_vacio") << RespuestaCase{R::empty(200), true, QString()};
    QTest::newRow("201_ilegible") << RespuestaCase{R::text(201, "<html>ok</html>"), true, QString()};
    // No answer at all: the note may exist, so the message says so.
    QTest::newRow("sin_respuesta") << RespuestaCase{R::dropped(), false, resultado::textoDesenlaceIncierto()};
}

void TestNotas::creacion()
{
    QFETCH(RespuestaCase, c);
    server->on("POST", u"/api/notas-credito/crear"_s, c.reply);
    const Json body{{"id_negocio", 2}, {"id_venta", 31}, {"tipo", "total"}};
    const Resultado<Json> r = awaitTask(NotaService::crear(ClaseNota::credito, body));
    QCOMPARE(r.ok(), c.ok);
    if (c.mensaje.endsWith(u'…'))
        QVERIFY2(r.mensaje().startsWith(c.mensaje.chopped(1)), qPrintable(r.mensaje()));
    else
        QCOMPARE(r.mensaje(), c.mensaje);
    const RecordedRequest enviada = server->requests("POST", u"/api/notas-credito/crear"_s).first();
    QCOMPARE(enviada.json(), body);
    QVERIFY(enviada.hasHeader("Idempotency-Key"));
}

void TestNotas::reemision_data()
{
    QTest::addColumn<RespuestaCase>("c");
    using R = ScriptedReply;
    QTest::newRow("ok") << RespuestaCase{R::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Emitida"}}}}), true,
                                         u"Emitida"_s};
    QTest::newRow("ok_falso") << RespuestaCase{
        R::json(200, Json{{"ok", false}, {"resultado", {{"mensaje", "CUDE inválido"}}}, {"error", "x"}}), false,
        u"CUDE inválido"_s};
    QTest::newRow("ok_en_otro_estado") << RespuestaCase{R::json(500, Json{{"ok", true}}), false, u"No se pudo emitir"_s};
    QTest::newRow("solo_error") << RespuestaCase{R::json(422, Json{{"error", "Sin resolución"}}), false, u"Sin resolución"_s};
    QTest::newRow("ok_sin_mensaje") << RespuestaCase{R::json(200, Json{{"ok", true}}), true, u"Nota emitida ante la DIAN"_s};
    // A success status with nothing to say is done; an empty refusal and a page are not.
    QTest::newRow("200_vacio") << RespuestaCase{R::empty(200), true, u"Nota emitida ante la DIAN"_s};
    QTest::newRow("204") << RespuestaCase{R::empty(204), true, u"Nota emitida ante la DIAN"_s};
    QTest::newRow("500_vacio") << RespuestaCase{R::empty(500), false, u"No se pudo emitir"_s};
    QTest::newRow("pagina_html") << RespuestaCase{R::text(200, "<html>Hola</html>"), false,
                                                  resultado::textoFormatoInesperado()};
    QTest::newRow("sin_conexion") << RespuestaCase{R::dropped(), false, u"Error de conexión: …"_s};
}

void TestNotas::reemision()
{
    QFETCH(RespuestaCase, c);
    server->on("POST", u"/api/notas-debito/2/emitir/41"_s, c.reply);
    const Resultado<Json> r = awaitTask(NotaService::reintentar(ClaseNota::debito, 2, 41));
    QCOMPARE(r.ok(), c.ok);
    if (c.mensaje.endsWith(u'…'))
        QVERIFY2(r.mensaje().startsWith(c.mensaje.chopped(1)), qPrintable(r.mensaje()));
    else
        QCOMPARE(r.mensaje(), c.mensaje);
    QCOMPARE(server->requests("POST", u"/api/notas-debito/2/emitir/41"_s).first().body, QByteArray("{}"));
}

void TestNotas::acreditado()
{
    // Products and services apart, by id; a quantity that is not a figure is not read as 0.
    server->on("GET", u"/api/notas-credito/venta/31"_s,
               ScriptedReply::json(200, Json{{"notas", Json::array()},
                                             {"acreditado_por_producto", {{"12", 1}, {"7", 2.5}}},
                                             {"acreditado_por_servicio", {{"12", 3}}}}));
    const Resultado<Acreditado> r = awaitTask(NotaService::fetchNotasDeVenta(31));
    QVERIFY(r);
    QCOMPARE(r.valor().porProducto.value(12), 1.0);
    QCOMPARE(r.valor().porProducto.value(7), 2.5);
    QCOMPARE(r.valor().porServicio.value(12), 3.0);
    for (const Json &mala : {Json{{"acreditado_por_producto", {{"12", "1"}}}}, Json{{"acreditado_por_producto", {{"x", 1}}}},
                             Json{{"acreditado_por_servicio", Json::array()}}}) {
        server->on("GET", u"/api/notas-credito/venta/31"_s, ScriptedReply::json(200, mala));
        const Resultado<Acreditado> ilegible = awaitTask(NotaService::fetchNotasDeVenta(31));
        QVERIFY2(!ilegible && ilegible.errorRed(), mala.dump().c_str());
    }
}

void TestNotas::consultaPorTecla()
{
    NotasScreen *s = abrir(ClaseNota::debito, Json::array());
    const QString ruta = u"/api/notas-debito/2"_s;
    QCOMPARE(server->requests("GET", ruta).first().rawQuery, QByteArray("page=1&per_page=50&search="));
    // Every keystroke asks at once, for page 1, with the text percent-encoded as one value.
    QTest::keyClicks(s->busqueda()->lineEdit(), u"a &b"_s);
    QTRY_COMPARE(server->count("GET", ruta), 5);
    // The requests run side by side and may reach the service in any order.
    const auto enviadas = server->requests("GET", ruta);
    QVERIFY(std::any_of(enviadas.begin(), enviadas.end(),
                        [](const RecordedRequest &r) { return r.rawQuery == "page=1&per_page=50&search=a%20%26b"; }));
    QTRY_VERIFY(!s->cargando());
}

void TestNotas::insigniasYDetalle()
{
    const Json notas = Json::array({nota(1, "emitida", {{"numero_dian", "NC-1"}, {"cude", "abc"}}),
                                    nota(2, "rechazada", {{"dian_mensaje", "Rechazo DIAN"}}), nota(3, "pendiente"),
                                    nota(4, nullptr, {{"cude", "solo-cude"}, {"total", 1000}})});
    NotasScreen *s = abrir(ClaseNota::debito, notas);
    QCOMPARE(s->registros().size(), 4);
    const QStringList esperadas{u"Emitida DIAN"_s, u"Rechazada"_s, u"En cola DIAN"_s, u"Interna"_s};
    for (qsizetype i = 0; i < 4; ++i)
        QCOMPARE(notas::estadoDian(s->registros()[i].estadoDian).etiqueta, esperadas[i]);
    QCOMPARE(notas::cobro(QString()).etiqueta, u"CxC"_s);
    QCOMPARE(notas::cobro(u"cxc"_s).etiqueta, u"Pendiente"_s);
    // The page figure adds the notes shown; "Total notas" is the answer's count.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiSumaPagina"_s)->value(), u"$ 358.000"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalNotas"_s)->value(), u"4"_s);

    // An internal note: no DIAN number (even with a CUDE), the customer's default, no button.
    s->verDetalle(s->registros()[3]);
    QWidget *detalle = nullptr;
    waitUntil([&] { return (detalle = detalleAbierto(window.get())) != nullptr; }, "the detail did not open");
    QVERIFY(!detalle->findChild<QWidget *>(u"numeroDianNota"_s));
    QVERIFY(textosDe(detalle).contains(u"Cliente: Consumidor Final"_s));
    QVERIFY(textosDe(detalle).contains(u"Flete  x1,5"_s));
    QVERIFY(!AppModal::of(detalle)->findChild<AppButton *>(u"reintentarEmisionNota"_s));
    AppModal::of(detalle)->close(false);
    waitUntil([&] { return detalleAbierto(window.get()) == nullptr; }, "the detail did not close");

    // A rejected one: its DIAN message and the button that sends it again.
    s->verDetalle(s->registros()[1]);
    waitUntil([&] { return (detalle = detalleAbierto(window.get())) != nullptr; }, "the detail did not open");
    QVERIFY(detalle->findChild<QWidget *>(u"mensajeDianNota"_s));
    QVERIFY(AppModal::of(detalle)->findChild<AppButton *>(u"reintentarEmisionNota"_s));
}

void TestNotas::reemisionDesdeElDetalle()
{
    NotasScreen *s = abrir(ClaseNota::credito, Json::array({nota(9, "rechazada")}));
    server->on("POST", u"/api/notas-credito/2/emitir/9"_s, ScriptedReply::json(502, Json{{"error", "DIAN no responde"}}));
    const int antes = server->count("GET", u"/api/notas-credito/2"_s);
    QCoro::waitFor(s->reintentar(s->registros().first()));
    QCOMPARE(ultimoToast(), u"DIAN no responde"_s);
    QVERIFY(ultimoToastEsError());
    // Read again whatever the answer.
    QTRY_COMPARE(server->count("GET", u"/api/notas-credito/2"_s), antes + 1);
}

ORVANE_TEST(TestNotas)
#include "tst_notas.moc"
