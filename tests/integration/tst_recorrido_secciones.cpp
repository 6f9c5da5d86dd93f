// Every section of the menu, for each demo user, against the demo as the run command serves it:
// the demo answers every request a section sends as it opens, so a section that lands without
// its demo data shows here.
//
// With ORVANE_FOTOS=<folder> each section is also saved there as <user>-<section>-<width>.png at
// 1280 and 1024 px wide, and in the dark theme as <user>-<section>-<width>-oscuro.png, to compare
// how every screen looks before and after a change of style.
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include "kit/theme/theme_controller.h"

#include <QtCore/QDir>

using namespace Qt::StringLiterals;

class TestRecorridoSecciones : public QObject, protected RecorridoDemo {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void cadaSeccionTieneRespuesta_data();
    void cadaSeccionTieneRespuesta();

private:
    void fotografiar(const QString &nombre);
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
        fotografiar(usuario + u'-' + seccion);
    }
}

void TestRecorridoSecciones::fotografiar(const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("ORVANE_FOTOS");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    for (const int ancho : {1280, 1024}) {
        window->resize(ancho, 800);
        app->setGeometry(0, 0, ancho, 800);
        QVERIFY(waitUntilClientIdle(10000));
        asentar();
        QVERIFY(window->grab().save(u"%1/%2-%3.png"_s.arg(carpeta, nombre).arg(ancho)));
        ThemeController::app().setDark(true, false);
        asentar();
        QVERIFY(window->grab().save(u"%1/%2-%3-oscuro.png"_s.arg(carpeta, nombre).arg(ancho)));
        ThemeController::app().setDark(false, false);
    }
    window->resize(1280, 800);
    app->setGeometry(0, 0, 1280, 800);
    asentar();
}

ORVANE_TEST(TestRecorridoSecciones)
#include "tst_recorrido_secciones.moc"
