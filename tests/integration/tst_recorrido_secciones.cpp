// Every section of the menu, for each demo user, against the demo as the run command serves it:
// the demo answers every request a section sends as it opens, so a section that lands without
// its demo data shows here.
#include "support/test_registry.h"

#include "recorrido_demo.h"

using namespace Qt::StringLiterals;

class TestRecorridoSecciones : public QObject, protected RecorridoDemo {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void cadaSeccionTieneRespuesta_data();
    void cadaSeccionTieneRespuesta();
};

void TestRecorridoSecciones::cadaSeccionTieneRespuesta_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::newRow("ferretería") << u"demo"_s << u"demo1234"_s;
    QTest::newRow("cajero") << u"cajero"_s << u"cajero123"_s;
    QTest::newRow("restaurante") << u"restaurante"_s << u"resto1234"_s;
    QTest::newRow("servicios") << u"servicios"_s << u"servicios123"_s;
}

void TestRecorridoSecciones::cadaSeccionTieneRespuesta()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    ingresar(usuario, clave);
    QStringList secciones;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->objectName().startsWith(u"nav_"_s))
            secciones << w->objectName().mid(4);
    QVERIFY(secciones.size() >= 3);
    for (const QString &seccion : std::as_const(secciones)) {
        irA(seccion);
        QVERIFY2(waitUntilClientIdle(10000), qPrintable(seccion));
        QStringList sinRuta;
        for (const RecordedRequest &r : server->unrouted())
            sinRuta << QString::fromLatin1(r.method) + u' ' + r.target();
        QVERIFY2(sinRuta.isEmpty(), qPrintable(seccion + u": "_s + sinRuta.join(u", "_s)));
    }
}

ORVANE_TEST(TestRecorridoSecciones)
#include "tst_recorrido_secciones.moc"
