// The demo businesses answer every request of the credit and debit notes with data of their kind,
// through the client's own services: both lists and their concepts, the notes the demo starts
// with made of the business's own sales (a credit note's lines and total taken from its sale),
// what a sale's earlier notes took back, a total credit note that annuls the sale (what is left to credit is then nothing),
// and a debit note that joins its list.
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "tax/nota_credito_neto.h"
#include "tax/nota_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestDemoNotas : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void cadaNegocioConLasSuyas_data();
    void cadaNegocioConLasSuyas();

private:
    DemoEnlaces _enlaces;
    qint64 _negocio = 1;
};

void TestDemoNotas::init()
{
    prepararDemo(_enlaces, [this](const RecordedRequest &) -> std::optional<Json> {
        return Json{{"id_negocio", _negocio}, {"id_usuario", 1}};
    });
}

void TestDemoNotas::cadaNegocioConLasSuyas_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::newRow("ferretería") << qint64(1);
    QTest::newRow("restaurante") << qint64(2);
    QTest::newRow("servicios") << qint64(3);
}

void TestDemoNotas::cadaNegocioConLasSuyas()
{
    QFETCH(qint64, negocio);
    _negocio = negocio;
    for (ClaseNota clase : {ClaseNota::credito, ClaseNota::debito}) {
        const auto pagina = awaitTask(NotaService::fetchNotasPaginado(clase, negocio, 1, QString()));
        QVERIFY(pagina);
        QVERIFY(!pagina.valor().registros.isEmpty());
        const auto motivos = awaitTask(NotaService::fetchMotivos(clase));
        QVERIFY(motivos && !motivos.valor().isEmpty());
        for (const Nota &nota : pagina.valor().registros) {
            std::optional<Json> venta;
            for (const Json &v : _enlaces.ventasDe(negocio))
                if (json::str(v, "codigo_comercial") == nota.codigoVenta)
                    venta = v;
            QVERIFY2(venta, qPrintable(nota.codigo + u" → "_s + nota.codigoVenta.value_or(QString())));
            QCOMPARE(nota.cliente.value_or(u"Consumidor Final"_s), json::str(*venta, "nombre_cliente", u"Consumidor Final"_s));
            QVERIFY(nota.fecha.value_or(QString()) > json::str(*venta, "fecha"));
            if (clase == ClaseNota::credito) {
                QCOMPARE(nota.lineas.first().nombre, json::str(venta->at("detalles").at(0), "nombre"));
                // A note credits what the sale's lines are worth, taxes in: the sale's total
                // also has its withholdings taken off and its tip added.
                Dinero lineas;
                for (const Json &l : venta->at("detalles"))
                    lineas += Dinero::de(l, "subtotal");
                QVERIFY(nota.total <= lineas);
                QVERIFY(json::str(*venta, "estado") != u"completada"_s);
            }
        }
    }

    // The newest sale not annulled, credited in full.
    std::optional<Json> venta;
    for (const Json &v : _enlaces.ventasDe(negocio))
        if (json::str(v, "estado") != u"anulada"_s)
            venta = v;
    QVERIFY(venta);
    const qint64 idVenta = json::integer(*venta, "id_venta");
    const auto antes = awaitTask(NotaService::fetchNotasDeVenta(idVenta));
    QVERIFY(antes);
    const QList<LineaAcreditable> lineas = nota_credito::disponibles(*VentaAcreditable::leer(*venta), antes.valor());
    QVERIFY(!lineas.isEmpty());
    QHash<qint64, double> todo;
    for (const LineaAcreditable &l : lineas)
        todo.insert(l.clave, l.disponible);
    const Json credito{{"id_negocio", negocio}, {"id_venta", idVenta}, {"tipo", "total"}, {"motivo_codigo", "2"},
                       {"motivo_descripcion", ""}, {"items", nota_credito::items(lineas, todo)}};
    const auto creada = awaitTask(NotaService::crear(ClaseNota::credito, credito));
    QVERIFY2(creada, qPrintable(creada.mensaje()));
    const auto despues = awaitTask(NotaService::fetchNotasDeVenta(idVenta));
    QVERIFY(nota_credito::disponibles(*VentaAcreditable::leer(*venta), despues.valor()).isEmpty());
    for (const Json &v : _enlaces.ventasDe(negocio))
        if (json::integer(v, "id_venta") == idVenta)
            QCOMPARE(json::str(v, "estado"), u"anulada"_s);

    const qint64 debitos = awaitTask(NotaService::fetchNotasPaginado(ClaseNota::debito, negocio, 1, QString())).valor().total;
    const Json debito{{"id_negocio", negocio}, {"id_venta", idVenta}, {"motivo_codigo", "4"}, {"motivo_descripcion", ""},
                      {"metodo_cobro", "cxc"},
                      {"items", Json::array({Json{{"concepto", "Domicilio"}, {"cantidad", 1}, {"valor_total", 11900},
                                                  {"tributo", "IVA"}, {"iva_rate", 0.19}}})}};
    QVERIFY(awaitTask(NotaService::crear(ClaseNota::debito, debito)));
    const auto lista = awaitTask(NotaService::fetchNotasPaginado(ClaseNota::debito, negocio, 1, QString()));
    QCOMPARE(lista.valor().total, debitos + 1);
    QCOMPARE(lista.valor().registros.first().lineas.first().nombre, u"Domicilio"_s);
}

ORVANE_TEST(TestDemoNotas)
#include "tst_demo_notas.moc"
