// The demo restaurant driven through the restaurant service as the program drives it: lines from
// the menu with their modifiers (the price with the options, the groups' limits), the kitchen's
// moves, the account operations, and the charge with a tip, which makes the sale and closes the
// table.
#include "commerce/caja_service.h"
#include "commerce/venta_service.h"
#include "restaurant/salon_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kRestaurante = 2;

Json platoConOpciones(qint64 idServicio, std::initializer_list<qint64> opciones, double cantidad = 1)
{
    Json ids = Json::array();
    for (qint64 id : opciones)
        ids.push_back(id);
    Json item{{"tipo_item", "servicio"}, {"id_servicio", idServicio}, {"cantidad", cantidad}};
    if (!ids.empty())
        item["modificadores"] = ids;
    return item;
}

const Json *lineaDe(const Json &cuenta, const QString &nombre)
{
    for (const Json &l : cuenta["lineas"])
        if (json::str(l, "nombre_item") == nombre)
            return &l;
    return nullptr;
}

} // namespace

class TestDemoSalon : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }

    void lineasConModificadores_data();
    void lineasConModificadores();
    void cocinaYCobroConPropina();
    void dividirUnirYMover();

private:
    qint64 abrirMesa(qint64 idMesa)
    {
        const auto r = awaitTask(SalonService::abrirCuenta(
            Json{{"id_negocio", kRestaurante}, {"id_mesa", idMesa}, {"comensales", 2}}));
        if (!r.ok())
            return 0;
        return json::integer(r.valor()["cuenta"], "id_cuenta_mesa");
    }
    Json cuenta(qint64 id) { return awaitTask(SalonService::fetchCuenta(id)).valor(); }

    DemoEnlaces enlaces;
};

void TestDemoSalon::init()
{
    const Json mesero{{"id_negocio", kRestaurante}, {"id_usuario", 10}, {"nombre_completo", "Lucía Fernanda Ibarra"}};
    prepararDemo(enlaces, [mesero](const RecordedRequest &) { return std::optional<Json>(mesero); });
}

// 2001 "Carne oreada" (38000): "Término de la carne" obliged, one of 401-403; "Adicionales" free,
// 404 "Extra queso" +4500, 405 "Chorizo" +6000, 407 inactive. 2004 "Limonada de panela" (7000):
// "Preparación" up to two, 410 "Con hierbabuena" +1000.
void TestDemoSalon::lineasConModificadores_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("precio");
    QTest::addColumn<QStringList>("opciones");

    QTest::newRow("término y adicionales") << platoConOpciones(2001, {402, 404, 405}) << 201 << 48500.0
                                           << QStringList{u"Tres cuartos"_s, u"Extra queso"_s, u"Chorizo"_s};
    QTest::newRow("sin el grupo obligatorio") << platoConOpciones(2001, {404}) << 422 << 0.0 << QStringList{};
    QTest::newRow("dos términos") << platoConOpciones(2001, {401, 402}) << 422 << 0.0 << QStringList{};
    QTest::newRow("opción inactiva") << platoConOpciones(2001, {401, 407}) << 400 << 0.0 << QStringList{};
    QTest::newRow("opción de otro plato") << platoConOpciones(2001, {401, 410}) << 400 << 0.0 << QStringList{};
    QTest::newRow("sin opciones") << platoConOpciones(2004, {}) << 201 << 7000.0 << QStringList{};
    QTest::newRow("tres de un grupo de dos") << platoConOpciones(2004, {408, 409, 410}) << 422 << 0.0 << QStringList{};
    QTest::newRow("plato fuera de la carta") << platoConOpciones(2005, {}) << 404 << 0.0 << QStringList{};
    QTest::newRow("bebida embotellada")
        << Json{{"tipo_item", "producto"}, {"id_producto", 222}, {"cantidad", 2}} << 201 << 7000.0 << QStringList{};
}

void TestDemoSalon::lineasConModificadores()
{
    QFETCH(Json, item);
    QFETCH(int, status);
    QFETCH(double, precio);
    QFETCH(QStringList, opciones);
    const qint64 id = abrirMesa(105);
    QVERIFY(id > 0);
    const auto r = awaitTask(SalonService::agregarLineas(id, Json::array({item})));
    QCOMPARE(r.status(), status);
    const Json lineas = cuenta(id)["lineas"];
    if (status != 201) {
        QVERIFY(lineas.empty());
        return;
    }
    QCOMPARE(lineas.size(), 1u);
    QCOMPARE(json::num(lineas[0], "precio_unitario"), precio);
    QCOMPARE(json::str(lineas[0], "estado_linea"), u"pedida"_s);
    QStringList nombres;
    for (const Json &m : lineas[0]["modificadores"])
        nombres << json::str(m, "nombre");
    QCOMPARE(nombres, opciones);
}

void TestDemoSalon::cocinaYCobroConPropina()
{
    const qint64 id = abrirMesa(106);
    QVERIFY(awaitTask(SalonService::agregarLineas(
                          id, Json::array({platoConOpciones(2001, {401, 404}, 2), platoConOpciones(2004, {410})})))
                .ok());
    const Json pedida = cuenta(id);
    const qint64 carne = json::integer(*lineaDe(pedida, u"Carne oreada"_s), "id_detalle_cuenta_mesa");
    const qint64 limonada = json::integer(*lineaDe(pedida, u"Limonada de panela"_s), "id_detalle_cuenta_mesa");

    // Sent as one batch, the dish shows on the grill's column of the kitchen with its options.
    const auto enviado = awaitTask(SalonService::enviarACocina(id, {carne, limonada}));
    QVERIFY(enviado.ok());
    QCOMPARE(json::integer(enviado.valor()["tanda"], "numero"), 1);
    const auto enParrilla = [&]() -> std::optional<PlatoCocina> {
        const auto columnas = awaitTask(SalonService::fetchCocina(kRestaurante));
        if (!columnas)
            return std::nullopt;
        for (const EstacionCocina &columna : columnas.valor())
            if (columna.nombre == u"Parrilla"_s)
                for (const PlatoCocina &p : columna.platos)
                    if (p.id == carne)
                        return p;
        return std::nullopt;
    };
    QVERIFY(enParrilla());
    QCOMPARE(enParrilla()->modificadores, (QStringList{u"Término medio"_s, u"Extra queso"_s}));
    // A dish goes to the table only through the kitchen, and is served once ready.
    QVERIFY(awaitTask(SalonService::cambiarEstadoLinea(carne, u"lista"_s)).ok());
    QVERIFY(enParrilla()->lista);
    QVERIFY(awaitTask(SalonService::servir(id, {carne})).ok());
    QVERIFY(!enParrilla());

    // The preview counts the lines with their options: 2 × 42500 + 8000.
    const auto vista = awaitTask(VentaService::previsualizarRuta(SalonService::rutaPrevisualizar(id),
                                                                 Json{{"id_cliente", nullptr}}));
    QVERIFY(vista);
    QCOMPARE(*vista->totalFinal, 93000);

    const Json cobro{{"tipo_venta", "Contado"}, {"metodo_pago", "Mixto"}, {"facturar_electronicamente", false},
                     {"pagos", {{{"metodo", "Efectivo"}, {"monto", 50000}}, {{"metodo", "Datáfono"}, {"monto", 52300}}}},
                     {"propina", 9300}};
    const ResultadoVenta sinCaja = awaitTask(SalonService::cobrarCuenta(id, cobro));
    QVERIFY(!sinCaja.success && sinCaja.requiereCaja);
    QVERIFY(awaitTask(CajaService::abrir(kRestaurante, 4, {}, 150000)).ok());
    const ResultadoVenta cobrada = awaitTask(SalonService::cobrarCuenta(id, cobro));
    QVERIFY2(cobrada.success, qPrintable(cobrada.mensajeO({})));
    QCOMPARE(*cobrada.mensaje, u"Mesa cobrada"_s);
    QCOMPARE(json::num(*cobrada.venta, "propina"), 9300.0);
    QCOMPARE(json::num(*cobrada.venta, "total"), 102300.0);

    // The table is closed and free again; its sale is in the sales history.
    QCOMPARE(json::str(cuenta(id), "estado"), u"cerrada"_s);
    QVERIFY(!awaitTask(SalonService::agregarLineas(id, Json::array({platoConOpciones(2004, {})}))).ok());
    const QString codigo = json::str(*cobrada.venta, "codigo_comercial");
    const auto historial = awaitTask(VentaService::fetchHistorialVentasPaginado(kRestaurante, 1, codigo, u"fecha"_s, false));
    QCOMPARE(historial.valor().registros.total, 1);
    QVERIFY(abrirMesa(106) > 0);
    // Only the cash part went into the register.
    QCOMPARE(json::num(*awaitTask(CajaService::cajaActual(kRestaurante)).valor(), "saldo_esperado_actual"), 200000.0);
}

void TestDemoSalon::dividirUnirYMover()
{
    const qint64 id = abrirMesa(103);
    QVERIFY(awaitTask(SalonService::agregarLineas(
                          id, Json::array({platoConOpciones(2002, {}), platoConOpciones(2003, {}), platoConOpciones(2006, {})})))
                .ok());
    QList<qint64> lineas;
    const Json abierta = cuenta(id);
    for (const Json &l : abierta["lineas"])
        lineas << json::integer(l, "id_detalle_cuenta_mesa");

    // Every line is a move, not a split; one line goes to a free table, another to the terrace's
    // occupied one is refused.
    QVERIFY(!awaitTask(SalonService::dividirCuenta(id, lineas, std::nullopt)).ok());
    QVERIFY(!awaitTask(SalonService::dividirCuenta(id, {lineas[0]}, 111)).ok());
    const auto dividida = awaitTask(SalonService::dividirCuenta(id, {lineas[0]}, 112));
    QVERIFY(dividida.ok());
    const qint64 nueva = json::integer(dividida.valor()["cuenta"], "id_cuenta_mesa");
    QCOMPARE(json::integer(cuenta(nueva), "id_mesa"), 112);
    QCOMPARE(cuenta(id)["lineas"].size(), 2u);

    // Merged back, the other account is "unida" and its line is here again.
    QVERIFY(awaitTask(SalonService::unirCuentas(id, nueva)).ok());
    QCOMPARE(json::str(cuenta(nueva), "estado"), u"unida"_s);
    QCOMPARE(cuenta(id)["lineas"].size(), 3u);

    // Moved only to a free table.
    QVERIFY(!awaitTask(SalonService::moverCuenta(id, 104)).ok());
    QVERIFY(awaitTask(SalonService::moverCuenta(id, 113)).ok());
    QCOMPARE(json::integer(cuenta(id), "id_mesa"), 113);
}

ORVANE_TEST(TestDemoSalon)
#include "tst_demo_salon.moc"
