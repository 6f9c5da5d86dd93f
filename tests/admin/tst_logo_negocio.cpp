// The business logo: its blank margins trimmed, the conversions to and from the stored data URI,
// the checks and shrinking of a chosen file, and the logo for printing over real HTTP (fetched
// once per business, forgotten when the business changes, never waited on for longer than
// allowed).
#include "commerce/logo_negocio.h"
#include "commerce/logo_negocio_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/sesion_negocio.h"
#include "support/await.h"
#include "support/entorno.h"
#include "support/imagenes.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

struct RecorteCase {
    QSize tamano;
    QColor fondo;
    QRect tinta;        // painted black; empty: none
    QSize esperado;     // size after trimming; invalid: the input comes back byte for byte
    const char *formato = "PNG";
};
Q_DECLARE_METATYPE(RecorteCase)

namespace {

// Noise compresses badly: a picture this size stays above the stored-size limit.
QImage ruido(QSize tamano, bool conAlfa = false)
{
    QImage img(tamano, conAlfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    quint32 semilla = 12345;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            semilla = semilla * 1664525u + 1013904223u;
            const quint32 otra = semilla * 22695477u + 1u;
            // Alpha kept above the blank threshold, so every pixel is ink.
            img.setPixel(x, y, conAlfa ? ((0x20u + (otra >> 25)) << 24) | (semilla >> 8) : 0xff000000u | (semilla >> 8));
        }
    return img;
}

QString dataUriPng(const QByteArray &png)
{
    return u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
}

} // namespace

class TestLogoNegocio : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.token = u"tok-demo"_s}); }
    void cleanup() { soltarEntorno(); }

    void recorte_data();
    void recorte();
    void dataUri();
    void normalizar();
    void eligeUnArchivo();

    void unaVezPorNegocio();
    void cambioDeNegocioOlvidaElLogo();
    void sinNegocioNoPregunta();
    void esperaAcotada();
    void fallaNoSeGuarda();

private:
    void iniciarSesion(Json idNegocio);

};

void TestLogoNegocio::iniciarSesion(Json idNegocio)
{
    state->read<AuthNotifier>().setState(Json{{"id_usuario", 1}, {"id_negocio", std::move(idNegocio)}});
}

void TestLogoNegocio::recorte_data()
{
    QTest::addColumn<RecorteCase>("c");
    // Ink 400 × 100 at (100, 50) of 600 × 200: a margin of 8 pixels (2 % of 400) around it.
    QTest::newRow("margenes_blancos") << RecorteCase{{600, 200}, Qt::white, {100, 50, 400, 100}, {416, 116}};
    QTest::newRow("margenes_transparentes") << RecorteCase{{600, 200}, Qt::transparent, {100, 50, 400, 100}, {416, 116}};
    // A blank band on one side only: cut on that side, the margin clipped at the other edges.
    QTest::newRow("banda_a_la_derecha") << RecorteCase{{400, 100}, Qt::white, {0, 0, 200, 100}, {204, 100}};
    // Near-white (240 and up) counts as blank.
    QTest::newRow("casi_blanco") << RecorteCase{{300, 300}, QColor(245, 245, 245), {100, 100, 100, 100}, {104, 104}};
    // A JPEG that is cut becomes a PNG.
    QTest::newRow("jpeg_recortado") << RecorteCase{{300, 300}, Qt::white, {100, 100, 100, 100}, {104, 104}, "JPG"};
    // No ink anywhere, or a cut that keeps 97 % of both sides: the very same bytes.
    QTest::newRow("todo_transparente") << RecorteCase{{200, 100}, Qt::transparent, {}, {}};
    QTest::newRow("todo_casi_blanco") << RecorteCase{{200, 100}, QColor(250, 250, 250), {}, {}};
    QTest::newRow("sin_margenes") << RecorteCase{{200, 100}, Qt::white, {2, 1, 196, 98}, {}};
}

void TestLogoNegocio::recorte()
{
    QFETCH(RecorteCase, c);
    const QByteArray entrada = codificar(lienzo(c.tamano, c.fondo, c.tinta), c.formato, 100);
    const QByteArray salida = logo_negocio::recortarMargenes(entrada);
    if (!c.esperado.isValid()) {
        QCOMPARE(salida, entrada);
        return;
    }
    QVERIFY(salida.startsWith("\x89PNG"));
    QImage recortada;
    QVERIFY(recortada.loadFromData(salida));
    QCOMPARE(recortada.size(), c.esperado);
}

void TestLogoNegocio::dataUri()
{
    const QByteArray png = codificar(lienzo({4, 4}, Qt::red));
    const QByteArray jpg = codificar(lienzo({4, 4}, Qt::red), "JPG");
    QCOMPARE(logo_negocio::dataUriDeLogo(png), dataUriPng(png));
    QVERIFY(logo_negocio::dataUriDeLogo(jpg)->startsWith(u"data:image/jpeg;base64,"_s));
    QCOMPARE(logo_negocio::dataUriDeLogo(QByteArray("GIF89a......")), std::nullopt);
    QCOMPARE(logo_negocio::dataUriDeLogo({}), std::nullopt);

    QCOMPARE(logo_negocio::bytesDeLogo(dataUriPng(png)), png);
    // The MIME type is not checked; damaged Base64, no comma, no "data:" or nothing after the
    // comma give nothing.
    QCOMPARE(logo_negocio::bytesDeLogo(u"data:text/plain;base64,"_s + QString::fromLatin1(png.toBase64())), png);
    for (const QString &malo : {u"data:image/png;base64,@@no-es-base64@@"_s, u"data:image/png;base64"_s,
                                u"image/png;base64,AAAA"_s, u"data:image/png;base64,"_s})
        QCOMPARE(logo_negocio::bytesDeLogo(malo), std::nullopt);
}

void TestLogoNegocio::normalizar()
{
    const auto rechazo = [](const QByteArray &bytes) {
        try {
            logo_negocio::normalizarLogo(bytes);
        } catch (const LogoInvalidoError &e) {
            return e.mensaje();
        }
        return QString();
    };
    QCOMPARE(rechazo({}), u"El archivo está vacío."_s);
    QCOMPARE(rechazo("hola, no soy una imagen"), u"El archivo no es una imagen PNG o JPG válida."_s);
    QCOMPARE(rechazo(QByteArray("\x89PNG\r\n\x1a\nbasura", 15)),
             u"La imagen está dañada o usa un formato que no se puede leer."_s);

    // A small JPEG without margins keeps its bytes and its type.
    const QByteArray jpg = codificar(lienzo({400, 300}, QColor(20, 60, 140)), "JPG");
    const LogoElegido tal = logo_negocio::normalizarLogo(jpg);
    QCOMPARE(tal.bytes, jpg);
    QVERIFY(tal.dataUri.startsWith(u"data:image/jpeg;base64,"_s));

    // Wider than 600 pixels: shrunk to 600 on its longer side, as PNG.
    const LogoElegido ancho = logo_negocio::normalizarLogo(codificar(lienzo({1000, 500}, QColor(20, 60, 140))));
    QImage img;
    QVERIFY(img.loadFromData(ancho.bytes));
    QCOMPARE(img.size(), QSize(600, 300));
    QVERIFY(ancho.dataUri.startsWith(u"data:image/png;base64,"_s));

    // Too heavy at 600 and 400: the 300-pixel try is the one kept.
    const LogoElegido pesado = logo_negocio::normalizarLogo(codificar(ruido({500, 500}), "PNG"));
    QVERIFY(img.loadFromData(pesado.bytes));
    QCOMPARE(img.size(), QSize(300, 300));
    QVERIFY(pesado.bytes.size() <= logo_negocio::kMaxBytes);

    // Noise with transparency is too heavy even at 300 pixels: refused.
    const QString muyGrande = u"No se pudo reducir la imagen por debajo de 300 KB. Prueba con un logo más simple "
                              u"(menos colores o sin fotografía de fondo)."_s;
    QCOMPARE(rechazo(codificar(ruido({600, 600}, true), "PNG")), muyGrande);

    // A sound picture of 30000 × 30000 pixels in 6 MB: not damaged and not heavy, but too large
    // in pixels, as its header says, refused before anything decodes it. (At a small size the same
    // file reads as a picture.)
    QVERIFY(img.loadFromData(pngNegroEnorme({30, 20})));
    QCOMPARE(img.size(), QSize(30, 20));
    QCOMPARE(img.pixelColor(29, 19), QColor(Qt::black));
    const QString enPixeles = u"La imagen es demasiado grande (30.000 × 30.000 píxeles). Usa una imagen más pequeña."_s;
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(rechazo(pngNegroEnorme({30000, 30000})), enPixeles);
    qInfo("30000 x 30000 PNG refused in %lld ms", reloj.elapsed());
    // The same header with none of its pixels after it: the header alone answers.
    QByteArray soloCabecera = pngNegroEnorme({30000, 30000});
    soloCabecera.truncate(8 + 25 + 8);  // the signature, the IHDR chunk and the image data's chunk head
    QCOMPARE(rechazo(soloCabecera), enPixeles);
}

void TestLogoNegocio::eligeUnArchivo()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"logo.png"_s);
    const QByteArray png = codificar(lienzo({600, 200}, Qt::white, {100, 50, 400, 100}));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();

    platform->filePicker.nextFile = ruta;
    const auto elegido = awaitTask(logo_negocio::elegirLogo());
    QVERIFY(elegido);
    QCOMPARE(elegido->bytes, logo_negocio::recortarMargenes(png));
    QCOMPARE(platform->filePicker.calls.last().value(u"filter"_s).toString(), u"Imágenes (*.png *.jpg *.jpeg)"_s);

    platform->filePicker.nextFile.clear();
    QCOMPARE(awaitTask(logo_negocio::elegirLogo()), std::nullopt);
}

void TestLogoNegocio::unaVezPorNegocio()
{
    const QByteArray png = codificar(lienzo({600, 200}, Qt::white, {100, 50, 400, 100}));
    server->on("GET", u"/api/negocio/7/logo"_s, ScriptedReply::json(200, Json{{"logo", json::toStd(dataUriPng(png))}}, 100));
    iniciarSesion(7);

    // Two documents while the logo loads share the one request; the logo comes trimmed.
    auto primero = logoParaImprimir(*state);
    const QByteArray segundo = awaitTask(logoParaImprimir(*state));
    QCOMPARE(awaitTask(std::move(primero)), segundo);
    QCOMPARE(segundo, logo_negocio::recortarMargenes(png));
    QCOMPARE(awaitTask(logoParaImprimir(*state)), segundo);
    QCOMPARE(server->count("GET", u"/api/negocio/7/logo"_s), 1);
    QCOMPARE(server->requests().first().header("Authorization"), QByteArray("Bearer tok-demo"));

    // Other changes of the session fetch nothing again; invalidating does.
    state->read<AuthNotifier>().setState(Json{{"id_usuario", 2}, {"id_negocio", 7}});
    QCOMPARE(awaitTask(logoParaImprimir(*state)), segundo);
    QCOMPARE(server->count("GET", u"/api/negocio/7/logo"_s), 1);
    state->invalidate<LogoNegocioNotifier>();
    QCOMPARE(awaitTask(logoParaImprimir(*state)), segundo);
    QCOMPARE(server->count("GET", u"/api/negocio/7/logo"_s), 2);
}

void TestLogoNegocio::cambioDeNegocioOlvidaElLogo()
{
    const QByteArray azul = codificar(lienzo({60, 20}, QColor(20, 60, 140)));
    const QByteArray rojo = codificar(lienzo({60, 20}, QColor(160, 20, 20)));
    ScriptedReply tarde = ScriptedReply::json(200, Json{{"logo", json::toStd(dataUriPng(azul))}});
    tarde.held = true;  // answered only once the next business has its own
    server->on("GET", u"/api/negocio/7/logo"_s, tarde);
    server->on("GET", u"/api/negocio/8/logo"_s, ScriptedReply::json(200, Json{{"logo", json::toStd(dataUriPng(rojo))}}));
    iniciarSesion(7);

    // The business changes while its logo is on the way: the waiting document gets no logo, and
    // the late answer is never shown to the next business.
    auto enCamino = logoParaImprimir(*state);
    iniciarSesion(8);
    QCOMPARE(awaitTask(std::move(enCamino)), QByteArray());
    QCOMPARE(awaitTask(logoParaImprimir(*state)), rojo);
    QTRY_COMPARE(server->count("GET", u"/api/negocio/7/logo"_s), 1);
    QCOMPARE(server->releaseHeld(), 1);
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(state->read<LogoNegocioNotifier>().logo(), rojo);

    // Signing out (and the reset of every business state) forgets it.
    state->read<AuthNotifier>().setState(std::nullopt);
    QCOMPARE(awaitTask(logoParaImprimir(*state)), QByteArray());
    iniciarSesion(8);
    awaitTask(logoParaImprimir(*state));
    reiniciarEstadoDelNegocio(*state);
    QVERIFY(!state->read<LogoNegocioNotifier>().listo());
}

void TestLogoNegocio::sinNegocioNoPregunta()
{
    server->on("GET", u"/api/negocio/*/logo"_s, ScriptedReply::json(200, Json{{"logo", nullptr}}));
    iniciarSesion(0);
    QCOMPARE(awaitTask(logoParaImprimir(*state)), QByteArray());
    iniciarSesion("7");  // an id that is not a JSON integer names no business
    QCOMPARE(awaitTask(logoParaImprimir(*state)), QByteArray());
    QCOMPARE(server->requests().size(), 0);

    // A business without a logo, and one whose stored logo does not decode: no logo.
    iniciarSesion(7);
    QCOMPARE(awaitTask(logoParaImprimir(*state)), QByteArray());
    server->on("GET", u"/api/negocio/9/logo"_s, ScriptedReply::json(200, Json{{"logo", "data:image/png;base64,%%"}}));
    iniciarSesion(9);
    QCOMPARE(awaitTask(logoParaImprimir(*state)), QByteArray());
}

void TestLogoNegocio::esperaAcotada()
{
    const QByteArray png = codificar(lienzo({60, 20}, QColor(20, 60, 140)));
    server->on("GET", u"/api/negocio/7/logo"_s, ScriptedReply::json(200, Json{{"logo", json::toStd(dataUriPng(png))}}, 1500));
    iniciarSesion(7);
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(awaitTask(logoParaImprimir(*state, 200ms)), QByteArray());
    QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
    // The fetch goes on; once it is in, documents get the logo at once.
    waitUntil([&] { return state->read<LogoNegocioNotifier>().listo(); }, "el logo llega");
    QCOMPARE(awaitTask(logoParaImprimir(*state, 0ms)), png);
}

void TestLogoNegocio::fallaNoSeGuarda()
{
    const QByteArray png = codificar(lienzo({60, 20}, QColor(20, 60, 140)));
    server->enqueue("GET", u"/api/negocio/7/logo"_s, ScriptedReply::json(500, Json{{"error", "caído"}}));
    server->on("GET", u"/api/negocio/7/logo"_s, ScriptedReply::json(200, Json{{"logo", json::toStd(dataUriPng(png))}}));
    iniciarSesion(7);
    QCOMPARE(awaitTask(logoParaImprimir(*state)), QByteArray());
    // The next document asks again.
    QCOMPARE(awaitTask(logoParaImprimir(*state)), png);
    QCOMPARE(server->count("GET", u"/api/negocio/7/logo"_s), 2);
}

ORVANE_TEST(TestLogoNegocio)
#include "tst_logo_negocio.moc"
