// Every section of the menu, for each demo user, against the demo as the run command serves it:
// the demo answers every request a section sends as it opens, so a section that lands without
// its demo data shows here; and none shows a widget as a window of its own.
//
// With ORVANE_FOTOS=<folder> each section is also saved there as <user>-<section>-<width>.png at
// 1280 and 1024 px wide, and in the dark theme as <user>-<section>-<width>-oscuro.png, to compare
// how every screen looks before and after a change (scripts/compare_screens.sh).
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include "kit/app_skeleton.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>

#include <utility>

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
    const VentanasSueltas sueltas(window.get());
    for (const QString &seccion : std::as_const(secciones)) {
        irA(seccion);
        QVERIFY2(waitUntilClientIdle(10000), qPrintable(seccion));
        QVERIFY2(sueltas.nombres.isEmpty(), qPrintable(seccion + u": "_s + sueltas.nombres.join(u", "_s)));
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
    // What is on screen once it holds still: no toast (they leave on their own time), no list
    // still showing its placeholder, no request pending, and two grabs in a row alike (a fade
    // has ended), so that two runs of one program give the same photos.
    const auto quieta = [this] {
        soltarToasts();
        waitUntil([&] {
            for (SkeletonBox *b : window->findChildren<SkeletonBox *>())
                if (b->isVisible())
                    return false;
            return clienteSinPeticiones();
        }, "the screen loaded", 10000);
        asentar();
        QImage foto = window->grab().toImage();
        QElapsedTimer desde;
        desde.start();
        waitUntil([&] {
            // Grabs a tenth of a second apart: an animation frame is shorter.
            if (desde.elapsed() < 100)
                return false;
            asentar();
            desde.restart();
            const QImage otra = window->grab().toImage();
            return std::exchange(foto, otra) == otra;
        }, "the screen holds still");
        return foto;
    };
    for (const int ancho : {1280, 1024}) {
        window->resize(ancho, 800);
        app->setGeometry(0, 0, ancho, 800);
        QVERIFY(quieta().save(u"%1/%2-%3.png"_s.arg(carpeta, nombre).arg(ancho)));
        ThemeController::app().setDark(true, false);
        QVERIFY(quieta().save(u"%1/%2-%3-oscuro.png"_s.arg(carpeta, nombre).arg(ancho)));
        ThemeController::app().setDark(false, false);
    }
    window->resize(1280, 800);
    app->setGeometry(0, 0, 1280, 800);
    asentar();
}

ORVANE_TEST(TestRecorridoSecciones)
#include "tst_recorrido_secciones.moc"
