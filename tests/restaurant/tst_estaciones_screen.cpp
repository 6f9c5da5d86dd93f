// The station administration on real widgets against the stand-in: the list with and without
// the inactive ones, the create and edit dialogs and what they send, the refused empty name,
// deactivation and reactivation with their texts, the permissions, and a failed load shown as
// an error with "Reintentar".
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_toast.h"
#include "kit/tabla_lista.h"
#include "restaurant/administrar_estaciones_screen.h"
#include "support/buscar.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "prueba_restaurante.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The 2 is the business id: crear expects the same number as "id_negocio" in the body it checks,
// so the two change together.
const QString kRutaEstaciones = u"/api/salon/2/estaciones"_s;

Json sesionJefe(const Json &acciones = Json())
{
    return sesionConModulo("COCINA", "Jefe de cocina", {"INICIO", "COCINA"}, acciones);
}

// The rows keep the order of this list, so station 1 is row 0 and station 3, when asked for, is
// row 2. The second station leaves out "orden" and "activa" to exercise the defaults, and its name
// carries markup.
Json listaEstaciones(bool conInactivas)
{
    Json lista = Json::array({Json{{"id_estacion", 1}, {"nombre", "Parrilla"}, {"orden", 1}, {"activa", true}},
                              Json{{"id_estacion", 2}, {"nombre", "Fría <b>y</b> bebidas"}}});
    if (conInactivas)
        lista.push_back(Json{{"id_estacion", 3}, {"nombre", "Postres"}, {"orden", 4}, {"activa", false}});
    return Json{{"estaciones", lista}};
}

} // namespace

// QtTest runs init and cleanup around each test function and around each data row of permisos, so
// routes and request counts set up in one do not have to be undone by hand.
class TestEstacionesScreen : public QObject, protected PruebaRestaurante {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listaEInactivas();
    void crear();
    void nombreVacio();
    void editar();
    void bajaYReactivacion();
    void rechazos();
    void permisos_data();
    void permisos();
    void cargaFallida();

private:
    AdministrarEstacionesScreen *abrir(const Json &acciones = Json());
    // Gives the row's actions in order, each as its id and whether it is enabled.
    QList<QPair<QString, bool>> acciones(AdministrarEstacionesScreen *s, int fila) const
    {
        return s->tabla()->accionesDe(fila);
    }

};

void TestEstacionesScreen::init()
{
    prepararNavegador({1024, 720});
    // The reply is worked out per request from its query, so one route serves both lists. A query
    // other than this exact text gets two stations, and a test waiting for three rows then fails.
    server->on("GET", kRutaEstaciones, [](const RecordedRequest &r) {
        return ScriptedReply::json(200, listaEstaciones(r.rawQuery == "incluir_inactivas=1"));
    });
}

void TestEstacionesScreen::cleanup()
{
    soltarEntorno();
}

// The session is set before the screen is built, so the page starts out with these rights. The
// load may still be running on return: callers wait for cargando() to end, or for the row count
// they expect.
AdministrarEstacionesScreen *TestEstacionesScreen::abrir(const Json &acciones)
{
    state->read<AuthNotifier>().setState(sesionJefe(acciones));
    return mostrarPagina(new AdministrarEstacionesScreen(*state, navigator), true);
}

void TestEstacionesScreen::listaEInactivas()
{
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    // target() includes the query, so this also proves that the first load asks for no inactive
    // stations.
    QCOMPARE(server->requests("GET", kRutaEstaciones).first().target(), kRutaEstaciones);
    QCOMPARE(screen->tabla()->filas(), 2);
    // Markup in a name is shown as it is; a missing order reads 0; absent "activa" is active.
    QCOMPARE(screen->tabla()->celda(1, 0).texto, u"Fría <b>y</b> bebidas"_s);
    QCOMPARE(screen->tabla()->celda(1, 2).texto, u"Orden 0"_s);
    QCOMPARE(acciones(screen, 1), (QList<QPair<QString, bool>>{{u"editar"_s, true}, {u"eliminar"_s, true}}));

    // The click lands near the left edge at half height, on the box itself. Qt ignores a click on
    // the part of a check box beyond its box and text, where the centre of a wide one can fall.
    QTest::mouseClick(screen->casillaInactivas(), Qt::LeftButton, {}, QPoint(8, screen->casillaInactivas()->height() / 2));
    QTRY_COMPARE(screen->tabla()->filas(), 3);
    QCOMPARE(server->requests("GET", kRutaEstaciones).last().target(), kRutaEstaciones + u"?incluir_inactivas=1"_s);
    QCOMPARE(screen->tabla()->celda(2, 1).texto, u"Inactivo"_s);
    QCOMPARE(screen->tabla()->celda(2, 1).tipo, tabla::Celda::Tipo::insignia);
    // An inactive station offers reactivation alone, even to a session that may edit and delete.
    QCOMPARE(acciones(screen, 2), (QList<QPair<QString, bool>>{{u"reactivar"_s, true}}));
}

void TestEstacionesScreen::crear()
{
    // The answer has no "mensaje", so the toast below must come from the screen's own text. The
    // status matters as well: rechazos answers 200 to the same request and expects a failure.
    server->on("POST", u"/api/salon/estaciones"_s, ScriptedReply::json(201, Json::object()));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QTest::mouseClick(screen->findChild<AppButton *>(u"nuevaEstacion"_s), Qt::LeftButton);
    // The dialog comes up some time after the click, so its fields are looked up only once its
    // button is found.
    QTRY_VERIFY(botonDialogo(u"Crear estación"_s));
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"ordenEstacion"_s)->text(), u"0"_s);
    escribir(u"nombreEstacion"_s, u"  Barra  "_s);
    // ORDEN takes digits only; left empty it saves 0.
    escribir(u"ordenEstacion"_s, u"a"_s);
    // The initial "0" is gone too: escribir replaces the field's text, it does not add to it.
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"ordenEstacion"_s)->text(), QString());
    QTest::mouseClick(botonDialogo(u"Crear estación"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("POST", u"/api/salon/estaciones"_s), 1);
    // The body is compared byte by byte, so key order counts. The typed "  Barra  " arrives
    // trimmed, and the order is the number 0, not a text.
    QCOMPARE(server->requests("POST", u"/api/salon/estaciones"_s).first().body,
             QByteArray("{\"id_negocio\":2,\"nombre\":\"Barra\",\"orden\":0}"));
    QTRY_COMPARE(ultimoToast(), u"Estación creada"_s);
    // One load from opening the page and one more after the creation make two.
    QTRY_COMPARE(server->count("GET", kRutaEstaciones), 2);
}

void TestEstacionesScreen::nombreVacio()
{
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QTest::mouseClick(screen->findChild<AppButton *>(u"nuevaEstacion"_s), Qt::LeftButton);
    QTRY_VERIFY(botonDialogo(u"Crear estación"_s));
    // Blanks alone are trimmed away and count as no name.
    escribir(u"nombreEstacion"_s, u"   "_s);
    QTest::mouseClick(botonDialogo(u"Crear estación"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"El nombre de la estación es obligatorio"_s);
    QVERIFY(!dialogo());
    // Zero needs no waiting to be true, so it is read after the toast has shown that the attempt
    // was dealt with.
    QCOMPARE(server->count("POST", u"/api/salon/estaciones"_s), 0);
}

void TestEstacionesScreen::editar()
{
    // Here the server sends a "mensaje", and the toast repeats it in place of a text of the
    // screen's own.
    server->on("PUT", u"/api/salon/estaciones/1"_s, ScriptedReply::json(200, Json{{"mensaje", "Guardada"}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    pulsarAccionDeFila(screen->tabla(), 0, u"editar"_s);
    QTRY_VERIFY(botonDialogo(u"Guardar"_s));
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"nombreEstacion"_s)->text(), u"Parrilla"_s);
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"ordenEstacion"_s)->text(), u"1"_s);
    escribir(u"ordenEstacion"_s, u"7"_s);
    QTest::mouseClick(botonDialogo(u"Guardar"_s), Qt::LeftButton);
    // Editing sends no business id.
    QTRY_COMPARE(server->count("PUT", u"/api/salon/estaciones/1"_s), 1);
    // The name goes along although only the order was edited. The order is 7 and not 17, since the
    // typed digit took the place of the loaded 1.
    QCOMPARE(server->requests("PUT", u"/api/salon/estaciones/1"_s).first().body,
             QByteArray("{\"nombre\":\"Parrilla\",\"orden\":7}"));
    QTRY_COMPARE(ultimoToast(), u"Guardada"_s);
}

void TestEstacionesScreen::bajaYReactivacion()
{
    // Without a "mensaje" the deletion is announced with the screen's own text.
    server->on("DELETE", u"/api/salon/estaciones/1"_s, ScriptedReply::json(200, Json::object()));
    server->on("PUT", u"/api/salon/estaciones/3"_s, ScriptedReply::json(200, Json{{"mensaje", "Estación actualizada"}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    pulsarAccionDeFila(screen->tabla(), 0, u"eliminar"_s);
    QTRY_VERIFY(botonDialogo(u"Eliminar"_s));
    QCOMPARE(qobject_cast<QLabel *>(dialogo()->findChild<QWidget *>(u"textoBajaEstacion"_s))->text(),
             u"Vas a dar de baja \"Parrilla\". Los platos que la tengan asignada no se pierden: aparecen en el balde "
             "\"Sin estación\" de la pantalla de cocina hasta que la reactives."_s);
    QTest::mouseClick(botonDialogo(u"Eliminar"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("DELETE", u"/api/salon/estaciones/1"_s), 1);
    QTRY_COMPARE(ultimoToast(), u"Estación eliminada"_s);

    // Reactivating sends only "activa" and says its own text whatever the server says.
    screen->setIncluirInactivas(true);
    QTRY_COMPARE(screen->tabla()->filas(), 3);
    pulsarAccionDeFila(screen->tabla(), 2, u"reactivar"_s);
    // No dialog is answered in between: unlike deletion, reactivation is sent straight from the
    // row's action.
    QTRY_COMPARE(server->count("PUT", u"/api/salon/estaciones/3"_s), 1);
    QCOMPARE(server->requests("PUT", u"/api/salon/estaciones/3"_s).first().body, QByteArray("{\"activa\":true}"));
    QTRY_COMPARE(ultimoToast(), u"Estación reactivada"_s);
}

void TestEstacionesScreen::rechazos()
{
    // The asterisk stands for the station id. An empty refusal makes the screen use its own
    // message, while the "error" given to the PUT below is shown as it came.
    server->on("DELETE", u"/api/salon/estaciones/*"_s, ScriptedReply::json(409, Json::object()));
    server->on("PUT", u"/api/salon/estaciones/*"_s, ScriptedReply::json(400, Json{{"error", "Nombre repetido"}}));
    server->on("POST", u"/api/salon/estaciones"_s, ScriptedReply::json(200, Json::object()));  // not 201
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    // Taken once the first load is over, as the base for the comparison at the end.
    const int cargas = server->count("GET", kRutaEstaciones);
    // Reactivation asks nothing, so its task can be waited for to the end. The id is all it needs
    // from the station.
    QCoro::waitFor(screen->reactivar(Json{{"id_estacion", 3}}));
    QCOMPARE(ultimoToast(), u"Nombre repetido"_s);

    // This task stops at a dialog that only the lines below can answer. Waiting for it here would
    // never return, so it is started and left running, as formulario is further down.
    QCoro::connect(screen->eliminar(Json{{"id_estacion", 1}, {"nombre", "Parrilla"}}), screen, [] {});
    QTRY_VERIFY(botonDialogo(u"Eliminar"_s));
    QTest::mouseClick(botonDialogo(u"Eliminar"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"No se pudo eliminar"_s);

    QCoro::connect(screen->formulario(), screen, [] {});
    QTRY_VERIFY(botonDialogo(u"Crear estación"_s));
    escribir(u"nombreEstacion"_s, u"Barra"_s);
    QTest::mouseClick(botonDialogo(u"Crear estación"_s), Qt::LeftButton);
    // Each refusal in this test has a different text, so the wait cannot be satisfied by the toast
    // before it.
    QTRY_COMPARE(ultimoToast(), u"No se pudo guardar la estación"_s);
    // Nothing changed, so nothing is reloaded.
    QCOMPARE(server->count("GET", kRutaEstaciones), cargas);
}

// "activa" and "inactiva" hold the action ids expected on row 0 and on row 2. Reactivating goes
// with the "editar" right: "solo_editar" offers it, "crear_y_eliminar" does not.
void TestEstacionesScreen::permisos_data()
{
    QTest::addColumn<Json>("acciones");
    QTest::addColumn<bool>("nueva");
    QTest::addColumn<QStringList>("activa");
    QTest::addColumn<QStringList>("inactiva");
    QTest::newRow("solo_editar") << Json::array({"ver", "editar"}) << false << QStringList{u"editar"_s}
                                 << QStringList{u"reactivar"_s};
    QTest::newRow("crear_y_eliminar") << Json::array({"ver", "crear", "eliminar"}) << true << QStringList{u"eliminar"_s}
                                      << QStringList{};
    QTest::newRow("todo") << Json() << true << QStringList{u"editar"_s, u"eliminar"_s} << QStringList{u"reactivar"_s};
}

void TestEstacionesScreen::permisos()
{
    QFETCH(Json, acciones);
    QFETCH(bool, nueva);
    QFETCH(QStringList, activa);
    QFETCH(QStringList, inactiva);
    auto *screen = abrir(acciones);
    screen->setIncluirInactivas(true);
    // Three rows can only come from the answer that includes the inactive stations, so there is no
    // need to wait for the first load separately.
    QTRY_COMPARE(screen->tabla()->filas(), 3);
    QCOMPARE(screen->findChild<AppButton *>(u"nuevaEstacion"_s)->isVisible(), nueva);
    // Reads the table anew on each call, which lets it serve again after the session changes. The
    // fetched variable acciones hides the method of that name, hence the "this->".
    const auto ids = [&](int fila) {
        QStringList out;
        for (const auto &[id, habilitada] : this->acciones(screen, fila))
            out << id;
        return out;
    };
    QCOMPARE(ids(0), activa);
    QCOMPARE(ids(2), inactiva);

    // The permissions are followed: a session with every right shows every action at once.
    state->read<AuthNotifier>().setState(sesionJefe());
    QVERIFY(screen->findChild<AppButton *>(u"nuevaEstacion"_s)->isVisible());
    QCOMPARE(ids(0), (QStringList{u"editar"_s, u"eliminar"_s}));
}

void TestEstacionesScreen::cargaFallida()
{
    // Replaces the route set in init, and does so before the page opens, so that the very first
    // load fails.
    server->on("GET", kRutaEstaciones, ScriptedReply::json(500, Json{{"error", "Base de datos caída"}}));
    auto *screen = abrir();
    QTRY_VERIFY(screen->cargaFallida());
    // Never an empty list that would invite creating the stations again.
    QVERIFY(!screen->findChild<QWidget *>(u"sinEstaciones"_s)->isVisible());
    QVERIFY(screen->findChild<QWidget *>(u"errorEstaciones"_s)->isVisible());
    // The good answer is in place before the click, since the retry asks again at once.
    server->on("GET", kRutaEstaciones, ScriptedReply::json(200, listaEstaciones(false)));
    QTest::mouseClick(screen->findChild<AppButton *>(u"reintentarEstaciones"_s), Qt::LeftButton);
    // Both conditions are needed: the failure may be cleared when the retry starts, before its
    // rows are there.
    QTRY_VERIFY(!screen->cargaFallida() && !screen->cargando());
    QCOMPARE(screen->tabla()->filas(), 2);
}

// A class with Q_OBJECT defined in a .cpp needs its moc file included after it, as below; without
// it the program does not link.
ORVANE_TEST(TestEstacionesScreen)
#include "tst_estaciones_screen.moc"
