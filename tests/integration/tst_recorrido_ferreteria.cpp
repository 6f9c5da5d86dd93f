// The hardware store's day as its administrator works it in the program against the demo: open
// the register from the home panel, ring up three scanned products paid half in cash and half by
// transfer, print the receipt, and close the register with the cash counted.
#include "kit/app_search_bar.h"
#include "kit/form_fields.h"
#include "sales/confirmar_venta_modal.h"
#include "sales/ventas_screen.h"
#include "support/lector_pdf.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

class TestRecorridoFerreteria : public QObject, protected RecorridoDemo {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void ventaConPagoDivididoYCierreDeCaja();
};

void TestRecorridoFerreteria::ventaConPagoDivididoYCierreDeCaja()
{
    ingresar(u"demo"_s, u"demo1234"_s);

    // The home panel opens the register with the suggested base.
    pulsar(atajoDeCaja(u"Abrir caja"_s));
    esperar(u"abrirCaja"_s, "the opening dialog");
    pulsar(botonDelDialogo(u"Abrir"_s));
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/caja/abrir"_s).size() == 1; }, "the register opens"));
    QCOMPARE(json::num(pedidos("POST", u"/api/caja/abrir"_s)[0].json(), "base_inicial"), 200000.0);
    QVERIFY(atajoDeCaja(u"Cerrar caja"_s));

    // Three products through the scanner: the barcode typed into the search and Enter.
    VentasScreen *pos = puntoDeVenta();
    QVERIFY(pos);
    for (const QString &barras : {u"7702011000161"_s, u"7702011000284"_s, u"7702011000413"_s})
        escanear(pos, barras);
    QCOMPARE(pos->totalBruto(), 70100);  // 38.900 + 12.500 + 18.700

    // Paid 40.000 in cash and the rest by transfer.
    pulsar(pos->botonProcesar());
    auto *confirmar = esperar<ConfirmarVentaModal>({}, "Confirmar venta");
    QVERIFY(confirmar);
    pulsar(botonDelDialogo(u"Dividir el pago"_s));
    QList<AppTextField *> montos;
    QVERIFY(waitUntil([&] {
        montos.clear();
        for (AppTextField *f : confirmar->findChildren<AppTextField *>(u"monto"_s))
            if (f->isVisible())
                montos << f;
        return montos.size() == 2;
    }, "two payments"));
    escribir(montos[0], u"40000"_s);
    escribir(montos[1], u"30100"_s);
    AppDropdownField *segundo = nullptr;
    for (AppDropdownField *d : confirmar->findChildren<AppDropdownField *>(u"metodo"_s))
        if (d->isVisible())
            segundo = d;
    elegir(segundo, u"Transferencia"_s);
    for (AppTextField *f : confirmar->findChildren<AppTextField *>(u"referencia"_s))
        if (f->isVisible())
            escribir(f, u"TRF-2231"_s);
    escribir(hijoVisible<AppTextField>(confirmar, u"dineroRecibido"_s), u"50000"_s);
    pulsar(confirmar->botonConfirmar());

    // The sale as the demo took it, and as the screen tells it.
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/ventas/registrar"_s).size() == 1; }, "the sale"));
    const Json venta = pedidos("POST", u"/api/ventas/registrar"_s)[0].json();
    QList<qint64> productos;
    for (const Json &p : venta["productos"])
        productos << json::integer(p, "id_producto");
    QCOMPARE(productos, (QList<qint64>{101, 102, 104}));
    QCOMPARE(json::str(venta, "metodo_pago"), u"Mixto"_s);
    QCOMPARE(venta["pagos"], (Json{{{"metodo", "Efectivo"}, {"monto", 40000}},
                                  {{"metodo", "Transferencia"}, {"monto", 30100}, {"referencia", "TRF-2231"}}}));
    QCOMPARE(json::num(venta, "cambio"), 10000.0);
    QVERIFY(esperarToast(u"Venta guardada correctamente · Total: $ 70.100"_s));
    QVERIFY(pos->carrito().isEmpty());
    // Its receipt went to the printer.
    QVERIFY(waitUntil([&] { return platform->printer.documents.size() == 1; }, "the receipt"));
    QVERIFY(lector_pdf::texto(platform->printer.documents[0]).contains(u"Flexómetro"_s));

    // The register closes with the cash counted: the base and the cash part of the sale.
    pulsar(atajoDeCaja(u"Cerrar caja"_s));
    auto *cierre = esperar(u"cerrarCaja"_s, "the close dialog");
    QVERIFY(cierre);
    escribir(hijoVisible<AppTextField>(cierre, u"efectivoContado"_s), u"240000"_s);
    pulsar(botonDelDialogo(u"Cerrar caja"_s));
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/caja/*/cerrar"_s).size() == 1; }, "the close"));
    QCOMPARE(json::num(pedidos("POST", u"/api/caja/*/cerrar"_s)[0].json(), "saldo_contado"), 240000.0);
    QVERIFY(atajoDeCaja(u"Abrir caja"_s));
    sinRutasDesconocidas();
}

ORVANE_TEST(TestRecorridoFerreteria)
#include "tst_recorrido_ferreteria.moc"
