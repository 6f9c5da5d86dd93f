// Pages that leave the navigator: hidden at once (a page torn down while still shown lets its
// children re-mark freed parents for a repaint, and the window then paints freed widgets), gone
// once the event loop turns, and the window paints the new top page.
#include "core/navigator.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A page with a nested container holding a focused field, as a form has.
QWidget *pagina()
{
    auto *p = new QWidget;
    auto *contenedor = new QWidget(p);
    auto *campo = new QLineEdit(contenedor);
    (new QVBoxLayout(contenedor))->addWidget(campo);
    (new QVBoxLayout(p))->addWidget(contenedor);
    return p;
}

} // namespace

class TestNavegador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void laPaginaQueSaleSeOcultaYSeVa_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("replace") << u"replace"_s;
        QTest::newRow("pop") << u"pop"_s;
        QTest::newRow("pushRemovingAll") << u"pushRemovingAll"_s;
    }

    void laPaginaQueSaleSeOcultaYSeVa()
    {
        QFETCH(QString, como);
        Navigator nav;
        nav.resize(640, 480);
        nav.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QWidget *base = pagina();
        nav.push(base);
        QWidget *arriba = pagina();
        if (como == u"pop"_s)
            nav.push(arriba);
        QWidget *sale = como == u"pop"_s ? arriba : base;
        sale->findChild<QLineEdit *>()->setFocus(Qt::TabFocusReason);
        QPointer<QWidget> guardia(sale);

        if (como == u"replace"_s)
            nav.replace(arriba);
        else if (como == u"pop"_s)
            nav.pop();
        else
            nav.pushRemovingAll(arriba);

        QVERIFY(!sale->isVisible());
        waitUntil([&] { return guardia.isNull(); }, "the page that left is deleted");
        nav.repaint();  // paints the remaining page with nothing of the old one left behind
        QVERIFY(nav.top()->isVisible());
    }
};

ORVANE_TEST(TestNavegador)
#include "tst_navegador.moc"
