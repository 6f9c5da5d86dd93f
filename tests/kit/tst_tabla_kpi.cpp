// Table pieces and KPI card: skeleton bars, change percentage and trend line.
#include "kit/app_kpi_card.h"
#include "kit/app_skeleton.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestTablaKpi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barrasDelEsqueleto();
    void delta_data();
    void delta();
    void sparkline();
};

void TestTablaKpi::barrasDelEsqueleto()
{
    // Columns 10, 10, 10: header bars capped at 4 f + 10; body rows cycle 0.55 / 0.75 / 0.9.
    QCOMPARE(TableSkeleton::headerBarWidth(10), 50.0);
    QCOMPARE(TableSkeleton::headerBarWidth(2), 11.0);  // 5.5 f is the smaller one
    const QList<double> fila0{TableSkeleton::bodyBarWidth(10, 0, 0), TableSkeleton::bodyBarWidth(10, 0, 1),
                              TableSkeleton::bodyBarWidth(10, 0, 2)};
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
    QTest::newRow("baja") << -12.34 << u"12.3%"_s << false;
    QTest::newRow("sube") << 8.0 << u"8.0%"_s << true;
    QTest::newRow("redondeo") << 4.96 << u"5.0%"_s << true;
    QTest::newRow("cero") << 0.0 << u"0.0%"_s << true;
    QTest::newRow("cero_negativo") << -0.0 << u"0.0%"_s << true;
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
    QVERIFY(SparklinePainter::points({5}, caja).isEmpty());
    const QPolygonF plano = SparklinePainter::points({3, 3, 3}, caja);
    QCOMPARE(plano, (QPolygonF{{0, 22}, {24, 22}, {48, 22}}));
    const QPolygonF subida = SparklinePainter::points({0, 10, 5}, caja);
    QCOMPARE(subida, (QPolygonF{{0, 22}, {24, 0}, {48, 11}}));
}

ORVANE_TEST(TestTablaKpi)
#include "tst_tabla_kpi.moc"
