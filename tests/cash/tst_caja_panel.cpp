// The register card of the reports section, over real HTTP against the stand-in: what it shows
// for each register state (loading, open, closed, pending month, not readable), who sees the
// monthly close, the month it closes by the app's clock, and that one press of "Confirmar
// cierre" sends one close.
#include "commerce/caja_acciones.h"
#include "cash/caja_panel.h"
#include "commerce/caja_provider.h"
#include "cash/prueba_caja.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "reports/reporte_viewer_screen.h"
#include "core/secciones.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace prueba_caja;

Q_DECLARE_METATYPE(caja_panel::MesCierre)

namespace {

// The one flag sets both the role name and the admin mark, so a session cannot carry one without
// the other.
Json sesionPanel(bool admin)
{
    return sesionPrueba({.rol = admin ? "Administrador" : "Cajero", .admin = admin});
}

// Shared by the slots that need a waiting month; `nombre_mes` and `anio` are what the banner's
// "Noviembre de 2025" is checked against.
const Json kMesPendiente{{"anio", 2025}, {"mes", 11}, {"nombre_mes", "Noviembre"}};

} // namespace

class TestCajaPanel : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void mesAnterior_data();
    void mesAnterior();
    void nombresDeMes();

    void abiertaConSusCifras();
    void cerradaYMesPendiente();
    void cargandoOcultaLaCaja();
    void cajaIlegibleOfreceReintentar_data();
    void cajaIlegibleOfreceReintentar();
    void cierreMensualDelMesAnterior();
    void seccionDeReportesLlevaLaTarjeta();
    void verDetalleAbreElVisor();

private:
    void cargar(const Json &caja, const Json &pendiente);
    QWidget *dialogo(const QString &nombre);

    // Replaced by init() before every slot and data row, so a pointer kept from an earlier run
    // must not be used.
    CajaPanel *panel = nullptr;
};

// The session is set before the panel is built, so the card starts out as an administrator sees
// it. No reply is scripted here: building and showing the panel sends no register read, which the
// exact request counts further down rely on.
void TestCajaPanel::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1000, 700}});
    state->read<AuthNotifier>().setState(sesionPanel(true));
    panel = new CajaPanel(*state, nullptr, window.get());
    panel->setGeometry(20, 20, 900, 400);
    window->show();
}

void TestCajaPanel::cleanup()
{
    soltarEntorno();
}

// A null `caja` means no open register and a null `pendiente` no month waiting. Both replies are
// scripted first, then waitFor runs the event loop until the load ends, so callers can check the
// card at once. Calling it again replaces the replies and reloads.
void TestCajaPanel::cargar(const Json &caja, const Json &pendiente)
{
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", caja}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", pendiente}}));
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
}

QWidget *TestCajaPanel::dialogo(const QString &nombre)
{
    // The qualification is needed: inside the class the plain name finds this one-argument member,
    // which hides the helper in the namespace.
    return prueba_caja::dialogo(window.get(), nombre);
}

void TestCajaPanel::mesAnterior_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<caja_panel::MesCierre>("mes");
    // January has to step back over the year: 15/01/2026 gives month 12 of 2025, not month 0 of
    // 2026.
    QTest::newRow("enero") << QDate(2026, 1, 15) << caja_panel::MesCierre{2025, 12};
    // February has no day 31, so keeping the day number would give an invalid date or spill back
    // into March; the answer must still be month 2.
    QTest::newRow("fin_de_marzo") << QDate(2024, 3, 31) << caja_panel::MesCierre{2024, 2};
    QTest::newRow("primero_de_diciembre") << QDate(2025, 12, 1) << caja_panel::MesCierre{2025, 11};
}

void TestCajaPanel::mesAnterior()
{
    QFETCH(QDate, hoy);
    QFETCH(caja_panel::MesCierre, mes);
    QCOMPARE(caja_panel::mesAnterior(hoy), mes);
}

void TestCajaPanel::nombresDeMes()
{
    // Months count from 1, as in QDate, so 1 is January and 12 the last valid number.
    QCOMPARE(caja_panel::nombreMes(1), u"Enero"_s);
    QCOMPARE(caja_panel::nombreMes(9), u"Septiembre"_s);
    QCOMPARE(caja_panel::nombreMes(12), u"Diciembre"_s);
    // A number from outside the table names no month.
    QCOMPARE(caja_panel::nombreMes(0), QString());
    QCOMPARE(caja_panel::nombreMes(13), QString());
}

void TestCajaPanel::abiertaConSusCifras()
{
    // Without `saldo_esperado_actual` the opening base stands in for the expected cash, on the
    // card and in the close dialog.
    const Json caja{{"id_caja_sesion", 41}, {"base_inicial", 150000}, {"total_entradas", 80000},
                    {"fecha_apertura", "2026-01-15T08:30:00"}};
    cargar(caja, Json());
    const QStringList t = textos(panel);
    QVERIFY(t.contains(u"Caja abierta"_s));
    QVERIFY(t.contains(u"Abierta: 15/01/2026 08:30"_s));
    QCOMPARE(panel->findChild<OrvaneLabel *>(u"cifraEntradas"_s)->text(), u"$ 80.000"_s);
    // `total_salidas` is absent from the reply, and an absent total reads as zero, not as a blank.
    QCOMPARE(panel->findChild<OrvaneLabel *>(u"cifraSalidas"_s)->text(), u"$ 0"_s);
    // The entries are not added to the fallback: the card shows 150.000, not 150.000 + 80.000 =
    // 230.000.
    QCOMPARE(panel->findChild<OrvaneLabel *>(u"cifraEsperado"_s)->text(), u"$ 150.000"_s);
    QVERIFY(!botonAsentado(panel, u"Abrir caja"_s));
    QVERIFY(botonAsentado(panel, u"Cierre mensual"_s));

    QTest::mouseClick(botonAsentado(panel, u"Cerrar caja"_s), Qt::LeftButton);
    QTRY_VERIFY(dialogo(u"cerrarCaja"_s));
    QCOMPARE(dialogo(u"cerrarCaja"_s)->findChild<ResumenLineaCaja *>(u"saldoEsperado"_s)->montoTexto(),
             u"$ 150.000"_s);
}

void TestCajaPanel::cerradaYMesPendiente()
{
    cargar(Json(), Json());
    QVERIFY(textos(panel).contains(u"Abre la caja para registrar movimientos de efectivo del turno."_s));
    QVERIFY(!botonAsentado(panel, u"Abrir caja"_s)->isDisabled());
    // Hidden or empty both count as no banner. The widget itself must exist even with no month
    // waiting, since the result of findChild is dereferenced.
    QVERIFY(!panel->findChild<BannerMesPendiente *>()->isVisibleTo(panel)
            || panel->findChild<BannerMesPendiente *>()->vacio());

    // A month waits: the banner with "Cerrar mes", opening refused, no monthly close of its own.
    cargar(Json(), kMesPendiente);
    QTRY_VERIFY(textos(panel).contains(u"Cierre mensual pendiente: Noviembre de 2025"_s));
    QVERIFY(textos(panel).contains(u"No puedes abrir caja hasta que se cierre el mes pendiente."_s));
    QVERIFY(botonAsentado(panel, u"Abrir caja"_s)->isDisabled());
    QVERIFY(botonAsentado(panel, u"Cerrar mes"_s));
    QVERIFY(!botonAsentado(panel, u"Cierre mensual"_s));

    // A cashier reads the banner without any close.
    state->read<AuthNotifier>().setState(sesionPanel(false));
    // No load happens between the two sessions, so the new wording can only come from the panel
    // following the session change.
    QTRY_VERIFY(textos(panel).contains(
        u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s));
    QVERIFY(!botonAsentado(panel, u"Cerrar mes"_s));
    QVERIFY(!botonAsentado(panel, u"Cierre mensual"_s));
    // With no month waiting, an administrator would get "Cierre mensual"; its absence here is due
    // to the role alone.
    cargar(Json(), Json());
    QVERIFY(!botonAsentado(panel, u"Cierre mensual"_s));
}

void TestCajaPanel::cargandoOcultaLaCaja()
{
    cargar(Json{{"id_caja_sesion", 41}, {"base_inicial", 1000}}, Json());
    QVERIFY(textos(panel).contains(u"Caja abierta"_s));
    // The delay of 400 keeps the read in flight long enough for the loading state to be seen.
    server->on("GET", u"/api/caja/5/actual"_s,
               ScriptedReply::json(200, Json{{"caja", Json{{"id_caja_sesion", 41}}}}, 400));
    bool fin = false;
    // Started without waiting, unlike cargar(), so the checks below run while the read is pending.
    // The callback writes to the local `fin`, so the slot waits for it before ending.
    QCoro::connect(state->read<CajaNotifier>().cargar(5), window.get(), [&fin] { fin = true; });
    // While it reloads the card shows only the indicator, even with a register open.
    QTRY_VERIFY(panel->findChild<QWidget *>(u"cargandoCaja"_s));
    QVERIFY(!textos(panel).contains(u"Caja abierta"_s));
    QVERIFY(!botonAsentado(panel, u"Cerrar caja"_s));
    QTRY_VERIFY(fin);
    QTRY_VERIFY(textos(panel).contains(u"Caja abierta"_s));
}

void TestCajaPanel::cajaIlegibleOfreceReintentar_data()
{
    QTest::addColumn<Json>("antes");  // the register read before the failure; null: none
    QTest::newRow("sin_lectura_previa") << Json();
    // The 80000 of entries is the figure looked for as "$ 80.000": present after the good read,
    // gone after the failed one.
    QTest::newRow("abierta_antes") << Json{{"id_caja_sesion", 41}, {"base_inicial", 150000}, {"total_entradas", 80000}};
}

void TestCajaPanel::cajaIlegibleOfreceReintentar()
{
    // A register that could not be read is neither shown as closed (no "Abrir caja") nor, when
    // it was read open before, with its earlier figures as if they were current.
    QFETCH(Json, antes);
    if (!antes.is_null()) {
        cargar(antes, Json());
        QVERIFY(textos(panel).contains(u"$ 80.000"_s));
    }
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    // The notifier is called directly because the cargar() helper would script a good register
    // reply over the 500.
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    QVERIFY(textos(panel).contains(u"No se pudo consultar la caja"_s));
    QVERIFY(!textos(panel).contains(u"$ 80.000"_s));
    // Checks visibility rather than existence, so a label that is kept but hidden passes.
    QVERIFY(!hijoVisible(panel, u"cifraEntradas"_s));
    // The server answered: not worded as a connection failure.
    QCOMPARE(hijoVisible<OrvaneLabel>(panel, u"ayudaError"_s)->text(),
             u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    QVERIFY(!botonAsentado(panel, u"Abrir caja"_s));

    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json()}}));
    QTest::mouseClick(botonAsentado(panel, u"Reintentar"_s), Qt::LeftButton);
    QTRY_VERIFY(botonAsentado(panel, u"Abrir caja"_s));
    // The failed read and the retry make 2; the earlier good read, when the row has one, makes 3.
    QCOMPARE(server->count("GET", u"/api/caja/5/actual"_s), antes.is_null() ? 2 : 3);
}

void TestCajaPanel::cierreMensualDelMesAnterior()
{
    // Fixes today at 15 January 2026, so the month to close is December 2025; with the real date,
    // the query, title and body checked below would change from month to month.
    Clock::setNowForTesting(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    cargar(Json(), Json());
    // Each value feeds a check below: `puede_cerrar` the enabled button, `cantidad_sesiones` 1 the
    // singular subtitle, and `sesiones_sin_arquear` 1 the midnight notice. The totals carry no
    // difference, which is why that line must read "Pendiente".
    const Json reporte{{"titulo", "Cierre"},
                       {"totales", Json{{"base", 100000}, {"esperado", 100000}}},
                       {"meta", Json{{"puede_cerrar", true}, {"sesiones_sin_arquear", 1}, {"cantidad_sesiones", 1}}}};
    server->on("GET", u"/api/caja/5/cierre-mensual/preview"_s, ScriptedReply::json(200, reporte));
    // The close answers late, so a second press lands while the first still runs.
    server->on("POST", u"/api/caja/5/cierre-mensual"_s, ScriptedReply::json(201, Json{{"mensaje", "ok"}}, 300));

    QTest::mouseClick(botonAsentado(panel, u"Cierre mensual"_s), Qt::LeftButton);
    QTRY_VERIFY(dialogo(u"cierreMensual"_s));
    QWidget *body = dialogo(u"cierreMensual"_s);
    const auto preview = server->requests("GET", u"/api/caja/5/cierre-mensual/preview"_s);
    QCOMPARE(preview.size(), 1);
    QCOMPARE(preview[0].rawQuery, QByteArray("anio=2025&mes=12"));
    QVERIFY(textos(AppModal::of(body)).contains(u"Cierre mensual — Diciembre 2025"_s));
    QCOMPARE(AppModal::of(body)->options().subtitle, u"1 sesión de caja"_s);
    // Gathers the amount and colour of every line with that label, so a missing or a repeated line
    // fails the comparison as well as a wrong one.
    QStringList lineas;
    for (ResumenLineaCaja *l : body->findChildren<ResumenLineaCaja *>())
        if (l->label() == u"Diferencia total"_s)
            lineas << l->montoTexto() << (l->color() == &OrvaneColors::warning ? u"aviso"_s : u"otro"_s);
    QCOMPARE(lineas, (QStringList{u"Pendiente"_s, u"aviso"_s}));
    QVERIFY(textos(body).join(u'\n').contains(u"1 sesión de caja se cerró automáticamente a medianoche"_s));

    // Searched from the window, since the button belongs to the dialog and not to the card.
    AppButton *confirmar = botonAsentado(window.get(), u"Confirmar cierre"_s);
    QVERIFY(!confirmar->isDisabled());
    QTest::mouseClick(confirmar, Qt::LeftButton);
    QTest::mouseClick(confirmar, Qt::LeftButton);
    QVERIFY(confirmar->isBusy());
    QTRY_COMPARE(ultimoToast(), u"Mes cerrado correctamente"_s);
    const auto sent = server->requests("POST", u"/api/caja/5/cierre-mensual"_s);
    QCOMPARE(sent.size(), 1);
    // The body is compared byte by byte, so the order of the keys matters too.
    QCOMPARE(sent[0].body, QByteArray(R"({"anio":2025,"mes":12})"));
    QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
    // The register state is read again after the close.
    QTRY_COMPARE(server->count("GET", u"/api/caja/5/mes-pendiente"_s), 2);
}

void TestCajaPanel::seccionDeReportesLlevaLaTarjeta()
{
    // Only scripted, not loaded: the section has to start the read itself when shown, and a
    // cargar() here would make the count below 2.
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json()}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", kMesPendiente}}));
    const ContextoSeccion contexto{*state, nullptr, {}};
    std::unique_ptr<QWidget> reportes(Secciones::crear(seccion::kReportes, contexto));
    QVERIFY(reportes->findChild<CajaPanel *>());
    reportes->resize(1000, 700);
    reportes->show();
    // Shown, it reads the register and the pending month for the card.
    QTRY_VERIFY(textos(reportes.get()).contains(u"Cierre mensual pendiente: Noviembre de 2025"_s));
    QCOMPARE(server->count("GET", u"/api/caja/5/actual"_s), 1);
}

void TestCajaPanel::verDetalleAbreElVisor()
{
    // The panel from init() was given no navigator, so this slot builds its own with one.
    auto *navegador = new Navigator(window.get());
    navegador->setGeometry(0, 0, 1000, 700);
    // A base page makes the depth 1, so the failed attempt must leave it at 1 and the viewer raise
    // it to 2.
    navegador->push(new QWidget);
    auto *conNavegador = new CajaPanel(*state, navegador, window.get());
    conNavegador->setGeometry(20, 20, 900, 400);
    // The window is already on show, and Qt does not show a child added after that by itself.
    conNavegador->show();
    const Json caja{{"id_caja_sesion", 41}, {"base_inicial", 150000}, {"fecha_apertura", "2026-01-15T08:30:00"}};
    cargar(caja, Json());

    // No movements to be had: the error, and no page.
    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(500, Json{{"error", "fallo"}}));
    QTest::mouseClick(botonAsentado(conNavegador, u"Ver detalle"_s), Qt::LeftButton);
    QVERIFY(esperarToast(u"No se pudo cargar el detalle"_s));
    QCOMPARE(navegador->depth(), 1);

    // The movements: the viewer with the report alone, under the product's label.
    server->on("GET", u"/api/caja/41/detalle"_s,
               ScriptedReply::json(200, Json{{"titulo", "Movimientos de caja"},
                                             {"columnas", Json::array({Json{{"clave", "concepto"}, {"etiqueta", "Concepto"}}})},
                                             {"filas", Json::array({Json{{"concepto", "Venta FV-1001"}}})},
                                             {"meta", Json{{"saldo_esperado", 150000}, {"diferencia", nullptr}}}}));
    QTest::mouseClick(botonAsentado(conNavegador, u"Ver detalle"_s), Qt::LeftButton);
    QTRY_COMPARE(navegador->depth(), 2);
    // The cast gives null for any other kind of page, so the check below also proves which screen
    // was pushed.
    auto *visor = qobject_cast<ReporteViewerScreen *>(navegador->top());
    QVERIFY(visor);
    QCOMPARE(visor->data().titulo, u"Movimientos de caja"_s);
    QCOMPARE(visor->tablaPrincipal()->textoCelda(0, 0), u"Venta FV-1001"_s);
    // Must hold even though `diferencia` comes as null beside `saldo_esperado`.
    QVERIFY(visor->data().arqueoCaja());
    // One read per press: the failed one is not reused and the movements are asked for again.
    QCOMPARE(server->count("GET", u"/api/caja/41/detalle"_s), 2);
}

ORVANE_TEST(TestCajaPanel)
#include "tst_caja_panel.moc"
