// On demand (ORVANE_BENCH=1): the live boards answered with 20,000 entries (the kitchen with
// 20,000 stations, or 20,000 dishes in one station; the dining room with 20,000 tables), shown,
// refreshed and scrolled through. No stretch of the window's thread may pass 100 ms (a frame the
// window could not draw), and the process may not keep more than three times the answer's size
// while the board is on screen; when the screen goes, that memory goes with it.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "platform/desktop_settings.h"
#include "restaurant/cocina_screen.h"
#include "restaurant/salon_screen.h"
#include "restaurant/tablero_cocina.h"
#include "core/auth_provider.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <malloc.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The resident memory of the process, with the heap's free pages handed back first so that it
// counts what is held, not what the allocator keeps at hand. The program (and every test program)
// runs with one allocation arena, so what the decoding threads free is counted as freed.
qint64 residente()
{
    malloc_trim(0);
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.value(1).toLongLong() * 4096;
}

// No answer on its way, none being decoded.
bool tranquilo()
{
    return clienteSinPeticiones() && QThreadPool::globalInstance()->activeThreadCount() == 0;
}

// The longest stretch the window's thread spent away from its event loop.
class Cuadros : public QObject {
public:
    Cuadros()
    {
        _pulso.setInterval(2);
        connect(&_pulso, &QTimer::timeout, this, [this] {
            _peor = std::max(_peor, _reloj.restart());
        });
    }
    void empezar()
    {
        _peor = 0;
        _reloj.start();
        _pulso.start();
    }
    qint64 peor() const { return _peor; }

private:
    QTimer _pulso;
    QElapsedTimer _reloj;
    qint64 _peor = 0;
};

Json sesionRestaurante()
{
    return sesionPrueba({.negocio = 2,
                         .usuario = 10,
                         .rol = "Administrador",
                         .modo = "restaurante",
                         .admin = true,
                         .secciones = {"COCINA", "SALON"}});
}

Json platoEnFila(qint64 id)
{
    return Json{{"id_detalle_cuenta_mesa", id},       {"estado_linea", id % 3 == 0 ? "lista" : "en_preparacion"},
                {"cantidad", 1 + id % 4},               {"nombre", "Cabrito al horno " + std::to_string(id % 97)},
                {"modificadores", Json::array({"Término medio"})}, {"nota_libre", id % 5 == 0 ? "Sin sal" : ""},
                {"nombre_mesa", std::to_string(id % 40)}, {"nombre_zona", "Terraza"}, {"numero_tanda", 1 + id % 9},
                {"enviado_cocina_en", "2025-03-14T19:48:00"}};
}

QByteArray cocinaConEstaciones(int estaciones, int platosPorEstacion)
{
    Json lista = Json::array();
    qint64 id = 1;
    for (int e = 0; e < estaciones; ++e) {
        Json lineas = Json::array();
        for (int p = 0; p < platosPorEstacion; ++p)
            lineas.push_back(platoEnFila(id++));
        lista.push_back(Json{{"nombre_estacion", "Estación " + std::to_string(e)}, {"lineas", std::move(lineas)}});
    }
    return json::serialize(Json{{"estaciones", std::move(lista)}});
}

QByteArray salonConMesas(int zonas, int mesasPorZona)
{
    Json lista = Json::array();
    qint64 id = 1;
    for (int z = 0; z < zonas; ++z) {
        Json mesas = Json::array();
        for (int m = 0; m < mesasPorZona; ++m, ++id) {
            Json mesa{{"id_mesa", id}, {"id_zona", z + 1}, {"nombre", std::to_string(id)}, {"capacidad", 4}, {"activa", true}};
            mesa["cuentas_abiertas"] = Json::array();
            if (id % 3 == 0)
                mesa["cuentas_abiertas"].push_back(Json{{"id_cuenta_mesa", id}, {"abierta_en", "2026-12-16T18:30:00Z"},
                                                        {"comensales", 2}, {"total_parcial", 40000 + id},
                                                        {"nombre_empleado_mesero", "Camila Duarte"}});
            mesas.push_back(std::move(mesa));
        }
        lista.push_back(Json{{"id_zona", z + 1}, {"nombre", "Zona " + std::to_string(z + 1)}, {"mesas", std::move(mesas)}});
    }
    return json::serialize(Json{{"zonas", std::move(lista)}});
}

} // namespace

class TestTablerosGrandes : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (!correrBenchmark())
            QSKIP("medición bajo pedido: ORVANE_BENCH=1");
        prepararEntorno({.ventana = {1280, 800}, .mostrar = true});
        DesktopSettings::instance().setAppActiveForTesting(true);
        navigator = new Navigator(window.get());
        navigator->resize(window->size());
        navigator->setVisible(true);
        navigator->push(new QWidget);  // the board is pushed above it and popped when measured
        state->read<AuthNotifier>().setState(sesionRestaurante());
    }
    void cleanup()
    {
        soltarEntorno();
        DesktopSettings::instance().setAppActiveForTesting(std::nullopt);
    }

    void cocina_data()
    {
        QTest::addColumn<int>("estaciones");
        QTest::addColumn<int>("platos");
        QTest::newRow("20000_estaciones") << 20000 << 1;
        QTest::newRow("20000_platos_en_una") << 1 << 20000;
    }
    void cocina()
    {
        QFETCH(int, estaciones);
        QFETCH(int, platos);
        const QByteArray cuerpo = cocinaConEstaciones(estaciones, platos);
        const auto responder = [this, cuerpo](bool grande) {
            server->on("GET", u"/api/salon/2/cocina"_s, ScriptedReply::text(200, grande ? cuerpo : cocinaConEstaciones(3, 3)));
        };
        medir(cuerpo.size(), responder, [this] { return new CocinaScreen(*state, navigator, 1500ms); },
              [](QWidget *w) {
                  auto *s = static_cast<CocinaScreen *>(w);
                  return !s->cargando() && !s->columnas().isEmpty();
              },
              [](QWidget *w, int paso) {
                  // Sideways through the stations and down the first column in sight.
                  auto *tablero = w->findChild<TableroCocina *>();
                  QScrollBar *lado = tablero->horizontalScrollBar();
                  lado->setValue(lado->maximum() * paso / 10);
                  ColumnaEstacion *c = tablero->columnas().first();
                  QScrollBar *abajo = c->desplazamiento()->verticalScrollBar();
                  abajo->setValue(abajo->maximum() * paso / 10);
              });
    }

    void salon()
    {
        const QByteArray cuerpo = salonConMesas(20, 1000);
        server->on("GET", u"/api/salon/2/pedidos"_s, ScriptedReply::json(200, Json{{"pedidos", Json::array()}}));
        const auto responder = [this, cuerpo](bool grande) {
            server->on("GET", u"/api/salon/2/mapa"_s, ScriptedReply::text(200, grande ? cuerpo : salonConMesas(2, 10)));
        };
        medir(cuerpo.size(), responder, [this] { return new SalonScreen(*state, navigator, 1500ms); },
              [](QWidget *w) {
                  auto *s = static_cast<SalonScreen *>(w);
                  return !s->cargando() && w->findChild<QWidget *>(u"mesa1"_s);
              },
              [](QWidget *w, int paso) {
                  QScrollBar *abajo = w->findChild<QScrollArea *>(u"desplazableSalon"_s)->verticalScrollBar();
                  abajo->setValue(abajo->maximum() * paso / 10);
              });
    }

private:
    // Opens the screen `crear` makes, waits until `listo`, then moves through it with `mover`
    // over ten steps while it refreshes; checks the frames and the memory held, then closes it.
    // A small board is shown and closed first, so that what any first showing costs once (the
    // threads that decode, their fonts) is not counted against the answer.
    void medir(qsizetype carga, const std::function<void(bool)> &responder, const std::function<QWidget *()> &crear,
               const std::function<bool(QWidget *)> &listo, const std::function<void(QWidget *, int)> &mover)
    {
        responder(false);
        QPointer<QWidget> previa = crear();
        navigator->push(previa);
        QTRY_VERIFY_WITH_TIMEOUT(listo(previa), tiempoDeEspera(20000));
        mover(previa, 5);
        QTest::qWait(800);  // a refresh or two of the small board
        navigator->pop();
        QTRY_VERIFY(!previa);
        responder(true);
        QVERIFY(QTest::qWaitFor(tranquilo, tiempoDeEspera(20000)));
        const qint64 antes = residente();
        Cuadros cuadros;
        QElapsedTimer reloj;
        reloj.start();
        cuadros.empezar();
        QPointer<QWidget> pantalla = crear();
        navigator->push(pantalla);
        QTRY_VERIFY_WITH_TIMEOUT(listo(pantalla), tiempoDeEspera(20000));
        const qint64 hastaListo = reloj.elapsed();
        for (int paso = 1; paso <= 10; ++paso) {
            mover(pantalla, paso);
            QTest::qWait(150);  // scrolled and refreshed meanwhile: the frames are what is measured
        }
        const qint64 peor = cuadros.peor();
        // The memory the board holds, between two refreshes (none being read or decoded).
        QVERIFY(QTest::qWaitFor(tranquilo, tiempoDeEspera(20000)));
        const qint64 conTablero = residente() - antes;
        // With ORVANE_CAPTURAS=<folder> the board as it stands is saved there, to be looked at.
        if (const QString carpeta = qEnvironmentVariable("ORVANE_CAPTURAS"); !carpeta.isEmpty())
            window->grab().save(carpeta + u'/' + QString::fromLatin1(QTest::currentTestFunction()) + u'_'
                                + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s);
        navigator->pop();
        QTRY_VERIFY(!pantalla);
        QVERIFY(QTest::qWaitFor(tranquilo, tiempoDeEspera(20000)));
        const qint64 despues = residente() - antes;
        qInfo().noquote() << u"carga %1 KB · en pantalla a los %2 ms · peor cuadro %3 ms · memoria con el tablero %4 KB "
                             u"(%5 × la carga) · tras cerrarlo %6 KB"_s
                                 .arg(carga / 1024)
                                 .arg(hastaListo)
                                 .arg(peor)
                                 .arg(conTablero / 1024)
                                 .arg(double(conTablero) / double(carga), 0, 'f', 2)
                                 .arg(despues / 1024);
        if (!juzgarCifras())
            return;
        QVERIFY2(peor < 100, qPrintable(u"peor cuadro %1 ms"_s.arg(peor)));
        QVERIFY2(conTablero < 3 * carga, qPrintable(u"%1 KB retenidos"_s.arg(conTablero / 1024)));
        // Given back when the screen goes: what stays is a small fixed part, not the board.
        QVERIFY2(despues < conTablero / 2, qPrintable(u"%1 KB tras cerrar"_s.arg(despues / 1024)));
    }

    Navigator *navigator = nullptr;
};

ORVANE_TEST(TestTablerosGrandes)
#include "tst_tableros_grandes.moc"
