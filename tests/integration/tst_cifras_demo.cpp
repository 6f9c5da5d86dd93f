// The demo as a user compares it, signed in as each business's administrator: a document made
// in the program follows the last one of its kind in that business.
#include "core/api_client.h"
#include "session/auth_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestCifrasDemo : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void numeracion_data();
    void numeracion();

private:
    qint64 negocio = 0;

    void ingresar(const QString &usuario, const QString &clave)
    {
        const auto sesion = awaitTask(AuthService::login(usuario, clave));
        QVERIFY2(sesion, qPrintable(sesion.mensaje()));
        negocio = json::integer(sesion.valor(), "id_negocio");
    }

    Json leer(const QString &ruta)
    {
        const ApiResponse r = awaitTask(ApiClient::get(ruta));
        return r.statusCode == 200 ? r.json().value_or(Json()) : Json();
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
}

ORVANE_TEST(TestCifrasDemo)
#include "tst_cifras_demo.moc"
