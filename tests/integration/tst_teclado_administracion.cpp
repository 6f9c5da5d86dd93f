// The dialogs of the user accounts and their roles, the employees and the payroll worked from the
// keyboard against the demo (see teclado_dialogos.h), those opened from another dialog included.
// The reports' are walked in tst_teclado_reportes.
#include "payroll/lista_comprobantes.h"
#include "payroll/nomina_screen.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// The payroll page with its periods read.
NominaScreen *nomina(T &t)
{
    // Navigation is skipped when a visible NominaScreen is already in the window, so a step that
    // calls this again works on the page that is there instead of asking for it a second time.
    if (!hijoVisible<NominaScreen>(t.window.get(), {}))
        t.irA(u"NOMINA"_s);
    auto *s = t.esperar<NominaScreen>({}, "the payroll");
    // An idle page is not enough: the wait also asks for at least one period. If none turns up it
    // runs out and the caller gets nullptr. The null test on s comes first because the lambda
    // dereferences it.
    if (!s || !waitUntil([&] { return !s->cargando() && !s->periodos().isEmpty(); }, "the periods"))
        return nullptr;
    return s;
}

// The detail of the first period that is (or is not) a draft.
void abrirPeriodo(T &t, bool borrador)
{
    NominaScreen *s = nomina(t);
    QVERIFY(s);
    // The first match in the order of periodos() wins. A period without an idPeriodo is passed
    // over, which also keeps the dereference below valid. If periods were read but none is of the
    // kind asked for, the loop ends and the test fails.
    for (const PeriodoNomina &p : s->periodos())
        if (p.esBorrador() == borrador && p.idPeriodo) {
            // The task gets s as its context and an empty continuation, since nothing here needs
            // its result. The function returns without waiting for the detail, so the step that
            // follows has to wait for the dialog.
            QCoro::connect(s->verDetalle(*p.idPeriodo), s, [] {});
            return;
        }
    QFAIL("no such period");
}

// A closed period whose one payslip went to the DIAN, its card opened, and its annulment pressed.
void anularComprobante(T &t)
{
    // The answer is scripted before verDetalle(7) runs, so that the request finds it in place. The
    // 7 is its id_periodo and is not looked up in periodos(). A single payslip makes row 0 the
    // only candidate for the click below.
    t.server->on("GET", u"/api/nomina/periodo/*"_s,
                 ScriptedReply::json(200, Json::parse(R"({"id_periodo": 7, "anio": 2025, "mes": 3,
                     "estado": "liquidada", "total_neto": 900000, "comprobantes": [{"id_comprobante": 92,
                     "empleado_nombre": "Luis Gómez", "neto_pagar": 900000, "estado_dian": "emitida",
                     "numero_dian": "NE-12"}]})")));
    NominaScreen *s = nomina(t);
    QVERIFY(s);
    QCoro::connect(s->verDetalle(7), s, [] {});
    ListaComprobantes *lista = nullptr;
    // The dialog and its list are looked up afresh in each poll, so lista falls back to null while
    // no dialog is up. Having rows does not suffice: until row 0 has a non-empty header rectangle,
    // its centre would not be a point to click on.
    QVERIFY(waitUntil([&] {
        AppModal *m = t.dialogoArriba();
        lista = m ? m->findChild<ListaComprobantes *>() : nullptr;
        return lista && lista->filas() > 0 && !lista->rectCabecera(0).isEmpty();
    }, "the payslips"));
    QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rectCabecera(0).center());
    t.pulsarNombreEnDialogo(u"anularDian"_s);
}

// The payroll's liquidation wizard.
void liquidar(T &t)
{
    NominaScreen *s = nomina(t);
    QVERIFY(s);
    t.pulsarBoton(u"liquidarNomina"_s);
}

} // namespace

class TestTecladoAdministracion : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

// Qt Test calls this once, before init() has run for the first row. The rows therefore carry
// functions that take T & and run later; nothing here may touch the window or the server.
void TestTecladoAdministracion::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");
    // Designated initializers must follow the order in which DialogoConTeclado declares its
    // members, so a field added to a row goes where the other rows have it. Members left out keep
    // their defaults.
    QTest::newRow("empleado") << DialogoConTeclado{.abrir = conBoton(u"EMPLEADOS"_s, u"nuevoEmpleado"_s),
                                                   .titulo = u"Nuevo empleado"_s,
                                                   .primerCampo = u"NOMBRES"_s};
    QTest::newRow("cuenta de acceso") << DialogoConTeclado{.abrir = conBoton(u"USUARIOS"_s, u"nuevaCuenta"_s),
                                                           .titulo = u"Nueva cuenta de acceso"_s,
                                                           .primerCampo = u"NOMBRE COMPLETO"_s};

    // User accounts and roles.
    QTest::newRow("editar cuenta") << DialogoConTeclado{.abrir = conAccionDeFila(u"USUARIOS"_s, u"editar"_s),
                                                        .titulo = u"Editar cuenta"_s,
                                                        .primerCampo = u"NOMBRE COMPLETO"_s};
    QTest::newRow("restablecer contraseña")
        << DialogoConTeclado{.abrir = conAccionDeFila(u"USUARIOS"_s, u"restablecer"_s),
                             .titulo = u"Restablecer contraseña"_s,
                             .pregunta = true};
    // Two dialogs deep: the row action brings up the question of the previous row, and its
    // Restablecer button leads to the dialog tested here. The order matters, since that button is
    // sought in the dialog on top.
    QTest::newRow("contraseña temporal") << DialogoConTeclado{.abrir = [](T &t) {
                                                                  t.irA(u"USUARIOS"_s);
                                                                  t.pulsarAccionEnAlguna(u"restablecer"_s);
                                                                  t.pulsarEnDialogo(u"Restablecer"_s);
                                                              },
                                                              .titulo = u"Contraseña temporal generada"_s,
                                                              .pregunta = true};
    QTest::newRow("desactivar cuenta") << DialogoConTeclado{.abrir = conAccionDeFila(u"USUARIOS"_s, u"desactivar"_s),
                                                            .titulo = u"…"_s,
                                                            .pregunta = true};
    QTest::newRow("rol") << DialogoConTeclado{.abrir = conBoton(u"ROLES"_s, u"nuevoRol"_s),
                                              .titulo = u"Nuevo rol"_s,
                                              .primerCampo = u"NOMBRE DEL ROL"_s};
    QTest::newRow("editar rol") << DialogoConTeclado{.abrir = conAccionDeFila(u"ROLES"_s, u"editar"_s),
                                                     .titulo = u"Editar rol"_s,
                                                     .primerCampo = u"NOMBRE DEL ROL"_s};
    QTest::newRow("eliminar rol") << DialogoConTeclado{.abrir = conAccionDeFila(u"ROLES"_s, u"eliminar"_s),
                                                       .titulo = u"Eliminar rol"_s,
                                                       .pregunta = true};

    // The employees and the payroll.
    QTest::newRow("editar empleado") << DialogoConTeclado{.abrir = conAccionDeFila(u"EMPLEADOS"_s, u"editar"_s),
                                                          .titulo = u"Editar empleado"_s,
                                                          .primerCampo = u"NOMBRES"_s};
    QTest::newRow("eliminar empleado") << DialogoConTeclado{.abrir = conAccionDeFila(u"EMPLEADOS"_s, u"eliminar"_s),
                                                            .titulo = u"…"_s,
                                                            .pregunta = true};
    QTest::newRow("liquidar nomina") << DialogoConTeclado{.abrir = [](T &t) { liquidar(t); },
                                                          .titulo = u"Liquidar nómina"_s,
                                                          .primerCampo = u"MES"_s};
    // reabrir repeats just the last press. It counts on the wizard still being on top once the
    // child dialog has closed; running abrir again would go back to the page's liquidarNomina
    // button, which lies beneath the wizard.
    QTest::newRow("novedades del mes") << DialogoConTeclado{
        .abrir = [](T &t) {
            liquidar(t);
            t.pulsarNombreEnDialogo(u"novedadesEmpleado"_s);
        },
        .titulo = u"Novedades del mes"_s,
        .primerCampo = u"DÍAS TRABAJADOS"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"novedadesEmpleado"_s); }};
    QTest::newRow("parafiscales") << DialogoConTeclado{
        .abrir = [](T &t) {
            liquidar(t);
            t.pulsarNombreEnDialogo(u"ajustarParafiscales"_s);
        },
        .titulo = u"Parafiscales de este período"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"ajustarParafiscales"_s); }};
    QTest::newRow("periodo de nomina") << DialogoConTeclado{.abrir = [](T &t) { abrirPeriodo(t, false); },
                                                            .titulo = u"Nómina …"_s};
    QTest::newRow("cerrar periodo de nomina") << DialogoConTeclado{
        .abrir = [](T &t) {
            abrirPeriodo(t, true);
            t.pulsarNombreEnDialogo(u"cerrarPeriodo"_s);
        },
        .titulo = u"¿Cerrar este período?"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"cerrarPeriodo"_s); },
        .pregunta = true};
    QTest::newRow("eliminar borrador de nomina") << DialogoConTeclado{
        .abrir = [](T &t) {
            abrirPeriodo(t, true);
            t.pulsarNombreEnDialogo(u"eliminarBorrador"_s);
        },
        .titulo = u"¿Eliminar este borrador?"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"eliminarBorrador"_s); },
        .pregunta = true};
    // This row works on the scripted period 7. reabrir presses anularDian alone, so the payslip's
    // card has to be still open after the annulment dialog closes; its header is not clicked a
    // second time.
    QTest::newRow("anular nomina ante la dian") << DialogoConTeclado{
        .abrir = [](T &t) { anularComprobante(t); },
        .titulo = u"¿Anular ante la DIAN?"_s,
        .primerCampo = u"MOTIVO (OPCIONAL)"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"anularDian"_s); }};
}

void TestTecladoAdministracion::focoEnterYEscape()
{
    // QFETCH finds the value by the variable's name, so d must stay equal to the column name given
    // to addColumn.
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"demo"_s, u"demo1234"_s);
}

// The class with Q_OBJECT lives in a .cpp, so moc's code for it is included at the end, after the
// declaration it refers to. Leaving that include out breaks the link.
ORVANE_TEST(TestTecladoAdministracion)
#include "tst_teclado_administracion.moc"
