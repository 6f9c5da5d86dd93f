// The cash movements section over real HTTP against the stand-in: it reads the register and
// then the session's movements, shows them as rows ("-" where there is nothing), recording a
// manual movement (its checks, its request and key, the reloads that follow), and a register or
// a detail that could not be read shown as such with "Reintentar".
#include "commerce/caja_acciones.h"
#include "cash/caja_movimientos_screen.h"
#include "commerce/caja_provider.h"
#include "cash/prueba_caja.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/secciones.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/orvane_toast.h"
#include "kit/tabla_lista.h"
#include "support/await.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace prueba_caja;

namespace {

using Vista = CajaMovimientosScreen::Vista;

// The hint under the title of the error view on show.
QString ayudaVisible(QWidget *screen)
{
    for (OrvaneLabel *l : screen->findChildren<OrvaneLabel *>(u"ayudaError"_s))
        if (l->isVisible())
            return l->text();
    return {};
}

const Json kSesionCaja{{"id_caja_sesion", 41}, {"base_inicial", 100000}, {"total_entradas", 50000},
                       {"total_salidas", 15000}, {"saldo_esperado_actual", 135000}};

Json detalleCon(Json filas)
{
    return Json{{"titulo", "Detalle"}, {"filas", std::move(filas)}, {"meta", Json::object()}};
}

} // namespace

class TestCajaMovimientos : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void muestraLosMovimientosDelTurno();
    void sinCajaAbierta();
    void registrarMovimiento();
    void fallosConReintentar();
    void sinRespuesta();

private:
    CajaMovimientosScreen *abrir();
    QWidget *dialogo(const QString &nombre);

};

void TestCajaMovimientos::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1200, 800}});
    state->read<AuthNotifier>().setState(sesionPrueba({.admin = true}));
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", kSesionCaja}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", Json()}}));
}

void TestCajaMovimientos::cleanup()
{
    soltarEntorno();
}

CajaMovimientosScreen *TestCajaMovimientos::abrir()
{
    // As the shell builds it for its section.
    const ContextoSeccion contexto{*state, nullptr, {}};
    auto *screen = qobject_cast<CajaMovimientosScreen *>(Secciones::crear(seccion::kMovimientosCaja, contexto));
    if (!screen)
        return nullptr;
    screen->setParent(window.get());
    screen->setGeometry(0, 0, 1200, 800);
    window->show();
    return screen;
}

QWidget *TestCajaMovimientos::dialogo(const QString &nombre)
{
    return prueba_caja::dialogo(window.get(), nombre);
}

void TestCajaMovimientos::muestraLosMovimientosDelTurno()
{
    const Json filas = Json::array({
        Json{{"fecha", "2026-01-15T09:05:00"}, {"origen", "Venta"}, {"concepto", "FV-12"}, {"entrada", 50000},
             {"salida", 0}, {"saldo", 150000}},
        Json{{"fecha", "2026-01-15T10:00:00"}, {"entrada", 0}, {"salida", 15000}, {"saldo", 135000}},
    });
    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(200, detalleCon(filas)));
    CajaMovimientosScreen *screen = abrir();
    QVERIFY(screen);
    QTRY_COMPARE(screen->vista(), Vista::Tabla);
    // The register first, then its movements.
    const auto &sent = server->requests();
    QStringList orden;
    for (const RecordedRequest &r : sent)
        orden << r.path;
    QCOMPARE(orden, (QStringList{u"/api/caja/5/actual"_s, u"/api/caja/5/mes-pendiente"_s, u"/api/caja/41/detalle"_s}));

    tabla::TablaLista *t = screen->tabla();
    QCOMPARE(t->filas(), 2);
    QCOMPARE(t->celda(0, 0).texto, u"15/01/2026 09:05"_s);
    QCOMPARE(t->celda(0, 3).texto, u"$ 50.000"_s);
    QCOMPARE(t->celda(0, 3).tono, &OrvaneColors::success);
    QCOMPARE(t->celda(0, 4).texto, u"-"_s);
    // Nothing under ENTRADA, the exit in the danger colour, and "-" for what the row lacks.
    QCOMPARE(t->celda(1, 1).texto, u"-"_s);
    QCOMPARE(t->celda(1, 2).texto, u"-"_s);
    QCOMPARE(t->celda(1, 3).texto, u"-"_s);
    QCOMPARE(t->celda(1, 4).texto, u"$ 15.000"_s);
    QCOMPARE(t->celda(1, 4).tono, &OrvaneColors::danger);
    QCOMPARE(t->celda(1, 5).texto, u"$ 135.000"_s);

    QStringList cifras;
    for (AppKpiCard *k : screen->encabezado()->findChildren<AppKpiCard *>())
        cifras << k->label() + u'=' + k->value();
    QCOMPARE(cifras, (QStringList{u"Base inicial=$ 100.000"_s, u"Entradas=$ 50.000"_s, u"Salidas=$ 15.000"_s,
                                  u"Esperado en caja=$ 135.000"_s}));
    QVERIFY(botonAsentado(screen, u"Nuevo movimiento"_s));
}

void TestCajaMovimientos::sinCajaAbierta()
{
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json()}}));
    CajaMovimientosScreen *screen = abrir();
    QTRY_COMPARE(screen->vista(), Vista::SinCaja);
    // Neither figures nor "Nuevo movimiento" without a register.
    QVERIFY(screen->encabezado()->findChildren<AppKpiCard *>().isEmpty());
    QVERIFY(!botonAsentado(screen, u"Nuevo movimiento"_s));
    QCOMPARE(server->count("GET", u"/api/caja/41/detalle"_s), 0);

    // Opened from here, the screen turns to the open register and reads its movements.
    server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json::object()));
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", kSesionCaja}}));
    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(200, detalleCon(Json::array())));
    QTest::mouseClick(botonAsentado(screen, u"Abrir caja"_s), Qt::LeftButton);
    QTRY_VERIFY(dialogo(u"abrirCaja"_s));
    QTest::mouseClick(botonAsentado(window.get(), u"Abrir"_s), Qt::LeftButton);
    QTRY_COMPARE(screen->vista(), Vista::SinMovimientos);
    QCOMPARE(server->count("GET", u"/api/caja/41/detalle"_s), 1);
    QCOMPARE(screen->encabezado()->findChildren<AppKpiCard *>().size(), 4);
}

void TestCajaMovimientos::registrarMovimiento()
{
    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(200, detalleCon(Json::array())));
    server->on("POST", u"/api/caja/41/movimiento"_s, ScriptedReply::json(201, Json{{"mensaje", "ok"}}));
    CajaMovimientosScreen *screen = abrir();
    QTRY_COMPARE(screen->vista(), Vista::SinMovimientos);
    QTest::mouseClick(botonAsentado(screen, u"Nuevo movimiento"_s), Qt::LeftButton);
    QTRY_VERIFY(dialogo(u"movimientoCaja"_s));
    QWidget *body = dialogo(u"movimientoCaja"_s);
    auto *monto = body->findChild<AppTextField *>(u"monto"_s);
    auto *concepto = body->findChild<AppTextField *>(u"concepto"_s);

    // No amount, or a concept of spaces only: refused, the dialog keeps what was typed.
    struct Intento {
        QString monto, concepto;
    };
    for (const Intento &i : {Intento{{}, u"Bolsas"_s}, Intento{u"0"_s, u"Bolsas"_s}, Intento{u"15000"_s, u"   "_s}}) {
        monto->setText(i.monto);
        concepto->setText(i.concepto);
        const int antes = ultimoIdToast();
        QTest::mouseClick(botonAsentado(window.get(), u"Registrar"_s), Qt::LeftButton);
        QTRY_VERIFY(ultimoIdToast() > antes);
        QCOMPARE(ultimoToast(), u"Monto y concepto son obligatorios"_s);
        QVERIFY(dialogo(u"movimientoCaja"_s));
        QCOMPARE(concepto->text(), i.concepto);
    }
    QCOMPARE(server->count("POST", u"/api/caja/41/movimiento"_s), 0);

    // An exit of cash: an expense, its concept trimmed.
    auto *tipo = body->findChild<AppSegmented *>(u"tipoMovimiento"_s);
    QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
    QTRY_COMPARE(tipo->value().toString(), u"salida"_s);
    monto->setText({});
    QTest::keyClicks(monto->lineEdit(), u"15000"_s);
    concepto->setText(u"  Bolsas de empaque "_s);
    const int lecturas = server->count("GET", u"/api/caja/5/actual"_s);
    QTest::mouseClick(botonAsentado(window.get(), u"Registrar"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Movimiento registrado"_s);
    const auto sent = server->requests("POST", u"/api/caja/41/movimiento"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].body,
             QByteArray(R"({"tipo":"salida","categoria":"gasto","concepto":"Bolsas de empaque","monto":15000})"));
    QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
    // The register was read again, then the movements once the dialog closed.
    QCOMPARE(server->count("GET", u"/api/caja/5/actual"_s), lecturas + 1);
    QTRY_VERIFY(!dialogo(u"movimientoCaja"_s));
    QTRY_COMPARE(server->count("GET", u"/api/caja/41/detalle"_s), 2);
}

void TestCajaMovimientos::fallosConReintentar()
{
    // A register that could not be read is not a closed one.
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(500, Json::object()));
    CajaMovimientosScreen *screen = abrir();
    QTRY_COMPARE(screen->vista(), Vista::ErrorCaja);
    QVERIFY(!botonAsentado(screen, u"Abrir caja"_s));
    // Each view's hint says what the failure was: the server's answer is not the connection.
    QCOMPARE(ayudaVisible(screen), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);

    // A detail that failed is not an empty shift; nor is one whose amounts are not numbers.
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", kSesionCaja}}));
    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    QTest::mouseClick(botonAsentado(screen, u"Reintentar"_s), Qt::LeftButton);
    QTRY_COMPARE(screen->vista(), Vista::ErrorDetalle);
    QCOMPARE(ayudaVisible(screen), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    server->on("GET", u"/api/caja/41/detalle"_s,
               ScriptedReply::json(200, detalleCon(Json::array({Json{{"entrada", "mucho"}}}))));
    QTest::mouseClick(botonAsentado(screen, u"Reintentar"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("GET", u"/api/caja/41/detalle"_s), 2);
    QTRY_COMPARE(screen->vista(), Vista::ErrorDetalle);
    QVERIFY(!screen->detalle());
    QCOMPARE(ayudaVisible(screen), resultado::textoFormatoInesperado());

    server->on("GET", u"/api/caja/41/detalle"_s,
               ScriptedReply::json(200, detalleCon(Json::array({Json{{"entrada", 1000}, {"saldo", 101000}}}))));
    QTest::mouseClick(botonAsentado(screen, u"Reintentar"_s), Qt::LeftButton);
    QTRY_COMPARE(screen->vista(), Vista::Tabla);
    QCOMPARE(screen->tabla()->filas(), 1);
}

void TestCajaMovimientos::sinRespuesta()
{
    // The register was read before (the point of sale's panel); now the service takes the
    // requests and never answers.
    awaitTask(state->read<CajaNotifier>().cargar(5));
    QVERIFY(state->read<CajaNotifier>().state().hayCaja());
    // 20 s become 200 ms (more in a slow build, so the screen is still seen waiting).
    const int plazo = tiempoDeEspera(200);
    ApiClient::setTimeScaleForTesting(plazo / 20000.0);
    ScriptedReply colgada = ScriptedReply::json(200, Json::object());
    colgada.held = true;
    server->on("GET", u"/api/caja/**"_s, colgada);
    server->clearRequests();
    QElapsedTimer reloj;
    reloj.start();
    CajaMovimientosScreen *screen = abrir();
    // While it waits nothing says the shift is empty; after one time-out the error, with no old
    // figure shown as the register's.
    QTRY_VERIFY(server->requests().size() == 1);
    QCOMPARE(screen->vista(), Vista::Cargando);
    QTRY_COMPARE(screen->vista(), Vista::ErrorCaja);
    QCOMPARE(ayudaVisible(screen), u"Verifica tu conexión e inténtalo de nuevo"_s);
    QVERIFY2(reloj.elapsed() < 3 * plazo, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(server->requests().size(), 1);
    for (const AppKpiCard *k : screen->encabezado()->findChildren<AppKpiCard *>())
        QCOMPARE(k->value(), u"—"_s);
}

ORVANE_TEST(TestCajaMovimientos)
#include "tst_caja_movimientos.moc"
