// The department and municipality pickers, and the municipality search field against the
// stand-in service.
#include "kit/colombia_geo.h"
#include "kit/layers.h"
#include "kit/orvane_pressable.h"
#include "kit/search_dropdown.h"
#include "kit/theme/app_motion.h"
#include "kit/ubicacion_fields.h"
#include "support/stand_in_service.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "tax/municipio_search_field.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

class TestUbicacionFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void departamentos();
    void municipios();
    void busquedaEsperaYEnviaUna();
    void busquedaCortaNoEnvia();
    void elegirResultado();
};

void TestUbicacionFields::initTestCase()
{
    Anim::setDisabled(true);
}

void TestUbicacionFields::departamentos()
{
    QStringList elegidos;
    DepartamentoDropdown d(std::nullopt, [&](const QString &s) { elegidos << s; });
    QCOMPARE(d.items().size(), 33);
    QCOMPARE(d.items().first().first.toString(), u"Amazonas"_s);
    QCOMPARE(d.items().last().second, u"Vichada"_s);
    QVERIFY(d.isActive());
    QCOMPARE(d.shownText(), u"Selecciona..."_s);
    d.setDepartamento(u"Caldas"_s);
    QCOMPARE(d.shownText(), u"Caldas"_s);
}

void TestUbicacionFields::municipios()
{
    MunicipioDropdown bogota(u"Bogotá D.C."_s, std::nullopt, {});
    QCOMPARE(bogota.items().size(), 1);
    QCOMPARE(bogota.items().first().second, u"Bogotá D.C."_s);
    QVERIFY(bogota.isActive());

    MunicipioDropdown ninguno(std::nullopt, std::nullopt, {});
    QVERIFY(!ninguno.isActive());
    QCOMPARE(ninguno.shownText(), u"Primero elige un departamento"_s);
    MunicipioDropdown inexistente(u"Atlantis"_s, std::nullopt, {});
    QVERIFY(!inexistente.isActive());
    QCOMPARE(inexistente.shownText(), u"Primero elige un departamento"_s);

    // A municipality of another department shows as no choice; the list follows the department.
    MunicipioDropdown m(u"Antioquia"_s, u"Cali"_s, {});
    QVERIFY(m.showsHint());
    QCOMPARE(m.items().size(), 125);
    m.setDepartamento(u"Valle del Cauca"_s);
    QCOMPARE(m.items().size(), 42);
    QCOMPARE(m.shownText(), u"Cali"_s);
    m.setDepartamento(std::nullopt);
    QVERIFY(!m.isActive());
}

namespace {

struct Entorno {
    EntornoPrueba prueba{OpcionesEntorno{.token = u"a1"_s}};
    StandInService &server = *prueba.server;
    QWidget ventana;
    QList<Json> elegidos;
    MunicipioSearchField *campo = nullptr;

    Entorno()
    {
        Layers::install(&ventana);
        campo = new MunicipioSearchField([this](const Json &j) { elegidos << j; }, u"MUNICIPIO"_s, {}, &ventana);
        campo->setGeometry(20, 20, 360, 80);
        ventana.resize(600, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        ventana.activateWindow();
        campo->campo()->lineEdit()->setFocus();
    }
};

const Json kCali{{"codigo", "76001"}, {"municipio", "Cali"}, {"departamento", "Valle del Cauca"}};

} // namespace

void TestUbicacionFields::busquedaEsperaYEnviaUna()
{
    Entorno e;
    e.server.on("GET", u"/api/config/municipios"_s, ScriptedReply::json(200, Json{{"items", Json::array({kCali})}}));
    QLineEdit *input = e.campo->campo()->lineEdit();
    // The pauses are the typist's pace, each shorter than the wait before a search.
    for (const char c : std::string_view("cali")) {
        QTest::keyClick(input, c);
        QTest::qWait(60);
    }
    QTest::qWait(150);  // still inside the wait after the last keystroke: nothing may be sent yet
    QCOMPARE(e.server.requests().size(), 0);
    QTRY_COMPARE(e.server.requests().size(), 1);
    QCOMPARE(e.server.requests().first().path, u"/api/config/municipios"_s);
    QCOMPARE(e.server.requests().first().rawQuery, QByteArray("limite=30&q=cali"));
    QTRY_VERIFY(e.campo->panel());
    QCOMPARE(e.campo->panel()->itemCount(), 1);
    QTest::qWait(400);  // longer than the wait: no second search may follow
    QCOMPARE(e.server.requests().size(), 1);
}

void TestUbicacionFields::busquedaCortaNoEnvia()
{
    Entorno e;
    e.server.on("GET", u"/api/config/municipios"_s, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    QLineEdit *input = e.campo->campo()->lineEdit();
    // Each pause is longer than the wait before a search: a search that was to go would have.
    QTest::keyClick(input, 'c');
    QTest::qWait(500);
    QCOMPARE(e.server.requests().size(), 0);
    input->clear();
    QTest::keyClicks(input, u"  a"_s);
    QTest::qWait(500);
    QCOMPARE(e.server.requests().size(), 0);
    // A search with no matches says so.
    QTest::keyClick(input, 'x');
    QTRY_VERIFY(e.campo->panel());
    QVERIFY(e.campo->panel()->showsEmptyText());
    QCOMPARE(e.server.requests().first().rawQuery, QByteArray("limite=30&q=ax"));
    // Back to one character closes the panel.
    input->clear();
    QTest::keyClick(input, 'z');
    QTRY_VERIFY(!e.campo->panel());
}

void TestUbicacionFields::elegirResultado()
{
    Entorno e;
    e.server.on("GET", u"/api/config/municipios"_s, ScriptedReply::json(200, Json{{"items", Json::array({kCali})}}));
    QTest::keyClicks(e.campo->campo()->lineEdit(), u"cal"_s);
    QTRY_VERIFY(e.campo->panel());
    auto *tile = qobject_cast<AppSearchResultTile *>(e.campo->panel()->item(0));
    QVERIFY(tile);
    QTest::mouseClick(tile->pressable(), Qt::LeftButton);
    QCOMPARE(e.elegidos, QList<Json>{kCali});
    QCOMPARE(e.campo->campo()->text(), u"Cali (Valle del Cauca)"_s);
    QTRY_VERIFY(!e.campo->panel());
    QTest::qWait(400);  // longer than the wait: the chosen text starts no search
    QCOMPARE(e.server.requests().size(), 1);
}

ORVANE_TEST(TestUbicacionFields)
#include "tst_ubicacion_fields.moc"
