// The business's sites are read once for the whole run; when that read failed, every picker that
// offers them reads them again as it opens, over real HTTP against the stand-in, so one failure
// never leaves a multi-site business looking like a single-site one until the program restarts.
// Sites that were read are not asked for again.
#include "commerce/caja_acciones.h"
#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "inventory/ajuste_inventario_modal.h"
#include "inventory/inventario_screen.h"
#include "payroll/empleado_modal.h"
#include "reports/filtros_reporte.h"
#include "support/await.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kSedes = u"/api/sedes/5"_s;

const Json kDosSedes{{"multisede", true},
                     {"sedes", Json::array({Json{{"id_sede", 1}, {"nombre", "Centro"}, {"activo", true}},
                                            Json{{"id_sede", 2}, {"nombre", "Bodega"}, {"activo", true}}})}};

// Opens a picker that offers the sites, over `ventana`.
using Abrir = std::function<void(QWidget *ventana, AppState &state)>;

} // namespace

Q_DECLARE_METATYPE(Abrir)

class TestSedesReleidas : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 800}, .mostrar = true});
        state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 5, .usuario = 9, .admin = true}));
    }
    void cleanup() { soltarEntorno(); }

    void alAbrirSeLeenDeNuevo_data();
    void alAbrirSeLeenDeNuevo();
};

void TestSedesReleidas::alAbrirSeLeenDeNuevo_data()
{
    QTest::addColumn<Abrir>("abrir");
    QTest::newRow("abrir_caja") << Abrir([](QWidget *v, AppState &s) {
        QCoro::connect(abrirCajaModal(v, s), v, [] {});
    });
    QTest::newRow("empleado") << Abrir([](QWidget *v, AppState &s) { EmpleadoModal::show(v, std::nullopt, {}, s); });
    QTest::newRow("filtros_reporte") << Abrir([](QWidget *v, AppState &s) {
        QCoro::connect(filtros_reporte::seleccionar(v, s, {.titulo = u"Ventas"_s, .conSede = true}), v, [](auto) {});
    });
    QTest::newRow("ajuste") << Abrir([](QWidget *v, AppState &s) {
        QCoro::connect(AjusteInventarioModal::show(v, s), v, [](auto) {});
    });
    QTest::newRow("inventario") << Abrir([](QWidget *v, AppState &s) { (new InventarioScreen(s, v))->show(); });
}

void TestSedesReleidas::alAbrirSeLeenDeNuevo()
{
    QFETCH(Abrir, abrir);
    server->on("GET", kSedes, ScriptedReply::json(500, Json{{"error", "Base de datos caída"}}));
    SedeNotifier &sedes = state->read<SedeNotifier>();
    awaitTask(sedes.cargar(5));
    QVERIFY(sedes.state().desconocidas());

    server->on("GET", kSedes, ScriptedReply::json(200, kDosSedes));
    abrir(window.get(), *state);
    QVERIFY(waitUntil([&] { return sedes.state().cargado; }, "the sites are read again"));
    QCOMPARE(server->count("GET", kSedes), 2);
    QVERIFY(state->read<EsMultisedeProvider>().value());

    // Read, they are not asked for again at the next opening.
    waitUntilClientIdle();
    abrir(window.get(), *state);
    waitUntilClientIdle();
    QCOMPARE(server->count("GET", kSedes), 2);
}

ORVANE_TEST(TestSedesReleidas)
#include "tst_sedes_releidas.moc"
