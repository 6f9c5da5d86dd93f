// The municipality search over real HTTP: what it asks the server and what it makes of the answer,
// and the field that shows it: a failed search is said as such, never "no such municipality".
#include "kit/app_button.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "tax/municipio_search_field.h"
#include "tax/tarifas_ica_service.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

// Exercises the municipality search at two levels, first the service function alone and then the
// field that a user types in. consulta looks at the query string sent, respuestas at which replies
// count as read, and busquedaFallida follows typed text through a failure, the panel and a second
// request. The server and window are set up before each row and released after it, so scripted
// replies and request counts do not carry over.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {
// Serves both as scripted reply and as expected item, which shows that a record reaches the caller
// with its fields unchanged.
const Json kCaliBusqueda{{"codigo", "76001"}, {"municipio", "Cali"}, {"departamento", "Valle del Cauca"}};
}

class TestMunicipioSearch : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every data row as well as every plain test. The token set here is
    // the one consulta expects in the Authorization header.
    void init() { prepararEntorno({.token = u"a1"_s, .ventana = {1024, 720}, .mostrar = true}); }
    void cleanup() { soltarEntorno(); }
    void consulta_data();
    void consulta();
    void respuestas_data();
    void respuestas();
    void busquedaFallida();
};

void TestMunicipioSearch::consulta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("nombre") << u"cali"_s << QByteArray("limite=30&q=cali");
    QTest::newRow("recortado") << u"  Cali "_s << QByteArray("limite=30&q=Cali");
    // Text that trims to nothing drops the q parameter altogether instead of sending it empty.
    QTest::newRow("solo_blancos") << u"   "_s << QByteArray("limite=30");
    // The blank is sent as + and the accented letter as its two UTF-8 bytes.
    QTest::newRow("blanco_y_tilde") << u"san josé"_s << QByteArray("limite=30&q=san+jos%C3%A9");
    // The & and = are escaped, so typed text stays inside q and cannot add a second limite.
    QTest::newRow("reservados") << u"a&limite=1"_s << QByteArray("limite=30&q=a%26limite%3D1");
}

void TestMunicipioSearch::consulta()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, query);
    server->on("GET", u"/api/config/municipios"_s, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    QCoro::waitFor(TarifasIcaService::fetchMunicipios(texto));
    const auto sent = server->requests("GET", u"/api/config/municipios"_s);
    // Checked before indexing; on any other count the test stops here instead of reading a request
    // that is not there.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].rawQuery, query);
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer a1"));
}

void TestMunicipioSearch::respuestas_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QList<Json>>("items");
    QTest::addColumn<bool>("leida");
    QTest::newRow("lista") << ScriptedReply::json(200, Json{{"items", Json::array({kCaliBusqueda})}})
                           << QList<Json>{kCaliBusqueda} << true;
    // A reply without "items" is a successful empty list, while "items" of another type is a
    // failure.
    QTest::newRow("sin_items") << ScriptedReply::json(200, Json{{"total", 0}}) << QList<Json>{} << true;
    QTest::newRow("items_no_lista") << ScriptedReply::json(200, Json{{"items", "x"}}) << QList<Json>{} << false;
    // One element that is not a record fails the entire answer: the valid Cali beside it is not
    // returned either.
    QTest::newRow("item_no_mapa") << ScriptedReply::json(200, Json{{"items", Json::array({kCaliBusqueda, 3})}})
                                  << QList<Json>{} << false;
    QTest::newRow("no_json") << ScriptedReply::text(200, "<html>") << QList<Json>{} << false;
    // The list in this body is well formed, so the row shows that the status is enough to reject
    // it.
    QTest::newRow("error_500") << ScriptedReply::json(500, Json{{"items", Json::array({kCaliBusqueda})}})
                               << QList<Json>{} << false;
    QTest::newRow("conexion_caida") << ScriptedReply::dropped() << QList<Json>{} << false;
}

void TestMunicipioSearch::respuestas()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QList<Json>, items);
    QFETCH(bool, leida);
    server->on("GET", u"/api/config/municipios"_s, reply);
    const Resultado<QList<Json>> r = QCoro::waitFor(TarifasIcaService::fetchMunicipios(u"cali"_s));
    QCOMPARE(r.ok(), leida);
    // A failed result yields the empty fallback, the same list as an empty success; the ok()
    // comparison above is what tells them apart.
    QCOMPARE(r.valorO({}), items);
}

// A search that failed says so in the panel with the hint for its kind, and its "Reintentar"
// asks again for the same text.
void TestMunicipioSearch::busquedaFallida()
{
    server->on("GET", u"/api/config/municipios"_s, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
    auto *campo = new MunicipioSearchField([](const Json &) {}, u"MUNICIPIO"_s, {}, window.get());
    campo->setGeometry(40, 40, 360, 80);
    campo->show();
    QTest::keyClicks(campo->campo()->lineEdit(), u"cali"_s);
    // The panel pointer may still be null, hence the first test. Waiting for buscando() to end as
    // well keeps the checks from running while the request is in progress.
    QVERIFY(waitUntil([campo] { return campo->panel() && !campo->buscando() && campo->panel()->isVisible(); },
                      "the panel after the search"));
    QVERIFY(campo->panel()->showsFallo());
    // An empty result and a failure are separate states of the panel, so both are checked.
    QVERIFY(!campo->panel()->showsEmptyText());
    QCOMPARE(textoDe(campo->panel(), u"tituloError"_s), u"No se pudo buscar"_s);
    QCOMPARE(textoDe(campo->panel(), u"ayudaError"_s), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);

    // Scripted before the button is pressed, since the press may send the request at once.
    server->on("GET", u"/api/config/municipios"_s, ScriptedReply::json(200, Json{{"items", Json::array({kCaliBusqueda})}}));
    pulsar(hijoVisible<AppButton>(campo->panel(), u"reintentarMunicipios"_s));
    // Asks the field for its panel at each poll instead of keeping a pointer, so a panel replaced
    // during the search does no harm.
    QVERIFY(waitUntil([campo] { return campo->panel() && campo->panel()->itemCount() == 1; }, "Cali after Reintentar"));
    QVERIFY(!campo->panel()->showsFallo());
    // Nothing was typed again, so the same query in the last request shows that the retry reused
    // the field's text.
    QCOMPARE(server->requests("GET", u"/api/config/municipios"_s).last().rawQuery, QByteArray("limite=30&q=cali"));
}

ORVANE_TEST(TestMunicipioSearch)
#include "tst_municipio_search.moc"
