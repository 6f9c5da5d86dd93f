// The empty state of the selling screens' catalogue lists.
#include "commerce/estado_vacio_productos.h"
#include "kit/app_button.h"
#include "kit/orvane_label.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestEstadoVacioProductos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textos_data();
    void textos();
    void registrar();
};

// The search text decides first, then the fractional filter, and the plain empty catalogue comes
// last. The suggestion to register a first product goes only with that last case.
void TestEstadoVacioProductos::textos_data()
{
    QTest::addColumn<QString>("busqueda");
    QTest::addColumn<bool>("solo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("sugerencia");
    const QString coincide = u"Ningún producto coincide con lo que buscas. Puedes registrarlo de una vez."_s;
    const QString primero = u"Registra el primer producto del catálogo para poder venderlo."_s;
    QTest::newRow("sin_nada") << QString() << false << u"Todavía no hay productos"_s << primero;
    QTest::newRow("solo_blancos") << u"   "_s << false << u"Todavía no hay productos"_s << primero;
    // Blanks alone do not count as a search, so the title speaks of the filter and does not quote
    // an empty text.
    QTest::newRow("fraccionables") << u"  "_s << true << u"Ningún producto fraccionable en el catálogo"_s << coincide;
    // The text is trimmed at both ends before it is quoted.
    QTest::newRow("busqueda_recortada") << u"  tubo pvc "_s << false << u"Sin resultados para \"tubo pvc\""_s << coincide;
    // With both a search and the filter, the title names the search.
    QTest::newRow("busqueda_y_fraccionables") << u"cable"_s << true << u"Sin resultados para \"cable\""_s << coincide;
}

void TestEstadoVacioProductos::textos()
{
    QFETCH(QString, busqueda);
    QFETCH(bool, solo);
    QFETCH(QString, titulo);
    QFETCH(QString, sugerencia);
    // The callback does nothing, since this test never presses the button.
    EstadoVacioProductos w(busqueda, solo, [] {});
    QCOMPARE(w.findChild<OrvaneLabel *>(u"titulo"_s)->text(), titulo);
    QCOMPARE(w.findChild<OrvaneLabel *>(u"sugerencia"_s)->text(), sugerencia);
    // A search text is shown as plain text, never as markup.
    QCOMPARE(w.findChild<OrvaneLabel *>(u"titulo"_s)->textFormat(), Qt::PlainText);
}

void TestEstadoVacioProductos::registrar()
{
    int llamadas = 0;
    // The search text looks like markup, and the button must still be there and work.
    EstadoVacioProductos w(u"<b>x</b>"_s, false, [&] { ++llamadas; });
    w.resize(400, 300);
    // The widget is given a size and shown so that the button is laid out and can take the click.
    w.show();
    auto *boton = w.findChild<AppButton *>();
    QCOMPARE(boton->label(), u"Registrar producto"_s);
    QTest::mouseClick(boton, Qt::LeftButton);
    // mouseClick delivers its events before returning, so the count can be read at once; one click
    // must mean one call.
    QCOMPARE(llamadas, 1);
}

ORVANE_TEST(TestEstadoVacioProductos)
#include "tst_estado_vacio_productos.moc"
