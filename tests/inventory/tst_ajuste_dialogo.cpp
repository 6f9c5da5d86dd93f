// The new-adjustment dialog's state over real HTTP against the stand-in, in a business with two
// sites: the body of each mode, the affected site's stock (read, failed and asked again, asked at
// once for the listed results after a site change), the negative-stock question, the key of a
// retried send, and the mode control following the taps.
#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "core/resultado.h"
#include "inventory/ajuste_controller.h"
#include "inventory/ajuste_inventario_modal.h"
#include "kit/app_segmented.h"
#include "kit/lista_filas.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaBusqueda = u"/api/productos/inventario/5"_s;
const QString kRutaStock = u"/api/sedes/stock/5"_s;
const QString kRutaLote = u"/api/productos/ajuste/lote"_s;

Json sesionDialogo()
{
    return Json{{"id_negocio", 5}, {"id_usuario", 9}, {"id_sede", 1}, {"rol", "Administrador"},
                {"permisos", Json{{"es_admin", true}, {"secciones", Json::array({"INICIO", "AJUSTE_INVENTARIO"})}}},
                {"ajustes_operativos", Json{{"negocio_modo", "comercio"}}}};
}

Json resultados()
{
    return Json{{"items", Json::parse(R"([
                  {"id_producto": 11, "nombre": "Martillo", "referencia": "MAR", "unidad_medida": "Unidad",
                   "precio_venta": 38900, "costo_unitario": 24500, "stock_actual": 99},
                  {"id_producto": 12, "nombre": "Puntilla", "referencia": "PUN", "unidad_medida": "Caja",
                   "precio_venta": 9800, "costo_unitario": 6100, "stock_actual": 99}])")},
                {"total", 2}, {"page", 1}, {"total_pages", 1}};
}

// Page `pagina` of `paginas` of a search, 20 products each: ids 100 × the page and up.
Json paginaDeProductos(int pagina, int paginas)
{
    Json items = Json::array();
    for (int i = 0; i < 20; ++i)
        items.push_back(Json{{"id_producto", pagina * 100 + i},
                             {"nombre", json::toStd(u"Martillo %1"_s.arg(pagina * 100 + i))},
                             {"unidad_medida", "Unidad"},
                             {"precio_venta", 38900},
                             {"costo_unitario", 24500},
                             {"stock_actual", 5}});
    return Json{{"items", items}, {"total", paginas * 20}, {"page", pagina}, {"total_pages", paginas}};
}

// The per-site stock of the asked products: Martillo 4 and Puntilla 10 at the first site, 7 and
// 1 at the second.
ScriptedReply stockDe(const RecordedRequest &r)
{
    const bool segunda = r.rawQuery.contains("id_sede=2");
    const QUrlQuery consulta(QString::fromLatin1(r.rawQuery));
    Json filas = Json::array();
    for (const QString &id : consulta.queryItemValue(u"ids"_s).split(u',')) {
        if (id == u"11"_s)
            filas.push_back({{"id_producto", 11}, {"stock_empaquetado", segunda ? 7 : 4}});
        if (id == u"12"_s)
            filas.push_back({{"id_producto", 12}, {"stock_empaquetado", segunda ? 1 : 10}});
    }
    return ScriptedReply::json(200, Json{{"stock", filas}});
}

} // namespace

class TestAjusteDialogo : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        state->read<AuthNotifier>().setState(sesionDialogo());
        server->on("GET", u"/api/sedes/5"_s,
                   ScriptedReply::json(200, Json{{"multisede", true},
                                                 {"sedes", Json::parse(R"([{"id_sede": 1, "nombre": "Centro", "activo": true},
                                                                          {"id_sede": 2, "nombre": "Bodega", "activo": true}])")}}));
        awaitTask(state->read<SedeNotifier>().cargar(5));
        server->on("GET", kRutaBusqueda, ScriptedReply::json(200, resultados()));
    }
    void cleanup()
    {
        _c.reset();
        soltarToasts();
        soltarEntorno();
    }

    void cuerpoPorModo_data();
    void cuerpoPorModo();
    void stockNoLeidoImpideAplicar();
    void cambioDeSedeLeeLosResultados();
    void negativoPideConfirmacion();
    void reintentoConLaMismaClave();
    void controlDeModoSigueAlToque();
    void unidadesEnPlural();
    void busquedaFallida();
    void paginaFallidaAlPie();

private:
    std::unique_ptr<AjusteController> _c;

    AjusteController &abrir()
    {
        _c = std::make_unique<AjusteController>(*state, 5, window.get());
        return *_c;
    }
    // Searches and adds every result as a line; waits for their site stock to be asked.
    void agregarTodo(AjusteController &c)
    {
        c.buscar(u"ma"_s);
        waitUntil([&c] { return !c.buscando() && !c.resultados().isEmpty(); }, "the results");
        waitUntilClientIdle();
        const QList<ProductoInventario> encontrados = c.resultados();
        for (const ProductoInventario &p : encontrados)
            c.agregarProducto(p);
        waitUntilClientIdle();
    }
    // Sends and answers the questions it asks with `respuesta` (empty: none expected).
    bool enviar(AjusteController &c, const QString &respuesta = {})
    {
        auto tarea = c.enviar();
        if (!respuesta.isEmpty()) {
            waitUntil([this, &respuesta] { return boton(window.get(), respuesta) != nullptr; }, "the question");
            pulsar(boton(window.get(), respuesta));
        }
        return awaitTask(std::move(tarea));
    }
};

void TestAjusteDialogo::cuerpoPorModo_data()
{
    QTest::addColumn<bool>("conteo");
    QTest::addColumn<QByteArray>("lineas");
    // A count of 0 for a stock of 4 goes out as an exit of 4; a count equal to the stock is left out.
    QTest::newRow("conteo") << true
                            << QByteArray(R"([{"id_producto":11,"tipo_movimiento":"SALIDA","cantidad":4,"motivo":"Roto"}])");
    // Newest line first; a movement goes in the direction chosen.
    QTest::newRow("movimiento")
        << false
        << QByteArray(R"([{"id_producto":12,"tipo_movimiento":"ENTRADA","cantidad":3},)"
                      R"({"id_producto":11,"tipo_movimiento":"SALIDA","cantidad":2.5,"motivo":"Roto"}])");
}

void TestAjusteDialogo::cuerpoPorModo()
{
    QFETCH(bool, conteo);
    QFETCH(QByteArray, lineas);
    server->on("GET", kRutaStock, stockDe);
    server->on("POST", kRutaLote, ScriptedReply::json(201, Json{{"codigo", "AJ-7"}, {"aplicados", 1}}));
    AjusteController &c = abrir();
    c.cambiarModo(conteo ? AjusteModo::conteo : AjusteModo::movimiento);
    agregarTodo(c);
    QCOMPARE(c.linea(11)->stockActual, std::optional<double>(4));
    QCOMPARE(c.linea(12)->stockActual, std::optional<double>(10));
    if (conteo) {
        c.setCantidad(11, u"0"_s);
        c.setCantidad(12, u"10"_s);
    } else {
        c.setCantidad(11, u"2,5"_s);
        c.alternarTipo(11);
        c.setCantidad(12, u"3"_s);
    }
    c.setMotivoLinea(11, u" Roto "_s);
    c.setMotivo(u"  Conteo de mayo "_s);
    c.setObservaciones(u"   "_s);
    QVERIFY(enviar(c));
    QVERIFY(esperarToast(u"Ajuste AJ-7 registrado · 1 producto"_s));
    const auto enviadas = server->requests("POST", kRutaLote);
    QCOMPARE(enviadas.size(), 1);
    QCOMPARE(enviadas[0].body,
             R"({"id_negocio":5,"id_sede":1,"motivo":"Conteo de mayo","modo":")" + QByteArray(conteo ? "conteo" : "movimiento")
                 + R"(","lineas":)" + lineas + "}");
    QVERIFY(!enviadas[0].header("Idempotency-Key").isEmpty());
}

void TestAjusteDialogo::stockNoLeidoImpideAplicar()
{
    server->enqueue("GET", kRutaStock, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    AjusteController &c = abrir();
    agregarTodo(c);
    // Unknown is not 0: a count of 3 would otherwise go out as an entry of 3.
    QVERIFY(!c.linea(11)->stockActual);
    c.setCantidad(11, u"3"_s);
    c.setMotivo(u"Conteo"_s);
    QVERIFY(!c.puedeAplicar());
    QVERIFY(!enviar(c));
    QVERIFY(esperarToast(u"No se conoce el stock de algunos productos en la sede: búscalos de nuevo para leerlo "
                         u"antes de aplicar el ajuste"_s));
    QCOMPARE(server->count("POST", kRutaLote), 0);

    // The next search asks that stock again, and the lines take it.
    server->on("GET", kRutaStock, stockDe);
    c.buscar(u"mar"_s);
    waitUntil([&c] { return c.linea(11)->stockActual.has_value(); }, "the stock asked again");
    QCOMPARE(c.linea(11)->stockActual, std::optional<double>(4));
    QVERIFY(c.puedeAplicar());
    QCOMPARE(server->requests("GET", kRutaStock).last().rawQuery, QByteArray("id_sede=1&ids=11,12"));
}

void TestAjusteDialogo::cambioDeSedeLeeLosResultados()
{
    server->on("GET", kRutaStock, stockDe);
    AjusteController &c = abrir();
    c.buscar(u"ma"_s);
    waitUntil([&c] { return !c.buscando() && !c.resultados().isEmpty(); }, "the results");
    waitUntilClientIdle();
    c.agregarProducto(c.resultados().first());
    c.setCantidad(11, u"6"_s);
    c.buscar(u"pun"_s);
    waitUntil([&c] { return !c.buscando() && !c.resultados().isEmpty(); }, "the results");
    waitUntilClientIdle();
    server->clearRequests();

    awaitTask(c.cambiarSede(2));
    waitUntilClientIdle();
    // The line follows the new site's stock and keeps its count; the listed results are read at once.
    QCOMPARE(c.linea(11)->stockActual, std::optional<double>(7));
    QCOMPARE(c.linea(11)->cantidadTexto, u"6"_s);
    QVERIFY(esperarToast(u"Stock actualizado a la sede Bodega"_s));
    const auto pedidas = server->requests("GET", kRutaStock);
    QCOMPARE(pedidas.size(), 2);
    QCOMPARE(pedidas[0].rawQuery, QByteArray("id_sede=2&ids=11"));
    QCOMPARE(pedidas[1].rawQuery, QByteArray("id_sede=2&ids=12"));
    QCOMPARE(c.stockDeProducto(c.resultados().last()), std::optional<double>(1));
}

void TestAjusteDialogo::negativoPideConfirmacion()
{
    server->on("GET", kRutaStock, stockDe);
    server->on("POST", kRutaLote, ScriptedReply::json(201, Json::object()));
    AjusteController &c = abrir();
    c.cambiarModo(AjusteModo::movimiento);
    agregarTodo(c);
    c.setCantidad(11, u"6"_s);
    c.alternarTipo(11);
    c.setMotivo(u"Robo"_s);
    QVERIFY(c.linea(11)->quedaNegativo(AjusteModo::movimiento));

    QVERIFY(!enviar(c, u"Revisar"_s));
    QCOMPARE(server->count("POST", kRutaLote), 0);
    QVERIFY(enviar(c, u"Continuar de todos modos"_s));
    QCOMPARE(server->count("POST", kRutaLote), 1);
    QVERIFY(esperarToast(u"1 ajuste aplicado"_s));
}

void TestAjusteDialogo::reintentoConLaMismaClave()
{
    server->on("GET", kRutaStock, stockDe);
    server->enqueue("POST", kRutaLote, ScriptedReply::json(500, Json{{"error", "Error interno"}}));
    // A gateway that gave up waiting: the service may have registered it.
    server->enqueue("POST", kRutaLote, ScriptedReply::text(504, "<html>Gateway Time-out</html>"));
    server->enqueue("POST", kRutaLote, ScriptedReply::json(201, Json{{"codigo", "AJ-8"}, {"aplicados", 1}}));
    AjusteController &c = abrir();
    agregarTodo(c);
    c.setCantidad(11, u"5"_s);
    c.setMotivo(u"Conteo"_s);
    // A refusal, then a lost answer: the dialog's one key goes with every attempt, after a change too.
    QVERIFY(!enviar(c));
    QVERIFY(esperarToast(u"Error interno"_s));
    c.setCantidad(11, u"6"_s);
    QVERIFY(!enviar(c));
    QVERIFY(esperarToast(resultado::textoDesenlaceIncierto()));
    soltarToasts();
    QVERIFY(enviar(c));
    const auto enviadas = server->requests("POST", kRutaLote);
    QCOMPARE(enviadas.size(), 3);
    QCOMPARE(enviadas[2].body, enviadas[1].body);
    QVERIFY(enviadas[0].header("Idempotency-Key").startsWith("fe-"));
    for (const RecordedRequest &r : enviadas)
        QCOMPARE(r.header("Idempotency-Key"), enviadas[0].header("Idempotency-Key"));
    // A new opening of the dialog is a new document.
    server->enqueue("POST", kRutaLote, ScriptedReply::json(201, Json{{"aplicados", 1}}));
    AjusteController &otro = abrir();
    agregarTodo(otro);
    otro.setCantidad(11, u"6"_s);
    otro.setMotivo(u"Conteo"_s);
    QVERIFY(enviar(otro));
    QVERIFY(server->requests("POST", kRutaLote).last().header("Idempotency-Key") != enviadas[0].header("Idempotency-Key"));
}

void TestAjusteDialogo::controlDeModoSigueAlToque()
{
    auto *dialogo = new AjusteInventarioModal(*state, 5, window.get());
    dialogo->resize(920, 700);
    static_cast<QWidget *>(dialogo)->show();
    asentar();
    auto *modo = dialogo->findChild<AppSegmented *>(u"modoAjuste"_s);
    QVERIFY(modo);
    // A tap on the right half: "Movimiento +/-".
    QTest::mouseClick(modo, Qt::LeftButton, {}, QPoint(modo->width() * 3 / 4, modo->height() / 2));
    QCOMPARE(dialogo->controller().modo(), AjusteModo::movimiento);
    QCOMPARE(modo->value(), QVariant(int(AjusteModo::movimiento)));
    QVERIFY(textosDe(dialogo).contains(u"CANTIDAD"_s));
}

// A line's stock and the negative-stock warning name the unit in the plural unless the quantity
// is exactly one: "4 Unidades", "Quedaría en -1 Unidad".
void TestAjusteDialogo::unidadesEnPlural()
{
    server->on("GET", kRutaStock, stockDe);
    auto *dialogo = new AjusteInventarioModal(*state, 5, window.get());
    dialogo->resize(920, 700);
    static_cast<QWidget *>(dialogo)->show();
    AjusteController &c = dialogo->controller();
    c.cambiarModo(AjusteModo::movimiento);
    agregarTodo(c);
    c.alternarTipo(11);
    c.alternarTipo(12);
    struct Caso {
        qint64 producto;
        QString salida, stock, aviso;
    };
    const Caso casos[] = {
        {11, u"5"_s, u"4 Unidades"_s, u"Quedaría en -1 Unidad — el sistema permite stock negativo"_s},
        {11, u"6"_s, u"4 Unidades"_s, u"Quedaría en -2 Unidades — el sistema permite stock negativo"_s},
        {12, u"12,5"_s, u"10 Cajas"_s, u"Quedaría en -2,5 Cajas — el sistema permite stock negativo"_s},
    };
    for (const Caso &caso : casos) {
        c.setCantidad(caso.producto, caso.salida);
        asentar();
        const QStringList textos = textosDe(dialogo->filaDe(caso.producto));
        QVERIFY2(textos.contains(caso.stock), qPrintable(textos.join(u" | "_s)));
        QVERIFY2(textos.contains(caso.aviso), qPrintable(textos.join(u" | "_s)));
    }
}

// A product search that failed is said, by its kind, never "Sin resultados para …" (the product
// may well exist), and "Reintentar" asks again for the same text.
void TestAjusteDialogo::busquedaFallida()
{
    server->on("GET", kRutaStock, stockDe);
    server->on("GET", kRutaBusqueda, ScriptedReply::text(200, "<html>mantenimiento</html>"));
    auto *dialogo = new AjusteInventarioModal(*state, 5, window.get());
    dialogo->resize(920, 700);
    static_cast<QWidget *>(dialogo)->show();
    AjusteController &c = dialogo->controller();
    c.buscar(u"mar"_s);
    waitUntil([&c] { return !c.buscando() && c.falloBusqueda(); }, "the failed search");
    asentar();
    QWidget *fallo = hijoVisible(dialogo, u"falloBusqueda"_s);
    QVERIFY(fallo);
    QCOMPARE(textoDe(fallo, u"ayudaError"_s), u"La respuesta del servidor no tiene el formato esperado"_s);
    QVERIFY(!hijoVisible(dialogo, u"sinResultados"_s));
    capturar(window.get(), u"ajuste_busqueda_fallida"_s);

    server->on("GET", kRutaBusqueda, ScriptedReply::json(200, resultados()));
    pulsar(hijoVisible<AppButton>(fallo, u"reintentarBusqueda"_s));
    waitUntil([&c] { return !c.buscando() && c.resultados().size() == 2; }, "the results");
    asentar();
    QVERIFY(!hijoVisible(dialogo, u"falloBusqueda"_s));
    QVERIFY(server->requests("GET", kRutaBusqueda).last().rawQuery.contains("mar"));
    QCOMPARE(server->count("GET", kRutaBusqueda), 2);
}

// A further page of the search that failed is said under the results, by its kind, with a
// "Reintentar" that asks that page again; reaching the end meanwhile asks nothing, and the pages
// after it follow.
void TestAjusteDialogo::paginaFallidaAlPie()
{
    server->on("GET", kRutaStock, stockDe);
    auto fallaLaSegunda = std::make_shared<bool>(true);
    server->on("GET", kRutaBusqueda, [fallaLaSegunda](const RecordedRequest &r) {
        const int pagina = QUrlQuery(QString::fromLatin1(r.rawQuery)).queryItemValue(u"page"_s).toInt();
        if (pagina == 2 && *fallaLaSegunda)
            return ScriptedReply::json(500, Json{{"error", "Fallo interno"}});
        return ScriptedReply::json(200, paginaDeProductos(pagina, 3));
    });
    // As the program opens it, so that it can be looked at in its own frame.
    QCoro::connect(AjusteInventarioModal::show(window.get(), *state), window.get(), [](auto) {});
    auto *dialogo = esperarEnDialogo<AjusteInventarioModal>(window.get(), u"nuevoAjuste"_s, "the dialog");
    AjusteController &c = dialogo->controller();
    auto *lista = dialogo->findChild<ListaFilas *>(u"resultadosAjuste"_s);
    const auto alFinal = [&] {
        asentar();
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
    };
    c.buscar(u"mar"_s);
    waitUntil([&c] { return !c.buscando() && c.resultados().size() == 20; }, "page 1");
    alFinal();
    waitUntil([&c] { return c.falloPagina().has_value(); }, "the failed page");
    asentar();
    QWidget *pie = hijoVisible(dialogo, u"falloPagina"_s);
    QVERIFY(pie);
    QCOMPARE(textoDe(pie, u"tituloError"_s), u"No se pudieron cargar más resultados"_s);
    QCOMPARE(textoDe(pie, u"ayudaError"_s), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    QCOMPARE(c.resultados().size(), 20);
    QVERIFY(c.hayMas());
    QVERIFY(hijoVisible(dialogo, u"resultadosAjuste"_s));
    capturar(window.get(), u"ajuste_pagina_fallida"_s);

    // Reaching the end again asks nothing: the page is asked again only when the user says so.
    const int pedidas = server->count("GET", kRutaBusqueda);
    lista->verticalScrollBar()->setValue(0);
    alFinal();
    QTest::qWait(100);  // a while in which nothing may be asked: nothing to wait for
    QCOMPARE(server->count("GET", kRutaBusqueda), pedidas);

    *fallaLaSegunda = false;
    pulsarListo(hijoVisible<AppButton>(pie, u"reintentarPagina"_s));
    waitUntil([&c] { return c.resultados().size() == 40 && !c.cargandoMas(); }, "page 2");
    QVERIFY(server->requests("GET", kRutaBusqueda).last().rawQuery.startsWith("page=2&"));
    asentar();
    QVERIFY(!hijoVisible(dialogo, u"falloPagina"_s));
    alFinal();
    waitUntil([&c] { return c.resultados().size() == 60 && !c.cargandoMas(); }, "page 3");
    QVERIFY(!c.hayMas());
}

ORVANE_TEST(TestAjusteDialogo)
#include "tst_ajuste_dialogo.moc"
