// The document line editor: quantities in whole units and fractions, the total and the margin
// over cost, the stock checks under the negative-stock setting, the line it returns, and the
// dialog as a user meets it (typing a quantity beyond stock, choosing a fraction).
#include "commerce/linea_documento.h"
#include "commerce/linea_documento_modal.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/format/cantidad.h"
#include "kit/orvane_label.h"
#include "support/sesion_prueba.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stock 3 whole units and 1 loose fraction; cost 8000 net; sold by fraction, 4 to a unit.
Json cableEditor()
{
    // Whole and loose stock are counted apart: a sale by whole units is limited to 3, while a
    // fractional sale can draw on 3 + 1 = 4. The price includes the 19 % tax and the cost does
    // not, so a margin compares 10000 / 1.19 with 8000.
    return Json{{"id_producto", 21}, {"tipo_item", "producto"}, {"nombre", "Cable eléctrico"}, {"precio_venta", 10000},
                {"iva_rate", 0.19}, {"unidad_medida", "Unidad"}, {"stock_empaquetado", 3}, {"stock_menudeo", 1},
                {"ultimo_costo_neto", 8000}, {"permite_menudeo", true}, {"unidades_por_empaque", 4}};
}

// Has no cost, no stock and no `iva_rate`, so servicioSinExistencias can check what the editor
// does when those keys are absent.
Json servicioEditor()
{
    return Json{{"id_servicio", 4}, {"tipo_item", "servicio"}, {"nombre", "Instalación"}, {"precio_venta", 50000},
                {"requiere_agenda", true}, {"concepto_retencion_default", "servicios"}};
}

// Puts the setting in a session for the dialog tests. The tests on EdicionLinea need no session,
// since they pass the setting straight to confirmable() and bloqueado().
Json sesionConNegativo(bool negativo)
{
    return sesionPrueba({.ajustes = {{"inventario_permitir_negativo", negativo}}});
}

} // namespace

// Most slots drive EdicionLinea directly, without widgets: they set the texts a user would type,
// read the derived texts back and then check the line from lineaConfirmada(). The two dialogo
// slots repeat the main paths through real clicks and keys. QtTest runs each private slot as a
// test, except that a slot ending in `_data` fills the table for the slot of the same name.
class TestLineaDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void margenDaPrecio_data();
    void margenDaPrecio();
    void fraccionDeTres();
    void fraccionesInvalidas_data();
    void fraccionesInvalidas();
    void stockYNegativo();
    void cantidadesYTotal();
    void lineaEditadaFueraDelCatalogo();
    void servicioSinExistencias();
    void dialogoStockInsuficiente();
    void dialogoFraccion();
};

// The margin is over the net price: net = cost / (1 − margin), then the tax is added and the
// result is rounded to a whole figure. For 20: 8000 / 0.8 = 10000, × 1.19 = 11900. For 20,5: 8000
// / 0.795 = 10062.89, × 1.19 = 11974.84, shown as 11.975.
void TestLineaDocumento::margenDaPrecio_data()
{
    QTest::addColumn<QString>("margen");
    QTest::addColumn<QString>("total");
    QTest::newRow("20") << u"20"_s << u"11.900"_s;
    // 100 % or more cannot be a margin over the price: the cost is doubled.
    QTest::newRow("100") << u"100"_s << u"19.040"_s;
    // Here 1 − 1.5 would make the divisor negative, so the row ends like the one for 100: 8000 × 2
    // × 1.19 = 19040.
    QTest::newRow("150") << u"150"_s << u"19.040"_s;
    // A negative margin is accepted and sells below cost: 8000 / 1.25 = 6400, × 1.19 = 7616.
    QTest::newRow("negativo") << u"-25"_s << u"7.616"_s;
    // Decimals after a comma, as the field shows them, or after a point, as a number pad types.
    QTest::newRow("coma") << u"20,5"_s << u"11.975"_s;
    QTest::newRow("punto") << u"20.5"_s << u"11.975"_s;
    // Text that is not a number leaves the price at 10000. Reading it as a margin of 0 would give
    // 8000 × 1.19 = 9520 instead.
    QTest::newRow("ilegible") << u"veinte"_s << u"10.000"_s;
}

void TestLineaDocumento::margenDaPrecio()
{
    QFETCH(QString, margen);
    QFETCH(QString, total);
    EdicionLinea e(false, cableEditor(), Json::array());
    QCOMPARE(e.textoMargen(), u"4,8"_s);  // 10000 at 19 % is 8403.36 over a cost of 8000
    e.setTextoMargen(margen);
    // The typed text stays as it was, even "20.5" or "veinte". Rewriting it from the new price
    // would change the field under the user's cursor.
    QCOMPARE(e.textoMargen(), margen);
    QCOMPARE(e.textoTotal(), total);
    const Json l = e.lineaConfirmada();
    // Parsing the shown total back ("11.900" is 11900) ties the line to what the user saw. The
    // quantity is still 1, so the unit price must equal the total.
    QCOMPARE(json::num(l, "total_linea"), cantidad::parseCantidadOCero(total));
    QCOMPARE(json::num(l, "precio_unitario"), cantidad::parseCantidadOCero(total));
}

void TestLineaDocumento::fraccionDeTres()
{
    EdicionLinea e(false, cableEditor(), Json::array());
    e.venderAlMenudeo();
    e.setTextoDenominador(u"3"_s);
    // 1/3 is kept to five decimals, and the total comes from that rounded figure: 10000 × 0.33333
    // = 3333.3, shown as 3.333.
    QCOMPARE(*e.fraccion(), 0.33333);
    QVERIFY(e.confirmable(false));
    QCOMPARE(e.textoTotal(), u"3.333"_s);
    const Json l = e.lineaConfirmada();
    QCOMPARE(json::num(l, "cantidad"), 0.33333);
    // The line's unit carries the fraction as text, while `unidad_medida_base` keeps the plain
    // unit. The editor needs the plain one when the line is opened again, as
    // lineaEditadaFueraDelCatalogo checks.
    QCOMPARE(json::str(l, "unidad_medida"), u"1/3 Unidad"_s);
    QCOMPARE(json::str(l, "unidad_medida_base"), u"Unidad"_s);
    QVERIFY(json::isTrue(l, "es_menudeo"));
    QCOMPARE(json::num(l, "total_linea"), 3333.0);
    // 3333 over 0.33333 is 9999.09999…: to the thousandth, as a typed total sets the price.
    QCOMPARE(json::num(l, "precio_unitario"), 9999.1);
    // Available while fractional: whole and loose stock.
    QCOMPARE(e.disponible(), 4.0);
}

// `decimal` picks the field the text goes into: the decimal quantity, or the denominator of 1/n.
void TestLineaDocumento::fraccionesInvalidas_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("fraccion");  // -1: none, not confirmable
    QTest::newRow("denominador_cero") << false << u"0"_s << -1.0;
    QTest::newRow("denominador_vacio") << false << u" "_s << -1.0;
    QTest::newRow("decimal") << true << u"0,25"_s << 0.25;
    // Dots are thousands separators: 1.5 reads as 15 (more than the stock, refused).
    QTest::newRow("decimal_con_punto") << true << u"1.5"_s << 15.0;
    QTest::newRow("decimal_vacio") << true << QString() << -1.0;
}

void TestLineaDocumento::fraccionesInvalidas()
{
    QFETCH(bool, decimal);
    QFETCH(QString, texto);
    QFETCH(double, fraccion);
    EdicionLinea e(false, cableEditor(), Json::array());
    e.venderAlMenudeo();
    e.setModoDecimal(decimal);
    // The mode is set before the text, and only the field of that mode is filled, so each row
    // tests one way of entering the fraction.
    if (decimal)
        e.setTextoDecimal(texto);
    else
        e.setTextoDenominador(texto);
    if (fraccion < 0) {
        QVERIFY(!e.fraccionValida());
        // Allowing negative stock lifts only the stock limit. A missing fraction still cannot be
        // confirmed, and its total shows as 0.
        QVERIFY(!e.confirmable(true));
        QCOMPARE(e.textoTotal(), u"0"_s);
    } else {
        QCOMPARE(*e.fraccion(), fraccion);
        // The limit is 3 whole + 1 loose = 4: 0.25 passes under either setting, while 15 passes
        // only when negative stock is allowed.
        QCOMPARE(e.confirmable(false), fraccion <= 4);
        QVERIFY(e.confirmable(true));
    }
}

void TestLineaDocumento::stockYNegativo()
{
    EdicionLinea e(false, cableEditor(), Json::array());
    // Selling exactly the stock is not an excess; the limit is passed only at 4.
    e.setTextoCantidad(u"3"_s);
    QVERIFY(!e.excede());
    QVERIFY(e.confirmable(false));
    QCOMPARE(e.textoStock(), u"3 Unidades disponibles"_s);
    e.mas();
    QCOMPARE(e.textoCantidad(), u"4"_s);
    // The loose unit does not help a sale by whole units, so 4 is over the 3 in stock. excede()
    // states that fact without the setting; bloqueado() and confirmable() take the setting and
    // decide whether it stops the sale.
    QVERIFY(e.excede());
    QVERIFY(e.bloqueado(false));
    QVERIFY(!e.confirmable(false));
    QVERIFY(e.confirmable(true));

    // Only exactly 1 takes the singular; 0 is plural, like 3 above.
    Json uno = cableEditor();
    uno["stock_empaquetado"] = 1;
    QCOMPARE(EdicionLinea(false, uno, Json::array()).textoStock(), u"1 Unidad disponible"_s);
    uno["stock_empaquetado"] = 0;
    QCOMPARE(EdicionLinea(false, uno, Json::array()).textoStock(), u"0 Unidades disponibles"_s);
}

void TestLineaDocumento::cantidadesYTotal()
{
    EdicionLinea e(false, cableEditor(), Json::array());
    QCOMPARE(e.textoTotal(), u"10.000"_s);
    // The minus button stops at 1, so the stepper cannot reach a quantity of 0.
    e.menos();
    QCOMPARE(e.textoCantidad(), u"1"_s);
    // An empty quantity counts as 0 for the total and blocks the confirmation even when negative
    // stock is allowed.
    e.setTextoCantidad(QString());
    QCOMPARE(e.textoTotal(), u"0"_s);
    QVERIFY(!e.confirmable(true));
    e.setTextoCantidad(u"2"_s);
    QCOMPARE(e.textoTotal(), u"20.000"_s);
    // A typed total sets the price; 0 or an empty total leaves it.
    e.setTextoTotal(u"25.000"_s);
    // 25000 over a quantity of 2 gives a unit price of 12500.
    QCOMPARE(e.precio(), 12500);
    // Clearing the field before typing a new total passes through these values. If they set the
    // price, it would drop to 0 halfway through the edit.
    e.setTextoTotal(u"0"_s);
    e.setTextoTotal(QString());
    QCOMPARE(e.precio(), 12500);
    // Confirming with an empty total uses price × quantity.
    const Json l = e.lineaConfirmada();
    QCOMPARE(json::num(l, "total_linea"), 25000.0);
    QCOMPARE(json::num(l, "precio_unitario"), 12500.0);
    QCOMPARE(json::num(l, "cantidad"), 2.0);
}

void TestLineaDocumento::lineaEditadaFueraDelCatalogo()
{
    // A fractional line whose product is no longer in the catalogue passed.
    Json linea{{"tipo_item", "producto"}, {"id_producto", 99}, {"nombre", "Manguera"}, {"unidad_medida", "1/2 Metro"},
               {"precio_unitario", 4200}, {"total_linea", 2100}, {"cantidad", 0.5}, {"es_menudeo", true},
               {"iva_rate", 0}, {"unidades_por_empaque", 2}, {"costo_neto_base", 3000}, {"unidad_medida_base", "Metro"},
               {"precio_venta", 4000}, {"permite_menudeo", true}, {"stock_empaquetado", 7}, {"stock_menudeo", 0.5}};
    // The catalogue holds only product 21, so nothing matches id 99 and the values must come from
    // the line itself.
    EdicionLinea e(true, linea, Json::array({cableEditor()}));
    QVERIFY(e.fraccional());
    QCOMPARE(e.textoDenominador(), u"2"_s);  // a fraction starts again at 1/2
    // The unit comes from `unidad_medida_base`; taking "1/2 Metro" would put the old fraction into
    // the unit's name.
    QCOMPARE(e.unidad(), u"Metro"_s);
    // The line's own price, 4200, is kept apart from the catalogue price, 4000, so a price agreed
    // on the line survives reopening it.
    QCOMPARE(e.precio(), 4200);
    QCOMPARE(e.precioCatalogo(), 4000);
    QCOMPARE(e.costo(), 3000);
    QCOMPARE(e.textoTotal(), u"2.100"_s);
    // With a rate of 0 the price is already net: (4200 − 3000) / 4200 = 28.57 %, shown to one
    // decimal.
    QCOMPARE(e.textoMargen(), u"28,6"_s);
    QCOMPARE(e.disponible(), 7.5);
    const Json l = e.lineaConfirmada();
    QCOMPARE(l["id_producto"], Json(99));
    QCOMPARE(json::num(l, "stock_empaquetado"), 7.0);
}

void TestLineaDocumento::servicioSinExistencias()
{
    EdicionLinea e(false, servicioEditor(), Json::array());
    QVERIFY(e.esServicio());
    // Without a cost there is no margin to work out, so a dash is shown instead of a figure.
    QCOMPARE(e.textoMargen(), u"—"_s);
    QVERIFY(!e.hayCosto());
    e.setTextoCantidad(u"40"_s);
    // A service has no stock to run out of, so 40 passes even with negative stock refused.
    QVERIFY(!e.excede());
    QVERIFY(e.confirmable(false));
    const Json l = e.lineaConfirmada();
    QVERIFY(!json::isTrue(l, "es_menudeo"));
    QVERIFY(!json::isTrue(l, "permite_menudeo"));
    // Stock is null and not 0, which keeps "has no stock" apart from "sold out".
    QVERIFY(l["stock_empaquetado"].is_null());
    QVERIFY(l["stock_menudeo"].is_null());
    QVERIFY(l["id_producto"].is_null());
    QCOMPARE(l["id_servicio"], Json(4));
    QVERIFY(json::isTrue(l, "requiere_agenda"));
    QCOMPARE(json::str(l, "concepto_retencion_default"), u"servicios"_s);
    QCOMPARE(json::num(l, "total_linea"), 2000000.0);
}

namespace {

// Opens the dialog over a window of its own and keeps what it returns. Members are destroyed from
// last to first, so the window goes before the AppState that its dialog was given by reference.
struct DialogoLinea {
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    std::unique_ptr<AppState> app = std::make_unique<AppState>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // The outer optional is empty while the dialog is open. Once it closes, the inner one holds
    // the line, or is empty if the user cancelled.
    std::optional<std::optional<Json>> resultado;

    explicit DialogoLinea(bool negativo, bool editando = false, Json linea = cableEditor())
    {
        // The session is set before the dialog opens, so its first state already follows the
        // setting.
        app->read<AuthNotifier>().setState(sesionConNegativo(negativo));
        window->resize(1000, 760);
        window->show();
        // show() returns a coroutine, so the constructor ends before there is an answer and the
        // tests wait on `resultado`. The callback captures `this`, so the object must stay where
        // it was built.
        QCoro::connect(LineaDocumentoModal::show(window.get(), editando, linea, Json::array({cableEditor()}), *app),
                       window.get(), [this](std::optional<Json> r) { resultado = std::move(r); });
    }
    // Null until the dialog has opened, which is why each test waits on it before calling hijo(),
    // which dereferences it.
    LineaDocumentoModal *cuerpo() const { return window->findChild<LineaDocumentoModal *>(); }
    template <typename T>
    T *hijo(const QString &nombre) const
    {
        return cuerpo()->findChild<T *>(nombre);
    }
};

} // namespace

void TestLineaDocumento::dialogoStockInsuficiente()
{
    DialogoLinea d(false);
    QVERIFY(waitUntil([&] { return d.cuerpo(); }, "the dialog did not open"));
    AppModal *modal = AppModal::of(d.cuerpo());
    // A click outside must not close the dialog and lose the edit.
    QVERIFY(!modal->options().barrierDismissible);
    QCOMPARE(modal->options().subtitle, u"Cable eléctrico"_s);
    QCOMPARE(d.cuerpo()->titulo(), u"Agregar al carrito"_s);
    AppButton *agregar = d.cuerpo()->botonConfirmar();
    QCOMPARE(agregar->label(), u"Agregar"_s);
    QVERIFY(!agregar->isDisabled());

    QLineEdit *cantidad = d.hijo<QWidget>(u"campoCantidad"_s)->findChild<QLineEdit *>();
    // Selecting first makes the 4 replace the initial 1; otherwise the field would read 14 or 41.
    cantidad->selectAll();
    QTest::keyClicks(cantidad, u"4"_s);
    auto *aviso = d.hijo<OrvaneLabel>(u"avisoStock"_s);
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), u"· Stock insuficiente"_s);
    QVERIFY(agregar->isDisabled());
    QCOMPARE(d.hijo<AppTextField>(u"campoTotal"_s)->text(), u"40.000"_s);

    // Allowing negative stock while the dialog is open turns the refusal into a warning.
    d.app->read<AuthNotifier>().actualizarAjusteOperativo(true);
    // Compared without waiting, so the open dialog must react to the session change within the
    // call itself.
    QCOMPARE(aviso->text(), u"· Quedará en negativo"_s);
    QVERIFY(!agregar->isDisabled());
    QTest::mouseClick(agregar, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return d.resultado.has_value(); }, "the dialog did not close"));
    QVERIFY(d.resultado->has_value());
    QCOMPARE(json::num(**d.resultado, "cantidad"), 4.0);
    QCOMPARE(json::num(**d.resultado, "total_linea"), 40000.0);
}

void TestLineaDocumento::dialogoFraccion()
{
    DialogoLinea d(false);
    QVERIFY(waitUntil([&] { return d.cuerpo(); }, "the dialog did not open"));
    QWidget *selector = d.hijo<QWidget>(u"selectorModoVenta"_s);
    QVERIFY(selector);
    // The right half is "Al menudeo".
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() * 3 / 4, selector->height() / 2));
    QCOMPARE(d.hijo<OrvaneLabel>(u"etiquetaCantidad"_s)->text(), u"CANTIDAD A VENDER"_s);
    QLineEdit *denominador = d.hijo<QWidget>(u"campoDenominador"_s)->findChild<QLineEdit *>();
    QVERIFY(denominador->isVisible());
    denominador->selectAll();
    QTest::keyClicks(denominador, u"3"_s);
    QCOMPARE(d.hijo<AppTextField>(u"campoTotal"_s)->text(), u"3.333"_s);
    // Letters never reach the denominator.
    QTest::keyClicks(denominador, u"x"_s);
    QCOMPARE(denominador->text(), u"3"_s);
    // The stock check passes here without negative stock, as 0.33333 is well under the 4
    // available.
    QTest::mouseClick(d.cuerpo()->botonConfirmar(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return d.resultado.has_value(); }, "the dialog did not close"));
    QCOMPARE(json::str(**d.resultado, "unidad_medida"), u"1/3 Unidad"_s);
    QCOMPARE(json::num(**d.resultado, "cantidad"), 0.33333);

    // Cancelling gives nothing.
    DialogoLinea otro(false);
    QVERIFY(waitUntil([&] { return otro.cuerpo(); }, "the dialog did not open"));
    QTest::mouseClick(otro.cuerpo()->botonCancelar(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return otro.resultado.has_value(); }, "the dialog did not close"));
    // `resultado` has a value because the dialog closed; the inner optional is the one that must
    // be empty.
    QVERIFY(!otro.resultado->has_value());
}

// The class is declared in this .cpp, so the .moc file has to be included here for its Q_OBJECT
// code to be compiled.
ORVANE_TEST(TestLineaDocumento)
#include "tst_linea_documento.moc"
