// Paginator: the numbered window, the information text and the buttons.
#include "kit/app_paginator.h"
#include "support/test_registry.h"

#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"

#include <QtGui/QFontMetricsF>
#include <QtTest/QtTest>
#include <QtWidgets/QGraphicsOpacityEffect>

using namespace Qt::StringLiterals;

class TestPaginator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ventana_data();
    void ventana();
    void info_data();
    void info();
    void infoSeVeDesdeLaPrimeraCarga();
    void numerosLargosDentroDeSuCaja();
};

// "1 2 … 10" → items.
static QString escribir(const QList<AppPaginator::PageItem> &items)
{
    QStringList out;
    for (const auto &it : items)
        out << (it.gap ? u"…"_s : QString::number(it.page));
    return out.join(u' ');
}

void TestPaginator::ventana_data()
{
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("actual");
    QTest::addColumn<QString>("ventana");
    QTest::newRow("10_primera") << 10 << 1 << u"1 2 … 10"_s;
    QTest::newRow("10_centro") << 10 << 5 << u"1 … 4 5 6 … 10"_s;
    QTest::newRow("10_ultima") << 10 << 10 << u"1 … 9 10"_s;
    QTest::newRow("10_cuarta") << 10 << 4 << u"1 … 3 4 5 … 10"_s;
    QTest::newRow("10_octava") << 10 << 8 << u"1 … 7 8 9 10"_s;
    QTest::newRow("10_tercera") << 10 << 3 << u"1 2 3 4 … 10"_s;
    QTest::newRow("7_sin_huecos") << 7 << 4 << u"1 2 3 4 5 6 7"_s;
    QTest::newRow("8_primera") << 8 << 1 << u"1 2 … 8"_s;
    QTest::newRow("2_paginas") << 2 << 2 << u"1 2"_s;
}

void TestPaginator::ventana()
{
    QFETCH(int, paginas);
    QFETCH(int, actual);
    QFETCH(QString, ventana);
    QCOMPARE(escribir(AppPaginator::buildItems(paginas, actual)), ventana);
}

void TestPaginator::info_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("porPagina");
    QTest::addColumn<bool>("minimo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("primera") << 1 << 2 << 87 << 50 << false << u"Mostrando 1–50 de 87 registros"_s;
    QTest::newRow("ultima_recortada") << 2 << 2 << 87 << 50 << false << u"Mostrando 51–87 de 87 registros"_s;
    QTest::newRow("total_minimo") << 1 << 50 << 1000 << 20 << true << u"Mostrando 1–20 de más de 1.000 registros"_s;
    // Record counts grouped by thousands, as the cards above a list write them.
    QTest::newRow("miles") << 1 << 1000 << 20000 << 20 << false << u"Mostrando 1–20 de 20.000 registros"_s;
    QTest::newRow("miles_al_final") << 1000 << 1000 << 20000 << 20 << false
                                    << u"Mostrando 19.981–20.000 de 20.000 registros"_s;
    QTest::newRow("sin_registros") << 2 << 3 << 0 << 50 << false << u"Página 2 de 3 · 0 registros"_s;
}

void TestPaginator::info()
{
    QFETCH(int, actual);
    QFETCH(int, paginas);
    QFETCH(int, total);
    QFETCH(int, porPagina);
    QFETCH(bool, minimo);
    QFETCH(QString, texto);
    QCOMPARE(AppPaginator::infoText(actual, paginas, total, porPagina, minimo), texto);
}

// A list's first answer already on page 1 (the page does not change) fades its text in like any
// later one: it was left transparent until the user turned a page.
void TestPaginator::infoSeVeDesdeLaPrimeraCarga()
{
    AppPaginator paginador({}, [](int) {});
    paginador.resize(1000, 60);
    paginador.show();
    paginador.setPaging({1, 2, 87, 50, false});
    QCOMPARE(paginador.shownInfo(), u"Mostrando 1–50 de 87 registros"_s);
    auto *info = paginador.findChild<OrvaneLabel *>(u"paginatorInfo"_s);
    QVERIFY(info && info->isVisible());
    auto *opacidad = qobject_cast<QGraphicsOpacityEffect *>(info->graphicsEffect());
    QTRY_COMPARE(opacidad ? opacidad->opacity() : 1.0, 1.0);
}

// Page numbers of four digits and more widen their button instead of spilling out of it; up to
// three digits the button keeps its square box.
void TestPaginator::numerosLargosDentroDeSuCaja()
{
    AppPaginator paginador({11998, 12000, 240000, 20, false}, [](int) {});
    paginador.resize(1000, 60);
    paginador.show();
    const QFontMetricsF numero(AppType::mono().withSize(13).withWeight(700).font());
    QStringList vistas;
    for (QWidget *b : paginador.findChildren<QWidget *>()) {
        const QString nombre = b->objectName();
        if (!nombre.startsWith(u"page_"_s) || !b->isVisible())
            continue;
        const QString texto = nombre.mid(5);
        vistas << texto;
        // The box is the button less 2 px of glow room at each side.
        QVERIFY2(numero.horizontalAdvance(texto) <= b->width() - 4, qPrintable(texto));
    }
    QCOMPARE(vistas.size(), 5);

    AppPaginator corto({998, 999, 19980, 20, false}, [](int) {});
    corto.show();
    for (const char *pagina : {"page_1", "page_998"})
        QCOMPARE(corto.findChild<QWidget *>(QString::fromLatin1(pagina))->width(), 36);
}

ORVANE_TEST(TestPaginator)
#include "tst_paginator.moc"
