// The tax-rate table: keys, rates, tribute ids, choice lists and the readers of item and sale
// maps.
#include "commerce/tarifas.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// An item and what each of the five readers named beside the fields must return for it. The key
// and the rate are separate expectations because they can disagree for the same item.
struct ItemCase {
    Json item;
    QString tarifa;        // tarifaDe
    QString tarifaCompra;  // tarifaCompraDe
    bool conInc = false;   // vendeConInc
    double tasaVenta = 0;  // tasaVentaDe
    double tasaCompra = 0; // tasaCompraDe
};
Q_DECLARE_METATYPE(ItemCase)

struct VentaCase {
    Json venta;
    QString sugerida;
    bool conInc = false;
};
Q_DECLARE_METATYPE(VentaCase)

class TestTarifas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clavesYTasas();
    void opciones();
    void item_data();
    void item();
    void venta_data();
    void venta();
};

void TestTarifas::clavesYTasas()
{
    QCOMPARE(tarifas::tasaDeTarifa(u"iva_19"_s), 0.19);
    QCOMPARE(tarifas::tasaDeTarifa(u"iva_5"_s), 0.05);
    QCOMPARE(tarifas::tasaDeTarifa(u"iva_0"_s), 0.0);
    QCOMPARE(tarifas::tasaDeTarifa(u"inc_8"_s), 0.08);
    // A key in the wrong case is an unknown key and gets the general 0.19, not the 0.05 it
    // resembles; the empty key below ends the same way.
    QCOMPARE(tarifas::tasaDeTarifa(u"IVA_5"_s), 0.19);  // keys are exact
    QCOMPARE(tarifas::tasaDeTarifa(QString()), 0.19);
    // A zero rate is still IVA, so it keeps id 1. Unknown and empty keys get 1 too, and inc_8 is
    // the one key here with id 4.
    QCOMPARE(tarifas::tributeIdDeTarifa(u"iva_0"_s), 1);
    QCOMPARE(tarifas::tributeIdDeTarifa(u"inc_8"_s), 4);
    QCOMPARE(tarifas::tributeIdDeTarifa(u"otra"_s), 1);
    QCOMPARE(tarifas::tributeIdDeTarifa(QString()), 1);
}

void TestTarifas::opciones()
{
    // The order is part of the expectation, since the lists are compared element by element:
    // general rate first.
    const tarifas::Opciones iva{{u"iva_19"_s, u"19% — General"_s},
                                {u"iva_5"_s, u"5% — Diferencial"_s},
                                {u"iva_0"_s, u"0% — Exento / Excluido"_s}};
    QCOMPARE(tarifas::opcionesTarifa(false), iva);
    QCOMPARE(tarifas::opcionesTarifaCompra(), iva);
    auto conInc = iva;
    // The consumption tax comes last, and is offered for sales only; the purchase list never has
    // it.
    conInc.append({u"inc_8"_s, u"8% — Impuesto al consumo (INC)"_s});
    QCOMPARE(tarifas::opcionesTarifa(true), conInc);
    // A fresh list each time: a caller that changes its copy changes nobody else's.
    auto copia = tarifas::opcionesTarifa(true);
    copia.removeLast();
    QCOMPARE(tarifas::opcionesTarifa(true).size(), 4);
}

void TestTarifas::item_data()
{
    QTest::addColumn<ItemCase>("c");
    // Items are written as JSON text so that a row can tell apart 4, 4.0 and "4", or a null value
    // and an absent key.
    auto row = [](const char *tag, const char *item, const char *tarifa, const char *compra, bool inc,
                  double venta, double tasaCompra) {
        QTest::newRow(tag) << ItemCase{Json::parse(item), QString::fromUtf8(tarifa), QString::fromUtf8(compra), inc,
                                       venta, tasaCompra};
    };
    // A null item is accepted and reads like an empty one: general IVA on both sides.
    row("sin_item", "null", "iva_19", "iva_19", false, 0.19, 0.19);
    row("vacio", "{}", "iva_19", "iva_19", false, 0.19, 0.19);
    // The tribute decides the key, while the rate stays as stored: the key is inc_8 and the sale
    // rate still 0.19. With no purchase rate, the purchase side falls back to 19 %.
    row("inc_ignora_tasa", R"({"tribute_id": 4, "iva_rate": 0.19})", "inc_8", "iva_19", true, 0.19, 0.19);
    row("inc_real", R"({"tribute_id": 4.0, "iva_rate": 0.08, "iva_compra_rate": 0.05})", "inc_8", "iva_5", true, 0.08, 0.05);
    // The id is cut to a whole number, so 4.7 counts as 4; the next row shows that the text "4"
    // does not count.
    row("inc_truncado", R"({"tribute_id": 4.7})", "inc_8", "iva_19", true, 0.19, 0.19);
    row("inc_en_texto_no_cuenta", R"({"tribute_id": "4", "iva_rate": 0.05})", "iva_5", "iva_19", false, 0.05, 0.05);
    // The key allows a small distance from 0.05, here 0.0005, but the rate comes back unrounded as
    // 0.0505.
    row("cerca_de_5", R"({"iva_rate": 0.0505})", "iva_5", "iva_19", false, 0.0505, 0.0505);
    row("cerca_de_5_abajo", R"({"iva_rate": 0.0495})", "iva_5", "iva_19", false, 0.0495, 0.0495);
    // 0.002 away is too far for iva_5, so the key falls to iva_19 although the rate remains 0.052.
    row("fuera_de_tolerancia", R"({"iva_rate": 0.052})", "iva_19", "iva_19", false, 0.052, 0.052);
    row("exento", R"({"iva_rate": 0.0})", "iva_0", "iva_19", false, 0.0, 0.0);
    // Without the INC tribute, 8 % matches no IVA key and gets the general one, while the real
    // 0.08 is still returned as the rate.
    row("ocho_sin_inc", R"({"iva_rate": 0.08, "tribute_id": 1})", "iva_19", "iva_19", false, 0.08, 0.08);
    row("doce", R"({"iva_rate": 0.12})", "iva_19", "iva_19", false, 0.12, 0.12);
    // Unlike the tribute id, a rate written as text is read as a number; text that is no number
    // falls back to 0.19.
    row("tasa_en_texto", R"({"iva_rate": "0.05"})", "iva_5", "iva_19", false, 0.05, 0.05);
    row("tasa_ilegible", R"({"iva_rate": "abc"})", "iva_19", "iva_19", false, 0.19, 0.19);
    row("compra_en_texto", R"({"tribute_id": 4, "iva_compra_rate": "0.05"})", "inc_8", "iva_5", true, 0.19, 0.05);
    row("compra_ilegible", R"({"tribute_id": 4, "iva_compra_rate": "abc"})", "inc_8", "iva_19", true, 0.19, 0.19);
    row("compra_nula", R"({"tribute_id": 4, "iva_compra_rate": null})", "inc_8", "iva_19", true, 0.19, 0.19);
    // An IVA item is bought at its sale rate, whatever its purchase key says.
    row("iva_compra_ignorada", R"({"iva_rate": 0.05, "iva_compra_rate": 0.0})", "iva_5", "iva_0", false, 0.05, 0.05);
}

void TestTarifas::item()
{
    QFETCH(ItemCase, c);
    // The five readers are checked on the same item, so a change to one that upsets another shows
    // up in the same row.
    QCOMPARE(tarifas::tarifaDe(c.item), c.tarifa);
    QCOMPARE(tarifas::tarifaCompraDe(c.item), c.tarifaCompra);
    QCOMPARE(tarifas::vendeConInc(c.item), c.conInc);
    QCOMPARE(tarifas::tasaVentaDe(c.item), c.tasaVenta);
    QCOMPARE(tarifas::tasaCompraDe(c.item), c.tasaCompra);
}

void TestTarifas::venta_data()
{
    QTest::addColumn<VentaCase>("c");
    auto row = [](const char *tag, const char *venta, const char *sugerida, bool inc) {
        QTest::newRow(tag) << VentaCase{Json::parse(venta), QString::fromUtf8(sugerida), inc};
    };
    row("sin_detalles", "{}", "iva_19", false);
    row("detalles_vacios", R"({"detalles": []})", "iva_19", false);
    // A map in place of the list counts as no lines at all, even with an INC tribute inside it.
    row("detalles_no_lista", R"({"detalles": {"tributo": "INC"}})", "iva_19", false);
    row("todas_inc", R"({"detalles": [{"tributo": "INC"}, {"tributo": "INC"}]})", "inc_8", true);
    // The two answers part here: one INC line is enough for conInc, but inc_8 is suggested only
    // when each line is INC, so the line without tribute brings back iva_19.
    row("una_sin_tributo", R"({"detalles": [{"tributo": "INC"}, {"nombre": "x"}]})", "iva_19", true);
    row("solo_iva", R"({"detalles": [{"tributo": "IVA"}]})", "iva_19", false);
    // Elements that are not maps are not lines at all.
    row("ignora_no_mapas", R"({"detalles": [{"tributo": "INC"}, 3, "INC", null]})", "inc_8", true);
    // The tribute is compared exactly, so lower case is not INC.
    row("inc_minusculas", R"({"detalles": [{"tributo": "inc"}]})", "iva_19", false);
}

void TestTarifas::venta()
{
    QFETCH(VentaCase, c);
    // Both readers walk the same lines but ask different things, whether all are INC and whether
    // at least one is.
    QCOMPARE(tarifas::tarifaSugeridaParaCargo(c.venta), c.sugerida);
    QCOMPARE(tarifas::ventaConInc(c.venta), c.conInc);
}

ORVANE_TEST(TestTarifas)
#include "tst_tarifas.moc"
