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
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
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

// The 5 is the id_negocio of the test session; scripted replies match on path, so the two must
// stay equal.
const QString kRutaInventario = u"/api/productos/inventario/5"_s;

// An administrator of business 5 placed at site 1. The transfer test later finds these ids in the
// request body.
Json sesionInventario()
{
    return Json{{"id_negocio", 5}, {"id_usuario", 9}, {"id_sede", 1}, {"rol", "Administrador"},
                {"permisos", Json{{"es_admin", true}, {"secciones", Json::array({"INICIO", "INVENTARIO"})}}},
                {"ajustes_operativos", Json{{"negocio_modo", "comercio"}}}};
}

// Site 3 is inactive, so code that offers only active sites has two left to choose from.
Json sedes(bool multisede)
{
    return Json{{"multisede", multisede},
                {"sedes", Json::parse(R"([{"id_sede": 1, "nombre": "Centro", "activo": true},
                                          {"id_sede": 2, "nombre": "Bodega", "activo": true},
                                          {"id_sede": 3, "nombre": "Cerrada", "activo": false}])")}};
}

// The rows mix JSON numbers and numeric strings on purpose: cost is "24500" in one and 6100.5 in
// the other, stock 14 and "38.5". Puntilla also lacks its code, reference and unit, so a load must
// accept both forms and missing keys.
Json paginaInventario(Json resumen = Json())
{
    Json p{{"items", Json::parse(R"([
              {"id_producto": 11, "codigo_comercial": "PRD-11", "referencia": "MAR", "nombre": "Martillo",
               "costo_unitario": "24500", "stock_actual": 14, "unidad_medida": "Unidad", "valor_total": 343000,
               "precio_venta": 38900, "margen": 15},
              {"id_producto": 12, "nombre": "Puntilla", "costo_unitario": 6100.5, "stock_actual": "38.5",
               "valor_total": "234869.25", "precio_venta": 9800, "margen": 14.9}])")},
           {"total", 2}, {"page", 1}, {"total_pages", 1}};
    // Without a summary the key is left out altogether, not sent as null.
    if (!resumen.is_null())
        p["resumen"] = resumen;
    return p;
}

} // namespace

// Each test scripts the server first, then opens a screen or a history view inside the window,
// waits for its load to end and checks both what is shown and what was requested. Replies set with
// on() answer every matching request, while those set with enqueue() are used up in order.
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
    void kardexFallidoSeReintenta();
    void kardexFallidoPorSuTipo_data();
    void kardexFallidoPorSuTipo();
    void consultasYStockPorSede();
    void trasladoCompruebaYEnvia();

private:
    // Call it before abrir(), so that the sites are already loaded when the screen is built.
    void conSedes(bool multisede)
    {
        server->on("GET", u"/api/sedes/5"_s, ScriptedReply::json(200, sedes(multisede)));
        awaitTask(state->read<SedeNotifier>().cargar(5));
    }
    // Returns only once the first page has finished loading, so callers can read registros() at
    // once. The inventory reply must be scripted beforehand. The window is the Qt parent and owns
    // the screen, so tests do not delete it.
    InventarioScreen *abrir()
    {
        auto *s = new InventarioScreen(*state, window.get());
        s->resize(window->size());
        s->show();
        waitUntil([s] { return !s->cargando(); }, "the first page");
        return s;
    }
};

// Each movement leaves out different keys: the third has no tipo and must read as MOVIMIENTO, and
// the second is marked neutral. Two waits are needed because the dialog appears first and loads
// its history afterwards.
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

// The view is built directly, without the screen or any sites. The first request takes the queued
// 500 and the retry takes the 200.
void TestInventarioScreen::kardexFallidoSeReintenta()
{
    server->enqueue("GET", u"/api/productos/historial/11"_s, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->enqueue("GET", u"/api/productos/historial/11"_s,
                    ScriptedReply::json(200, Json::parse(R"([{"tipo": "COMPRA", "cantidad": 24}])")));
    auto *kardex = new KardexView(11, window.get());
    kardex->resize(560, 400);
    kardex->show();
    waitUntil([kardex] { return !kardex->cargando(); }, "the failed history");
    asentar();
    QVERIFY(hijoVisible(kardex, u"kardexError"_s));
    pulsar(hijoVisible<AppButton>(kardex, u"reintentarKardex"_s));
    // Waits for the row and not for cargando(), which was already false before the click and could
    // end the wait too early.
    waitUntil([kardex] { return kardex->movimientos().size() == 1; }, "the history read again");
    asentar();
    QVERIFY(!hijoVisible(kardex, u"kardexError"_s));
}

void TestInventarioScreen::kardexFallidoPorSuTipo_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("ayuda");
    const QString delServidor = u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s;
    QTest::newRow("500") << 500 << QByteArray(R"({"error":"Falla"})") << delServidor;
    QTest::newRow("404") << 404 << QByteArray(R"({"error":"No existe"})") << delServidor;
    // Valid JSON with a 200 status, but an object where the history is a list, so the failure lies
    // in the format.
    QTest::newRow("ilegible") << 200 << QByteArray(R"({"movimientos":3})")
                              << u"La respuesta del servidor no tiene el formato esperado"_s;
}

// A history that could not be read is worded by what the failure was: only a service that could
// not be reached asks to check the connection.
void TestInventarioScreen::kardexFallidoPorSuTipo()
{
    QFETCH(int, estado);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, ayuda);
    server->on("GET", u"/api/productos/historial/11"_s, ScriptedReply::text(estado, cuerpo));
    auto *kardex = new KardexView(11, window.get());
    kardex->resize(560, 400);
    kardex->show();
    waitUntil([kardex] { return !kardex->cargando(); }, "the failed history");
    asentar();
    QVERIFY(kardex->conError());
    QCOMPARE(textoDe(kardex, u"ayudaError"_s), ayuda);
}

void TestInventarioScreen::consultasYStockPorSede()
{
    conSedes(true);
    server->on("GET", kRutaInventario, ScriptedReply::json(200, paginaInventario()));
    // Queued in the order the sites are chosen below: site 2 gets this list, which names only
    // product 11, and site 1 gets the 500.
    server->enqueue("GET", u"/api/sedes/stock/5"_s,
                    ScriptedReply::json(200, Json{{"stock", {{{"id_producto", 11}, {"stock_total", 3.5}}}}}));
    server->enqueue("GET", u"/api/sedes/stock/5"_s, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    InventarioScreen *s = abrir();
    // Kept as a copy of the first request, to compare with the query sent after a site is chosen.
    const auto pedidas = server->requests("GET", kRutaInventario);
    QCOMPARE(pedidas.size(), 1);
    QCOMPARE(pedidas[0].rawQuery,
             QByteArray("page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS"));
    // With no site chosen, the stock comes from the page itself and the site service is not asked.
    QCOMPARE(server->count("GET", u"/api/sedes/stock/5"_s), 0);
    // Reads the screen anew on each call, so the same helper serves after every reload.
    const auto stock = [s](int fila) { return InventarioScreen::textoStock(s->registros()[fila], s->cargada()->resumen); };
    QCOMPARE(stock(0), u"14"_s);
    // The string "38.5" is parsed and shown with a decimal comma.
    QCOMPARE(stock(1), u"38,5"_s);

    // A site: its whole stock is asked after the page, without product ids; no row reads 0.
    s->elegirSede(2);
    waitUntil([s] { return !s->cargando(); }, "the page with the site");
    QCOMPARE(server->requests("GET", u"/api/sedes/stock/5"_s).last().rawQuery, QByteArray("id_sede=2"));
    QCOMPARE(stock(0), u"3,5"_s);
    QCOMPARE(stock(1), u"0"_s);
    // The site is not part of the page query; it only changes where the stock figure comes from.
    QCOMPARE(server->requests("GET", kRutaInventario).last().rawQuery, pedidas[0].rawQuery);

    // A site's stock that could not be read is not 0.
    s->elegirSede(1);
    waitUntil([s] { return !s->cargando(); }, "the page with the other site");
    // Product 11 read 3,5 for the previous site, so the dash also proves that the old figure is
    // not kept.
    QCOMPARE(stock(0), u"—"_s);
    QCOMPARE(stock(1), u"—"_s);
}

void TestInventarioScreen::trasladoCompruebaYEnvia()
{
    conSedes(true);
    server->on("GET", kRutaInventario, ScriptedReply::json(200, paginaInventario()));
    server->on("POST", u"/api/sedes/traslado"_s, ScriptedReply::json(201, Json{{"message", "Traslado registrado"}}));
    InventarioScreen *s = abrir();
    // Connected and not awaited, so the test can go on to work the dialog while the task is still
    // running.
    QCoro::connect(s->abrirTraslado(s->registros().first()), s, [] {});
    waitUntil([this] { return hijoVisible<TrasladoModal>(window.get(), u"traslado"_s) != nullptr; }, "the dialog");
    auto *t = hijoVisible<TrasladoModal>(window.get(), u"traslado"_s);
    auto *origen = t->findChild<AppDropdownField *>(u"sedeOrigen"_s);
    auto *destino = t->findChild<AppDropdownField *>(u"sedeDestino"_s);
    // Only active sites; the origin itself is not offered as destination.
    QCOMPARE(destino->items().size(), 1);

    // The quantity is empty too, yet the toast is about the destination: that check comes first,
    // then the one for distinct sites, then the quantity.
    awaitTask(t->trasladar());
    QVERIFY(esperarToast(u"Elige la sede de destino."_s));
    elegir(destino, u"Bodega"_s);
    // The origin moved onto the destination keeps both: the check says so.
    elegir(origen, u"Bodega"_s);
    awaitTask(t->trasladar());
    QVERIFY(esperarToast(u"El origen y el destino deben ser sedes distintas."_s));
    // The sites must differ again, or the quantity check would not be reached.
    elegir(origen, u"Centro"_s);
    for (const QString &cantidad : {QString(), u"0"_s, u"-2"_s, u"dos"_s}) {
        escribir(t->findChild<AppTextField *>(u"cantidadTraslado"_s), cantidad);
        awaitTask(t->trasladar());
        QVERIFY(esperarToast(u"Escribe una cantidad mayor que cero."_s));
        // Every pass expects the same words, so the old toast has to go or it would satisfy the
        // next pass.
        soltarToasts();
    }
    // Six attempts were refused (one without destination, one with equal sites, four quantities)
    // and none reached the server.
    QCOMPARE(server->count("POST", u"/api/sedes/traslado"_s), 0);

    // The comma decimal must travel as 2.5, the reason without its outer blanks and Menudeo in
    // lower case.
    escribir(t->findChild<AppTextField *>(u"cantidadTraslado"_s), u"2,5"_s);
    escribir(t->findChild<AppTextField *>(u"motivoTraslado"_s), u" Reposición "_s);
    elegir(t->findChild<AppDropdownField *>(u"tipoStock"_s), u"Menudeo"_s);
    // Forgets the first page load, so that the count of 1 awaited at the end can only be the
    // reload.
    server->clearRequests();
    pulsar(boton(window.get(), u"Trasladar"_s));
    QVERIFY(esperarToast(u"Traslado registrado"_s));
    const auto enviados = server->requests("POST", u"/api/sedes/traslado"_s);
    QCOMPARE(enviados.size(), 1);
    // Compared as bytes, so the order of the keys and the number format count as well as the
    // values.
    QCOMPARE(enviados[0].body, QByteArray(R"({"id_negocio":5,"id_producto":11,"id_sede_origen":1,"id_sede_destino":2,)"
                                          R"("cantidad":2.5,"tipo_stock":"menudeo","motivo":"Reposición"})"));
    // The screen loads again once the dialog is gone.
    waitUntil([this] { return server->count("GET", kRutaInventario) == 1; }, "the reload");
}

// The moc include after this is needed because the Q_OBJECT class is declared in a source file,
// not in a header.
ORVANE_TEST(TestInventarioScreen)
#include "tst_inventario_screen.moc"
