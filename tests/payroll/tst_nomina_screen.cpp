// The payroll section as a user meets it, over real HTTP against the stand-in: the period cards,
// a failed load with "Reintentar", a draft's and a closed period's detail with the actions and
// electronic-payroll badges each offers, a refused close; and the liquidation wizard: who is
// sent, the novelty dialog's days check and body, a refused liquidation that keeps the wizard, and
// two quick month changes of which only the second is shown.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "payroll/liquidacion_nomina_wizard.h"
#include "payroll/lista_comprobantes.h"
#include "payroll/nomina_screen.h"
#include "support/await.h"
#include "kit/lista_filas.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/fallo_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include "core/clock.h"

#include <QtGui/QAccessible>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// The 1 in this path is the id_negocio that abrir() puts in the session, so the two must change
// together or the scripted answers are not reached.
const QString kPeriodos = u"/api/nomina/1/periodos"_s;

// The second period leaves out cantidad_empleados and total_neto on purpose for
// tarjetasYCargaFallida, where absent numbers must read as "0 empleados · Neto $ 0".
const Json kFilas = Json::parse(R"([
    {"id_periodo": 7, "anio": 2025, "mes": 3, "estado": "borrador", "cantidad_empleados": 1, "total_neto": 1500000},
    {"id_periodo": 6, "anio": 2025, "mes": 2, "estado": "liquidada"}
])");

// The id, month and total are fixed, so the callers vary the state and the payslips. The same
// answer also serves the route of period 6, where the test looks for an employee's name and not
// for the month.
Json detalle(const char *estado, const Json &comprobantes)
{
    return Json{{"id_periodo", 7}, {"anio", 2025}, {"mes", 3}, {"estado", estado}, {"total_neto", 1500000},
                {"comprobantes", comprobantes}};
}

// The two payslips differ in what they lack. The first is pending and has no DIAN number; the
// second is emitted with a number but no CUNE, which must show as a dash, and has neither post nor
// deductions.
const Json kComprobantes = Json::parse(R"([
    {"id_comprobante": 91, "empleado_nombre": "Ana Pérez", "empleado_cargo": "Cajera", "neto_pagar": 1500000,
     "estado_dian": "pendiente", "deducciones": {"salud": 60000, "pension": 60000}},
    {"id_comprobante": 92, "empleado_nombre": "Luis Gómez", "neto_pagar": 900000,
     "estado_dian": "emitida", "numero_dian": "NE-12"}
])");

// Employee 2 has no salario_base, so three employees give a wizard that counts two. Ana's 2300000
// over the 230 hours of kParametros makes a round 10000 an hour, which the expected estimates rest
// on.
const Json kEmpleados = Json::parse(R"({"empleados": [
    {"id_empleado": 1, "nombre_completo": "Ana Pérez", "salario_base": 2300000},
    {"id_empleado": 2, "nombre_completo": "Sin Salario"},
    {"id_empleado": 3, "nombre_completo": "Luis Gómez", "salario_base": 1500000}
]})");

// The tipo value also names the dialog's input, "horas_HED", and the key under "horas" in the
// liquidation body; renaming it here breaks both checks.
const Json kParametros = Json::parse(R"({"disponible": true, "horas_mes": 230, "jornada_semanal": 46,
    "tipos": [{"tipo": "HED", "nombre": "Hora extra diurna", "porcentaje": 25, "extra": true}]})");

// What a dialog shows: its labels and, for a period's detail, the texts its payslip cards paint.
QStringList textosDelDialogo(AppModal *m)
{
    // The payslip cards are painted by the list and are not labels, so textosDe() is completed
    // with each card's title and summary. Without them dialogoCon() could not find a period's
    // detail by an employee's name.
    QStringList textos = textosDe(m);
    for (ListaComprobantes *lista : m->findChildren<ListaComprobantes *>())
        for (int i = 0; i < lista->filas(); ++i)
            textos << lista->tarjeta(i).titulo << lista->tarjeta(i).resumen;
    return textos;
}

// A press on the header of payslip `fila`, scrolled into sight first as the user would.
void pulsarComprobante(ListaComprobantes *lista, int fila)
{
    // The header's rectangle is asked for again at each press, in the list's own coordinates, so a
    // card opened by an earlier press is taken into account.
    QScrollArea *scroll = AppModal::of(lista)->bodyScroll();
    const QRect cabecera = lista->rectCabecera(fila);
    // ensureVisible() takes coordinates of the scrolled widget, while the click below takes the
    // list's own, hence one mapped point and one unmapped.
    const QPoint centro = lista->mapTo(scroll->widget(), cabecera.center());
    // The vertical margin of half the header's height brings the whole header into view and not
    // just its centre line.
    scroll->ensureVisible(centro.x(), centro.y(), 0, cabecera.height() / 2);
    QTest::mouseClick(lista, Qt::LeftButton, {}, cabecera.center());
}

// A period's answer with `n` payslips, each as full as the service sends them.
QByteArray periodoCon(int n)
{
    // The answer is built as text, with the payslip's number running through its id, name,
    // document, DIAN number and CUNE. For i = 1 that gives "Empleado número 2 de la Planta", NE-2
    // and a CUNE ending in 2, which the keyboard test compares. The amounts agree with one
    // another: 2000000 earned less 144000 deducted is 1856000 net.
    QByteArray cuerpo = R"({"id_periodo":7,"anio":2025,"mes":3,"estado":"liquidada","fecha_inicio":"2025-03-01",)"
                        R"("fecha_fin":"2025-03-31","cantidad_empleados":)"
                        + QByteArray::number(n) + R"(,"total_neto":1856000,"comprobantes":[)";
    for (int i = 0; i < n; ++i) {
        // The comma goes before each payslip but the first, so n = 0 and n = 1 also give valid
        // JSON.
        if (i > 0)
            cuerpo += ',';
        const QByteArray id = QByteArray::number(i + 1);
        cuerpo += R"({"id_comprobante":)" + id + R"(,"id_empleado":)" + id + R"(,"empleado_nombre":"Empleado número )"
                  + id + R"( de la Planta","empleado_cargo":"Técnico instalador","empleado_documento":"1.098.)" + id
                  + R"(","dias":30,"devengados":{"salario":1800000,"auxilio_transporte":200000,"horas_extra":0,)"
                    R"("recargos":0,"comisiones":0,"bonificaciones":0,"otros_devengados":0},"detalle_horas":)"
                    R"({"detalle":[]},"total_devengado":2000000,"deducciones":{"salud":72000,"pension":72000,)"
                    R"("prestamos":0,"otras_deducciones":0,"retencion_fuente":0},"total_deducido":144000,)"
                    R"("neto_pagar":1856000,"ibc":1800000,"novedades":{"dias":30,"horas":{},"comisiones":0,)"
                    R"("bonificaciones":0,"otros_devengados":0,"prestamos":0,"otras_deducciones":0,)"
                    R"("retencion_fuente":0},"estado_dian":"emitida","numero_dian":"NE-)"
                  + id + R"(","cune":"9000a7f3c90e14b)" + id + R"("})";
    }
    cuerpo += "]}";
    return cuerpo;
}

} // namespace

// Each test scripts the server's answers first and then calls abrir(), because opening the screen
// starts the load of the periods. The server, the window and the application state come from
// EntornoPrueba.
class TestNominaScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test and before each data row, with cleanup() after it, so a
    // test can rely on nothing another one left behind.
    void init() { prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}}); }
    void cleanup() { soltarEntorno(); }

    void tarjetasYCargaFallida();
    void detalleDeBorradorYCerrado();
    void cierreRechazado();
    void liquidacion();
    // QtTest pairs this slot with the test of the same name through the _data suffix; renaming one
    // without the other leaves the test without its rows.
    void asistenteFallidoPorSuTipo_data();
    void asistenteFallidoPorSuTipo();
    void cambiosRapidosDeMes();
    void calculosDelAsistente();
    void comprobantesConTeclado();
    void respuestaGrandeSinCongelar();
    void detalleGrandeSinCongelar();

private:
    // These helpers stay out of the private slots, since QtTest would run an argumentless slot as
    // a test.
    NominaScreen *abrir();
    AppModal *dialogoCon(const QString &texto);
    LiquidacionNominaWizard *abrirAsistente(NominaScreen *s);
};

NominaScreen *TestNominaScreen::abrir()
{
    // The session is set before the screen is built, so that its first load already has the
    // business whose id goes in the paths.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 1}});
    // The window is the parent and so owns the screen; tests use the returned pointer and never
    // delete it.
    auto *s = new NominaScreen(*state, window.get());
    s->resize(window->size());
    window->show();
    return s;
}

// Waits for an open dialog showing `texto` and returns the last match in the window's child order.
// Dialogs already closing are passed over because they can still be in the tree with the same
// text, as when a draft's detail is closed and the closed period's is opened with the same
// employees.
AppModal *TestNominaScreen::dialogoCon(const QString &texto)
{
    AppModal *encontrado = nullptr;
    // Dialogs open over one another: the newest that holds the text.
    waitUntil([&] {
        encontrado = nullptr;
        // The texts are joined before the search, so `texto` may be part of a label; the line
        // break between them keeps two neighbouring labels from forming a match together.
        for (AppModal *m : window->findChildren<AppModal *>())
            if (!m->isClosing() && textosDelDialogo(m).join(u'\n').contains(texto))
                encontrado = m;
        return encontrado != nullptr;
    }, "the dialog does not open");
    return encontrado;
}

// Needs the employees and month answers scripted beforehand, with at least one employee, or the
// wait never ends well. Tests where that read fails look for the wizard themselves.
LiquidacionNominaWizard *TestNominaScreen::abrirAsistente(NominaScreen *s)
{
    pulsar(boton(s, u"Liquidar nómina"_s));
    LiquidacionNominaWizard *w = nullptr;
    waitUntil([&] {
        w = window->findChild<LiquidacionNominaWizard *>();
        return w && !w->empleados().isEmpty();
    }, "the wizard does not load");
    // The employees may arrive before the month's parameters, so the wizard is handed over once
    // the client has no request pending.
    waitUntilClientIdle();
    return w;
}

void TestNominaScreen::tarjetasYCargaFallida()
{
    // A queued answer is used once and before the standing one, so the first read fails with 500
    // and the retry gets the periods.
    server->enqueue("GET", kPeriodos, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", kFilas}}));
    auto *s = abrir();
    // A failed load is an error to retry, never a business without payroll.
    waitUntil([&] { return s->cargaFallida(); }, "the failure is not shown");
    QVERIFY(!s->findChild<QWidget *>(u"nominaVacia"_s)->isVisible());
    pulsar(hijoVisible<AppButton>(s, u"reintentarNomina"_s));
    // Both flags are needed: cargando() alone is already false while the failure is on screen, and
    // cargaFallida() alone says nothing about the new read having ended.
    waitUntil([&] { return !s->cargando() && !s->cargaFallida(); }, "the retry does not load");
    QCOMPARE(s->listaPeriodos()->filas(), 2);
    QCOMPARE(s->textosPeriodo(0), (QStringList{u"Marzo 2025"_s, u"1 empleado · Neto $ 1.500.000"_s, u"BORRADOR"_s}));
    // The absent employee count and total of this period are shown as zeros.
    QCOMPARE(s->textosPeriodo(1), (QStringList{u"Febrero 2025"_s, u"0 empleados · Neto $ 0"_s, u"LIQUIDADA"_s}));
    QCOMPARE(s->periodos().size(), 2);
    // A click on a period's card opens its detail.
    server->on("GET", u"/api/nomina/periodo/6"_s, ScriptedReply::json(200, detalle("liquidada", kComprobantes)));
    ListaFilas *lista = s->listaPeriodos();
    // The click goes to a point, not to a row, so the row must first have its place inside the
    // viewport.
    waitUntil([&] { return lista->viewport()->rect().contains(lista->rectFila(1)); }, "the row is not laid out");
    // A scroll area takes its mouse events on the viewport, which is also what rectFila() is
    // measured against.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->rectFila(1).center());
    waitUntil([&] { return server->count("GET", u"/api/nomina/periodo/6"_s) == 1; }, "the detail is not asked for");
    dialogoCon(u"Ana Pérez"_s)->close();
    waitUntil([&] { return !modalAbierto(window.get()); }, "the dialog does not close");

    // This replaces the standing answer with an empty list. The reload is awaited to its end, so
    // the empty notice can be checked without polling.
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", Json::array()}}));
    awaitTask(s->cargar());
    QVERIFY(s->findChild<QWidget *>(u"nominaVacia"_s)->isVisible());
    QVERIFY(textosDe(s->findChild<QWidget *>(u"nominaVacia"_s)).contains(u"Aún no has liquidado ninguna nómina"_s));
}

void TestNominaScreen::detalleDeBorradorYCerrado()
{
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", kFilas}}));
    server->on("GET", u"/api/nomina/periodo/7"_s, ScriptedReply::json(200, detalle("borrador", kComprobantes)));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");

    // A payslip's detail is built when it is first opened, and a second press closes it.
    const auto abrirComprobantes = [](AppModal *m) {
        // Presses each header once and returns the detail widgets found afterwards, so on a
        // freshly opened dialog their number tells how many payslips were built.
        auto *lista = m->findChild<ListaComprobantes *>();
        for (int i = 0; i < lista->filas(); ++i)
            pulsarComprobante(lista, i);
        return m->findChildren<QWidget *>(u"detalleComprobante"_s);
    };
    // The task is connected with an empty continuation instead of awaited, which leaves the test
    // free to act on the dialog it opens.
    QCoro::connect(s->verDetalle(7), s, [] {});
    AppModal *borrador = dialogoCon(u"Ana Pérez"_s);
    // No detail exists before the first press, so the count of two that follows comes from the
    // presses alone.
    QVERIFY(!borrador->findChild<QWidget *>(u"detalleComprobante"_s));
    QCOMPARE(abrirComprobantes(borrador).size(), 2);
    QTRY_VERIFY(borrador->findChildren<QWidget *>(u"detalleComprobante"_s).constFirst()->isVisible());
    QVERIFY(boton(borrador, u"Eliminar borrador"_s));
    QVERIFY(boton(borrador, u"Cerrar período"_s));
    QVERIFY(textosDelDialogo(borrador).contains(u"Cajera · Neto $ 1.500.000"_s));
    // A draft offers no resend of a queued payslip; an emitted one may be annulled.
    QVERIFY(!botonAunOculto(borrador, u"Reintentar emisión"_s));
    QVERIFY(botonAunOculto(borrador, u"Anular ante la DIAN"_s));
    // Read after both payslips were opened, since these texts belong to their details: the pending
    // one gives "En cola DIAN", the emitted one its number with a dash for the absent CUNE. A
    // deduction the answer does not bring, such as the solidarity fund, has no line.
    const QStringList textos = textosDe(borrador);
    QVERIFY(textos.contains(u"En cola DIAN"_s));
    QVERIFY(textos.contains(u"N° NE-12  ·  CUNE: —"_s));
    QVERIFY(textos.contains(u"Salud (4%)"_s));
    QVERIFY(!textos.contains(u"Fondo solidaridad"_s));
    borrador->close();
    // The draft must be gone before the same period is opened again, as both details hold "Ana
    // Pérez".
    waitUntil([&] { return !modalAbierto(window.get()); }, "the dialog does not close");

    // Scripting the same route again replaces its answer: the same payslips now come in a period
    // that is "liquidada", so what changes in the dialog is due to the state.
    server->on("GET", u"/api/nomina/periodo/7"_s, ScriptedReply::json(200, detalle("liquidada", kComprobantes)));
    QCoro::connect(s->verDetalle(7), s, [] {});
    AppModal *cerrado = dialogoCon(u"Ana Pérez"_s);
    QVERIFY(cerrado->options().actions.isEmpty());
    QCOMPARE(abrirComprobantes(cerrado).size(), 2);
    // Both payslips are open by now, so this press closes the first. Its widget remains as a
    // hidden child, which is why visibility is checked and not existence.
    pulsarComprobante(cerrado->findChild<ListaComprobantes *>(), 0);
    QTRY_VERIFY(!cerrado->findChildren<QWidget *>(u"detalleComprobante"_s).constFirst()->isVisible());
    QVERIFY(botonAunOculto(cerrado, u"Reintentar emisión"_s));

    using T = NominaScreen::InsigniaDian::Tono;
    QCOMPARE(NominaScreen::insigniaDian(u"anulada"_s), (NominaScreen::InsigniaDian{u"Anulada DIAN"_s, T::apagado}));
    QCOMPARE(NominaScreen::insigniaDian(u"rechazada"_s), (NominaScreen::InsigniaDian{u"Rechazada"_s, T::peligro}));
    // An unknown state and an absent one both give no badge, rather than a badge with a made-up
    // text.
    QVERIFY(!NominaScreen::insigniaDian(u"otro"_s));
    QVERIFY(!NominaScreen::insigniaDian(std::nullopt));
}

void TestNominaScreen::cierreRechazado()
{
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", kFilas}}));
    server->on("GET", u"/api/nomina/periodo/7"_s, ScriptedReply::json(200, detalle("borrador", kComprobantes)));
    // With 409 the server's own "error" text is what the toast must show.
    server->on("PUT", u"/api/nomina/periodo/7/cerrar"_s, ScriptedReply::json(409, Json{{"error", "Hay novedades sin revisar"}}));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");
    QCoro::connect(s->verDetalle(7), s, [] {});
    AppModal *d = dialogoCon(u"Ana Pérez"_s);
    pulsar(boton(d, u"Cerrar período"_s));
    // The confirmation opens over the detail and both have a "Cerrar período" button, so the
    // second press looks for it inside this dialog.
    AppModal *confirmar = dialogoCon(u"Ya no podrás recalcularlo"_s);
    QCOMPARE(confirmar->options().width, 420);
    capturar(window.get(), u"cierre_periodo"_s, [s](QSize t) { s->resize(t); });
    pulsar(boton(confirmar, u"Cerrar período"_s));
    QVERIFY(esperarToast(u"Hay novedades sin revisar"_s));
    QVERIFY(ultimoToastEsError());
    // After a refusal neither the confirmation nor the detail is left open.
    waitUntil([&] { return !modalAbierto(window.get()); }, "the detail stays open");
    QCOMPARE(server->requests("PUT", u"/api/nomina/periodo/7/cerrar"_s).first().body, QByteArray("{}"));
    // The one read is that of the opening: a refused close does not reload the list, and the two
    // periods loaded before are still there.
    QCOMPARE(server->requests("GET", kPeriodos).size(), 1);
    QCOMPARE(s->periodos().size(), 2);
}

void TestNominaScreen::asistenteFallidoPorSuTipo_data()
{
    // The read that fails (the employees or the month), how, and the failure's title.
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<FalloPrueba>("fallo");
    QTest::addColumn<QString>("titulo");
    const QString empleados = u"No se pudieron cargar los empleados"_s;
    QTest::newRow("empleados_500") << u"/api/empleados/1"_s << FalloPrueba::delServidor() << empleados;
    // The answer is valid JSON, but "empleados" is a number where a list is expected, so the
    // failure comes from reading it and not from the server's status.
    QTest::newRow("empleados_ilegible") << u"/api/empleados/1"_s << FalloPrueba::ilegible(R"({"empleados":5})")
                                        << empleados;
    QTest::newRow("mes_404") << u"/api/nomina/1/parametros"_s
                             << FalloPrueba::delServidor(404, R"({"error":"No existe"})") << u"No se pudo cargar el mes"_s;
}

// The wizard's employees or month that could not be read: worded by what the failure was.
void TestNominaScreen::asistenteFallidoPorSuTipo()
{
    QFETCH(QString, ruta);
    QFETCH(FalloPrueba, fallo);
    QFETCH(QString, titulo);
    // The wizard proposes the month of the clock, so a fixed 20 March 2025 keeps the test
    // independent of the day it runs.
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", Json::array()}}));
    server->on("GET", u"/api/empleados/1"_s, ScriptedReply::json(200, kEmpleados));
    server->on("GET", u"/api/nomina/1/parametros"_s, ScriptedReply::json(200, kParametros));
    // This must come after the good answers above, because the last one scripted for a route is
    // the one that stands; the other read still succeeds.
    server->on("GET", ruta, fallo.respuesta());
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");
    pulsar(boton(s, u"Liquidar nómina"_s));
    LiquidacionNominaWizard *w = nullptr;
    // abrirAsistente() does not serve here: it waits for a list of employees that two of the rows
    // never deliver.
    waitUntil([&] {
        w = window->findChild<LiquidacionNominaWizard *>();
        return w && textosDe(w).contains(titulo);
    }, "the failure is not shown");
    waitUntilClientIdle();
    // The title tells which read failed and fallo.ayuda what kind of failure it was. On a mismatch
    // the message prints all the wizard's texts.
    QVERIFY2(textosDe(w).contains(fallo.ayuda), qPrintable(textosDe(w).join(u" | "_s)));
}

void TestNominaScreen::liquidacion()
{
    // With the clock on 20 March 2025 the wizard opens on month 3 of 2025, which the month's query
    // and the liquidation body repeat.
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", Json::array()}}));
    server->on("GET", u"/api/empleados/1"_s, ScriptedReply::json(200, kEmpleados));
    server->on("GET", u"/api/nomina/1/parametros"_s, ScriptedReply::json(200, kParametros));
    // The first liquidation is refused and the second accepted, so one wizard goes through both
    // outcomes.
    server->enqueue("POST", u"/api/nomina/1/liquidar"_s, ScriptedReply::json(400, Json{{"error", "Mes bloqueado"}}));
    server->on("POST", u"/api/nomina/1/liquidar"_s, ScriptedReply::json(200, Json{{"mensaje", "Nómina liquidada"}}));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");
    LiquidacionNominaWizard *w = abrirAsistente(s);
    QCOMPARE(w->mes(), 3);
    QCOMPARE(w->anio(), 2025);
    // One large page is asked for instead of paging, and the filter for active employees is left
    // to the server.
    QCOMPARE(server->requests("GET", u"/api/empleados/1"_s).first().rawQuery, "page=1&limit=1000&estado=ACTIVOS");
    QCOMPARE(server->requests("GET", u"/api/nomina/1/parametros"_s).first().rawQuery, "anio=2025&mes=3");
    // The employee without salary is left out and cannot be ticked.
    QVERIFY(textosDe(w).contains(u"EMPLEADOS A LIQUIDAR (2)"_s));
    QVERIFY(textosDe(w).contains(u"Sin salario en su ficha: no se liquida"_s));

    // The novelty dialog refuses 31 days and keeps what was typed; then applies.
    pulsar(botonAsentado(w, u"Novedades"_s));
    AppModal *novedades = dialogoCon(u"Novedades del mes"_s);
    QCOMPARE(novedades->options().subtitle, u"Ana Pérez · salario $ 2.300.000"_s);
    auto *dias = hijoVisible<AppTextField>(novedades, u"diasTrabajados"_s);
    escribir(dias, u"31"_s);
    // The decimal comma typed here must reach the server as the number 2.5.
    escribir(hijoVisible<AppTextField>(novedades, u"horas_HED"_s), u"2,5"_s);
    // 2300000 over 230 hours is 10000 an hour; 2.5 hours at 125 % make 31250.
    QCOMPARE(textoDe(novedades, u"estimadoHoras"_s), u"Estimado horas extra y recargos: $ 31.250"_s);
    // Scrolled to the bottom, the dialog has moved away from the days field, so finding that field
    // in view after the refusal shows that the dialog scrolled back to it.
    novedades->bodyScroll()->verticalScrollBar()->setValue(novedades->bodyScroll()->verticalScrollBar()->maximum());
    pulsar(boton(novedades, u"Aplicar"_s));
    QCOMPARE(textoDe(novedades, u"errorNovedades"_s), u"Los días trabajados van de 0 a 30."_s);
    QCOMPARE(dias->text(), u"31"_s);
    // Said where it can be read, beside the days, and gone once they are typed again.
    QTRY_VERIFY(enVista(dias) && enVista(novedades->findChild<QWidget *>(u"errorNovedades"_s)));
    // Typing alone clears the message; the days are not checked again until "Aplicar" is pressed.
    escribir(dias, u"12"_s);
    QVERIFY(textoDe(novedades, u"errorNovedades"_s).isEmpty());
    escribir(hijoVisible<AppTextField>(novedades, u"comisiones"_s), u"150000"_s);
    pulsar(boton(novedades, u"Aplicar"_s));
    // The novelties are keyed by employee id, here Ana's 1, and reach the wizard when the dialog
    // is applied.
    waitUntil([&] { return w->novedades().contains(1); }, "the novelties are not kept");
    QCOMPARE(w->novedades().value(1).comisiones, Dinero::pesos(150000));
    // Of employee 3's two adjustments one is left unset and the other set to false. The body must
    // carry the false one and leave the unset one out, since unset and false are different
    // answers.
    w->setAjuste(3, AjusteParafiscales{std::nullopt, false});

    // A refused liquidation keeps the wizard as it was.
    waitUntil([&] { return !modalAbierto(window.get()) || modalAbierto(window.get())->body() == w; }, "novelties stay");
    pulsar(w->botonLiquidar());
    QVERIFY(esperarToast(u"Mes bloqueado"_s));
    // Comparing the pointer proves that it is the same wizard, not a new one opened after the
    // refusal.
    QVERIFY(window->findChild<LiquidacionNominaWizard *>() == w);
    QVERIFY(w->novedades().contains(1));
    // The second press waits until the wizard accepts a liquidation again after the refused one.
    waitUntil([&] { return w->puedeLiquidar(); }, "the wizard is not ready again");
    pulsar(w->botonLiquidar());
    QVERIFY(esperarToast(u"Nómina liquidada"_s));
    // The first read belongs to the opening; the second shows that an accepted liquidation reloads
    // the periods.
    waitUntil([&] { return server->requests("GET", kPeriodos).size() == 2; }, "no reload after the liquidation");
    const auto envios = server->requests("POST", u"/api/nomina/1/liquidar"_s);
    QCOMPARE(envios.size(), 2);
    // Equal bodies prove that the refusal lost neither the novelties nor the adjustment.
    QCOMPARE(envios[0].body, envios[1].body);
    // The comparison is byte for byte, so the order of the keys counts too. Employee 2, without
    // salary, is absent; employee 3, without novelties, goes with 30 days, zero amounts and no
    // "horas"; and Ana has no "parafiscales_extra", as nothing was adjusted for her.
    QCOMPARE(envios[1].body,
             QByteArray(R"({"anio":2025,"mes":3,"dias_default":30,"empleados":[)"
                        R"({"id_empleado":1,"dias":12,"horas":{"HED":2.5},)"
                        R"("devengados_extra":{"comisiones":150000,"bonificaciones":0,"otros_devengados":0},)"
                        R"("deducciones_extra":{"prestamos":0,"otras_deducciones":0,"retencion_fuente":0}},)"
                        R"({"id_empleado":3,"dias":30,)"
                        R"("devengados_extra":{"comisiones":0,"bonificaciones":0,"otros_devengados":0},)"
                        R"("deducciones_extra":{"prestamos":0,"otras_deducciones":0,"retencion_fuente":0},)"
                        R"("parafiscales_extra":{"aporta_salud_empleador":false}}]})"));
}

void TestNominaScreen::cambiosRapidosDeMes()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", Json::array()}}));
    server->on("GET", u"/api/empleados/1"_s, ScriptedReply::json(200, kEmpleados));
    server->on("GET", u"/api/nomina/1/parametros"_s, ScriptedReply::json(200, kParametros));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");
    // The wizard's own load has to end before the answers below are queued, or its read of March
    // would take the one meant for January.
    LiquidacionNominaWizard *w = abrirAsistente(s);
    // The first month's answer comes last: only the second month's is shown.
    server->enqueue("GET", u"/api/nomina/1/parametros"_s,
                    ScriptedReply::json(200, Json{{"disponible", false}, {"mensaje", "Enero no"}}, 400));
    // Queued answers are handed out in the order of the requests: January takes the delayed one
    // and February this one, which therefore arrives first.
    server->enqueue("GET", u"/api/nomina/1/parametros"_s, ScriptedReply::json(200, kParametros));
    // There is no wait between the two changes, so the second is made while January's answer is
    // still pending.
    w->elegirMes(2025, 1);
    w->elegirMes(2025, 2);
    waitUntilClientIdle();
    // The event loop runs a little longer, so that a late January answer would have had time to
    // spoil the wizard.
    QTest::qWait(50);
    QCOMPARE(w->mes(), 2);
    // January's answer says "disponible": false, so being able to liquidate shows that February's
    // parameters are the ones in force.
    QVERIFY(w->puedeLiquidar());
    QVERIFY(!textosDe(w).contains(u"Enero no"_s));
}

void TestNominaScreen::calculosDelAsistente()
{
    const QList<TipoHoraNomina> extra{{u"HED"_s, u"Extra"_s, 25, true}};
    const QList<TipoHoraNomina> recargo{{u"RN"_s, u"Recargo"_s, 25, false}};
    // The hours go by position, one for each type in the list. At 10000 an hour, an extra hour is
    // paid whole plus its 25 %, so 2.5 hours make 31250; a surcharge pays the 25 % alone, 6250.
    QCOMPARE(estimadoHoras(extra, {2.5}, Dinero::pesos(2300000), 230), Dinero::pesos(31250));
    QCOMPARE(estimadoHoras(recargo, {2.5}, Dinero::pesos(2300000), 230), Dinero::pesos(6250));
    // A month of zero hours gives a zero estimate instead of a division by zero.
    QCOMPARE(estimadoHoras(extra, {2.5}, Dinero::pesos(2300000), 0), Dinero());

    NovedadesNomina n;
    n.dias = 12;
    n.horas = {{u"HED"_s, 2}, {u"RN"_s, 1.5}};
    n.comisiones = Dinero::pesos(1000);
    n.retencionFuente = Dinero::pesos(1);
    // No novelties at all reads as the full month of 30 days.
    QCOMPARE(resumenNovedades(std::nullopt), u"30 días"_s);
    // The hours of all types are added, 2 + 1.5 = 3,5. Amounts are named without their value, so
    // one peso of withholding is enough to list it, and those left at zero do not appear.
    QCOMPARE(resumenNovedades(n), u"12 días · 3,5 h extra/recargos · comisiones · retención"_s);
}

// The payslips from the keyboard: the list takes the focus from Tab, the arrows and End move the
// highlighted payslip with the scroll following it, and Enter or Space opens and closes it;
// assistive technology reads each card as a button named after its employee, which it can press.
void TestNominaScreen::comprobantesConTeclado()
{
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", kFilas}}));
    // periodoCon() returns raw text, so the JSON content type is given by hand.
    ScriptedReply respuesta = ScriptedReply::text(200, periodoCon(30));
    respuesta.headers = {{"Content-Type", "application/json"}};
    server->on("GET", u"/api/nomina/periodo/7"_s, respuesta);
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");
    QCoro::connect(s->verDetalle(7), s, [] {});
    AppModal *m = dialogoCon(u"Empleado número 30 de la Planta"_s);
    auto *lista = m->findChild<ListaComprobantes *>();
    QCOMPARE(lista->filas(), 30);
    // The list must be taller than the viewport, or End would have nothing to scroll and the check
    // further down would prove nothing.
    QTRY_VERIFY(lista->isVisible() && lista->height() > m->bodyScroll()->viewport()->height());

    lista->setFocus(Qt::TabFocusReason);
    QCOMPARE(lista->filaActual(), 0);
    // Down moves from payslip 0 to 1 and Return opens that one, which also shows that moving the
    // highlight opens nothing by itself.
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    QVERIFY(lista->abierta(1) && !lista->abierta(0));
    QTRY_VERIFY(lista->detalle(1) && lista->detalle(1)->isVisible());
    QVERIFY(textosDe(lista->detalle(1)).contains(u"N° NE-2  ·  CUNE: 9000a7f3c90e14b2"_s));
    asentar();
    // The last payslip lies far below: the scroll brings it into sight.
    QTest::keyClick(lista, Qt::Key_End);
    QCOMPARE(lista->filaActual(), 29);
    // The visible region is clipped by the scroll's viewport, so containing the header means that
    // all of it is in sight.
    QVERIFY(lista->visibleRegion().boundingRect().contains(lista->rectCabecera(29)));
    QTest::keyClick(lista, Qt::Key_Space);
    QVERIFY(lista->abierta(29));
    // Key_Enter is the key of the numeric keypad, apart from the Key_Return used above; here it
    // closes what Space opened.
    QTest::keyClick(lista, Qt::Key_Enter);
    QVERIFY(!lista->abierta(29));

    // Qt keeps and frees this interface, so the test must not delete it.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(lista);
    QVERIFY(a);
    QCOMPARE(a->childCount(), 30);
    QCOMPARE(a->child(1)->role(), QAccessible::Button);
    QCOMPARE(a->child(1)->text(QAccessible::Name), u"Empleado número 2 de la Planta"_s);
    QCOMPARE(a->child(1)->text(QAccessible::Description), u"Técnico instalador · Neto $ 1.856.000"_s);
    // Payslip 1 is still open from the Return key, so the expanded state read here follows the
    // list's real state.
    QVERIFY(a->child(1)->state().expanded && !a->child(2)->state().expanded);
    // The press goes through the accessibility interface, without mouse or keys, and must open the
    // payslip just the same.
    a->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(lista->abierta(2));
}

// Twenty thousand periods: read off the window's thread and painted as rows, the window keeps its
// frames and holds at most three times the answer, not one card of widgets per period. That
// memory is the screen's with the long answer less its memory with a short one, shown first in
// the same run (medirPantalla).
void TestNominaScreen::respuestaGrandeSinCongelar()
{
    // QSKIP leaves the test at once, so an ordinary run does not pay for building the long answer.
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    // Builds `n` periods going back month by month from December 2025: i = 0 is 12/2025, i = 11 is
    // 1/2025 and i = 12 is 12/2024, so no two share their month and year.
    const auto periodos = [](int n) -> QByteArray {
        QByteArray cuerpo = "{\"periodos\":[";
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                cuerpo += ',';
            cuerpo += "{\"id_periodo\":" + QByteArray::number(i + 1) + ",\"anio\":" + QByteArray::number(2025 - i / 12)
                      + ",\"mes\":" + QByteArray::number(12 - i % 12)
                      + ",\"estado\":\"liquidada\",\"cantidad_empleados\":42,\"total_neto\":98765432}";
        }
        cuerpo += "]}";
        return cuerpo;
    };
    // Returns a function that scripts the answer and opens the screen when it is called. The body
    // is captured by value, because the short one is a temporary.
    const auto abrirCon = [this](const QByteArray &cuerpo) {
        return [this, cuerpo]() -> QWidget * {
            ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
            respuesta.headers = {{"Content-Type", "application/json"}};
            server->on("GET", kPeriodos, respuesta);
            return abrir();
        };
    };
    constexpr int kPeriodosGrandes = 20000;
    constexpr int kUltimo = kPeriodosGrandes - 1;
    // Answers false until the rows are in, then scrolls to the end so that the last rows are shown
    // as well.
    const auto listoCon = [](int filas) {
        return [filas](QWidget *p) {
            auto *s = static_cast<NominaScreen *>(p);
            if (s->listaPeriodos()->filas() != filas)
                return false;
            s->listaPeriodos()->scrollToBottom();
            return true;
        };
    };
    QStringList ultimo;
    // Adds to the readiness check the reading of the last row, done here because this is where the
    // measured screen is at hand.
    const auto listoYLeido = [&](QWidget *p) {
        if (!listoCon(kPeriodosGrandes)(p))
            return false;
        ultimo = static_cast<NominaScreen *>(p)->textosPeriodo(kUltimo);
        return true;
    };
    const QByteArray cuerpo = periodos(kPeriodosGrandes);
    const CifrasDePantalla piso = medirPantalla(abrirCon(periodos(1)), listoCon(1));
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), listoYLeido);
    QVERIFY(piso.listo && larga.listo);
    // For the last index, 19999, the remainder by 12 is 7 and the quotient 1666, so the row must
    // read month 5 of year 359.
    QCOMPARE(ultimo.value(0), nombreMes(12 - kUltimo % 12) + u' ' + QString::number(2025 - kUltimo / 12));
    metaRespuestaLarga("nómina", "un período", piso, larga, cuerpo.size());
}

// A period of twenty thousand payslips: read off the window's thread and painted as cards, its
// detail keeps the window's frames while it opens, is scrolled to its middle and its end and its
// last payslip opened, and holds at most three times the answer, against the same detail with one
// payslip shown first in the same run (medirPantalla).
void TestNominaScreen::detalleGrandeSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    server->on("GET", kPeriodos, ScriptedReply::json(200, Json{{"periodos", kFilas}}));
    auto *s = abrir();
    waitUntil([&] { return !s->cargando(); }, "no load");
    // Looks once and may return null, unlike dialogoCon(), which waits and would join the texts of
    // all the payslips at each look.
    const auto dialogo = [this]() -> AppModal * {
        for (AppModal *m : window->findChildren<AppModal *>())
            if (!m->isClosing())
                return m;
        return nullptr;
    };
    // The screen stays; what is measured is the dialog, closed after each showing.
    const auto abrirCon = [this, s](const QByteArray &cuerpo) {
        return [this, s, cuerpo]() -> QWidget * {
            ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
            respuesta.headers = {{"Content-Type", "application/json"}};
            server->on("GET", u"/api/nomina/periodo/7"_s, respuesta);
            QCoro::connect(s->verDetalle(7), s, [] {});
            // The measurement takes a widget, but the dialog belongs to the window, so an empty
            // one is handed over and recorrido() finds the dialog through dialogo().
            return new QWidget;
        };
    };
    const auto recorrido = [&dialogo](int filas) {
        return [&dialogo, filas](QWidget *) {
            AppModal *m = dialogo();
            auto *lista = m ? m->findChild<ListaComprobantes *>() : nullptr;
            // Until the dialog is there with all its payslips the answer is false and nothing is
            // moved, so the walk below starts on the complete list.
            if (!lista || lista->filas() != filas || !lista->isVisible())
                return false;
            QScrollBar *barra = m->bodyScroll()->verticalScrollBar();
            barra->setValue(barra->maximum() / 2);
            // The waits let the event loop run between steps, so each position can be painted
            // before the next change.
            QTest::qWait(50);
            lista->alternar(filas - 1);
            QTest::qWait(50);
            // The maximum is read again here, because opening the last payslip makes the content
            // longer.
            barra->setValue(barra->maximum());
            return true;
        };
    };
    // Closes the dialog, if there is one, and waits until it is gone. Without this dialogo() could
    // return the short detail during the second measurement.
    const auto cerrar = [&] {
        if (AppModal *m = dialogo())
            m->close();
        waitUntil([&] { return !modalAbierto(window.get()); }, "the dialog does not close");
        QTest::qWait(50);
    };
    constexpr int kComprobantes = 20000;
    const QByteArray cuerpo = periodoCon(kComprobantes);
    const CifrasDePantalla piso = medirPantalla(abrirCon(periodoCon(1)), recorrido(1));
    cerrar();
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), recorrido(kComprobantes));
    QVERIFY(piso.listo && larga.listo);
    // The long detail is still open at this point, so its last payslip is checked before cerrar()
    // takes it away.
    const auto *lista = dialogo()->findChild<ListaComprobantes *>();
    // The last payslip was opened by index during the walk, so its detail must exist and be shown.
    QVERIFY(lista->detalle(kComprobantes - 1) && lista->detalle(kComprobantes - 1)->isVisible());
    QCOMPARE(lista->tarjeta(kComprobantes - 1).titulo, u"Empleado número 20000 de la Planta"_s);
    cerrar();
    metaRespuestaLarga("detalle de nómina", "un comprobante", piso, larga, cuerpo.size());
}

// The class has Q_OBJECT inside a .cpp, so the moc file included after this line is what gives it
// its meta-object, and with it the slots QtTest runs.
ORVANE_TEST(TestNominaScreen)
#include "tst_nomina_screen.moc"
