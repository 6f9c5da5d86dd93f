// The business's sites are read once for the whole run; when that read failed, every picker that
// offers them reads them again as it opens, over real HTTP against the stand-in, so one failure
// never leaves a multi-site business looking like a single-site one until the program restarts.
// Sites that were read are not asked for again. While they stay unknown each picker says so in
// its place, worded by the failure's kind, with a "Reintentar" that reads them and brings the
// picker; a business that has one site shows no picker and no failure.
#include "commerce/caja_acciones.h"
#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "contracts/contrato_form_screen.h"
#include "core/auth_provider.h"
#include "inventory/ajuste_inventario_modal.h"
#include "inventory/ajuste_inventario_screen.h"
#include "inventory/inventario_screen.h"
#include "payroll/empleado_modal.h"
#include "purchases/pago_compra.h"
#include "reports/filtros_reporte.h"
#include "restaurant/administrar_salon_screen.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/fallo_prueba.h"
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

const Json kUnaSede{{"multisede", false}, {"sedes", Json::array({Json{{"id_sede", 1}, {"nombre", "Centro"}, {"activo", true}}})}};

// Opens a picker that offers the sites, over `ventana`.
using Abrir = std::function<void(QWidget *ventana, AppState &state)>;

// The failure's line of a site picker on screen; null when none shows.
LineaFallo *falloDeSedes(QWidget *ventana)
{
    return lineaFalloVisible(ventana, u"No se pudieron cargar las sedes"_s);
}

// Whether any site picker takes room on screen.
bool algunSelectorSede(QWidget *ventana)
{
    for (SelectorSede *lugar : ventana->findChildren<SelectorSede *>())
        if (lugar->isVisible())
            return true;
    return false;
}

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
    void falloEnSuLugar_data();
    void falloEnSuLugar();
    void unaSedeSinSelector_data();
    void unaSedeSinSelector();
};

namespace {

// A picker of the sites: how it opens and what it shows once they are known (several).
struct SelectorDeSedes {
    const char *etiqueta;
    Abrir abrir;
    QString selector;
};

QList<SelectorDeSedes> selectoresDeSedes()
{
    return {
        {"abrir_caja", [](QWidget *v, AppState &s) { QCoro::connect(abrirCajaModal(v, s), v, [] {}); }, u"sedeDelTurno"_s},
        {"empleado", [](QWidget *v, AppState &s) { EmpleadoModal::show(v, std::nullopt, {}, s); }, u"sedeAsignada"_s},
        {"filtros_reporte",
         [](QWidget *v, AppState &s) {
             QCoro::connect(filtros_reporte::seleccionar(v, s, {.titulo = u"Ventas"_s, .conSede = true}), v, [](auto) {});
         },
         u"sede"_s},
        {"ajuste", [](QWidget *v, AppState &s) { QCoro::connect(AjusteInventarioModal::show(v, s), v, [](auto) {}); },
         u"sedeAfectada"_s},
        {"lista_ajustes",
         [](QWidget *v, AppState &s) {
             auto *pantalla = new AjusteInventarioScreen(s, v);
             pantalla->setGeometry(v->rect());
             pantalla->show();
         },
         u"filtroSede"_s},
        {"inventario",
         [](QWidget *v, AppState &s) {
             auto *pantalla = new InventarioScreen(s, v);
             pantalla->setGeometry(v->rect());
             pantalla->show();
         },
         u"chipsSede"_s},
        {"contrato",
         [](QWidget *v, AppState &s) {
             auto *pantalla = new ContratoFormScreen(s, std::nullopt, [](bool) {}, v);
             pantalla->setGeometry(v->rect());
             pantalla->show();
         },
         u"sedeContrato"_s},
        {"pago_compra",
         [](QWidget *v, AppState &s) {
             QCoro::connect(pago_compra::abrir(v, s, 5, std::make_shared<EleccionPagoCompra>(), {}, Dinero::pesos(10000)),
                            v, [](bool) {});
         },
         u"sedeRecibe"_s},
        {"zona",
         [](QWidget *v, AppState &s) {
             auto *pantalla = new AdministrarSalonScreen(s, nullptr, v);
             QCoro::connect(pantalla->formularioZona(), pantalla, [] {});
         },
         u"sedeZona"_s},
    };
}

} // namespace

void TestSedesReleidas::alAbrirSeLeenDeNuevo_data()
{
    QTest::addColumn<Abrir>("abrir");
    for (const SelectorDeSedes &f : selectoresDeSedes())
        QTest::newRow(f.etiqueta) << f.abrir;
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
    // (The network layer itself may send a request again on a connection the stand-in closed.)
    waitUntilClientIdle();
    const int pedidas = server->count("GET", kSedes);
    QVERIFY(pedidas >= 2);
    QVERIFY(state->read<EsMultisedeProvider>().value());

    // Read, they are not asked for again at the next opening.
    abrir(window.get(), *state);
    waitUntilClientIdle();
    QCOMPARE(server->count("GET", kSedes), pedidas);
}

void TestSedesReleidas::falloEnSuLugar_data()
{
    QTest::addColumn<Abrir>("abrir");
    QTest::addColumn<QString>("selector");
    // The rows take the kinds of failure by turns.
    QTest::addColumn<FalloPrueba>("fallo");
    int i = 0;
    for (const SelectorDeSedes &f : selectoresDeSedes())
        QTest::newRow(f.etiqueta) << f.abrir << f.selector
                                  << FalloPrueba::porTurno(i++, R"({"multisede":true,"sedes":"Centro"})");
}

void TestSedesReleidas::unaSedeSinSelector_data()
{
    QTest::addColumn<Abrir>("abrir");
    QTest::addColumn<QString>("selector");
    for (const SelectorDeSedes &f : selectoresDeSedes())
        QTest::newRow(f.etiqueta) << f.abrir << f.selector;
}

// While the sites are unknown every picker says so where it would be, with what failed and a
// "Reintentar"; the sites read again bring the picker in its place.
void TestSedesReleidas::falloEnSuLugar()
{
    QFETCH(Abrir, abrir);
    QFETCH(QString, selector);
    QFETCH(FalloPrueba, fallo);
    server->on("GET", kSedes, fallo.respuesta());
    SedeNotifier &sedes = state->read<SedeNotifier>();
    awaitTask(sedes.cargar(5));
    QVERIFY(sedes.state().desconocidas());

    abrir(window.get(), *state);
    // Read again as it opens, in vain: the failure takes the picker's place.
    LineaFallo *linea = nullptr;
    QVERIFY(waitUntil([&] { return !sedes.state().releyendo && (linea = falloDeSedes(window.get())); },
                      "the failure where the sites would be"));
    QCOMPARE(textoDe(linea, u"ayudaError"_s), fallo.ayuda);
    QVERIFY(!hijoVisible(window.get(), selector));
    // To look at it: ORVANE_CAPTURAS_DIR=/tmp/x build/bin/tst_integration tst_sedes_releidas falloEnSuLugar
    capturar(window.get(), u"sedes_fallidas_"_s + QString::fromLatin1(QTest::currentDataTag()), [this](QSize t) {
        for (QWidget *pantalla : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<InventarioScreen *>(pantalla) || qobject_cast<AjusteInventarioScreen *>(pantalla)
                || qobject_cast<ContratoFormScreen *>(pantalla))
                pantalla->resize(t);
    });

    server->on("GET", kSedes, ScriptedReply::json(200, kDosSedes));
    const int pedidas = server->count("GET", kSedes);
    pulsarListo(hijoVisible<AppButton>(linea, u"reintentarSedes"_s));
    QVERIFY(waitUntil([&] { return sedes.state().cargado; }, "the sites are read again"));
    QCOMPARE(server->count("GET", kSedes), pedidas + 1);
    QVERIFY(waitUntil([&] { return hijoVisible(window.get(), selector) && !falloDeSedes(window.get()); },
                      "the picker in place of the failure"));
    // Built once the window showed, the picker takes its turn in the tab order where it stands.
    QWidget *elegido = hijoVisible(window.get(), selector);
    for (SelectorSede *lugar : window->findChildren<SelectorSede *>()) {
        if (!lugar->isAncestorOf(elegido))
            continue;
        const auto paraTab = [](QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) && w->isVisible(); };
        // The stop before the place, then the stop that follows it: the picker's.
        QWidget *previo = lugar->previousInFocusChain();
        while (previo != lugar && (!paraTab(previo) || lugar->isAncestorOf(previo)))
            previo = previo->previousInFocusChain();
        QWidget *siguiente = previo->nextInFocusChain();
        while (siguiente != previo && !paraTab(siguiente))
            siguiente = siguiente->nextInFocusChain();
        QVERIFY2(lugar->isAncestorOf(siguiente), qPrintable(siguiente->objectName()));
    }
}

// A business of one site shows neither a picker nor a failure: the place takes no room.
void TestSedesReleidas::unaSedeSinSelector()
{
    QFETCH(Abrir, abrir);
    QFETCH(QString, selector);
    server->on("GET", kSedes, ScriptedReply::json(200, kUnaSede));
    awaitTask(state->read<SedeNotifier>().cargar(5));
    abrir(window.get(), *state);
    waitUntilClientIdle();
    asentar();
    QVERIFY(!hijoVisible(window.get(), selector));
    QVERIFY(!algunSelectorSede(window.get()));
    QCOMPARE(server->count("GET", kSedes), 1);
}

ORVANE_TEST(TestSedesReleidas)
#include "tst_sedes_releidas.moc"
