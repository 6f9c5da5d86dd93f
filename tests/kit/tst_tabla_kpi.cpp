// Table pieces and KPI card: skeleton bars, change percentage and trend line.
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

// Each check calls the kit's static helpers directly with hand-computed results, except the last,
// which lays out a real page header with its KPI cards and measures it. The paired _data slots
// feed rows to the slot of the same name, which runs once per row.
class TestTablaKpi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barrasDelEsqueleto();
    void delta_data();
    void delta();
    void sparkline();
    void filaDeTarjetasCabeEntera_data();
    void filaDeTarjetasCabeEntera();
};

// The header width is the smaller of 5.5 f and 4 f + 10: for f = 10 that is min(55, 50) = 50, for
// f = 2 min(11, 18) = 11.
void TestTablaKpi::barrasDelEsqueleto()
{
    // Columns 10, 10, 10: header bars capped at 4 f + 10; body rows cycle 0.55 / 0.75 / 0.9.
    QCOMPARE(TableSkeleton::headerBarWidth(10), 50.0);
    QCOMPARE(TableSkeleton::headerBarWidth(2), 11.0);  // 5.5 f is the smaller one
    const QList<double> fila0{TableSkeleton::bodyBarWidth(10, 0, 0), TableSkeleton::bodyBarWidth(10, 0, 1),
                              TableSkeleton::bodyBarWidth(10, 0, 2)};
    // The expected widths are fractions of 6 f, here 60: 33, 45 and 54. The fraction follows row
    // plus column, so row 1 starts one step later and wraps round to 33.
    const QList<double> fila1{TableSkeleton::bodyBarWidth(10, 1, 0), TableSkeleton::bodyBarWidth(10, 1, 1),
                              TableSkeleton::bodyBarWidth(10, 1, 2)};
    QCOMPARE(fila0, (QList<double>{33, 45, 54}));
    QCOMPARE(fila1, (QList<double>{45, 54, 33}));
    QCOMPARE(TableSkeleton::bodyBarHeight(0), 10.0);
    QCOMPARE(TableSkeleton::bodyBarHeight(3), 12.0);
}

void TestTablaKpi::delta_data()
{
    QTest::addColumn<double>("delta");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("sube");
    // The text drops the sign, so the direction reaches the reader only through deltaRises.
    QTest::newRow("baja") << -12.34 << u"12,3%"_s << false;
    QTest::newRow("sube") << 8.0 << u"8,0%"_s << true;
    QTest::newRow("redondeo") << 4.96 << u"5,0%"_s << true;
    QTest::newRow("cero") << 0.0 << u"0,0%"_s << true;
    // Negative zero must print without a minus and count as rising, just like plain zero.
    QTest::newRow("cero_negativo") << -0.0 << u"0,0%"_s << true;
}

void TestTablaKpi::delta()
{
    QFETCH(double, delta);
    QFETCH(QString, texto);
    QFETCH(bool, sube);
    QCOMPARE(AppKpiCard::deltaText(delta), texto);
    QCOMPARE(AppKpiCard::deltaRises(delta), sube);
}

void TestTablaKpi::sparkline()
{
    const QSizeF caja(48, 22);
    // One value gives no segment to draw, so the result is empty.
    QVERIFY(SparklinePainter::points({5}, caja).isEmpty());
    // Equal values have a zero range to scale by; the line then lies on the bottom edge, y = 22.
    const QPolygonF plano = SparklinePainter::points({3, 3, 3}, caja);
    QCOMPARE(plano, (QPolygonF{{0, 22}, {24, 22}, {48, 22}}));
    // Points spread evenly over the width and y grows downwards: the minimum 0 lands at 22, the
    // maximum 10 at 0, and 5 halfway at 11.
    const QPolygonF subida = SparklinePainter::points({0, 10, 5}, caja);
    QCOMPARE(subida, (QPolygonF{{0, 22}, {24, 0}, {48, 11}}));
}

void TestTablaKpi::filaDeTarjetasCabeEntera_data()
{
    QTest::addColumn<QStringList>("etiquetas");
    // The page beside the 260 px menu of a 1280 px window.
    QTest::newRow("movimientos_de_caja") << QStringList{u"Base inicial"_s, u"Entradas"_s, u"Salidas"_s,
                                                         u"Esperado en caja"_s};
    QTest::newRow("ordenes_de_servicio") << QStringList{u"Órdenes activas"_s, u"Programadas hoy"_s,
                                                         u"En proceso"_s, u"Por facturar"_s};
}

// At 1280 px a header's row of cards fits the page: no sideways scrolling, every label whole and
// every figure whole (shrunk at most to 70 %). Fixed at 210 px plus padding, four cards overflowed.
void TestTablaKpi::filaDeTarjetasCabeEntera()
{
    QFETCH(QStringList, etiquetas);
    AppFonts::registerAll();
    AppPageHeaderOptions o;
    QList<AppKpiCard *> tarjetas;
    for (const QString &e : etiquetas) {
        tarjetas << new AppKpiCard(e, u"$ 12.480.000"_s, Glyph());
        o.metrics.append(tarjetas.last());
    }
    AppPageHeader encabezado(u"Movimientos de Caja"_s, o);
    encabezado.resize(1280 - 260, 300);
    encabezado.show();
    QVERIFY(QTest::qWaitForWindowExposed(&encabezado));
    // Retried because the layout may settle over several event loop turns; a scroll range of 0
    // means the row fits its viewport.
    QTRY_COMPARE(encabezado.metricsRow()->horizontalScrollBar()->maximum(), 0);
    const QFont etiqueta = AppType::label().font();
    for (AppKpiCard *t : tarjetas) {
        QVERIFY(t->geometry().right() < encabezado.metricsRow()->viewport()->width());
        QVERIFY2(t->valueScale() >= 0.7, qPrintable(t->label()));
        // Takes the card's first direct child widget as its content, so this depends on the order
        // in which the card creates its children.
        const QWidget *contenido = t->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).first();
        // The label is measured in its own font and needs 15 px beyond its text; a failure prints
        // the label and the width found.
        QVERIFY2(contenido->width() >= QFontMetricsF(etiqueta).horizontalAdvance(t->label()) + 15,
                 qPrintable(t->label() + u" "_s + QString::number(contenido->width())));
    }
}

ORVANE_TEST(TestTablaKpi)
#include "tst_tabla_kpi.moc"
