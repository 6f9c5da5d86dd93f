// The pickers of the business's staff over real HTTP against the stand-in: the waiter of a table,
// the delivery person of a new order and of an order's delivery data, the technician of a service
// order and the employee a new account is linked to. Staff that could not be read is said in the
// picker's place, worded by the failure's kind, with a "Reintentar" that reads it again and brings
// the picker: never a business without staff.
#include "access/usuario_modal.h"
#include "commerce/selector_empleados.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "kit/app_segmented.h"
#include "orders/orden_servicio_form_screen.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "restaurant/salon_screen.h"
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

const QString kEmpleados = u"/api/empleados/2"_s;

const Json kDosEmpleados{{"empleados", Json::array({Json{{"id_empleado", 63}, {"nombre_completo", "Yurley Pabón"}},
                                                    Json{{"id_empleado", 64}, {"nombre_completo", "Jhon Ardila"}}})},
                         {"total", 2}};

// Opens a picker of the staff over `ventana` (a navigator fills it for the pages).
using AbrirConPersonal = std::function<void(QWidget *ventana, Navigator *navegador, AppState &state)>;

// The failure's line of a staff picker on screen; null when none shows.
LineaFallo *falloDeEmpleados(QWidget *ventana)
{
    return lineaFalloVisible(ventana, u"No se pudieron cargar los empleados"_s);
}

} // namespace

Q_DECLARE_METATYPE(AbrirConPersonal)

class TestEmpleadosFallidos : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 800}, .mostrar = true});
        state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 2, .usuario = 9, .modo = "restaurante", .admin = true}));
        navegador = new Navigator(window.get());
        navegador->resize(window->size());
        static_cast<QWidget *>(navegador)->show();
    }
    void cleanup() { soltarEntorno(); }

    void falloEnSuLugar_data();
    void falloEnSuLugar();

private:
    Navigator *navegador = nullptr;
};

void TestEmpleadosFallidos::falloEnSuLugar_data()
{
    QTest::addColumn<AbrirConPersonal>("abrir");
    QTest::addColumn<QString>("selector");  // the picker's name once the staff is read
    QTest::addColumn<FalloPrueba>("fallo");

    const auto salon = [](Navigator *n, AppState &s) {
        auto *pantalla = new SalonScreen(s, n);
        n->push(pantalla);
        return pantalla;
    };
    QTest::newRow("mesero") << AbrirConPersonal([salon](QWidget *, Navigator *n, AppState &s) {
        SalonScreen *pantalla = salon(n, s);
        QCoro::connect(pantalla->abrirCuenta(MesaMapa{.id = 40, .nombre = u"Mesa 4"_s}), pantalla, [] {});
    }) << u"mesero"_s << FalloPrueba::delServidor();
    QTest::newRow("repartidor_pedido") << AbrirConPersonal([salon](QWidget *v, Navigator *n, AppState &s) {
        SalonScreen *pantalla = salon(n, s);
        QCoro::connect(pantalla->abrirPedidoSinMesa(), pantalla, [] {});
        // The delivery person is a field of a delivery.
        if (auto *tipo = esperarEnDialogo<AppSegmented>(v, u"tipoPedido"_s, "the new order")) {
            waitUntil([tipo] { return tipo->isVisible() && tipo->width() > 0; }, "the kinds of order shown");
            QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
        }
    }) << u"repartidor"_s << FalloPrueba::sinRespuesta();
    QTest::newRow("repartidor_entrega") << AbrirConPersonal([](QWidget *, Navigator *n, AppState &s) {
        CuentaMesaScreen *pantalla = abrirCuentaMesa(s, n, 77);
        waitUntil([pantalla] { return pantalla->cuenta() && !pantalla->cargando(); }, "the account loads");
        QCoro::connect(pantalla->editarEntrega(), pantalla, [] {});
    }) << u"repartidor"_s << FalloPrueba::ilegible(R"({"empleados":"ninguno"})");
    QTest::newRow("tecnico") << AbrirConPersonal([](QWidget *, Navigator *n, AppState &s) {
        n->push(new OrdenServicioFormScreen(s, std::nullopt, [](bool) {}));
    }) << u"tecnicoResponsable"_s << FalloPrueba::delServidor(404, R"({"error":"No encontrado"})");
    QTest::newRow("vinculo_cuenta") << AbrirConPersonal([](QWidget *v, Navigator *, AppState &s) {
        UsuarioModal::show(v, {}, s, {RolAsignable{7, u"Cajero"_s}});
    }) << u"DropdownEmpleado"_s << FalloPrueba::ilegible("<html>mantenimiento</html>");
}

void TestEmpleadosFallidos::falloEnSuLugar()
{
    QFETCH(AbrirConPersonal, abrir);
    QFETCH(QString, selector);
    QFETCH(FalloPrueba, fallo);
    server->on("GET", kEmpleados, fallo.respuesta());
    server->on("GET", u"/api/salon/cuentas/77"_s,
               ScriptedReply::json(200, Json{{"cuenta", Json{{"id_cuenta_mesa", 77}, {"estado", "abierta"},
                                                             {"tipo_pedido", "domicilio"}, {"direccion_entrega", "Cra 1"},
                                                             {"lineas", Json::array()}}}}));
    abrir(window.get(), navegador, *state);

    LineaFallo *linea = nullptr;
    QVERIFY(waitUntil([&] { return (linea = falloDeEmpleados(window.get())) != nullptr; },
                      "the failure in the picker's place"));
    QCOMPARE(textoDe(linea, u"ayudaError"_s), fallo.ayuda);
    QVERIFY(!hijoVisible(window.get(), selector));
    // To look at it: ORVANE_CAPTURAS_DIR=/tmp/x build/bin/tst_integration tst_empleados_fallidos
    capturar(window.get(), u"empleados_fallidos_"_s + QString::fromLatin1(QTest::currentDataTag()),
             [this](QSize t) { navegador->resize(t); });

    server->on("GET", kEmpleados, ScriptedReply::json(200, kDosEmpleados));
    const int pedidas = server->count("GET", kEmpleados);
    pulsarListo(hijoVisible<AppButton>(linea, u"reintentarEmpleados"_s));
    AppDropdownField *campo = nullptr;
    QVERIFY(waitUntil([&] {
        campo = hijoVisible<AppDropdownField>(window.get(), selector);
        return campo && !falloDeEmpleados(window.get());
    }, "the picker in place of the failure"));
    QCOMPARE(server->count("GET", kEmpleados), pedidas + 1);
    QStringList nombres;
    for (const auto &item : campo->items())
        nombres << item.second;
    QVERIFY2(nombres.join(u'|').contains(u"Yurley Pabón"_s), qPrintable(nombres.join(u'|')));
}

ORVANE_TEST(TestEmpleadosFallidos)
#include "tst_empleados_fallidos.moc"
