// The demo as a user compares it, signed in as each business's administrator: the figures two
// screens both show agree (the month's sales on the home panel and in the sales report, the
// inventory's value on the home panel, in the inventory and in the valuation report, a
// product's stock at the point of sale, in the inventory, in that report and at the end of its
// kardex, the cash a sale brought into the register's session in the cash report, the support
// documents of the month in their list and in their report, the withholdings the sales carry in
// the withholdings report, those the purchases and support documents carry in the report of
// withholdings practised, the sales' income in the accounting books), also after a sale; and a
// document made in the program follows the last one of its kind in that business, numbers follow
// dates, and every electronic document has a DIAN state.
#include "commerce/producto_service.h"
#include "commerce/caja_service.h"
#include "commerce/reporte_service.h"
#include "commerce/venta_service.h"
#include "core/api_client.h"
#include "home/dashboard_service.h"
#include "inventory/inventario_service.h"
#include "session/auth_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/entorno.h"
#include "support/demo_tiempo.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestCifrasDemo : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void cifrasQueSeComparan_data();
    void cifrasQueSeComparan();
    void numeracion_data();
    void numeracion();

private:
    qint64 negocio = 0;
    Json sesion;

    void ingresar(const QString &usuario, const QString &clave)
    {
        const auto sesion = awaitTask(AuthService::login(usuario, clave));
        QVERIFY2(sesion, qPrintable(sesion.mensaje()));
        this->sesion = sesion.valor();
        negocio = json::integer(this->sesion, "id_negocio");
    }

    Json leer(const QString &ruta)
    {
        const ApiResponse r = awaitTask(ApiClient::get(ruta));
        return r.statusCode == 200 ? r.json().value_or(Json()) : Json();
    }

    // Every item of a paged list (`ruta` ends in "?" or "&"), page after page.
    QList<Json> todos(const QString &ruta)
    {
        QList<Json> items;
        for (int pagina = 1; pagina < 100; ++pagina) {
            const Json respuesta = leer(ruta + u"page=%1&per_page=100"_s.arg(pagina));
            const Json lista = respuesta.value("items", Json::array());
            for (const Json &i : lista)
                items << i;
            if (lista.size() < 100)
                break;
        }
        return items;
    }

    // The code of what a creating request made; a customer or a supplier, whose answer carries
    // only its id, is read back from the list it shows in (`lista`, searched by `buscado`).
    QString crear(const QString &ruta, const Json &cuerpo, const QString &lista = {}, const char *buscado = nullptr)
    {
        const ApiResponse r = awaitTask(ApiClient::post(ruta, cuerpo, std::nullopt, ApiClient::nuevaClaveIdempotencia()));
        if (r.statusCode != 200 && r.statusCode != 201)
            return u"HTTP %1 %2"_s.arg(r.statusCode).arg(QString::fromUtf8(r.body));
        const Json j = r.json().value_or(Json::object());
        for (const Json *hecho : {json::find(j, "documento"), json::find(j, "nota"), json::find(j, "producto")})
            if (hecho && json::find(*hecho, "codigo_comercial"))
                return json::str(*hecho, "codigo_comercial");
        const Json encontrados = leer(lista + u"&search="_s + json::str(cuerpo, buscado));
        for (const char *clave : {"clientes", "proveedores"})
            if (const Json *l = json::find(encontrados, clave); l && l->size() == 1)
                return json::str(l->at(0), "codigo_comercial");
        return u"(no code)"_s;
    }
};

void TestCifrasDemo::init()
{
    prepararEntorno({.token = std::nullopt});
    QString error;
    QVERIFY2(DemoBusiness::install(*server, DemoBusiness::dataDir(), &error), qPrintable(error));
}

void TestCifrasDemo::cifrasQueSeComparan_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::newRow("ferretería") << u"demo"_s << u"demo1234"_s;
    QTest::newRow("restaurante") << u"restaurante"_s << u"resto1234"_s;
    QTest::newRow("servicios") << u"servicios"_s << u"servicios123"_s;
}

void TestCifrasDemo::cifrasQueSeComparan()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    ingresar(usuario, clave);
    const QDate hoy = demo_tiempo::hoy();
    const PeriodoReporte mes{QDate(hoy.year(), hoy.month(), 1), hoy};

    // The month's sales: the home panel's figure, count and today are the sales report's.
    const auto comparaVentas = [&](const char *cuando) {
        const Json panel = awaitTask(DashboardService::fetchDashboard(negocio)).valor();
        const Json kpis = panel.value("kpis", Json::object());
        const auto ventas = awaitTask(ReporteService::ventas(negocio, u"periodo"_s, mes, std::nullopt));
        QVERIFY2(ventas, cuando);
        QVERIFY2(json::integer(kpis, "ventas_count_mes") > 0, cuando);
        QCOMPARE(json::integer(ventas->totales, "operaciones"), json::integer(kpis, "ventas_count_mes"));
        QCOMPARE(Dinero::de(ventas->totales, "total"), Dinero::de(kpis, "ventas_mes"));
        Dinero hoyEnReporte;
        for (const Json &fila : ventas->filas)
            if (json::str(fila, "dia") == hoy.toString(Qt::ISODate))
                hoyEnReporte = Dinero::de(fila, "total");
        QCOMPARE(hoyEnReporte, Dinero::de(kpis, "ventas_hoy"));
        // By branch (product / service): the same sales, whatever a tip or a withholding moved;
        // the home panel's income by branch too.
        const auto ramas = awaitTask(ReporteService::ventas(negocio, u"rama"_s, mes, std::nullopt));
        QVERIFY2(ramas, cuando);
        Dinero porRama;
        for (const Json &fila : ramas->filas)
            porRama += Dinero::de(fila, "total");
        QCOMPARE(porRama, Dinero::de(kpis, "ventas_mes"));
        QCOMPARE(Dinero::de(ramas->totales, "total"), Dinero::de(kpis, "ventas_mes"));
        QCOMPARE(json::integer(ramas->totales, "operaciones"), json::integer(kpis, "ventas_count_mes"));
        const Json rama = panel.value("ingreso_por_rama", Json::object());
        QCOMPARE(Dinero::de(rama, "producto") + Dinero::de(rama, "servicio"), Dinero::de(kpis, "ventas_mes"));
    };
    comparaVentas("as the demo starts");

    // The withholdings report and the accounting books read the month's sales as their list
    // shows them: the withholdings are those the sales carry, the books credit the sales' income
    // to the business's income account, every entry balances, and the journal sums the ledger.
    const QString cuentaIngresos =
        json::str(leer(u"/api/contabilidad/%1/cuentas"_s.arg(negocio)).value("cuentas", Json::object()).value("INGRESO_VENTA", Json::object()),
                  "codigo");
    QVERIFY(!cuentaIngresos.isEmpty());
    const auto comparaLibros = [&](const char *cuando) {
        Dinero retenido, vendido;
        for (const Json &v : todos(u"/api/ventas/historial/%1?"_s.arg(negocio))) {
            if (json::str(v, "estado") == u"anulada"_s || QDate::fromString(json::str(v, "fecha").left(10), Qt::ISODate) < mes.desde)
                continue;
            retenido += Dinero::de(v, "valor_retencion") + Dinero::de(v, "valor_reteiva") + Dinero::de(v, "valor_reteica");
            vendido += Dinero::de(v, "subtotal");
        }
        for (const QString &agrupar : {u"general"_s, u"tipo"_s, u"tercero"_s}) {
            const auto retenciones = awaitTask(ReporteService::retenciones(negocio, agrupar, mes));
            QVERIFY2(retenciones, cuando);
            Dinero enFilas;
            for (const Json &fila : retenciones->filas)
                enFilas += Dinero::de(fila, "valor");
            QVERIFY2(Dinero::de(retenciones->totales, "valor") == retenido && enFilas == retenido,
                     qPrintable(u"%1, %2: report %3, rows %4, sales %5"_s.arg(QString::fromLatin1(cuando), agrupar)
                                    .arg(json::num(retenciones->totales, "valor"))
                                    .arg(enFilas.aReal())
                                    .arg(retenido.aReal())));
        }
        const auto libro = awaitTask(ReporteService::libroAuxiliar(negocio, mes));
        const auto diario = awaitTask(ReporteService::comprobanteDiario(negocio, mes));
        QVERIFY2(libro && diario, cuando);
        Dinero ingresos, debitos, creditos;
        for (const Json &fila : libro->filas) {
            debitos += Dinero::de(fila, "debito");
            creditos += Dinero::de(fila, "credito");
            if (json::str(fila, "cuenta") == cuentaIngresos)
                ingresos += Dinero::de(fila, "credito") - Dinero::de(fila, "debito");
        }
        QVERIFY2(ingresos == vendido, qPrintable(u"%1: income %2, sales %3"_s.arg(QString::fromLatin1(cuando))
                                                       .arg(ingresos.aReal())
                                                       .arg(vendido.aReal())));
        QCOMPARE(debitos, creditos);
        QCOMPARE(Dinero::de(libro->totales, "debito"), debitos);
        QCOMPARE(Dinero::de(libro->totales, "credito"), creditos);
        Dinero diarioDebitos, diarioCreditos;
        for (const Json &fila : diario->filas) {
            diarioDebitos += Dinero::de(fila, "debito");
            diarioCreditos += Dinero::de(fila, "credito");
        }
        QCOMPARE(diarioDebitos, debitos);
        QCOMPARE(diarioCreditos, creditos);
    };
    comparaLibros("as the demo starts");

    // The inventory's value: the home panel's, the inventory list's and the valuation report's.
    const auto comparaInventario = [&](const char *cuando) {
        const Json panel = awaitTask(DashboardService::fetchDashboard(negocio)).valor();
        const Json resumen = panel.value("resumen_inventario", Json::object());
        const auto pagina = awaitTask(InventarioService::fetchPagina(negocio, 1, {}, u"nombre"_s, true));
        const auto valorizacion = awaitTask(ReporteService::inventario(negocio, u"valorizacion"_s, std::nullopt));
        QVERIFY2(pagina && valorizacion, cuando);
        QVERIFY2(json::num(resumen, "valor_costo") > 0, cuando);
        QCOMPARE(pagina.valor().resumen.inversionCosto, std::optional<Dinero>(Dinero::de(resumen, "valor_costo")));
        QCOMPARE(Dinero::de(valorizacion->totales, "valor"), Dinero::de(resumen, "valor_costo"));
        QCOMPARE(qint64(pagina.valor().total), json::integer(resumen, "productos"));
    };
    comparaInventario("as the demo starts");

    // A product's stock: the point of sale's catalogue, the inventory and the valuation report.
    const auto productos = awaitTask(ProductoService::fetchProductos(negocio));
    QVERIFY(productos);
    const Json catalogo = productos.valor();
    // One in stock, with a price where the business sells its products (a restaurant's are its
    // kitchen's supplies, at no price).
    Json producto;
    for (const Json &p : catalogo)
        if (json::num(p, "stock_actual") > 2 && json::flag(p, "activo", true)
            && (producto.is_null() || (json::num(producto, "precio_venta") <= 0 && json::num(p, "precio_venta") > 0)))
            producto = p;
    QVERIFY(!producto.is_null());
    const QString nombre = json::str(producto, "nombre");
    const auto stockEnCadaPantalla = [&] {
        QList<double> stock;
        const Json lista = awaitTask(ProductoService::fetchProductos(negocio)).valor();
        for (const Json &p : lista)
            if (json::str(p, "nombre") == nombre)
                stock << json::num(p, "stock_actual");
        const PaginaInventario pagina = awaitTask(InventarioService::fetchPagina(negocio, 1, nombre, u"nombre"_s, true)).valor();
        for (const ProductoInventario &p : pagina.registros)
            if (p.nombre == nombre)
                stock << p.stockActual;
        const auto reporte = awaitTask(ReporteService::inventario(negocio, u"valorizacion"_s, std::nullopt));
        for (const Json &fila : reporte->filas)
            if (json::str(fila, "producto") == nombre)
                stock << json::num(fila, "stock");
        // Its kardex ends at its stock.
        const auto kardex = awaitTask(ReporteService::inventario(negocio, u"kardex"_s, std::nullopt));
        std::optional<double> saldo;
        for (const Json &fila : kardex->filas)
            if (json::str(fila, "producto") == nombre)
                saldo = json::num(fila, "saldo");
        if (saldo)
            stock << *saldo;
        return stock;
    };
    const double stock = json::num(producto, "stock_actual");
    QCOMPARE(stockEnCadaPantalla(), QList<double>({stock, stock, stock, stock}));

    // The support documents of the month: their list's and their report's total.
    const auto comparaSoportes = [&](const char *cuando) {
        Dinero enLista;
        const Json lista = leer(u"/api/documentos-soporte/%1?page=1&per_page=100"_s.arg(negocio));
        for (const Json &d : lista.value("items", Json::array()))
            if (json::str(d, "estado") != u"anulado"_s
                && QDate::fromString(json::str(d, "fecha").left(10), Qt::ISODate) >= mes.desde)
                enLista += Dinero::de(d, "total");
        const auto reporte = awaitTask(ReporteService::documentosSoporte(negocio, u"general"_s, mes));
        QVERIFY2(reporte, cuando);
        QCOMPARE(Dinero::de(reporte->totales, "total"), enLista);
    };
    comparaSoportes("as the demo starts");

    // The withholdings practised on suppliers: those the month's purchases and support documents
    // carry, by document and by supplier.
    const auto comparaPracticadas = [&](const char *cuando) {
        const auto delMes = [&](const Json &d) {
            const QString estado = json::str(d, "estado");
            return estado != u"anulada"_s && estado != u"anulado"_s
                && QDate::fromString(json::str(d, "fecha").left(10), Qt::ISODate) >= mes.desde;
        };
        Dinero retenido;
        for (const Json &c : todos(u"/api/compras/%1?"_s.arg(negocio)))
            if (delMes(c))
                retenido += Dinero::de(c, "retencion_fuente");
        for (const Json &d : todos(u"/api/documentos-soporte/%1?"_s.arg(negocio)))
            if (delMes(d))
                retenido += Dinero::de(d, "retencion_valor");
        QVERIFY2(retenido.esPositivo(), cuando);
        for (const QString &agrupar : {u"general"_s, u"proveedor"_s}) {
            const auto reporte = awaitTask(ReporteService::retencionesPracticadas(negocio, agrupar, mes));
            QVERIFY2(reporte, cuando);
            Dinero enFilas;
            for (const Json &fila : reporte->filas)
                enFilas += Dinero::de(fila, "total");
            QVERIFY2(Dinero::de(reporte->totales, "total") == retenido && enFilas == retenido,
                     qPrintable(u"%1, %2: report %3, rows %4, documents %5"_s.arg(QString::fromLatin1(cuando), agrupar)
                                    .arg(json::num(reporte->totales, "total"))
                                    .arg(enFilas.aReal())
                                    .arg(retenido.aReal())));
        }
    };
    comparaPracticadas("as the demo starts");
    const Json proveedor = leer(u"/api/proveedores/%1?page=1&limit=1"_s.arg(negocio)).value("proveedores", Json::array()).at(0);
    const ApiResponse soporte = awaitTask(ApiClient::post(
        u"/api/documentos-soporte/registro"_s,
        Json{{"id_negocio", negocio}, {"id_proveedor", proveedor["id_proveedor"]}, {"metodo_pago", "transferencia"},
             {"tipo_gasto", "transporte"},
             {"lineas", Json::array({Json{{"descripcion", "Flete"}, {"cantidad", 1}, {"valor_unitario", 150000}}})},
             {"retencion_concepto", "transporte_carga"}, {"proveedor_declarante", true}},
        std::nullopt, ApiClient::nuevaClaveIdempotencia()));
    QCOMPARE(soporte.statusCode, 201);
    comparaSoportes("after a support document");
    comparaPracticadas("after a support document");

    // After two units of it are sold at the counter, every screen shows the sale.
    const auto abierta = awaitTask(CajaService::abrir(negocio, std::nullopt, {}, 0));
    QVERIFY(abierta.ok());
    const qint64 turno = json::integer(abierta.valor().value("caja", Json::object()), "id_caja_sesion");
    const Json linea{{"tipo_item", "producto"}, {"id_producto", producto["id_producto"]}, {"cantidad", 2},
                     {"precio_unitario", producto["precio_venta"]}, {"total_linea", json::num(producto, "precio_venta") * 2},
                     {"iva_rate", producto.value("iva_rate", Json(0.19))}};
    const ResultadoVenta venta = awaitTask(VentaService::registrarVenta(
        Json{{"id_negocio", negocio}, {"id_usuario", json::integer(this->sesion, "id_usuario")}, {"id_cliente", nullptr},
             {"metodo_pago", "Efectivo"}, {"tipo_venta", "Contado"}, {"concepto_retencion", nullptr},
             {"facturar_electronicamente", false}, {"productos", Json::array({linea})}}));
    QVERIFY2(venta.success, qPrintable(venta.mensaje.value_or(QString())));
    comparaVentas("after a sale");
    comparaInventario("after a sale");
    QCOMPARE(stockEnCadaPantalla(), QList<double>({stock - 2, stock - 2, stock - 2, stock - 2}));

    // The cash report has the register's session with the cash of that sale, as its detail does.
    const auto cajas = awaitTask(ReporteService::caja(negocio, {hoy, hoy}, std::nullopt, std::nullopt));
    QVERIFY(cajas);
    Json fila;
    for (const Json &f : cajas->filas)
        if (json::integer(f, "id_caja_sesion") == turno)
            fila = f;
    QVERIFY(!fila.is_null());
    const Dinero vendido = Dinero::de(venta.venta.value(), "total");
    QCOMPARE(Dinero::de(fila, "entradas"), vendido);
    const auto detalle = awaitTask(CajaService::detalle(turno));
    QVERIFY(detalle);
    Dinero entradas;
    for (const Json &f : detalle.valor().filas)
        entradas += Dinero::de(f, "entrada");
    QCOMPARE(entradas, vendido);

    // A sale at an agreed price with a withholding: the report and the books take it in.
    const Json conRetencion{{"tipo_item", "producto"}, {"id_producto", producto["id_producto"]}, {"cantidad", 1},
                            {"precio_unitario", 238000}, {"total_linea", 238000}, {"iva_rate", 0.19}};
    const ResultadoVenta retenida = awaitTask(VentaService::registrarVenta(
        Json{{"id_negocio", negocio}, {"id_usuario", json::integer(this->sesion, "id_usuario")}, {"id_cliente", nullptr},
             {"metodo_pago", "Transferencia"}, {"tipo_venta", "Contado"}, {"concepto_retencion", "servicios_generales"},
             {"facturar_electronicamente", false}, {"productos", Json::array({conRetencion})}}));
    QVERIFY2(retenida.success, qPrintable(retenida.mensaje.value_or(QString())));
    QVERIFY(Dinero::de(retenida.venta.value(), "valor_retencion") > 0);
    comparaVentas("after a sale with a withholding");
    comparaLibros("after a sale with a withholding");
}

void TestCifrasDemo::numeracion_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    // What comes after the last code the business has of each kind.
    QTest::addColumn<QStringList>("siguientes");
    QTest::newRow("ferretería") << u"demo"_s << u"demo1234"_s
                                << QStringList{u"DS-0106"_s, u"NC-0013"_s, u"ND-0005"_s, u"CLT-0524"_s, u"PR-0046"_s,
                                               u"PROV-0022"_s};
    QTest::newRow("restaurante") << u"restaurante"_s << u"resto1234"_s
                                 << QStringList{u"DS-0205"_s, u"NC-0004"_s, u"ND-0002"_s, u"CLT-0604"_s, u"PR-0014"_s,
                                                u"PROV-0046"_s};
    QTest::newRow("servicios") << u"servicios"_s << u"servicios123"_s
                               << QStringList{u"DS-0303"_s, u"NC-0006"_s, u"ND-0007"_s, u"CLT-0708"_s, u"PR-0008"_s,
                                              u"PROV-0064"_s};
}

void TestCifrasDemo::numeracion()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QStringList, siguientes);
    ingresar(usuario, clave);

    const Json ventas = leer(u"/api/ventas/historial/%1?page=1&per_page=1"_s.arg(negocio));
    const Json venta = ventas.value("items", Json::array()).at(0);
    const Json linea = venta["detalles"].at(0);
    Json item{{"tipo_item", linea["tipo_item"]}, {"cantidad", 1}};
    for (const char *id : {"id_producto", "id_servicio"})
        if (linea.contains(id))
            item[id] = linea[id];
    const Json proveedores = leer(u"/api/proveedores/%1?page=1&limit=1"_s.arg(negocio));
    const Json proveedor = proveedores.value("proveedores", Json::array()).at(0);

    const QString clientes = u"/api/clientes/%1?page=1&limit=20"_s.arg(negocio);
    const QStringList hechos{
        crear(u"/api/documentos-soporte/registro"_s,
              Json{{"id_negocio", negocio}, {"id_proveedor", proveedor["id_proveedor"]}, {"metodo_pago", "transferencia"},
                   {"lineas", Json::array({Json{{"descripcion", "Arreglo de la puerta"}, {"cantidad", 1},
                                                {"valor_unitario", 90000}}})}}),
        crear(u"/api/notas-credito/crear"_s, Json{{"id_negocio", negocio}, {"id_venta", venta["id_venta"]},
                                                  {"motivo_codigo", "1"}, {"items", Json::array({item})}}),
        crear(u"/api/notas-debito/crear"_s,
              Json{{"id_negocio", negocio}, {"id_venta", venta["id_venta"]}, {"motivo_codigo", "1"},
                   {"items", Json::array({Json{{"concepto", "Intereses"}, {"cantidad", 1}, {"valor_total", 11900}}})}}),
        crear(u"/api/clientes/"_s, Json{{"id_negocio", negocio}, {"identificacion", "5550001201"}, {"nombre", "Ana Rueda"}},
              clientes, "identificacion"),
        crear(u"/api/productos/"_s, Json{{"id_negocio", negocio}, {"nombre", "Guantes de carnaza"}, {"precio_venta", 9900}}),
        crear(u"/api/proveedores/"_s,
              Json{{"id_negocio", negocio}, {"nit", "901222333-4"}, {"nombre_empresa", "ACEROS DEL NORTE"}},
              u"/api/proveedores/%1?page=1&limit=20"_s.arg(negocio), "nit"),
    };
    QCOMPARE(hechos, siguientes);
    // And the next one follows that one.
    QCOMPARE(crear(u"/api/clientes/"_s, Json{{"id_negocio", negocio}, {"identificacion", "5550001202"}, {"nombre", "Luis Gómez"}},
                   clientes, "identificacion"),
             siguientes[3].left(4) + u"%1"_s.arg(siguientes[3].mid(4).toInt() + 1, 4, 10, QChar(u'0')));

    // Numbers follow dates: in every list of dated documents, those the demo starts with and
    // those just made, a later number never carries an earlier moment.
    const QList<Json> ventasHechas = todos(u"/api/ventas/historial/%1?"_s.arg(negocio));
    const QList<Json> creditos = todos(u"/api/notas-credito/%1?"_s.arg(negocio));
    const QList<Json> debitos = todos(u"/api/notas-debito/%1?"_s.arg(negocio));
    const QList<Json> soportes = todos(u"/api/documentos-soporte/%1?"_s.arg(negocio));
    const QList<Json> compras = todos(u"/api/compras/%1?"_s.arg(negocio));
    const QList<std::pair<const char *, QList<Json>>> listas{
        {"sales", ventasHechas},
        {"credit notes", creditos},
        {"debit notes", debitos},
        {"support documents", soportes},
        {"purchases", compras},
        {"purchase returns", todos(u"/api/devoluciones-compra/%1?"_s.arg(negocio))},
        {"quotes", todos(u"/api/cotizaciones/historial/%1?"_s.arg(negocio))},
        {"service orders", todos(u"/api/ordenes-servicio/historial/%1?"_s.arg(negocio))},
    };
    for (const auto &[tipo, lista] : listas) {
        QMap<qint64, QDateTime> porNumero;
        for (const Json &d : lista)
            porNumero.insert(json::str(d, "codigo_comercial").section(u'-', -1).toLongLong(),
                             QDateTime::fromString(json::str(d, "fecha"), Qt::ISODate));
        QCOMPARE(qsizetype(porNumero.size()), lista.size());  // one number each
        for (auto it = porNumero.cbegin(); it != porNumero.cend() && std::next(it) != porNumero.cend(); ++it)
            QVERIFY2(std::next(it).value() >= it.value(),
                     qPrintable(u"%1: number %2 of %3 after number %4 of %5"_s.arg(QString::fromLatin1(tipo))
                                    .arg(std::next(it).key())
                                    .arg(std::next(it).value().toString(Qt::ISODate))
                                    .arg(it.key())
                                    .arg(it.value().toString(Qt::ISODate))));
    }

    // Every electronic document has a DIAN state its kind allows: an invoice, a support document
    // and a purchase's support document are accepted, queued or rejected (an accepted one has
    // its DIAN number); a note goes as its invoice went (with an accepted one it has a state of
    // its own; with none it is internal).
    const QStringList estados{u"emitida"_s, u"pendiente"_s, u"rechazada"_s};
    QHash<qint64, Json> ventaPorId;
    for (const Json &v : ventasHechas) {
        ventaPorId.insert(json::integer(v, "id_venta"), v);
        if (!v.contains("tipo_documento_dian"))
            continue;
        QVERIFY2(estados.contains(json::str(v, "estado_dian")), qPrintable(json::str(v, "codigo_comercial")));
        if (json::str(v, "estado_dian") == u"emitida"_s)
            QVERIFY2(!json::str(v, "numero_dian").isEmpty() && !json::str(v, "cufe").isEmpty(),
                     qPrintable(json::str(v, "codigo_comercial")));
    }
    for (const QList<Json> *notas : {&creditos, &debitos})
        for (const Json &n : *notas) {
            const QString codigo = json::str(n, "codigo_comercial");
            const Json venta = ventaPorId.value(json::integer(n, "id_venta"));
            const QString deVenta = json::str(venta, "estado_dian");
            if (deVenta == u"emitida"_s)
                QVERIFY2(estados.contains(json::str(n, "estado_dian")), qPrintable(codigo));
            else if (deVenta == u"pendiente"_s)
                QVERIFY2(json::str(n, "estado_dian") == u"pendiente"_s, qPrintable(codigo));
            else
                QVERIFY2(!n.contains("estado_dian") || n["estado_dian"].is_null(), qPrintable(codigo));
            if (json::str(n, "estado_dian") == u"emitida"_s)
                QVERIFY2(!json::str(n, "numero_dian").isEmpty(), qPrintable(codigo));
        }
    for (const Json &d : soportes)
        QVERIFY2(estados.contains(json::str(d, "estado_dian")), qPrintable(json::str(d, "codigo_comercial")));
    for (const Json &c : compras)
        if (json::str(c, "tipo_documento_dian") == u"documento_soporte"_s)
            QVERIFY2(estados.contains(json::str(c, "estado_dian")), qPrintable(json::str(c, "codigo_comercial")));
}

ORVANE_TEST(TestCifrasDemo)
#include "tst_cifras_demo.moc"
