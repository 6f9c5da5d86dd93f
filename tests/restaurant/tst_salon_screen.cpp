// The dining-room map on real widgets against the stand-in: the plan, counters, chips and
// order strip; the silent reload (also while the application is inactive and under a pushed
// page), a failed reload shown as an error until a later one succeeds, and a reload that changed
// nothing painting nothing; what a table's open accounts add up to and its capacity, also from
// numeric text, and one unreadable figure shown as "—" on its own tile;
// opening an account (the employee read, the body, the table already open) and a take-away or
// delivery order (the body, the address check, the refusal in the dialog).
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/mosaico_virtual.h"
#include "kit/texto_parrafo.h"
#include "kit/orvane_toast.h"
#include "platform/desktop_settings.h"
#include "restaurant/salon_screen.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/cuadros.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "prueba_restaurante.h"

#include <QtCore/QAbstractAnimation>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kMapa = u"/api/salon/2/mapa"_s;
const QString kPedidos = u"/api/salon/2/pedidos"_s;
const QString kEmpleados = u"/api/empleados/2"_s;
const QString kCuentas = u"/api/salon/cuentas"_s;

Json sesionMapa(const Json &acciones = Json())
{
    return sesionConModulo("SALON", "Mesero", {"INICIO", "SALON"}, acciones);
}

Json mapa()
{
    const Json cuenta1{{"id_cuenta_mesa", 901}, {"abierta_en", "2026-12-16T18:30:00Z"}, {"comensales", 2},
                       {"total_parcial", 40000}, {"nombre_empleado_mesero", "Camila Duarte"}};
    const Json cuenta2{{"id_cuenta_mesa", 902}, {"abierta_en", "2026-12-16T18:05:00Z"}, {"comensales", 3},
                       {"total_parcial", 12500.5}};
    return Json{{"zonas",
                 Json::array({Json{{"id_zona", 11}, {"nombre", "Salón"},
                                   {"mesas", Json::array({Json{{"id_mesa", 101}, {"nombre", "1"}, {"capacidad", 4}},
                                                          Json{{"id_mesa", 102}, {"nombre", "2"}, {"capacidad", 12},
                                                               {"cuentas_abiertas", Json::array({cuenta1, cuenta2})}},
                                                          Json{{"id_mesa", 103}, {"nombre", "3"},
                                                               {"cuentas_abiertas", Json::array({cuenta1})}}})}},
                              Json{{"id_zona", 12}, {"nombre", "Terraza"}}})}};
}

Json pedidos()
{
    return Json{{"pedidos", Json::array({Json{{"id_cuenta_mesa", 950}, {"tipo_pedido", "domicilio"},
                                              {"nombre_receptor", "Marisol"}, {"total_parcial", 54500}}})}};
}

} // namespace

class TestSalonScreen : public QObject, protected PruebaRestaurante {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void resumenMesa_data();
    void resumenMesa();
    void cifrasComoTexto_data();
    void cifrasComoTexto();
    void capacidadComoTexto_data();
    void capacidadComoTexto();
    void cifraIlegibleSola();
    void horaDeMesaEntera_data();
    void horaDeMesaEntera();
    void planoCifrasYChips();
    void recargaSilenciosa();
    void refrescoSinCambios();
    void refrescoSinCambiosCpu();
    void sinRespuesta();
    void reintentarTraeLosPedidos();
    void cargadoSinAnimaciones();
    void muchasZonasNoEnsanchan();
    void soloLoQueSeVe();
    void permisos();
    void abrirCuenta_data();
    void abrirCuenta();
    void mesaYaAbierta();
    void pedidoSinMesa();
    void pedidoRechazado();

private:
    SalonScreen *abrir(const Json &acciones = Json(), std::chrono::milliseconds ritmo = SalonScreen::kRitmo);
    void tocar(SalonScreen *s, const QString &nombre) const;

};

void TestSalonScreen::init()
{
    prepararNavegador({1280, 800});
    server->on("GET", kMapa, ScriptedReply::json(200, mapa()));
    server->on("GET", kPedidos, ScriptedReply::json(200, pedidos()));
    server->on("GET", kEmpleados,
               ScriptedReply::json(200, Json{{"empleados", Json::array({Json{{"id_empleado", 61}, {"nombre_completo", "Camila Duarte"}},
                                                                        Json{{"id_empleado", 62}, {"nombres", "Jhon"},
                                                                             {"apellidos", "Ardila"}}})}}));
}

void TestSalonScreen::cleanup()
{
    DesktopSettings::instance().setAppActiveForTesting(std::nullopt);
    soltarEntorno();
}

SalonScreen *TestSalonScreen::abrir(const Json &acciones, std::chrono::milliseconds ritmo)
{
    state->read<AuthNotifier>().setState(sesionMapa(acciones));
    return mostrarPagina(new SalonScreen(*state, navigator, ritmo), false);
}

void TestSalonScreen::tocar(SalonScreen *s, const QString &nombre) const
{
    QWidget *w = s->findChild<QWidget *>(nombre);
    QVERIFY2(w, qPrintable(nombre));
    QTest::mouseClick(w, Qt::LeftButton);
}

void TestSalonScreen::resumenMesa_data()
{
    QTest::addColumn<Json>("cuentas");
    QTest::addColumn<qint64>("comensales");
    QTest::addColumn<double>("total");
    QTest::addColumn<qint64>("primera");
    const Json a{{"id_cuenta_mesa", 1}, {"comensales", 2}, {"total_parcial", 1000}, {"abierta_en", "2026-12-16T10:00:00Z"}};
    const Json b{{"id_cuenta_mesa", 2}, {"comensales", 2}, {"total_parcial", 500.5}, {"abierta_en", "2026-12-16T09:00:00Z"}};
    const Json c{{"id_cuenta_mesa", 3}, {"comensales", 1}, {"abierta_en", "2026-12-16T09:00:00Z"}};
    const Json d{{"id_cuenta_mesa", 4}};
    QTest::newRow("suma") << Json::array({a, b}) << qint64(4) << 1500.5 << qint64(2);
    // A tie keeps the earlier one; a missing total counts 0.
    QTest::newRow("empate") << Json::array({b, c}) << qint64(3) << 500.5 << qint64(2);
    // An account without "abierta_en" compares as the empty text: it is the earliest.
    QTest::newRow("sin_datos") << Json::array({a, d}) << qint64(2) << 1000.0 << qint64(4);
}

void TestSalonScreen::resumenMesa()
{
    QFETCH(Json, cuentas);
    QFETCH(qint64, comensales);
    QFETCH(double, total);
    QFETCH(qint64, primera);
    const auto m = MesaMapa::leer(Json{{"cuentas_abiertas", cuentas}});
    QVERIFY(m);
    QCOMPARE(m->cuentas.size(), qsizetype(cuentas.size()));
    QCOMPARE(m->comensales(), std::optional<qint64>(comensales));
    QCOMPARE(m->total()->aReal(), total);
    QCOMPARE(m->primera()->id, std::optional<qint64>(primera));
    QVERIFY(!MesaMapa::leer(Json{{"id_mesa", 1}})->ocupada());
    QCOMPARE(SalonScreen::horaHM(u"no es fecha"_s), u"—"_s);
    QCOMPARE(SalonScreen::horaHM(std::nullopt), u"—"_s);
}

// Diners and running totals come as numbers or as numeric text; one that does not read shows "—"
// in its table's tile, where the table's sum would stand.
void TestSalonScreen::cifrasComoTexto_data()
{
    QTest::addColumn<Json>("cuentas");
    QTest::addColumn<QString>("comensales");
    QTest::addColumn<QString>("total");
    const auto cuenta = [](Json comensales, Json total) {
        return Json{{"id_cuenta_mesa", 1}, {"comensales", comensales}, {"total_parcial", total}};
    };
    QTest::newRow("numeros") << Json::array({cuenta(2, 25000)}) << u"2"_s << u"$ 25.000"_s;
    QTest::newRow("texto") << Json::array({cuenta("2", "25000")}) << u"2"_s << u"$ 25.000"_s;
    QTest::newRow("texto_y_numero") << Json::array({cuenta("2", "25000"), cuenta(2, 15000)}) << u"4"_s
                                    << u"$ 40.000"_s;
    QTest::newRow("ausentes") << Json::array({Json{{"id_cuenta_mesa", 1}}, cuenta("3", " 500 ")}) << u"3"_s
                              << u"$ 500"_s;
    QTest::newRow("comensales_fraccion") << Json::array({cuenta("2.5", "25000")}) << u"—"_s << u"$ 25.000"_s;
    QTest::newRow("comensales_sin_numero") << Json::array({cuenta("dos", 1000), cuenta(2, 1000)}) << u"—"_s
                                           << u"$ 2.000"_s;
    QTest::newRow("total_sin_numero") << Json::array({cuenta(2, "veinte mil"), cuenta(2, 1000)}) << u"4"_s << u"—"_s;
    QTest::newRow("total_vacio") << Json::array({cuenta(2, "")}) << u"2"_s << u"—"_s;
    QTest::newRow("total_lista") << Json::array({cuenta(2, Json::array({1000}))}) << u"2"_s << u"—"_s;
    QTest::newRow("total_enorme") << Json::array({cuenta(2, "1e20")}) << u"2"_s << u"—"_s;
}

void TestSalonScreen::cifrasComoTexto()
{
    QFETCH(Json, cuentas);
    QFETCH(QString, comensales);
    QFETCH(QString, total);
    const auto mesa = MesaMapa::leer(Json{{"id_mesa", 1}, {"cuentas_abiertas", cuentas}});
    QVERIFY(mesa);
    const SalonScreen::PieMesa pie = SalonScreen::pieMesa(*mesa);
    QCOMPARE(pie.comensales, comensales);
    QCOMPARE(pie.total, total);
}

// A table's capacity comes as a number or as numeric text; one of another kind shows "—" on its
// tile, and only an absent one shows "-".
void TestSalonScreen::capacidadComoTexto_data()
{
    QTest::addColumn<Json>("capacidad");  // null: absent
    QTest::addColumn<QString>("linea");
    QTest::newRow("numero") << Json(4) << u"Capacidad 4"_s;
    QTest::newRow("texto") << Json("4") << u"Capacidad 4"_s;
    QTest::newRow("texto_con_blancos") << Json(" 12 ") << u"Capacidad 12"_s;
    QTest::newRow("real_entero") << Json(6.0) << u"Capacidad 6"_s;
    QTest::newRow("ausente") << Json() << u"Capacidad -"_s;
    QTest::newRow("texto_sin_numero") << Json("cuatro") << u"Capacidad —"_s;
    QTest::newRow("fraccion") << Json("4.5") << u"Capacidad —"_s;
    QTest::newRow("texto_pasado_2^53") << Json("9007199254740993") << u"Capacidad —"_s;
    QTest::newRow("booleano") << Json(true) << u"Capacidad —"_s;
    QTest::newRow("registro") << Json{{"sillas", 4}} << u"Capacidad —"_s;
    QTest::newRow("lista") << Json::array({4}) << u"Capacidad —"_s;
}

void TestSalonScreen::capacidadComoTexto()
{
    QFETCH(Json, capacidad);
    QFETCH(QString, linea);
    Json registro{{"id_mesa", 1}, {"nombre", "1"}};
    if (!capacidad.is_null())
        registro["capacidad"] = capacidad;
    const auto mesa = MesaMapa::leer(registro);
    QVERIFY(mesa);
    QCOMPARE(SalonScreen::lineaCapacidad(*mesa), linea);
}

// One account's figure, or one table's capacity, that does not read leaves the rest of the room
// as it is.
void TestSalonScreen::cifraIlegibleSola()
{
    Json plano = mapa();
    Json &mesas = plano["zonas"][0]["mesas"];
    mesas[0]["capacidad"] = true;
    mesas[1]["capacidad"] = "12";
    mesas[1]["cuentas_abiertas"][1]["total_parcial"] = "doce mil";
    mesas[2]["cuentas_abiertas"][0]["comensales"] = "2";
    mesas[2]["cuentas_abiertas"][0]["total_parcial"] = "40000";
    server->on("GET", kMapa, ScriptedReply::json(200, plano));
    Json ordenes = pedidos();
    ordenes["pedidos"].push_back(Json{{"id_cuenta_mesa", 951}, {"tipo_pedido", "llevar"}, {"total_parcial", "cero"}});
    server->on("GET", kPedidos, ScriptedReply::json(200, ordenes));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && !s->cargandoPedidos());
    QVERIFY(!s->cargaFallida() && !s->pedidosFallidos());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMesas"_s)->value(), u"3"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiOcupadas"_s)->value(), u"2"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiPedidos"_s)->value(), u"2"_s);
    QVERIFY(s->findChild<QWidget *>(u"mesa102"_s));
    const QList<MesaMapa> &leidas = s->zonas().at(0).mesas;
    const SalonScreen::PieMesa dividida = SalonScreen::pieMesa(leidas.at(1));
    QCOMPARE(dividida.comensales, u"5"_s);
    QCOMPARE(dividida.total, u"—"_s);
    const SalonScreen::PieMesa otra = SalonScreen::pieMesa(leidas.at(2));
    QCOMPARE(otra.comensales, u"2"_s);
    QCOMPARE(otra.total, u"$ 40.000"_s);
    QCOMPARE(s->pedidos()->at(0).total, std::optional<Dinero>(Dinero(54500)));
    QVERIFY(!s->pedidos()->at(1).total);
    QCOMPARE(SalonScreen::lineaCapacidad(leidas.at(0)), u"Capacidad —"_s);
    QCOMPARE(SalonScreen::lineaCapacidad(leidas.at(1)), u"Capacidad 12"_s);
    QCOMPARE(SalonScreen::lineaCapacidad(leidas.at(2)), u"Capacidad -"_s);
    QCOMPARE(leidas.at(0).nombre, u"1"_s);
    QCOMPARE(s->findChild<QWidget *>(u"mesa101"_s)->accessibleName(), u"Mesa 1, libre"_s);
    capturar(window.get(), u"salon_cifras_ilegibles"_s, [this](QSize t) { navigator->resize(t); });
}

// An occupied table's opening time and its capacity are never cut, beside the accounts badge or
// not, in the program's own fonts.
void TestSalonScreen::horaDeMesaEntera_data()
{
    QTest::addColumn<int>("cuentas");
    QTest::newRow("una") << 1;
    QTest::newRow("dos") << 2;
    QTest::newRow("doce") << 12;
}

void TestSalonScreen::horaDeMesaEntera()
{
    QFETCH(int, cuentas);
    AppFonts::registerAll();
    const SalonScreen::FilasMesa f = SalonScreen::filasMesa(cuentas);
    const QFontMetricsF fm(AppType::caption().font());
    QVERIFY2(f.hora.width() >= fm.horizontalAdvance(u"Desde 23:59"_s), qPrintable(QString::number(f.hora.width())));
    QVERIFY2(f.capacidad.width() >= fm.horizontalAdvance(u"Capacidad 99"_s),
             qPrintable(QString::number(f.capacidad.width())));
    QCOMPARE(f.cuentas.isEmpty(), cuentas < 2);
    QVERIFY(!f.hora.intersects(f.cuentas));
    QVERIFY(!f.capacidad.intersects(f.cuentas));
}

void TestSalonScreen::planoCifrasYChips()
{
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && !s->cargandoPedidos());
    QCOMPARE(server->count("GET", kMapa), 1);
    QCOMPARE(server->count("GET", kPedidos), 1);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMesas"_s)->value(), u"3"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiOcupadas"_s)->value(), u"2"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiLibres"_s)->value(), u"1"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiPedidos"_s)->value(), u"1"_s);
    QCOMPARE(s->findChild<QWidget *>(u"mesa102"_s)->accessibleName(), u"Mesa 2, ocupada"_s);
    QCOMPARE(s->findChild<QWidget *>(u"mesa101"_s)->accessibleName(), u"Mesa 1, libre"_s);
    QCOMPARE(s->findChild<QWidget *>(u"pedido950"_s)->accessibleName(), u"Domicilio · Marisol"_s);
    capturar(window.get(), u"salon"_s, [this](QSize t) { navigator->resize(t); });
    // Switched to dark while shown, the scrolling part shows the dark page: nothing in it paints
    // the light background it was built with (an empty spot right of the order strip).
    ThemeController::app().setDark(true, false);
    asentar();
    QWidget *contenido = s->findChild<QScrollArea *>(u"desplazableSalon"_s)->widget();
    QImage imagen(s->size(), QImage::Format_ARGB32);
    imagen.fill(OrvaneColorsX::c(s).bg);
    s->render(&imagen, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint vacio = contenido->mapTo(s, QPoint(contenido->width() - 4, 4));
    const QColor visto = imagen.pixelColor(vacio), fondo = OrvaneColorsX::c(s).bg;
    ThemeController::app().setDark(false, false);
    QCOMPARE(visto.name(), fondo.name());
    // A zone without tables says so; two zones give the chips.
    QVERIFY(s->findChild<QWidget *>(u"chipsZonas"_s)->isVisible());
    auto zonasVisibles = [s] {
        QStringList nombres;
        for (const QString &n : {u"zona11"_s, u"zona12"_s})
            if (s->findChild<QWidget *>(n))
                nombres << n;
        return nombres;
    };
    QCOMPARE(zonasVisibles(), (QStringList{u"zona11"_s, u"zona12"_s}));
    tocar(s, u"chipZona12"_s);
    QTRY_COMPARE(s->filtroZona(), std::optional<qint64>(12));
    QTRY_COMPARE(zonasVisibles(), QStringList{u"zona12"_s});
    tocar(s, u"chipTodas"_s);
    QTRY_VERIFY(!s->filtroZona());

    // A table with two accounts opens the chooser, which shows both, the earlier one first as
    // listed; "Cancelar" leaves everything as it was.
    tocar(s, u"mesa102"_s);
    QTRY_VERIFY(dialogo());
    QVERIFY(dialogo()->findChild<QWidget *>(u"cuentaAbierta901"_s));
    QVERIFY(dialogo()->findChild<QWidget *>(u"cuentaAbierta902"_s));
    QTest::mouseClick(botonDialogo(u"Cancelar"_s), Qt::LeftButton);
    QTRY_VERIFY(!dialogo());
}

void TestSalonScreen::recargaSilenciosa()
{
    // The reload runs also while the application is not the active one.
    DesktopSettings::instance().setAppActiveForTesting(false);
    auto *s = abrir(Json(), 150ms);
    QTRY_VERIFY(!s->cargando());
    QVERIFY(s->refrescando());
    QTRY_VERIFY(server->count("GET", kMapa) >= 3 && server->count("GET", kPedidos) >= 3);

    // A failed silent read shows the failure view and "—" in the counters of the plan.
    server->on("GET", kMapa, ScriptedReply::json(500, Json{{"error", "caído"}}));
    QTRY_VERIFY(s->cargaFallida());
    QVERIFY(s->findChild<QWidget *>(u"errorSalon"_s)->isVisible());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMesas"_s)->value(), u"—"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiPedidos"_s)->value(), u"1"_s);
    // Under a pushed page it goes on, and the next good tick brings the plan back.
    navigator->push(new QWidget);
    server->on("GET", kMapa, ScriptedReply::json(200, mapa()));
    QTRY_VERIFY(!s->cargaFallida());
    QVERIFY(!s->cargando());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMesas"_s)->value(), u"3"_s);

    // Orders that do not load: their own failure, the plan untouched.
    server->on("GET", kPedidos, ScriptedReply::json(500, Json::object()));
    QTRY_VERIFY(s->pedidosFallidos());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiPedidos"_s)->value(), u"—"_s);
    QVERIFY(!s->cargaFallida());
}

// A refresh whose answers changed nothing builds, lays out and paints nothing; one that changed a
// table paints again.
void TestSalonScreen::refrescoSinCambios()
{
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && !s->cargandoPedidos());
    esperarQuieta(s);
    Repintados contados(s);
    QCoro::waitFor(s->cargar(true));
    QCoro::waitFor(s->cargarPedidos(true));
    QTest::qWait(50);  // a paint would be posted meanwhile: nothing to wait for
    QCOMPARE(contados.pintados, 0);
    QCOMPARE(contados.dispuestos, 0);

    Json otro = mapa();
    otro["zonas"][0]["mesas"][2]["cuentas_abiertas"][0]["total_parcial"] = 41000;
    server->on("GET", kMapa, ScriptedReply::json(200, otro));
    QCoro::waitFor(s->cargar(true));
    QTRY_VERIFY(contados.pintados > 0);
}

// On demand (ORVANE_BENCH=1): the window thread's processor time for a refresh whose answers
// changed nothing, on a room of 60 tables in three zones, half of them occupied, and 8 orders.
void TestSalonScreen::refrescoSinCambiosCpu()
{
    if (!correrBenchmark())
        QSKIP("medición bajo pedido: ORVANE_BENCH=1");
    Json zonas = Json::array();
    for (int z = 1; z <= 3; ++z) {
        Json mesas = Json::array();
        for (int m = 1; m <= 20; ++m) {
            Json mesa{{"id_mesa", z * 100 + m}, {"nombre", std::to_string(m)}, {"capacidad", 4}};
            if (m % 2)
                mesa["cuentas_abiertas"] = Json::array({Json{{"id_cuenta_mesa", z * 100 + m}, {"comensales", 3},
                                                             {"total_parcial", 25000 * m},
                                                             {"abierta_en", "2026-12-16T18:30:00Z"}}});
            mesas.push_back(mesa);
        }
        zonas.push_back(Json{{"id_zona", z}, {"nombre", "Zona " + std::to_string(z)}, {"mesas", mesas}});
    }
    server->on("GET", kMapa, ScriptedReply::json(200, Json{{"zonas", zonas}}));
    Json ordenes = Json::array();
    for (int o = 0; o < 8; ++o)
        ordenes.push_back(Json{{"id_cuenta_mesa", 900 + o}, {"tipo_pedido", o % 2 ? "llevar" : "domicilio"},
                               {"nombre_receptor", "Cliente"}, {"total_parcial", 30000}});
    server->on("GET", kPedidos, ScriptedReply::json(200, Json{{"pedidos", ordenes}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && !s->cargandoPedidos());
    esperarQuieta(s);
    Repintados contados(s);
    constexpr int kVeces = 20;
    const qint64 antes = cpuDelHiloMs();
    for (int i = 0; i < kVeces; ++i) {
        QCoro::waitFor(s->cargar(true));
        QCoro::waitFor(s->cargarPedidos(true));
        QTest::qWait(5);
    }
    const double porRefresco = double(cpuDelHiloMs() - antes) / kVeces;
    qInfo("salón sin cambios: %.2f ms del hilo de la ventana por refresco; %d pintados, %d disposiciones",
          porRefresco, contados.pintados, contados.dispuestos);
    QCOMPARE(contados.pintados, 0);
    QCOMPARE(contados.dispuestos, 0);
    if (juzgarCifras())
        QVERIFY2(porRefresco <= 5, qPrintable(QString::number(porRefresco)));
}

void TestSalonScreen::sinRespuesta()
{
    ApiClient::setTimeScaleForTesting(0.015);  // 20 s become 300 ms
    ScriptedReply colgada = ScriptedReply::json(200, mapa());
    colgada.held = true;
    server->on("GET", kMapa, colgada);
    server->on("GET", kPedidos, colgada);
    // Ticks every 30 ms, ten of them within one time-out.
    auto *s = abrir(Json(), 30ms);
    QTRY_VERIFY_WITH_TIMEOUT(s->cargaFallida() && s->pedidosFallidos(), 1000);
    QVERIFY(s->findChild<QWidget *>(u"errorSalon"_s)->isVisible());
    QVERIFY(s->findChild<QWidget *>(u"errorPedidos"_s)->isVisible());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMesas"_s)->value(), u"—"_s);
    // A while in which reads could pile up: none starts while another of its kind waits.
    QTest::qWait(900);
    QVERIFY2(server->count("GET", kMapa) <= 900 / 300 + 2, qPrintable(QString::number(server->count("GET", kMapa))));
    QVERIFY(server->count("GET", kPedidos) <= 900 / 300 + 2);
}

void TestSalonScreen::reintentarTraeLosPedidos()
{
    // The service was down for both reads; "Reintentar" on the plan brings the orders back too.
    server->on("GET", kMapa, ScriptedReply::json(500, Json::object()));
    server->on("GET", kPedidos, ScriptedReply::json(500, Json::object()));
    auto *s = abrir();
    QTRY_VERIFY(s->cargaFallida() && s->pedidosFallidos());
    server->on("GET", kMapa, ScriptedReply::json(200, mapa()));
    server->on("GET", kPedidos, ScriptedReply::json(200, pedidos()));
    pulsar(s->findChild<QWidget *>(u"reintentarSalon"_s));
    QTRY_VERIFY(!s->cargaFallida() && !s->pedidosFallidos() && !s->cargandoPedidos());
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiPedidos"_s)->value(), u"1"_s);
    QVERIFY(s->findChild<QWidget *>(u"listaPedidos"_s)->isVisible());
}

void TestSalonScreen::cargadoSinAnimaciones()
{
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && !s->cargandoPedidos());
    QVERIFY(s->findChild<QWidget *>(u"mesa101"_s));
    // The placeholder and the spinner are hidden behind the plan: none of them keeps running.
    const auto enMarcha = [s] {
        const auto animaciones = s->findChildren<QAbstractAnimation *>();
        return std::count_if(animaciones.cbegin(), animaciones.cend(),
                             [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
    };
    QTRY_COMPARE(enMarcha(), 0);
}

void TestSalonScreen::muchasZonasNoEnsanchan()
{
    // Twenty zones: their chips wrap, and the plan keeps to the window's width.
    Json zonas = Json::array();
    for (int z = 1; z <= 20; ++z)
        zonas.push_back(Json{{"id_zona", z}, {"nombre", "Zona de eventos " + std::to_string(z)},
                             {"mesas", Json::array({Json{{"id_mesa", 100 + z}, {"nombre", std::to_string(z)}}})}});
    server->on("GET", kMapa, ScriptedReply::json(200, Json{{"zonas", zonas}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && s->findChild<QWidget *>(u"mesa101"_s));
    auto *area = s->findChild<QScrollArea *>(u"desplazableSalon"_s);
    QTRY_VERIFY(area->widget()->width() <= area->viewport()->width());
    const QWidget *tile = s->findChild<QWidget *>(u"mesa101"_s);
    QVERIFY(tile->mapTo(area->viewport(), QPoint(tile->width(), 0)).x() <= area->viewport()->width());
}

void TestSalonScreen::soloLoQueSeVe()
{
    // 3,000 tables: the plan makes the tiles in sight, and others as it is scrolled to them.
    Json mesas = Json::array();
    for (int m = 1; m <= 3000; ++m)
        mesas.push_back(Json{{"id_mesa", m}, {"nombre", std::to_string(m)}});
    server->on("GET", kMapa, ScriptedReply::json(200, Json{{"zonas", Json::array({Json{{"id_zona", 1}, {"nombre", "Salón"}, {"mesas", mesas}}})}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando() && s->findChild<QWidget *>(u"mesa1"_s));
    const auto *plano = s->findChild<MosaicoVirtual *>(u"planoSalon"_s);
    QVERIFY2(plano->widgetsHechos() < 60, qPrintable(QString::number(plano->widgetsHechos())));
    QVERIFY(!s->findChild<QWidget *>(u"mesa3000"_s));
    QScrollBar *barra = s->findChild<QScrollArea *>(u"desplazableSalon"_s)->verticalScrollBar();
    // The plan may still be taking its final width, and with it its height, after the first
    // tiles: down to the end of what it is by then, until the last table is made.
    const auto alFinal = [&] {
        barra->setValue(barra->maximum());
        return s->findChild<QWidget *>(u"mesa3000"_s) != nullptr;
    };
    QTRY_VERIFY(alFinal());
    QTRY_VERIFY(!s->findChild<QWidget *>(u"mesa1"_s));
    QVERIFY(plano->widgetsHechos() < 60);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiMesas"_s)->value(), u"3.000"_s);
}

void TestSalonScreen::permisos()
{
    server->on("GET", kMapa, ScriptedReply::json(200, Json{{"zonas", Json::array()}}));
    auto *s = abrir(Json::array({"ver"}));
    QTRY_VERIFY(!s->cargando());
    QVERIFY(s->findChild<QWidget *>(u"sinZonas"_s)->isVisible());
    QVERIFY(!s->findChild<AppButton *>(u"crearPrimeraZona"_s)->isVisible());
    QVERIFY(!s->findChild<AppButton *>(u"administrarSalon"_s)->isVisible());
    QVERIFY(s->findChild<AppButton *>(u"nuevoPedido"_s)->isVisible());
    // Granted "crear" only: both are there.
    state->read<AuthNotifier>().setState(sesionMapa(Json::array({"ver", "crear"})));
    QTRY_VERIFY(s->findChild<AppButton *>(u"administrarSalon"_s)->isVisible());
    QVERIFY(s->findChild<AppButton *>(u"crearPrimeraZona"_s)->isVisible());
}

void TestSalonScreen::abrirCuenta_data()
{
    QTest::addColumn<QString>("comensales");
    QTest::addColumn<bool>("conMesero");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("texto") << u"abc"_s << false << QByteArray(R"({"id_negocio":2,"id_mesa":101,"comensales":1})");
    QTest::newRow("cero_y_mesero") << u"0"_s << true
                                   << QByteArray(R"({"id_negocio":2,"id_mesa":101,"comensales":0,"id_empleado_mesero":62})");
}

void TestSalonScreen::abrirCuenta()
{
    QFETCH(QString, comensales);
    QFETCH(bool, conMesero);
    QFETCH(QByteArray, body);
    // A success without the new account's id: no page, no message.
    server->on("POST", kCuentas, ScriptedReply::json(201, Json{{"mensaje", "Cuenta abierta"}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    tocar(s, u"mesa101"_s);
    QTRY_VERIFY(botonDialogo(u"Abrir cuenta"_s));
    QCOMPARE(server->requests("GET", kEmpleados).first().target(),
             u"/api/empleados/2?page=1&limit=200&sort_by=NOMBRE&estado=ACTIVOS"_s);
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"comensales"_s)->text(), u"1"_s);
    auto *mesero = dialogo()->findChild<AppDropdownField *>(u"mesero"_s);
    QVERIFY(mesero);
    QCOMPARE(mesero->items().at(1).second, u"Jhon Ardila"_s);
    escribir(u"comensales"_s, comensales);
    if (conMesero) {
        mesero->setValue(62);
    }
    const int mapas = server->count("GET", kMapa);
    QTest::mouseClick(botonDialogo(u"Abrir cuenta"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("POST", kCuentas), 1);
    QCOMPARE(server->requests("POST", kCuentas).first().body, body);
    QVERIFY(waitUntilClientIdle());  // the answer has been dealt with: no page, no reload
    QCOMPARE(server->count("GET", kMapa), mapas);
    QCOMPARE(navigator->depth(), 1);
}

void TestSalonScreen::mesaYaAbierta()
{
    // No employees: the dialog has no waiter drop-down.
    server->on("GET", kEmpleados, ScriptedReply::json(500, Json::object()));
    server->on("POST", kCuentas,
               ScriptedReply::json(409, Json{{"error", "La mesa ya tiene una cuenta abierta"}, {"id_cuenta_mesa", 901}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    tocar(s, u"mesa101"_s);
    QTRY_VERIFY(botonDialogo(u"Abrir cuenta"_s));
    QVERIFY(!dialogo()->findChild<AppDropdownField *>(u"mesero"_s));
    QTest::mouseClick(botonDialogo(u"Abrir cuenta"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Esta mesa ya tiene una cuenta abierta"_s);
    QTRY_COMPARE(navigator->depth(), 2);
    QTRY_COMPARE(server->count("GET", u"/api/salon/cuentas/901"_s), 1);

    // Refused without an account: the server's message, else the fallback. While the request
    // runs nothing closes the dialog, "Cancelar" included; the refusal leaves it open.
    navigator->pop();
    QTRY_COMPARE(navigator->depth(), 1);
    ScriptedReply rechazo = ScriptedReply::json(400, Json::object());
    rechazo.held = true;
    server->on("POST", kCuentas, rechazo);
    tocar(s, u"mesa101"_s);
    QTRY_VERIFY(botonDialogo(u"Abrir cuenta"_s));
    QTest::mouseClick(botonDialogo(u"Abrir cuenta"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("POST", kCuentas), 2);
    QTest::mouseClick(botonDialogo(u"Cancelar"_s), Qt::LeftButton);
    QTest::keyClick(dialogo(), Qt::Key_Escape);
    QVERIFY(!dialogo()->isClosing());
    QCOMPARE(server->releaseHeld(), 1);
    QTRY_COMPARE(ultimoToast(), u"No se pudo abrir la cuenta"_s);
    QVERIFY(dialogo() && !dialogo()->isClosing());
    QCOMPARE(navigator->depth(), 1);
    QTest::mouseClick(botonDialogo(u"Cancelar"_s), Qt::LeftButton);
    QTRY_VERIFY(!dialogo());
}

void TestSalonScreen::pedidoSinMesa()
{
    server->on("POST", kCuentas, ScriptedReply::json(201, Json{{"cuenta", Json{{"id_cuenta_mesa", 960}}}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    tocar(s, u"nuevoPedido"_s);
    QTRY_VERIFY(botonDialogo(u"Abrir pedido"_s));
    auto *tipo = dialogo()->findChild<AppSegmented *>(u"tipoPedido"_s);
    QVERIFY(!dialogo()->findChild<QWidget *>(u"direccion"_s)->isVisible());
    // A delivery whose address holds only blanks sends nothing.
    QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
    QTRY_VERIFY(dialogo()->findChild<QWidget *>(u"direccion"_s)->isVisible());
    escribir(u"direccion"_s, u"   "_s);
    escribir(u"cargoEnvio"_s, u"5000"_s);
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"cargoEnvio"_s)->text(), u"5.000"_s);
    QTest::mouseClick(botonDialogo(u"Abrir pedido"_s), Qt::LeftButton);
    QTRY_COMPARE(dialogo()->findChild<TextoParrafo *>(u"mensajePedido"_s)->texto(),
                 u"La dirección de entrega es obligatoria en un domicilio"_s);
    QCOMPARE(server->count("POST", kCuentas), 0);

    // Filled in: the delivery keys, the charge as whole pesos; empty receiver and phone are left out.
    escribir(u"direccion"_s, u" Calle 48 # 27-15 "_s);
    // Its error goes as soon as an address is typed.
    QVERIFY(dialogo()->findChild<TextoParrafo *>(u"mensajePedido"_s)->isHidden());
    dialogo()->findChild<AppDropdownField *>(u"repartidor"_s)->setValue(61);
    QTest::mouseClick(botonDialogo(u"Abrir pedido"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("POST", kCuentas), 1);
    QCOMPARE(server->requests("POST", kCuentas).last().body,
             QByteArray(R"({"id_negocio":2,"tipo_pedido":"domicilio","direccion_entrega":"Calle 48 # 27-15",)"
                        R"("id_empleado_repartidor":61,"cargo_envio":5000})"));
    // The new account's page.
    QTRY_VERIFY(!dialogo());
    QTRY_COMPARE(server->count("GET", u"/api/salon/cuentas/960"_s), 1);
}

void TestSalonScreen::pedidoRechazado()
{
    server->on("POST", kCuentas, ScriptedReply::json(400, Json{{"error", "Teléfono <b>inválido</b>"}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    tocar(s, u"nuevoPedido"_s);
    QTRY_VERIFY(botonDialogo(u"Abrir pedido"_s));
    auto *tipo = dialogo()->findChild<AppSegmented *>(u"tipoPedido"_s);
    // Delivery fields typed, then back to take-away: none of them is sent.
    QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
    QTRY_VERIFY(dialogo()->findChild<QWidget *>(u"direccion"_s)->isVisible());
    escribir(u"direccion"_s, u"Calle 1"_s);
    QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(0).center().toPoint());
    QTRY_VERIFY(!dialogo()->findChild<QWidget *>(u"direccion"_s)->isVisible());
    escribir(u"receptor"_s, u" Andres Q "_s);
    escribir(u"telefono"_s, u"300"_s);
    QTest::mouseClick(botonDialogo(u"Abrir pedido"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("POST", kCuentas), 1);
    QCOMPARE(server->requests("POST", kCuentas).first().body,
             QByteArray(R"({"id_negocio":2,"tipo_pedido":"llevar","nombre_receptor":"Andres Q","telefono_contacto":"300"})"));
    // The refusal stays in the dialog, as plain text, and the button is usable again.
    auto *mensaje = dialogo()->findChild<TextoParrafo *>(u"mensajePedido"_s);
    QTRY_COMPARE(mensaje->texto(), u"Teléfono <b>inválido</b>"_s);
    QCOMPARE(mensaje->lineas().join(QString()), u"Teléfono <b>inválido</b>"_s);
    QVERIFY(botonDialogo(u"Abrir pedido"_s));
    QCOMPARE(navigator->depth(), 1);
}

ORVANE_TEST(TestSalonScreen)
#include "tst_salon_screen.moc"
