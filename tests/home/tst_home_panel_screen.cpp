// The home panel as a user meets it, over real HTTP against the stand-in and with the clock
// set: what the body shows for each permission, the error view and its retry, the chart's hover
// and tooltip, the shortcut row (the register tile, the pending-month refusal, "Nueva orden").
#include "cash/caja_panel.h"
#include "commerce/caja_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "home/home_panel_screen.h"
#include "home/panel_grafica.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "orders/abrir_nueva_orden_provider.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList kTodas{u"INICIO"_s, u"VENTAS"_s, u"HISTORIAL_VENTAS"_s, u"COMPRAS"_s, u"CUENTAS_POR_PAGAR"_s,
                         u"CUENTAS_POR_COBRAR"_s, u"INVENTARIO"_s, u"MOVIMIENTOS_CAJA"_s, u"ORDENES_SERVICIO"_s,
                         u"PRODUCTOS"_s, u"SERVICIOS"_s, u"COTIZACIONES"_s, u"AJUSTE_INVENTARIO"_s};

Json sesion(bool admin, const QStringList &secciones, const char *modo = "comercio_servicios")
{
    OpcionesSesion o{.rol = admin ? "Administrador" : "Cajero", .modo = modo, .admin = admin};
    for (const QString &s : secciones)
        o.secciones.push_back(s.toStdString());
    return sesionPrueba(o);
}

Json dashboard()
{
    Json serie = Json::array();
    for (int d = 1; d <= 31; ++d)
        serie.push_back(Json{{"fecha", QDate(2026, 3, d).toString(Qt::ISODate).toStdString()},
                             {"total", d <= 10 ? 100000.0 * d : 0.0},
                             {"count", d <= 10 ? d : 0}});
    return Json{{"kpis", Json{{"ventas_hoy", 1200000}, {"ventas_mes", 5500000}, {"ventas_count_mes", 55},
                              {"compras_mes", 800000}, {"cxp_pendiente", 0}, {"cxc_pendiente", 35000}}},
                {"ventas_mes_dias", serie},
                {"ultimas_ventas", Json::array({Json{{"codigo_comercial", "FV-7"}, {"total", 5000},
                                                     {"metodo_pago", "Efectivo"}}})},
                {"cxp_proximas", Json::array()},
                {"servicios", Json{{"ordenes_abiertas", 3}, {"agendadas_hoy", 1}}}};
}

template <typename T>
QStringList nombres(QWidget *root)
{
    QStringList l;
    for (T *w : root->findChildren<T *>())
        l << w->objectName();
    return l;
}

} // namespace

class TestHomePanelScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cuerpoDeAdministrador();
    void cuerpoDeCajero();
    void vistaDeErrorYReintento();
    void lineaDeErrorEntera_data();
    void lineaDeErrorEntera();
    void cifrasIlegibles();
    void sinSesionNoCarga();
    void hoverDeLaGrafica();
    void atajosYCaja();
    void bannerDelMesPendiente();

private:
    HomePanelScreen *abrir(const Json &s);

    QStringList navegadas;
};

void TestHomePanelScreen::initTestCase()
{
    qputenv("TZ", "America/Bogota");
    tzset();
}

void TestHomePanelScreen::init()
{
    prepararEntorno({.ventana = {1280, 900}});
    Clock::setNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
    server->on("GET", u"/api/dashboard/5"_s, ScriptedReply::json(200, dashboard()));
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", nullptr}}));
    navegadas.clear();
}

void TestHomePanelScreen::cleanup()
{
    soltarEntorno();
}

HomePanelScreen *TestHomePanelScreen::abrir(const Json &s)
{
    state->read<AuthNotifier>().setState(s);
    auto *panel = new HomePanelScreen(*state, [this](const QString &k) { navegadas << k; }, window.get());
    panel->resize(window->size());
    window->show();
    return panel;
}

void TestHomePanelScreen::cuerpoDeAdministrador()
{
    HomePanelScreen *panel = abrir(sesion(true, kTodas));
    QVERIFY(panel->isLoading());
    QTRY_VERIFY(!panel->isLoading());
    QVERIFY(!panel->error());
    QCOMPARE(server->count("GET", u"/api/dashboard/5"_s), 1);

    QStringList cards = nombres<AppKpiCard>(panel);
    QCOMPARE(cards, (QStringList{u"cifra_ventas_hoy"_s, u"cifra_ventas_mes"_s, u"cifra_compras_mes"_s,
                                 u"cifra_ordenes"_s, u"cifra_cxp"_s, u"cifra_cxc"_s}));
    auto *hoy = panel->findChild<AppKpiCard *>(u"cifra_ventas_hoy"_s);
    QCOMPARE(hoy->value(), u"$ 1.200.000"_s);
    // Yesterday (the 9th) sold 900.000: +33.3 %.
    QVERIFY(qAbs(*hoy->kpiOptions().delta - 33.333) < 0.01);
    QCOMPARE(hoy->kpiOptions().caption, u"vs ayer"_s);
    // The sparkline stops at today, the 10th.
    QCOMPARE(panel->findChild<AppKpiCard *>(u"cifra_ventas_mes"_s)->kpiOptions().sparkline.size(), 10);
    QCOMPARE(panel->findChild<AppKpiCard *>(u"cifra_ordenes"_s)->value(), u"3"_s);
    QCOMPARE(panel->findChild<AppKpiCard *>(u"cifra_ordenes"_s)->kpiOptions().caption, u"1 agendada para hoy"_s);

    for (const char *card : {"graficaIngresos", "ingresoPorRama", "ultimasVentas", "resumenInventario", "cxpProximas",
                             "cxcProximas"})
        QVERIFY2(panel->findChild<QWidget *>(QString::fromLatin1(card)), card);
    // Missing inventory summary and receivables: their cards show zeros and the empty text.
    QVERIFY(panel->findChild<QWidget *>(u"graficaArea"_s));

    // Each branch's icon stands in the middle of its badge.
    const auto insignias = panel->findChild<QWidget *>(u"ingresoPorRama"_s)->findChildren<QWidget *>(u"insigniaRama"_s);
    QCOMPARE(insignias.size(), 2);
    for (QWidget *insignia : insignias) {
        auto *icono = insignia->findChild<GlyphIcon *>();
        QVERIFY(icono);
        QTRY_COMPARE(QRectF(icono->geometry()).center(), QRectF(insignia->rect()).center());
    }
}

void TestHomePanelScreen::cuerpoDeCajero()
{
    // Not an administrator, every section visible: no chart, no income per branch, no payables
    // card, but the payables figure stays.
    HomePanelScreen *panel = abrir(sesion(false, kTodas));
    QTRY_VERIFY(!panel->isLoading());
    QVERIFY(panel->findChild<AppKpiCard *>(u"cifra_cxp"_s));
    for (const char *card : {"graficaIngresos", "ingresoPorRama", "cxpProximas"})
        QVERIFY2(!panel->findChild<QWidget *>(QString::fromLatin1(card)), card);
    for (const char *card : {"ultimasVentas", "resumenInventario", "cxcProximas"})
        QVERIFY2(panel->findChild<QWidget *>(QString::fromLatin1(card)), card);

    // Only the sales history among the selling sections: both sales figures, nothing else of
    // the strip; without the register section the shortcut row holds no register tile.
    state->read<AuthNotifier>().setState(sesion(false, {u"HISTORIAL_VENTAS"_s}));
    QTRY_COMPARE(nombres<AppKpiCard>(panel), (QStringList{u"cifra_ventas_hoy"_s, u"cifra_ventas_mes"_s}));
    QVERIFY(!panel->findChild<QWidget *>(u"shortcutRow"_s));
    QCOMPARE(server->count("GET", u"/api/dashboard/5"_s), 1);  // rebuilt without a new request
}

void TestHomePanelScreen::vistaDeErrorYReintento()
{
    server->enqueue("GET", u"/api/dashboard/5"_s, ScriptedReply::json(404, Json{{"error", "Negocio no encontrado"}}));
    HomePanelScreen *panel = abrir(sesion(true, kTodas));
    QTRY_VERIFY(!panel->isLoading());
    QCOMPARE(*panel->error(), u"Error 404: Negocio no encontrado"_s);
    auto *texto = panel->findChild<TextoParrafo *>(u"errorText"_s);
    QVERIFY(texto);
    QCOMPARE(texto->texto(), u"Error 404: Negocio no encontrado"_s);

    auto *reintentar = panel->findChild<AppButton *>(u"reintentar"_s);
    QVERIFY(reintentar);
    QTest::mouseClick(reintentar, Qt::LeftButton);
    QTRY_VERIFY(panel->findChild<QWidget *>(u"metricStrip"_s));
    QVERIFY(!panel->error());
    QCOMPARE(server->count("GET", u"/api/dashboard/5"_s), 2);

    // A session whose business id is not an integer never reaches the service.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", "5"}});
    panel->load();
    QTRY_VERIFY(panel->error().has_value());
    QCOMPARE(server->count("GET", u"/api/dashboard/5"_s), 2);
}

void TestHomePanelScreen::lineaDeErrorEntera_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("anchoPanel");

    const QString largo = u"No se pudo calcular el resumen del mes porque la sede principal tiene movimientos de "
                          u"inventario sin costo asignado; revise los ajustes pendientes y vuelva a intentarlo"_s;
    const QString sinEspacios = QString(u"x"_s).repeated(260);
    const QString marcado = u"<h1><font color=\"red\">Rojo</font></h1><a href=\"file:///etc/passwd\">enlace</a>"_s;
    // The panel's width in a 1024 px window (the shell lays itself out 1140 wide) and in a 1280 one.
    for (const int ancho : {880, 1020}) {
        QTest::addRow("404_%d", ancho) << 404 << u"Negocio no encontrado"_s << u"Error 404: Negocio no encontrado"_s
                                      << ancho;
        QTest::addRow("largo_%d", ancho) << 500 << largo << u"Error 500: "_s + largo << ancho;
        QTest::addRow("sin_espacios_%d", ancho) << 500 << sinEspacios << u"Error 500: "_s + sinEspacios << ancho;
        QTest::addRow("marcado_%d", ancho) << 400 << marcado << u"Error 400: "_s + marcado << ancho;
    }
}

void TestHomePanelScreen::lineaDeErrorEntera()
{
    // The whole text stands in the error view: wrapped (between words, or inside a word longer
    // than a line), every line within the width and the view as tall as its lines.
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, texto);
    QFETCH(int, anchoPanel);
    server->on("GET", u"/api/dashboard/5"_s, ScriptedReply::json(status, Json{{"error", error.toStdString()}}));
    window->resize(anchoPanel, 660);
    HomePanelScreen *panel = abrir(sesion(true, kTodas));
    QTRY_VERIFY(panel->findChild<TextoParrafo *>(u"errorText"_s));
    auto *linea = panel->findChild<TextoParrafo *>(u"errorText"_s);
    QTRY_VERIFY(linea->isVisible() && linea->width() > 0);
    QCOMPARE(linea->texto(), texto);

    const QStringList lineas = linea->lineas();
    QCOMPARE(lineas.join(QString()).remove(u' '), QString(texto).remove(u' '));
    const QFontMetricsF fm(linea->estilo().font());
    for (const QString &l : lineas)
        QVERIFY2(fm.horizontalAdvance(l.trimmed()) <= linea->width() + 0.5, qPrintable(l));
    QVERIFY(linea->height() >= linea->heightForWidth(linea->width()));
    QVERIFY(linea->height() >= int(lineas.size() * linea->estilo().lineHeight()));
    // Inside the panel, above the retry button.
    const QRect enPanel(linea->mapTo(panel, QPoint(0, 0)), linea->size());
    QVERIFY(panel->rect().contains(enPanel));
    auto *reintentar = panel->findChild<AppButton *>(u"reintentar"_s);
    QVERIFY(reintentar->mapTo(panel, QPoint(0, 0)).y() >= enPanel.bottom());
}

void TestHomePanelScreen::cifrasIlegibles()
{
    // A figure of the wrong kind makes the whole answer unreadable: the error view, never "$ 0".
    Json data = dashboard();
    data["kpis"]["ventas_hoy"] = "abc";
    server->on("GET", u"/api/dashboard/5"_s, ScriptedReply::json(200, data));
    HomePanelScreen *panel = abrir(sesion(true, kTodas));
    QTRY_VERIFY(!panel->isLoading());
    QCOMPARE(panel->error().value_or(QString()), u"La respuesta del servidor no tiene el formato esperado"_s);
    QVERIFY(!panel->findChild<QWidget *>(u"metricStrip"_s));
    QVERIFY(panel->findChild<AppButton *>(u"reintentar"_s));

    // Read once the answer can be.
    server->on("GET", u"/api/dashboard/5"_s, ScriptedReply::json(200, dashboard()));
    QTest::mouseClick(panel->findChild<AppButton *>(u"reintentar"_s), Qt::LeftButton);
    QTRY_VERIFY(panel->findChild<QWidget *>(u"metricStrip"_s));
    QCOMPARE(panel->findChild<AppKpiCard *>(u"cifra_ventas_hoy"_s)->value(), u"$ 1.200.000"_s);
}

void TestHomePanelScreen::sinSesionNoCarga()
{
    auto *panel = new HomePanelScreen(*state, {}, window.get());
    window->show();
    QTest::qWait(50);  // a while in which no load may start: nothing to wait for
    QVERIFY(panel->isLoading());
    QCOMPARE(server->count("GET", u"/api/dashboard/5"_s), 0);
}

void TestHomePanelScreen::hoverDeLaGrafica()
{
    // A March series, today the 10th; a 400-point-wide chart area.
    home_panel::GraficaIngresos grafica(dashboard()["ventas_mes_dias"]);
    grafica.resize(400, 160);
    grafica.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grafica));
    QTRY_COMPARE(grafica.progreso(), 1.0);

    const qreal paso = 340.0 / 30;
    QTest::mouseMove(&grafica, QPoint(int(52 + 9 * paso), 80));
    QTRY_COMPARE(grafica.hovered(), std::optional<int>(9));
    QCOMPARE(grafica.tooltipRect()->left(), std::floor(52 + 9 * paso) + 12);
    QCOMPARE(grafica.tooltipRect()->width(), 148.0);

    // Near the right edge the tooltip opens on the pointer's left and stays inside.
    QTest::mouseMove(&grafica, QPoint(390, 80));
    QTRY_COMPARE(grafica.hovered(), std::optional<int>(30));
    QCOMPARE(grafica.tooltipRect()->left(), 390.0 + 12 - 148 - 24);

    QTest::mouseMove(&grafica, QPoint(49, 80));
    QTRY_VERIFY(!grafica.hovered());
    QVERIFY(!grafica.tooltipRect());
}

void TestHomePanelScreen::atajosYCaja()
{
    HomePanelScreen *panel = abrir(sesion(true, kTodas));
    QTRY_VERIFY(panel->findChild<QWidget *>(u"shortcutRow"_s));
    // Shown: the register state is loaded, without waiting for the panel.
    QTRY_COMPARE(server->count("GET", u"/api/caja/5/mes-pendiente"_s), 1);

    QWidget *caja = panel->findChild<QWidget *>(u"atajo_caja"_s);
    QCOMPARE(caja->accessibleName(), u"Abrir caja"_s);

    // "Nueva orden" raises the flag before switching; other shortcuts only switch.
    QVERIFY(!state->read<AbrirNuevaOrdenProvider>().value());
    QTest::mouseClick(panel->findChild<QWidget *>(u"atajo_COTIZACIONES"_s), Qt::LeftButton);
    QVERIFY(!state->read<AbrirNuevaOrdenProvider>().value());
    QTest::mouseClick(panel->findChild<QWidget *>(u"atajo_ORDENES_SERVICIO"_s), Qt::LeftButton);
    QVERIFY(state->read<AbrirNuevaOrdenProvider>().value());
    QCOMPARE(navegadas, (QStringList{u"COTIZACIONES"_s, u"ORDENES_SERVICIO"_s}));

    // A pending month refuses the opening with a toast and opens nothing.
    server->on("GET", u"/api/caja/5/mes-pendiente"_s,
               ScriptedReply::json(200, Json{{"pendiente", Json{{"anio", 2026}, {"mes", 2}, {"nombre_mes", "febrero"}}}}));
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    QTest::mouseClick(panel->findChild<QWidget *>(u"atajo_caja"_s), Qt::LeftButton);
    QCOMPARE(OrvaneToast::items().last().message,
             u"No puedes abrir caja: falta cerrar febrero de 2026 (cierre mensual)."_s);
    QCOMPARE(server->count("GET", u"/api/caja/5/base-sugerida"_s), 0);

    // A register that could not be read is not a closed one: the tile retries the read and
    // opens nothing.
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(503, Json{{"error", "Mantenimiento"}}));
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    QTRY_COMPARE(panel->findChild<QWidget *>(u"atajo_caja"_s)->accessibleName(), u"Reintentar caja"_s);
    const int lecturas = server->count("GET", u"/api/caja/5/actual"_s);
    QTest::mouseClick(panel->findChild<QWidget *>(u"atajo_caja"_s), Qt::LeftButton);
    QTRY_COMPARE(server->count("GET", u"/api/caja/5/actual"_s), lecturas + 1);
    QCOMPARE(server->count("GET", u"/api/caja/5/base-sugerida"_s), 0);

    // An open register turns the tile into "Cerrar caja" at once.
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json{{"id_caja_sesion", 8}}}}));
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    QTRY_COMPARE(panel->findChild<QWidget *>(u"atajo_caja"_s)->accessibleName(), u"Cerrar caja"_s);
}

void TestHomePanelScreen::bannerDelMesPendiente()
{
    server->on("GET", u"/api/caja/5/mes-pendiente"_s,
               ScriptedReply::json(200, Json{{"pendiente", Json{{"anio", 2026}, {"mes", 2}, {"nombre_mes", "Febrero"}}}}));
    HomePanelScreen *panel = abrir(sesion(false, kTodas));
    QTRY_VERIFY(panel->findChild<OrvaneLabel *>(u"bannerTitulo"_s));
    auto *banner = panel->findChild<BannerMesPendiente *>();
    QCOMPARE(panel->findChild<OrvaneLabel *>(u"bannerTitulo"_s)->text(), u"Cierre mensual pendiente: Febrero de 2026"_s);
    QCOMPARE(panel->findChild<OrvaneLabel *>(u"bannerLinea"_s)->text(),
             u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s);
    QVERIFY(!banner->findChild<AppButton *>(u"cerrarMes"_s));

    // An administrator gets the close of the month; with no month pending the banner takes no room.
    state->read<AuthNotifier>().setState(sesion(true, kTodas));
    banner = panel->findChild<BannerMesPendiente *>();
    QTRY_VERIFY(banner->findChild<AppButton *>(u"cerrarMes"_s));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", nullptr}}));
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    banner = panel->findChild<BannerMesPendiente *>();
    QTRY_VERIFY(banner->vacio());
    QTRY_COMPARE(banner->height(), 0);
}

ORVANE_TEST(TestHomePanelScreen)
#include "tst_home_panel_screen.moc"
