// The dialogs that set the restaurant up worked from the keyboard against the demo restaurant (see
// teclado_dialogos.h): the menu's dishes with their groups of options, their options and recipes,
// the delivery charge's service, and the zones, tables and kitchen stations, new and edited.
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// The menu's grilled meat (it asks for its doneness), open in its dialog.
void editarCarneOreada(T &t)
{
    // The rows on groups, options and recipes start from this dish, so it needs at least one group
    // with an option: their next steps look for the actions of both.
    t.editarPlato(u"Carne oreada"_s);
}

// The first shown widget of the dialog on top whose tooltip reads `ayuda` (a row's action), pressed.
void pulsarAyudaEnDialogo(T &t, const QString &ayuda)
{
    QWidget *w = nullptr;
    // The tooltip has to match in full, and the first match in findChildren() order is taken. If
    // two groups both show "Editar grupo", the press lands on the earlier one, which is enough
    // because the rows check the dialog and not which group it edits. ayuda also serves as the
    // message of a wait that runs out; the pointer from qPrintable() is valid until that statement
    // ends.
    QVERIFY(waitUntil([&] {
        AppModal *m = t.dialogoArriba();
        for (QWidget *c : m ? m->findChildren<QWidget *>() : QList<QWidget *>())
            if (!w && c->isVisible() && c->toolTip() == ayuda)
                w = c;
        return w != nullptr;
    }, qPrintable(ayuda)));
    pulsarListo(w);
}

// The page that administers the zones and tables.
void administrarSalon(T &t)
{
    // administrarSalon is a button of the SALON page, so the page has to be asked for first. The
    // zone and table controls that the rows press are sought after both steps.
    t.irA(u"SALON"_s);
    t.pulsarBoton(u"administrarSalon"_s);
}

// The first shown widget whose object name starts with `prefijo` (a zone's "editarZona12").
void pulsarEmpiezaPor(T &t, const QString &prefijo)
{
    QWidget *w = nullptr;
    // Unlike pulsarAyudaEnDialogo, this searches the whole window, because the zones and tables
    // are administered on a page and no dialog need be open. Comparing a prefix leaves the varying
    // end of the name out: "editarZona" matches "editarZona12". Disabled widgets are skipped, and
    // the !w test keeps the first match.
    QVERIFY(waitUntil([&] {
        for (QWidget *c : t.window->findChildren<QWidget *>())
            if (!w && c->isVisible() && c->isEnabled() && c->objectName().startsWith(prefijo))
                w = c;
        return w != nullptr;
    }, qPrintable(prefijo)));
    pulsarListo(w);
}

} // namespace

class TestTecladoCarta : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before each row and cleanup() after it, even when the row failed, so the
    // preparation happens once per row and not once for the whole table.
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

void TestTecladoCarta::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");

    // The menu: a dish, its groups of options and their options.
    QTest::newRow("plato") << DialogoConTeclado{.abrir = [](T &t) { editarCarneOreada(t); },
                                                .titulo = u"…"_s,
                                                .primerCampo = u"NOMBRE DEL SERVICIO"_s};
    // The new group is opened from the dish's dialog. Once the group's dialog closes, the dish's
    // has to be on top again, since reabrir presses nuevoGrupo there without opening the dish.
    QTest::newRow("grupo de opciones") << DialogoConTeclado{
        .abrir = [](T &t) {
            editarCarneOreada(t);
            t.pulsarNombreEnDialogo(u"nuevoGrupo"_s);
        },
        .titulo = u"Nuevo grupo de modificadores"_s,
        .primerCampo = u"NOMBRE"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"nuevoGrupo"_s); }};
    QTest::newRow("opcion") << DialogoConTeclado{.abrir = [](T &t) {
                                                     editarCarneOreada(t);
                                                     t.pulsarNombreEnDialogo(u"nuevaOpcion"_s);
                                                 },
                                                 .titulo = u"Nueva opción"_s,
                                                 .primerCampo = u"NOMBRE"_s,
                                                 .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"nuevaOpcion"_s); }};
    QTest::newRow("receta de una opcion") << DialogoConTeclado{
        .abrir = [](T &t) {
            editarCarneOreada(t);
            pulsarAyudaEnDialogo(t, u"Receta de la opción"_s);
        },
        .titulo = u"Receta de …"_s,
        .primerCampo = u"AGREGAR INSUMO"_s,
        .reabrir = [](T &t) { pulsarAyudaEnDialogo(t, u"Receta de la opción"_s); }};
    QTest::newRow("desactivar grupo") << DialogoConTeclado{
        .abrir = [](T &t) {
            editarCarneOreada(t);
            pulsarAyudaEnDialogo(t, u"Desactivar grupo"_s);
        },
        .titulo = u"Desactivar grupo"_s,
        .reabrir = [](T &t) { pulsarAyudaEnDialogo(t, u"Desactivar grupo"_s); },
        .pregunta = true};
    // enLaCarne builds the abrir of a row and deNuevo, below, its reabrir: the first opens the
    // dish before pressing, the second presses in the dish already open. Both copy ayuda, as the
    // functions they return run after the row's temporary string is gone.
    const auto enLaCarne = [](const QString &ayuda) {
        return [ayuda](T &t) {
            editarCarneOreada(t);
            pulsarAyudaEnDialogo(t, ayuda);
        };
    };
    const auto deNuevo = [](const QString &ayuda) { return [ayuda](T &t) { pulsarAyudaEnDialogo(t, ayuda); }; };
    // The same tooltip goes to enLaCarne and deNuevo; with two different ones, the second opening
    // would press another action than the one titulo belongs to.
    QTest::newRow("editar grupo") << DialogoConTeclado{.abrir = enLaCarne(u"Editar grupo"_s),
                                                       .titulo = u"Editar grupo"_s,
                                                       .primerCampo = u"NOMBRE"_s,
                                                       .reabrir = deNuevo(u"Editar grupo"_s)};
    QTest::newRow("editar opcion") << DialogoConTeclado{.abrir = enLaCarne(u"Editar opción"_s),
                                                        .titulo = u"Editar opción"_s,
                                                        .primerCampo = u"NOMBRE"_s,
                                                        .reabrir = deNuevo(u"Editar opción"_s)};
    QTest::newRow("desactivar opcion") << DialogoConTeclado{.abrir = enLaCarne(u"Desactivar opción"_s),
                                                            .titulo = u"Desactivar opción"_s,
                                                            .reabrir = deNuevo(u"Desactivar opción"_s),
                                                            .pregunta = true};
    // This dialog is opened from the settings with no other dialog of the row beneath it, and
    // gives no reabrir.
    QTest::newRow("servicio de domicilio") << DialogoConTeclado{.abrir = [](T &t) {
                                                                    t.abrirAjuste(u"Servicio de domicilio"_s);
                                                                },
                                                                .titulo = u"Servicio de domicilio"_s,
                                                                .primerCampo = u"SERVICIO DE DOMICILIO"_s};

    // The zones and tables, and the kitchen's stations.
    QTest::newRow("zona") << DialogoConTeclado{.abrir = [](T &t) {
                                                   // The zones are administered on a page, and reabrir
                                                   // presses nuevaZona there without navigating. It
                                                   // counts on that page still being shown once the
                                                   // dialog closes.
                                                   t.irA(u"SALON"_s);
                                                   t.pulsarBoton(u"administrarSalon"_s);
                                                   t.pulsarBoton(u"nuevaZona"_s);
                                               },
                                               .titulo = u"Nueva zona"_s,
                                               .primerCampo = u"NOMBRE"_s,
                                               .reabrir = [](T &t) { t.pulsarBoton(u"nuevaZona"_s); }};
    QTest::newRow("editar zona") << DialogoConTeclado{.abrir = [](T &t) {
                                                          administrarSalon(t);
                                                          pulsarEmpiezaPor(t, u"editarZona"_s);
                                                      },
                                                      .titulo = u"Editar zona"_s,
                                                      .primerCampo = u"NOMBRE"_s,
                                                      .reabrir = [](T &t) { pulsarEmpiezaPor(t, u"editarZona"_s); }};
    QTest::newRow("borrar zona") << DialogoConTeclado{.abrir = [](T &t) {
                                                          administrarSalon(t);
                                                          pulsarEmpiezaPor(t, u"eliminarZona"_s);
                                                      },
                                                      .titulo = u"Confirmar borrado"_s,
                                                      .reabrir = [](T &t) { pulsarEmpiezaPor(t, u"eliminarZona"_s); },
                                                      .pregunta = true};
    QTest::newRow("zona con una cuenta abierta") << DialogoConTeclado{
        .abrir = [](T &t) {
            // The refusal is scripted before Eliminar is pressed. The wildcard covers whichever
            // zone comes first, whose number the row does not know, so the DELETE gets the 409
            // with its id_cuenta_mesa whatever zone was picked.
            t.server->on("DELETE", u"/api/salon/zonas/*"_s,
                         ScriptedReply::json(409, Json{{"error", "La zona tiene una cuenta abierta"},
                                                       {"id_cuenta_mesa", 901}}));
            administrarSalon(t);
            pulsarEmpiezaPor(t, u"eliminarZona"_s);
            t.pulsarEnDialogo(u"Eliminar"_s);
        },
        .titulo = u"No se puede eliminar"_s,
        .reabrir = [](T &t) {
            // Reopening takes both presses, since the refusal is reached through the question:
            // eliminarZona brings up the confirmation, and its Eliminar sends the DELETE that is
            // answered with the 409.
            pulsarEmpiezaPor(t, u"eliminarZona"_s);
            t.pulsarEnDialogo(u"Eliminar"_s);
        },
        .pregunta = true};
    // nuevaMesa goes through the prefix search too, so a button whose name continues after those
    // letters matches as well, and the first one shown is pressed.
    QTest::newRow("mesa") << DialogoConTeclado{.abrir = [](T &t) {
                                                   administrarSalon(t);
                                                   pulsarEmpiezaPor(t, u"nuevaMesa"_s);
                                               },
                                               .titulo = u"Nueva mesa"_s,
                                               .primerCampo = u"NOMBRE"_s,
                                               .reabrir = [](T &t) { pulsarEmpiezaPor(t, u"nuevaMesa"_s); }};
    QTest::newRow("editar mesa") << DialogoConTeclado{.abrir = [](T &t) {
                                                          administrarSalon(t);
                                                          pulsarEmpiezaPor(t, u"editarMesa"_s);
                                                      },
                                                      .titulo = u"Editar mesa"_s,
                                                      .primerCampo = u"NOMBRE"_s,
                                                      .reabrir = [](T &t) { pulsarEmpiezaPor(t, u"editarMesa"_s); }};
    // Three steps, each on what the one before shows: the kitchen page, its stations, then the new
    // one. reabrir does only the last.
    QTest::newRow("estacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                       t.irA(u"COCINA"_s);
                                                       t.pulsarBoton(u"estacionesCocina"_s);
                                                       t.pulsarBoton(u"nuevaEstacion"_s);
                                                   },
                                                   .titulo = u"Nueva estación"_s,
                                                   .primerCampo = u"NOMBRE"_s,
                                                   .reabrir = [](T &t) { t.pulsarBoton(u"nuevaEstacion"_s); }};
    // Unlike the zones, the stations are edited through the row action "editar" and not through a
    // widget found by its object name.
    QTest::newRow("editar estacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                              t.irA(u"COCINA"_s);
                                                              t.pulsarBoton(u"estacionesCocina"_s);
                                                              t.pulsarAccionEnAlguna(u"editar"_s);
                                                          },
                                                          .titulo = u"Editar estación"_s,
                                                          .primerCampo = u"NOMBRE"_s,
                                                          .reabrir = [](T &t) { t.pulsarAccionEnAlguna(u"editar"_s); }};
    // The title is the same "Confirmar borrado" as for a zone, so titulo alone would not tell the
    // two apart; what separates them is the path taken in abrir.
    QTest::newRow("borrar estacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                              t.irA(u"COCINA"_s);
                                                              t.pulsarBoton(u"estacionesCocina"_s);
                                                              t.pulsarAccionEnAlguna(u"eliminar"_s);
                                                          },
                                                          .titulo = u"Confirmar borrado"_s,
                                                          .reabrir = [](T &t) { t.pulsarAccionEnAlguna(u"eliminar"_s); },
                                                          .pregunta = true};
}

void TestTecladoCarta::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    // This table passes the restaurant's account, because its rows need the SALON and COCINA pages
    // and the dish Carne oreada.
    comprobar(d, u"restaurante"_s, u"resto1234"_s);
}

ORVANE_TEST(TestTecladoCarta)
#include "tst_teclado_carta.moc"
