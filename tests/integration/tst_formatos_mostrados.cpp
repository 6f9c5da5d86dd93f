// Figures as a user reads them beside words, with the demo hardware store's own numbers, at the
// places that write them: decimals after a comma (margins, rates, the kitchen ticket's quantities,
// the change on a card), "$" and a space before money (the sales chart's axis), a unit that
// agrees with its count (the point of sale's stock, a cart line) and counts grouped by thousands
// (under a long list).
#include "catalog/productos_screen.h"
#include "commerce/carrito_linea_tile.h"
#include "commerce/linea_documento.h"
#include "home/home_panel.h"
#include "kit/app_kpi_card.h"
#include "kit/app_paginator.h"
#include "kit/format/cantidad.h"
#include "purchases/calculo_compra.h"
#include "purchases/panel_facturacion_compra.h"
#include "restaurant/comanda_pdf.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>

using namespace Qt::StringLiterals;

using Texto = std::function<QString()>;
Q_DECLARE_METATYPE(Texto)

namespace {

// "Martillo de uña 16 oz": sold at 38.900 with VAT, last bought at 24.500, 14 in stock.
Json martillo()
{
    return Json{{"id_producto", 101}, {"tipo_item", "producto"}, {"nombre", "Martillo de uña 16 oz mango fibra"},
                {"unidad_medida", "Unidad"}, {"precio_venta", 38900}, {"iva_rate", 0.19},
                {"ultimo_costo_neto", 24500}, {"stock_actual", 14}, {"margen", 25.1}};
}

} // namespace

class TestFormatosMostrados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lugares_data();
    void lugares();
};

void TestFormatosMostrados::lugares_data()
{
    QTest::addColumn<Texto>("texto");
    QTest::addColumn<QString>("esperado");

    // Decimals after a comma.
    QTest::newRow("margen_del_editor_de_linea")
        << Texto([] { return EdicionLinea(false, martillo(), Json::array()).textoMargen(); }) << u"25,1"_s;
    QTest::newRow("margen_de_la_lista_de_productos")
        << Texto([] { return ProductosContent::margenTexto(Json{{"margen", 12.1}}); }) << u"12,1%"_s;
    QTest::newRow("cambio_de_una_tarjeta") << Texto([] { return AppKpiCard::deltaText(-12.14); }) << u"12,1%"_s;
    QTest::newRow("tarifa_de_retencion_de_compra")
        << Texto([]() -> QString { return u"Tarifa: "_s + PanelFacturacionCompra::textoTarifa(2.5) + u"% ✎"_s; })
        << u"Tarifa: 2,5% ✎"_s;
    // "Tubo PVC presión 1/2\"": bought at 10.900, sold at 16.800 with VAT.
    QTest::newRow("margen_de_compra") << Texto([] {
        const auto m = margen_compra::margenDesdePrecio(Dinero(10900), Dinero(16800), 0.19);
        return m ? margen_compra::textoMargen(*m) : QString();
    }) << u"22,79"_s;
    QTest::newRow("cantidad_del_ticket_de_cocina")
        << Texto([] { return ComandaPdf::textoCantidad(Json(1.5)); }) << u"1,5"_s;

    // Money keeps its space.
    QTest::newRow("eje_de_la_grafica_de_ventas") << Texto([] { return home_panel::grafica::fmtY(0); }) << u"$ 0"_s;

    // A unit agrees with its count.
    QTest::newRow("existencias_en_el_punto_de_venta")
        << Texto([] { return cantidad::formatearCantidadConUnidad(u"Unidad"_s, 14); }) << u"14 Unidades"_s;
    QTest::newRow("linea_del_carrito") << Texto([] {
        return CarritoLineaTile::detalle(Json{{"cantidad", 2}, {"unidad_medida", "Unidad"}, {"precio_unitario", 1000}});
    }) << u"2 Unidades x $ 1.000"_s;
    QTest::newRow("linea_del_carrito_de_una") << Texto([] {
        return CarritoLineaTile::detalle(Json{{"cantidad", 1}, {"unidad_medida", "Caja"}, {"precio_unitario", 1000}});
    }) << u"1 Caja x $ 1.000"_s;
    QTest::newRow("linea_del_carrito_al_menudeo") << Texto([] {
        return CarritoLineaTile::detalle(Json{{"cantidad", 0.5}, {"unidad_medida", "1/2 Unidad"}, {"es_menudeo", true},
                                              {"precio_unitario", 10000}});
    }) << u"1/2 Unidad x $ 10.000"_s;

    // Counts grouped by thousands.
    QTest::newRow("total_bajo_la_lista")
        << Texto([] { return AppPaginator::infoText(1, 1000, 20000, 20, false); })
        << u"Mostrando 1–20 de 20.000 registros"_s;
}

void TestFormatosMostrados::lugares()
{
    QFETCH(Texto, texto);
    QFETCH(QString, esperado);
    QCOMPARE(texto(), esperado);
}

ORVANE_TEST(TestFormatosMostrados)

#include "tst_formatos_mostrados.moc"
