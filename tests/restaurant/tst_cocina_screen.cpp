// The kitchen display on real widgets against the stand-in: the board and its cards, the
// refresh that runs only while the application is active and reloads at once on return (the
// life cycle and the clock set by the test), silent and visible failures, the moves of a dish
// and their failures, the permissions, and the station administration opened from it.
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/franja_aviso.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "platform/desktop_settings.h"
#include "restaurant/administrar_estaciones_screen.h"
#include "restaurant/cocina_screen.h"
#include "restaurant/tablero_cocina.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "prueba_restaurante.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/medicion.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtGui/QTextLayout>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kCocina = u"/api/salon/2/cocina"_s;
const QDateTime kAhora(QDate(2025, 3, 14), QTime(20, 0));

Json sesion(const Json &acciones = Json())
{
    return sesionConModulo("COCINA", "Cocinero", {"INICIO", "COCINA"}, acciones);
}

Json plato(qint64 id, const char *estado, const char *mesa, const char *enviado = "2025-03-14T19:48:00")
{
    return Json{{"id_detalle_cuenta_mesa", id}, {"estado_linea", estado}, {"cantidad", 2}, {"nombre", "Carne oreada"},
                {"modificadores", Json::array({"Término medio", "Extra queso"})}, {"nota_libre", "  Sin sal "},
                {"nombre_mesa", mesa}, {"nombre_zona", "Terraza"}, {"numero_tanda", 3}, {"enviado_cocina_en", enviado}};
}

Json vista()
{
    return Json{{"estaciones", Json::array({Json{{"nombre_estacion", "Parrilla"},
                                                  {"lineas", Json::array({plato(5, "en_preparacion", "4"),
                                                                          plato(6, "lista", "Llevar #15")})}},
                                             Json{{"nombre_estacion", "Postres"}, {"lineas", Json::array()}},
                                             Json{{"lineas", Json::array({plato(7, "en_preparacion", "Barra 2")})}}})}};
}

} // namespace

class TestCocinaScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void tablero();
    void tiempos_data();
    void tiempos();
    void titulos_data();
    void titulos();
    void tituloEntero_data();
    void tituloEntero();
    void cantidades_data();
    void cantidades();
    void masConSuModificador_data();
    void masConSuModificador();
    void refrescoSoloActiva();
    void arrancaInactiva();
    void fallos();
    void sinRespuesta();
    void vacia();
    void recargaEnSuSitio();
    void refrescoSinCambios();
    void refrescoSinCambiosCpu();
    void soloLoQueSeVe();
    void seisColumnasCaben();
    void movimientos();
    void permisos_data();
    void permisos();
    void estacionesYRegreso();

private:
    CocinaScreen *abrir(const Json &acciones = Json(), std::chrono::milliseconds ritmo = 4s);
    int lecturas() const { return server->count("GET", kCocina); }

    Navigator *navigator = nullptr;
};

void TestCocinaScreen::init()
{
    prepararEntorno({.ventana = {1280, 800}});
    Clock::setNowForTesting(kAhora);
    DesktopSettings::instance().setAppActiveForTesting(true);
    navigator = new Navigator(window.get());
    navigator->resize(window->size());
    server->on("GET", kCocina, ScriptedReply::json(200, vista()));
}

void TestCocinaScreen::cleanup()
{
    soltarEntorno();
    DesktopSettings::instance().setAppActiveForTesting(std::nullopt);
}

CocinaScreen *TestCocinaScreen::abrir(const Json &acciones, std::chrono::milliseconds ritmo)
{
    state->read<AuthNotifier>().setState(sesion(acciones));
    auto *screen = new CocinaScreen(*state, navigator, ritmo);
    navigator->push(screen);
    window->show();
    return screen;
}

void TestCocinaScreen::tablero()
{
    auto *screen = abrir();
    QVERIFY(screen->cargando());
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(server->requests("GET", kCocina).first().target(), kCocina);  // no query string at all
    const auto columnas = screen->columnas();
    QCOMPARE(columnas.size(), 3);
    QCOMPARE(columnas[0]->nombre(), u"Parrilla"_s);
    QCOMPARE(columnas[2]->nombre(), u"Sin estación"_s);
    QVERIFY(columnas[1]->findChild<QWidget *>(u"sinPendientes"_s)->isVisible());

    const TarjetaPlato enPreparacion = columnas[0]->tarjeta(0);
    QCOMPARE(enPreparacion.titulo, u"Mesa 4 · Terraza"_s);
    QCOMPARE(enPreparacion.tanda, u"T3"_s);
    QCOMPARE(enPreparacion.linea, u"2 × Carne oreada"_s);
    QCOMPARE(enPreparacion.modificadores, (QStringList{u"Término medio"_s, u"Extra queso"_s}));
    QCOMPARE(enPreparacion.nota, u"Sin sal"_s);
    QCOMPARE(enPreparacion.tiempo, u"hace 12m"_s);
    // A dish in preparation is a button and offers no link; a ready one is the other way round.
    QVERIFY(enPreparacion.esBoton && !enPreparacion.conEnlace);
    const TarjetaPlato lista = columnas[0]->tarjeta(1);
    QVERIFY(lista.lista && !lista.esBoton && lista.conEnlace);
    QVERIFY(columnas[0]->rectEnlace(0).isEmpty());
    QVERIFY(!columnas[0]->rectEnlace(1).isEmpty());
}

void TestCocinaScreen::tiempos_data()
{
    QTest::addColumn<Json>("enviado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("30_segundos") << Json("2025-03-14T19:59:30") << u"recién"_s;
    QTest::newRow("futuro") << Json("2025-03-14T20:05:00") << u"recién"_s;
    QTest::newRow("59_minutos") << Json("2025-03-14T19:01:00") << u"hace 59m"_s;
    QTest::newRow("60_minutos") << Json("2025-03-14T19:00:00") << u"hace 1h 0m"_s;
    QTest::newRow("75_minutos") << Json("2025-03-14T18:45:00") << u"hace 1h 15m"_s;
    QTest::newRow("ilegible") << Json("pronto") << u"—"_s;
    QTest::newRow("ausente") << Json() << u"—"_s;
}

void TestCocinaScreen::tiempos()
{
    QFETCH(Json, enviado);
    QFETCH(QString, texto);
    QCOMPARE(TarjetaPlato::tiempoTranscurrido(enviado.is_string() ? json::text(enviado) : QString(), Clock::now()), texto);
}

void TestCocinaScreen::titulos_data()
{
    QTest::addColumn<Json>("plato");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("numero") << Json{{"nombre_mesa", "7"}} << u"Mesa 7"_s;
    QTest::newRow("con_zona") << Json{{"nombre_mesa", "7"}, {"nombre_zona", "Patio"}} << u"Mesa 7 · Patio"_s;
    QTest::newRow("zona_vacia") << Json{{"nombre_mesa", "12"}, {"nombre_zona", ""}} << u"Mesa 12"_s;
    QTest::newRow("numeral") << Json{{"nombre_mesa", "#15"}} << u"#15"_s;
    QTest::newRow("sin_mesa") << Json::object() << u"Mesa —"_s;
}

void TestCocinaScreen::titulos()
{
    QFETCH(Json, plato);
    QFETCH(QString, titulo);
    QCOMPARE(TarjetaPlato::tituloDe(*PlatoCocina::leer(plato)), titulo);
}

void TestCocinaScreen::tituloEntero_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("tanda");
    QTest::newRow("domicilio") << u"Domicilio #904"_s << u"T1"_s;
    QTest::newRow("mesa_con_zona") << u"Mesa 4 · Salón principal"_s << u"T2"_s;
    QTest::newRow("tanda_de_dos_cifras") << u"Llevar #905"_s << u"T12"_s;
    QTest::newRow("sin_tanda") << u"Domicilio #904 · Cabecera"_s << QString();
    QTest::newRow("zona_de_una_palabra_larga") << u"Mesa 3 · Comedorsantandereanoprincipal"_s << u"T1"_s;
    QTest::newRow("primera_palabra_mas_ancha_que_la_tarjeta") << u"Restaurantesantandereano #7"_s << u"T3"_s;
}

// However narrow the column, a card's title is whole and no word of it is cut that fits a line of
// its own: a first word too wide to sit beside the batch badge starts under it, at the card's
// width. Only a word wider than the card breaks, filling its lines.
void TestCocinaScreen::tituloEntero()
{
    QFETCH(QString, titulo);
    QFETCH(QString, tanda);
    AppFonts::registerAll();
    TarjetaPlato tarjeta;
    tarjeta.titulo = titulo;
    tarjeta.tanda = tanda;
    const QString primeraPalabra = titulo.section(u' ', 0, 0);
    for (int columna = ColumnaEstacion::kAnchoMinimo; columna <= ColumnaEstacion::kAnchoAmplio; ++columna) {
        const MedidasTarjeta m = MedidasTarjeta::actuales(columna);
        const QFontMetricsF medida(m.titulo);
        const TituloDispuesto d = tarjeta.disponerTitulo(m);
        const QString en = QString::number(columna) + u": "_s + d.lineas.join(u" | "_s);
        QCOMPARE(d.lineas.join(QString()), titulo);
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < d.lineas.size(); ++i) {
            const qreal sitio = i == 0 && !d.bajoLaTanda ? d.alLado : d.ancho;
            QVERIFY2(medida.horizontalAdvance(d.lineas[i].trimmed()) <= sitio + 0.5, qPrintable(en));
            inicio += d.lineas[i].size();
            if (i + 1 == d.lineas.size() || titulo.at(inicio - 1) == u' ')
                continue;
            // Ended inside a word: one wider than the card, whose piece fills the line.
            const qsizetype desde = titulo.lastIndexOf(u' ', inicio - 1) + 1;
            const qsizetype hasta = titulo.indexOf(u' ', inicio);
            const QString palabra = titulo.mid(desde, hasta < 0 ? -1 : hasta - desde);
            QVERIFY2(medida.horizontalAdvance(palabra) > d.ancho, qPrintable(en + u" cuts "_s + palabra));
            const QString conLaSiguiente = titulo.mid(desde, inicio - desde + 1);
            QVERIFY2(medida.horizontalAdvance(conLaSiguiente) > sitio - 0.5,
                     qPrintable(en + u" breaks early in "_s + palabra));
        }
        // Under the badge exactly when its first word does not fit beside it.
        QVERIFY2(tanda.isEmpty() || d.alLado < d.ancho, qPrintable(en));
        QCOMPARE(d.bajoLaTanda, !tanda.isEmpty() && medida.horizontalAdvance(primeraPalabra) > d.alLado);
    }
}

// A quantity may come as numeric text; one that does not read shows "—" on its card alone.
void TestCocinaScreen::cantidades_data()
{
    QTest::addColumn<Json>("cantidad");
    QTest::addColumn<QString>("linea");
    QTest::newRow("numero") << Json(3) << u"3 × Carne oreada"_s;
    QTest::newRow("texto") << Json(" 3 ") << u"3 × Carne oreada"_s;
    QTest::newRow("ausente") << Json() << u"0 × Carne oreada"_s;
    QTest::newRow("texto_sin_numero") << Json("tres") << u"— × Carne oreada"_s;
    QTest::newRow("lista") << Json::array({3}) << u"— × Carne oreada"_s;
}

void TestCocinaScreen::cantidades()
{
    QFETCH(Json, cantidad);
    QFETCH(QString, linea);
    Json p = plato(5, "en_preparacion", "4");
    p["cantidad"] = cantidad;
    const std::optional<PlatoCocina> leido = PlatoCocina::leer(p);
    QVERIFY(leido);
    QCOMPARE(TarjetaPlato::de(*leido, true, kAhora).linea, linea);
}

void TestCocinaScreen::masConSuModificador_data()
{
    QTest::addColumn<QStringList>("modificadores");
    QTest::newRow("una_palabra") << QStringList{u"Ají"_s, u"Limón"_s, u"Hielo"_s};
    QTest::newRow("dos_palabras") << QStringList{u"Sin cebolla"_s, u"Extra queso"_s};
    QTest::newRow("varios") << QStringList{u"Término medio"_s, u"Extra queso"_s, u"Sin cebolla"_s,
                                           u"Papas a la francesa"_s, u"Ají"_s};
    QTest::newRow("mas_ancho_que_la_tarjeta")
        << QStringList{u"Ají"_s, u"Papas a la francesa con salsa de la casa y queso fundido"_s, u"Sin sal"_s};
}

// However narrow the card, a "+" and its whole modifier are one unit: the lines break between
// modifiers. One wider than the card starts a line of its own and wraps between its words;
// nothing of any is left out.
void TestCocinaScreen::masConSuModificador()
{
    QFETCH(QStringList, modificadores);
    AppFonts::registerAll();
    Json p = plato(5, "en_preparacion", "4");
    p["modificadores"] = Json::array();
    for (const QString &m : modificadores)
        p["modificadores"].push_back(m.toStdString());
    const TarjetaPlato tarjeta = TarjetaPlato::de(*PlatoCocina::leer(p), true, kAhora);
    const QFont fuente = MedidasTarjeta::actuales(ColumnaEstacion::kAnchoMinimo).modificadores;
    const QFontMetricsF medida(fuente);
    QTextOption ajuste;
    ajuste.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString leido;
    for (const QString &m : modificadores)
        leido += (leido.isEmpty() ? u"+ "_s : u" + "_s) + m;
    for (int ancho = 80; ancho <= ColumnaEstacion::kAnchoAmplio; ++ancho) {
        const QString texto = tarjeta.textoModificadores(fuente, ancho);
        QList<int> inicios;  // where each line starts in `texto`
        QTextLayout capa(texto, fuente);
        capa.setTextOption(ajuste);
        capa.beginLayout();
        for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
            l.setLineWidth(ancho);
            inicios << l.textStart();
            const QString linea = texto.mid(l.textStart(), l.textLength()).trimmed();
            QVERIFY2(!linea.endsWith(u'+'), qPrintable(QString::number(ancho) + u": "_s + linea));
        }
        capa.endLayout();
        const auto lineaDe = [&](qsizetype i) {
            return std::upper_bound(inicios.begin(), inicios.end(), i) - inicios.begin();
        };
        const QString en = QString::number(ancho) + u": "_s;
        QString visto = texto;
        visto.replace(QChar::Nbsp, u' ').replace(QChar::LineSeparator, u' ');
        QCOMPARE(visto.simplified(), leido);
        qsizetype desde = 0;
        for (const QString &m : modificadores) {
            const qsizetype inicio = texto.indexOf(u'+', desde);
            desde = inicio + 2 + m.size();
            if (medida.horizontalAdvance(u"+ "_s + m) <= ancho) {
                QVERIFY2(lineaDe(inicio) == lineaDe(desde - 1), qPrintable(en + m));
                continue;
            }
            // Wider than the card: from the start of a line, each line of it ending between words.
            QVERIFY2(inicios.contains(int(inicio)), qPrintable(en + m));
            for (const int i : std::as_const(inicios))
                if (i > inicio && i < desde)
                    QVERIFY2(texto.at(i - 1) == u' ', qPrintable(en + m + u" at "_s + QString::number(i)));
        }
    }
}

void TestCocinaScreen::refrescoSoloActiva()
{
    auto *screen = abrir(Json(), 400ms);
    const QTimer *refresco = screen->findChild<QTimer *>(u"refrescoCocina"_s);
    QCOMPARE(refresco->interval(), 400);
    QTRY_VERIFY(!screen->cargando());
    QTRY_VERIFY(lecturas() >= 3);  // ticks while active
    QVERIFY(screen->refrescando());

    // Another application in front: the timer stops and nothing is asked.
    DesktopSettings::instance().setAppActiveForTesting(false);
    QVERIFY(!screen->refrescando());
    QVERIFY(waitUntilClientIdle());  // an answer already on its way may still come
    const int enPausa = lecturas();
    QTest::qWait(1000);  // a while in which nothing may be asked: nothing to wait for
    QCOMPARE(lecturas(), enPausa);

    // Back: one read at once, silently (the board stays), and the rhythm from that moment.
    DesktopSettings::instance().setAppActiveForTesting(true);
    QVERIFY(screen->refrescando());
    QVERIFY(refresco->remainingTime() > 300);
    QVERIFY(!screen->cargando());
    QTRY_COMPARE_WITH_TIMEOUT(lecturas(), enPausa + 1, 350);
    QTRY_VERIFY(lecturas() >= enPausa + 3);

    // The elapsed times follow the clock with each reload.
    Clock::advanceForTesting(60 * 60);
    QTRY_COMPARE(screen->columnas().at(0)->tarjeta(0).tiempo, u"hace 1h 12m"_s);
}

void TestCocinaScreen::arrancaInactiva()
{
    DesktopSettings::instance().setAppActiveForTesting(false);
    auto *screen = abrir(Json(), 100ms);
    QTRY_VERIFY(!screen->cargando());  // the first read is the screen's own
    QVERIFY(!screen->refrescando());
    QTest::qWait(400);  // several rhythms long, in which nothing may be asked: nothing to wait for
    QCOMPARE(lecturas(), 1);
    DesktopSettings::instance().setAppActiveForTesting(true);
    QTRY_COMPARE(lecturas(), 2);
    QVERIFY(screen->refrescando());
}

void TestCocinaScreen::fallos()
{
    server->enqueue("GET", kCocina, ScriptedReply::json(500, Json{{"error", "Caída"}}));
    // A beat long enough that the failure view is still there when a slow run looks for it.
    auto *screen = abrir(Json(), 1500ms);
    // A visible read that fails: the failure view, no toast, and the timer goes on.
    QTRY_VERIFY(screen->cargaFallida());
    QVERIFY(screen->findChild<QWidget *>(u"errorCocina"_s)->isVisible());
    QCOMPARE(screen->findChild<QWidget *>(u"errorCocina"_s)->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    QVERIFY(ultimoToast().isEmpty());
    // The first good tick brings the board back.
    QTRY_VERIFY(!screen->cargaFallida());
    QTRY_COMPARE(screen->columnas().size(), 3);

    // A silent read that fails leaves the board as it was, marked as not current with the time
    // of the last good read; the next good read takes the mark away.
    QVERIFY(!screen->findChild<QWidget *>(u"avisoCocinaNoActual"_s)->isVisible());
    Clock::advanceForTesting(95);
    server->on("GET", kCocina, ScriptedReply::json(500, Json::object()));
    const int antes = lecturas();
    QTRY_VERIFY(lecturas() >= antes + 2);
    QVERIFY(!screen->cargaFallida());
    QCOMPARE(screen->columnas().size(), 3);
    QVERIFY(screen->noActual());
    const auto *aviso = screen->findChild<FranjaAviso *>(u"avisoCocinaNoActual"_s);
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(),
             u"Sin actualizar desde las "_s + screen->ultimaLectura().toLocalTime().toString(u"HH:mm:ss"_s)
                 + u": no se pudo consultar la cocina. Se sigue intentando."_s);
    QVERIFY(screen->ultimaLectura() < Clock::now());
    server->on("GET", kCocina, ScriptedReply::json(200, vista()));
    QTRY_VERIFY(!aviso->isVisible());
    QVERIFY(!screen->noActual());

    // "Actualizar" goes through the loading state and shows the failure; "Reintentar" recovers.
    server->on("GET", kCocina, ScriptedReply::json(500, Json::object()));
    QTest::mouseClick(screen->findChild<AppButton *>(u"actualizarCocina"_s), Qt::LeftButton);
    QTRY_VERIFY(screen->cargaFallida());
    server->on("GET", kCocina, ScriptedReply::json(200, vista()));
    QTest::mouseClick(screen->findChild<AppButton *>(u"reintentarCocina"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen->cargaFallida() && !screen->cargando());
}

void TestCocinaScreen::sinRespuesta()
{
    ApiClient::setTimeScaleForTesting(0.015);  // 20 s become 300 ms
    ScriptedReply colgada = ScriptedReply::json(200, vista());
    colgada.held = true;
    server->on("GET", kCocina, colgada);
    // Ticks every 30 ms, ten of them within one time-out.
    auto *screen = abrir(Json(), 30ms);
    // One time-out ends the wait in the failure view.
    QTRY_VERIFY_WITH_TIMEOUT(screen->cargaFallida(), 1000);
    QVERIFY(screen->findChild<QWidget *>(u"errorCocina"_s)->isVisible());
    QCOMPARE(screen->findChild<QWidget *>(u"errorCocina"_s)->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"Verifica tu conexión e inténtalo de nuevo"_s);
    // A while in which reads could pile up: none starts while another waits, so there is at most
    // one per time-out.
    QTest::qWait(900);
    QVERIFY2(lecturas() <= 900 / 300 + 2, qPrintable(QString::number(lecturas())));

    // A board on screen whose refresh never answers is marked as not current after one time-out.
    server->on("GET", kCocina, ScriptedReply::json(200, vista()));
    QTRY_VERIFY(!screen->cargaFallida());
    QTRY_VERIFY(!screen->columnas().isEmpty());
    server->on("GET", kCocina, colgada);
    QTRY_VERIFY_WITH_TIMEOUT(screen->noActual(), 1000);
    QVERIFY(!screen->columnas().isEmpty());
}

void TestCocinaScreen::vacia()
{
    // Stations without dishes: the empty view, not empty columns.
    server->on("GET", kCocina, ScriptedReply::json(200, Json{{"estaciones", Json::array({Json{{"nombre_estacion", "Parrilla"}, {"lineas", Json::array()}}, Json{{"nombre_estacion", "Barra"}}})}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QTRY_VERIFY(screen->findChild<QWidget *>(u"sinPlatos"_s)->isVisible());
}

void TestCocinaScreen::recargaEnSuSitio()
{
    const auto parrilla = [](qint64 desde, int cuantos) {
        Json lineas = Json::array();
        for (qint64 id = desde; id < desde + cuantos; ++id)
            lineas.push_back(plato(id, "en_preparacion", "4"));
        return Json{{"estaciones", Json::array({Json{{"nombre_estacion", "Parrilla"}, {"lineas", lineas}}})}};
    };
    server->on("GET", kCocina, ScriptedReply::json(200, parrilla(1, 30)));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    ColumnaEstacion *columna = screen->columnas().at(0);
    QScrollBar *barra = columna->desplazamiento()->verticalScrollBar();
    QTRY_VERIFY(barra->maximum() > 400);
    barra->setValue(400);

    // A cook reading down the column is not sent back to the top by the refresh.
    server->on("GET", kCocina, ScriptedReply::json(200, parrilla(1, 29)));
    QCoro::waitFor(screen->cargar(true));
    QCOMPARE(screen->columnas().at(0), columna);
    QCOMPARE(columna->cuantas(), 29);
    QCOMPARE(barra->value(), 400);

    // A press that spans a refresh which moved the dishes up is dropped, never taken for the
    // dish that slid under the pointer.
    const QPoint punto = columna->rectTarjeta(12).center();
    QTest::mousePress(columna->areaTarjetas(), Qt::LeftButton, {}, punto);
    server->on("GET", kCocina, ScriptedReply::json(200, parrilla(2, 28)));
    QCoro::waitFor(screen->cargar(true));
    QTest::mouseRelease(columna->areaTarjetas(), Qt::LeftButton, {}, punto);
    QTest::qWait(50);  // a while in which no mark may go out: nothing to wait for
    QCOMPARE(server->count("POST", u"/api/salon/lineas/*/estado"_s), 0);
    // Other stations: a new board.
    server->on("GET", kCocina, ScriptedReply::json(200, vista()));
    QCoro::waitFor(screen->cargar(true));
    QCOMPARE(screen->columnas().size(), 3);
}

// A refresh whose answer changed nothing lays out and paints nothing; a card whose time now
// reads another minute is painted again.
void TestCocinaScreen::refrescoSinCambios()
{
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    esperarQuieta(screen);
    ColumnaEstacion *parrilla = screen->columnas().at(0);
    QCOMPARE(parrilla->tarjeta(0).tiempo, u"hace 12m"_s);

    Repintados contados(screen);
    QCoro::waitFor(screen->cargar(true));
    QTest::qWait(50);  // a paint would be posted meanwhile: nothing to wait for
    QCOMPARE(contados.pintados, 0);
    QCOMPARE(contados.dispuestos, 0);

    // A minute later the same answer: the cards in sight read the new time.
    Clock::setNowForTesting(kAhora.addSecs(60));
    QCoro::waitFor(screen->cargar(true));
    QCOMPARE(screen->columnas().at(0), parrilla);
    QCOMPARE(parrilla->tarjeta(0).tiempo, u"hace 13m"_s);
    QTRY_VERIFY(contados.pintados > 0);
    QCOMPARE(contados.dispuestos, 0);
}

// On demand (ORVANE_BENCH=1): the processor time of the whole process for a refresh whose answer
// changed nothing, on a board of 40 dishes in five stations.
void TestCocinaScreen::refrescoSinCambiosCpu()
{
    if (!correrBenchmark())
        QSKIP("medición bajo pedido: ORVANE_BENCH=1");
    Json estaciones = Json::array();
    for (int e = 0; e < 5; ++e) {
        Json lineas = Json::array();
        for (int p = 0; p < 8; ++p)
            lineas.push_back(plato(e * 8 + p + 1, p % 3 ? "en_preparacion" : "lista", "4"));
        estaciones.push_back(Json{{"nombre_estacion", "Estación " + std::to_string(e)}, {"lineas", lineas}});
    }
    server->on("GET", kCocina, ScriptedReply::json(200, Json{{"estaciones", estaciones}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    esperarQuieta(screen);
    Repintados contados(screen);
    constexpr int kVeces = 20;
    const auto procesador = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
    };
    const qint64 antes = procesador();
    for (int i = 0; i < kVeces; ++i) {
        QCoro::waitFor(screen->cargar(true));
        QTest::qWait(5);
    }
    const double porRefresco = double(procesador() - antes) / kVeces / 1000.0;
    qInfo("cocina sin cambios: %.2f ms de procesador por refresco; %d pintados, %d disposiciones", porRefresco,
          contados.pintados, contados.dispuestos);
    QCOMPARE(contados.pintados, 0);
    QCOMPARE(contados.dispuestos, 0);
    if (juzgarCifras())
        QVERIFY2(porRefresco <= 5, qPrintable(QString::number(porRefresco)));
}

void TestCocinaScreen::soloLoQueSeVe()
{
    // 500 stations: columns for those in sight only, and the same columns show the others as
    // the board is scrolled sideways.
    Json estaciones = Json::array();
    for (int e = 0; e < 500; ++e)
        estaciones.push_back(Json{{"nombre_estacion", "Estación " + std::to_string(e)},
                                  {"lineas", Json::array({plato(e + 1, "en_preparacion", "4")})}});
    server->on("GET", kCocina, ScriptedReply::json(200, Json{{"estaciones", estaciones}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    QTRY_VERIFY(!screen->columnas().isEmpty());
    QVERIFY(screen->columnas().size() <= 1280 / ColumnaEstacion::kAnchoMinimo + 1);
    QCOMPARE(screen->columnas().first()->nombre(), u"Estación 0"_s);
    auto *tablero = screen->findChild<TableroCocina *>();
    tablero->horizontalScrollBar()->setValue(tablero->horizontalScrollBar()->maximum());
    QCOMPARE(screen->columnas().last()->nombre(), u"Estación 499"_s);
    QVERIFY(screen->findChildren<ColumnaEstacion *>().size() <= 1280 / ColumnaEstacion::kAnchoMinimo + 1);
}

void TestCocinaScreen::seisColumnasCaben()
{
    // Five stations and the dishes of none in the width the board has at 1280 beside the menu:
    // all six side by side, nothing sideways, and what the narrower cards say wraps inside them
    // instead of running out.
    Json estaciones = Json::array();
    Json zonaLarga = plato(3, "en_preparacion", "4");
    zonaLarga["nombre_zona"] = "Terrazaexteriorconcalefactores";
    for (const char *nombre : {"Parrilla", "Cocina caliente", "Fría y bebidas", "Postres", "Panadería y hornos", ""}) {
        Json e{{"lineas", Json::array({plato(1, "lista", "Salón principal 12", "2025-03-14T18:37:00"),
                                       plato(2, "en_preparacion", "4"), zonaLarga})}};
        if (*nombre)
            e["nombre_estacion"] = nombre;
        estaciones.push_back(std::move(e));
    }
    server->on("GET", kCocina, ScriptedReply::json(200, Json{{"estaciones", estaciones}}));
    window->resize(1280 - 260, 800);
    navigator->resize(window->size());
    auto *screen = abrir();
    auto *tablero = screen->findChild<TableroCocina *>();
    QTRY_VERIFY(!screen->cargando());
    QTRY_COMPARE(screen->columnas().size(), 6);
    QCOMPARE(screen->columnas().last()->nombre(), u"Sin estación"_s);
    QTRY_VERIFY(screen->columnas().first()->width() < ColumnaEstacion::kAnchoAmplio);
    // Nothing sideways: no range, and the bar a first wider layout may have shown is gone (it
    // goes a moment after its range, giving the board its height back).
    QCOMPARE(tablero->horizontalScrollBar()->maximum(), 0);
    QTRY_VERIFY(!tablero->horizontalScrollBar()->isVisible());
    const QRect vista = tablero->viewport()->rect();
    for (ColumnaEstacion *c : screen->columnas()) {
        QVERIFY2(vista.contains(c->geometry()),
                 qPrintable(u"%1: %2,%3 %4×%5 en %6×%7"_s.arg(c->nombre())
                                .arg(c->x())
                                .arg(c->y())
                                .arg(c->width())
                                .arg(c->height())
                                .arg(vista.width())
                                .arg(vista.height())));
        auto *titulo = c->findChild<OrvaneLabel *>(u"tituloEstacion"_s);
        QCOMPARE(titulo->text(), c->nombre().toUpper());
        // A long name takes a third line once the column has laid out its new text.
        QTRY_VERIFY2(titulo->heightForWidth(titulo->width()) <= titulo->height(), qPrintable(c->nombre()));
        // The link of the ready dish stays inside its card, below everything else it shows.
        const QRect tarjeta = c->rectTarjeta(0);
        QVERIFY2(tarjeta.adjusted(8, 0, -8, -8).contains(c->rectEnlace(0)), qPrintable(c->nombre()));
        QVERIFY(c->rectTarjeta(1).top() > tarjeta.bottom());
        // A word longer than the card is wide breaks onto the next line instead of running out.
        QVERIFY2(c->rectTarjeta(2).height() > c->rectTarjeta(1).height(), qPrintable(c->nombre()));
    }
    const int alta = screen->columnas().first()->rectTarjeta(0).height();
    // To look at the board in both themes: ORVANE_CAPTURAS_DIR=/tmp/x bin/tst_restaurant tst_cocina_screen
    if (const QString dir = qEnvironmentVariable("ORVANE_CAPTURAS_DIR"); !dir.isEmpty())
        for (const bool oscuro : {false, true}) {
            ThemeController::app().setDark(oscuro, false);
            QVERIFY(window->grab().save(QDir(dir).filePath(oscuro ? u"cocina_seis_oscuro.png"_s : u"cocina_seis.png"_s)));
            ThemeController::app().setDark(false, false);
        }

    // A wider window: the columns widen again and the same cards take fewer lines.
    window->resize(2100, 800);
    navigator->resize(window->size());
    QTRY_COMPARE(screen->columnas().first()->width(), ColumnaEstacion::kAnchoAmplio);
    QTRY_VERIFY(screen->columnas().first()->rectTarjeta(0).height() < alta);
    QCOMPARE(tablero->horizontalScrollBar()->maximum(), 0);
}

void TestCocinaScreen::movimientos()
{
    server->on("POST", u"/api/salon/lineas/*/estado"_s, ScriptedReply::json(200, Json{{"mensaje", "Estado actualizado"}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    ColumnaEstacion *parrilla = screen->columnas().at(0);
    // A tap on a dish in preparation marks it ready, then the board reloads silently.
    QTest::mouseClick(parrilla->areaTarjetas(), Qt::LeftButton, {}, parrilla->rectTarjeta(0).center());
    QTRY_COMPARE(server->count("POST", u"/api/salon/lineas/5/estado"_s), 1);
    QCOMPARE(server->requests("POST", u"/api/salon/lineas/5/estado"_s).first().body, QByteArray("{\"estado\":\"lista\"}"));
    QTRY_COMPARE(lecturas(), 2);
    QVERIFY(ultimoToast().isEmpty());

    // The link of a ready dish sends it back; a tap elsewhere on that card does nothing.
    parrilla = screen->columnas().at(0);
    QTest::mouseClick(parrilla->areaTarjetas(), Qt::LeftButton, {}, parrilla->rectTarjeta(1).topLeft() + QPoint(20, 10));
    QTest::mouseClick(parrilla->areaTarjetas(), Qt::LeftButton, {}, parrilla->rectEnlace(1).center());
    QTRY_COMPARE(server->count("POST", u"/api/salon/lineas/6/estado"_s), 1);
    QCOMPARE(server->requests("POST", u"/api/salon/lineas/6/estado"_s).first().body,
             QByteArray("{\"estado\":\"en_preparacion\"}"));

    // Refused: the server's message, else the move's own text; the board is not reloaded.
    QTRY_COMPARE(lecturas(), 3);
    server->on("POST", u"/api/salon/lineas/*/estado"_s, ScriptedReply::json(409, Json{{"error", "Ya se sirvió"}}));
    QCoro::waitFor(screen->marcarLista(*PlatoCocina::leer(plato(5, "en_preparacion", "4"))));
    QCOMPARE(ultimoToast(), u"Ya se sirvió"_s);
    server->on("POST", u"/api/salon/lineas/*/estado"_s, ScriptedReply::json(500, Json::object()));
    QCoro::waitFor(screen->devolverAPreparacion(*PlatoCocina::leer(plato(6, "lista", "4"))));
    QCOMPARE(ultimoToast(), u"No se pudo devolver a preparación"_s);
    QCoro::waitFor(screen->marcarLista(*PlatoCocina::leer(plato(5, "en_preparacion", "4"))));
    QCOMPARE(ultimoToast(), u"No se pudo marcar como lista"_s);
    QTest::qWait(50);  // failed marks reload nothing: a while in which no read may go out
    QCOMPARE(lecturas(), 3);
}

void TestCocinaScreen::permisos_data()
{
    QTest::addColumn<Json>("acciones");
    QTest::addColumn<bool>("estaciones");
    QTest::addColumn<bool>("editar");
    QTest::newRow("solo_ver") << Json::array({"ver"}) << false << false;
    QTest::newRow("solo_crear") << Json::array({"ver", "crear"}) << true << false;
    QTest::newRow("editar") << Json::array({"ver", "editar"}) << true << true;
}

void TestCocinaScreen::permisos()
{
    QFETCH(Json, acciones);
    QFETCH(bool, estaciones);
    QFETCH(bool, editar);
    auto *screen = abrir(acciones);
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(screen->findChild<AppButton *>(u"estacionesCocina"_s)->isVisible(), estaciones);
    const ColumnaEstacion *parrilla = screen->columnas().at(0);
    QCOMPARE(parrilla->tarjeta(0).esBoton, editar);
    QCOMPARE(parrilla->tarjeta(1).conEnlace, editar);
    if (!editar) {
        // Inert cards: a tap sends nothing.
        QTest::mouseClick(parrilla->areaTarjetas(), Qt::LeftButton, {}, parrilla->rectTarjeta(0).center());
        QTest::qWait(50);  // a while in which nothing may go out: nothing to wait for
        QCOMPARE(server->count("POST", u"/api/salon/lineas/5/estado"_s), 0);
    }
}

void TestCocinaScreen::estacionesYRegreso()
{
    server->on("GET", u"/api/salon/2/estaciones"_s, ScriptedReply::json(200, Json{{"estaciones", Json::array()}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    const int antes = lecturas();
    QTest::mouseClick(screen->findChild<AppButton *>(u"estacionesCocina"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AdministrarEstacionesScreen *>(navigator->top()));
    QCOMPARE(navigator->depth(), 2);
    QTRY_COMPARE(server->count("GET", u"/api/salon/2/estaciones"_s), 1);
    // Closing the page reloads the board silently.
    QVERIFY(navigator->pop());
    QTRY_COMPARE(lecturas(), antes + 1);
    QVERIFY(!screen->cargando());
}

ORVANE_TEST(TestCocinaScreen)
#include "tst_cocina_screen.moc"
