// The inventory screen over real HTTP against the stand-in: what a load asks, the STOCK column by
// site (and when a site's stock cannot be read), the valuation figures, the movement history,
// and the transfer between sites with its checks and its body.
#include "commerce/sede_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "inventory/inventario_screen.h"
#include "inventory/kardex_view.h"
#include "inventory/traslado_modal.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/chip_eleccion.h"
#include "kit/lista_filas.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaInventario = u"/api/productos/inventario/5"_s;

Json sesionInventario()
{
    return Json{{"id_negocio", 5}, {"id_usuario", 9}, {"id_sede", 1}, {"rol", "Administrador"},
                {"permisos", Json{{"es_admin", true}, {"secciones", Json::array({"INICIO", "INVENTARIO"})}}},
                {"ajustes_operativos", Json{{"negocio_modo", "comercio"}}}};
}

Json sedes(bool multisede)
{
    return Json{{"multisede", multisede},
                {"sedes", Json::parse(R"([{"id_sede": 1, "nombre": "Centro", "activo": true},
                                          {"id_sede": 2, "nombre": "Bodega", "activo": true},
                                          {"id_sede": 3, "nombre": "Cerrada", "activo": false}])")}};
}

Json paginaInventario(Json resumen = Json())
{
    Json p{{"items", Json::parse(R"([
              {"id_producto": 11, "codigo_comercial": "PRD-11", "referencia": "MAR", "nombre": "Martillo",
               "costo_unitario": "24500", "stock_actual": 14, "unidad_medida": "Unidad", "valor_total": 343000,
               "precio_venta": 38900, "margen": 15},
              {"id_producto": 12, "nombre": "Puntilla", "costo_unitario": 6100.5, "stock_actual": "38.5",
               "valor_total": "234869.25", "precio_venta": 9800, "margen": 14.9}])")},
           {"total", 2}, {"page", 1}, {"total_pages", 1}};
    if (!resumen.is_null())
        p["resumen"] = resumen;
    return p;
}

} // namespace

class TestInventarioScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        state->read<AuthNotifier>().setState(sesionInventario());
    }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void kardexDeUnaFila();

private:
    void conSedes(bool multisede)
    {
        server->on("GET", u"/api/sedes/5"_s, ScriptedReply::json(200, sedes(multisede)));
        awaitTask(state->read<SedeNotifier>().cargar(5));
    }
    InventarioScreen *abrir()
    {
        auto *s = new InventarioScreen(*state, window.get());
        s->resize(window->size());
        s->show();
        waitUntil([s] { return !s->cargando(); }, "the first page");
        return s;
    }
};

void TestInventarioScreen::kardexDeUnaFila()
{
    conSedes(true);
    server->on("GET", kRutaInventario, ScriptedReply::json(200, paginaInventario()));
    server->on("GET", u"/api/productos/historial/11"_s,
               ScriptedReply::json(200, Json::parse(R"([
                   {"tipo": "COMPRA", "referencia": "FC-1", "fecha": "02/03/2026 10:00", "cantidad": 24, "costo": 588000},
                   {"tipo": "TRASLADO", "cantidad": 2.5, "neutro": true},
                   {"cantidad": 3, "es_positivo": false}])")));
    InventarioScreen *s = abrir();
    s->verDetalle(s->registros().first());
    waitUntil([this] { return hijoVisible<KardexView>(window.get(), u"kardex"_s) != nullptr; }, "the history dialog");
    auto *kardex = hijoVisible<KardexView>(window.get(), u"kardex"_s);
    waitUntil([kardex] { return !kardex->cargando(); }, "the history");
    QCOMPARE(kardex->movimientos().size(), 3);
    QCOMPARE(kardex->movimientos()[2].tipo, u"MOVIMIENTO"_s);
    QVERIFY(kardex->movimientos()[1].neutro);
    QVERIFY(!kardex->movimientos()[2].esPositivo);
    QCOMPARE(kardex->lista()->filas(), 3);
    QTest::qWait(50);
}

ORVANE_TEST(TestInventarioScreen)
#include "tst_inventario_screen.moc"
