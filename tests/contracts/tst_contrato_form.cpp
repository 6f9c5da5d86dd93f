// The contract form over real HTTP against the stand-in: a new contract's checks in their order
// and its body, sent once for a double press; a contract that already bills (active, suspended,
// or in a state this client does not know) sending exactly its end date and notes with its locked
// fields showing its own values; a terminated contract read-only; and the e-invoice choice by the
// availability the configuration tells.
#include "commerce/editor_documento.h"
#include "commerce/piezas_cobro.h"
#include "contracts/contrato_form_screen.h"
#include "core/auth_provider.h"
#include "kit/app_date_field.h"
#include "kit/app_segmented.h"
#include "kit/form_fields.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/theme_controller.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <optional>

using namespace Qt::StringLiterals;

// One row of the e-invoice table. config and guardada set the scene before the form opens,
// desmarcar is the step taken on it, and fila and enviado are what the form must then show and put
// in its body. config.status is read a second time by the test: any status but 200 means the form
// can't tell the availability.
struct FeCase {
    ScriptedReply config;
    std::optional<bool> guardada;  // the saved contract's choice; none: a new contract
    bool fila;                     // the row is offered
    bool desmarcar;                // the user unticks it
    bool enviado;
};
// Lets QtTest keep an FeCase in a table column and fetch it back through QVariant. The macro
// specialises a Qt template, so it must stand at global scope with the struct complete, and not
// inside the namespace below.
Q_DECLARE_METATYPE(FeCase)

namespace {

const QString kRegistrarCtr = u"/api/contratos"_s;
// The 5 in the path is the same business id that the sent bodies carry as id_negocio.
const QString kConfigFe = u"/api/facturacion-electronica/5/config"_s;

Json sesionForm()
{
    return sesionPrueba(
        {.rol = "Administrador", .nombreNegocio = "Servitécnica", .admin = true, .secciones = {"CONTRATOS"}});
}

// A cart line as the editor holds it, with total_linea equal to 1 x 350000. The sent body keeps
// its amounts, type and id_servicio but leaves nombre out.
Json lineaServicio()
{
    return Json{{"tipo_item", "servicio"}, {"id_servicio", 6}, {"nombre", "Soporte mensual"}, {"cantidad", 1},
                {"precio_unitario", 350000}, {"total_linea", 350000}, {"iva_rate", 0.19}};
}

// A contract as the server would return it, in the state asked for. It has no dia_corte, id_sede,
// fecha_fin or facturar_electronicamente, so a test that needs one adds it. Its line carries
// subtotal and no iva_rate, yet the draft test expects total_linea 350000 and iva_rate 0.19 in the
// body: the form has to supply both.
Json guardado(const QString &estado)
{
    return Json{{"id_contrato", 21}, {"codigo_comercial", "CTR-0021"}, {"estado", json::toStd(estado)},
                {"id_cliente", 8}, {"nombre_cliente", "Clínica Santa Fe"}, {"identificacion_cliente", "900555111"},
                {"periodicidad", "trimestral"}, {"fecha_inicio", "2025-01-01T05:00:00Z"}, {"tipo_venta", "Crédito"},
                {"dias_credito", 45}, {"metodo_pago", "Crédito"}, {"notas", "Pago por transferencia"},
                {"detalles", Json::array({Json{{"tipo_item", "servicio"}, {"id_servicio", 6}, {"nombre", "Soporte"},
                                               {"cantidad", 1}, {"precio_unitario", 350000}, {"subtotal", 350000}}})}};
}

// Digits only, day first, with no separators: 1 March 2026 is typed as 01032026.
QString fechaTecleada(const QDate &d) { return d.toString(u"ddMMyyyy"_s); }

// Enters a date through the keyboard, as a user would, so the field's own parsing takes part in
// the test instead of a value set from code.
void teclearFecha(app_date_field::AppDateField *campo, const QDate &dia)
{
    campo->input()->setFocus();
    // Selecting the old text first makes the digits replace it; otherwise they would mix with a
    // date already shown.
    campo->input()->selectAll();
    QTest::keyClicks(campo->input(), fechaTecleada(dia));
    QTest::keyClick(campo->input(), Qt::Key_Return);
}

} // namespace

class TestContratoForm : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Held in an optional so that it lasts from before the first test to after the last. The saved
    // start date depends on the local zone: 05:00 UTC on 1 January is still 1 January five hours
    // behind UTC, but would be 31 December one hour further west.
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    // QtTest runs init and cleanup around each data row as well as each plain test, so every row
    // starts from its own setup. The window size set here is also the size abrir() gives the form.
    void init() { prepararEntorno({.ventana = {1280, 1000}}); }
    void cleanup() { soltarEntorno(); }

    void nuevoContratoRevisaYEnviaUnaVez();
    void borradorEnviaTodo();
    void contratoQueYaFactura_data();
    void contratoQueYaFactura();
    void terminadoDeSoloLectura();
    void facturaElectronica_data();
    void facturaElectronica();

private:
    std::optional<ZonaFija> _zona;
    ContratoFormScreen *abrir(std::optional<Json> contrato, QList<bool> *cierres = nullptr);
};

// Opens the form on a saved contract, or on a new one when given std::nullopt, and returns once
// the editor has finished loading. cierres, when given, collects the flag passed at each close. It
// is kept as a bare pointer, so the caller's list must outlive any close of the form.
ContratoFormScreen *TestContratoForm::abrir(std::optional<Json> contrato, QList<bool> *cierres)
{
    // Answers are scripted before the form is built, so they are in place when its load asks for
    // them. Callers follow the same order with their own server->on() calls.
    server->on("GET", u"/api/catalogo/5"_s,
               ScriptedReply::json(200, Json::array({Json{{"id_producto", 3}, {"nombre", "Filtro de aire"},
                                                          {"referencia", "FA-1"}, {"precio_venta", 20000},
                                                          {"iva_rate", 0.19}, {"unidad_medida", "Unidad"}}})));
    state->read<AuthNotifier>().setState(sesionForm());
    // The form becomes a child of the window while that is still hidden. Showing the window then
    // shows the form too; a child added to a window already on screen would need its own show().
    auto *form = new ContratoFormScreen(*state, std::move(contrato), [cierres](bool recargar) {
        if (cierres)
            cierres->append(recargar);
    }, window.get());
    form->resize(window->size());
    window->show();
    // The wait keeps events running while the replies arrive. Without it the checks would read
    // fields that the load has yet to fill.
    waitUntil([&] { return !form->editor()->cargando(); }, "the form did not load");
    return form;
}

void TestContratoForm::nuevoContratoRevisaYEnviaUnaVez()
{
    server->on("POST", kRegistrarCtr,
               ScriptedReply::json(201, Json{{"contrato", Json{{"id_contrato", 30}, {"codigo_comercial", "CTR-0030"}}}}, 300));
    QList<bool> cierres;
    ContratoFormScreen *form = abrir(std::nullopt, &cierres);
    // A new contract starts with a periodicity chosen but no cut-off day: that field shows its
    // hint, and both dates are empty.
    QCOMPARE(form->campoPeriodicidad()->shownText(), u"Mensual"_s);
    QCOMPARE(form->campoDiaCorte()->shownText(), u"Día del mes (1-31)"_s);
    QVERIFY(!form->campoInicio()->value() && !form->campoFin()->value());
    QVERIFY(form->editor()->botonesGuardar().first()->isDisabled());
    // The calendars reach past today: contracts end in the future.
    QVERIFY(form->campoFin()->lastDay() > QDate::currentDate().addYears(5));

    // The checks in their order, each stopping the save.
    const auto revisar = [&](const QString &aviso) {
        // Calls guardar() directly because the save button is still disabled at this point.
        // waitFor keeps the event loop going until the coroutine ends, so the notice is looked for
        // after the save has given up.
        QCoro::waitFor(form->guardar());
        QVERIFY2(esperarToast(aviso), qPrintable(aviso));
    };
    revisar(u"Selecciona un cliente: todo contrato necesita a quién facturarle"_s);
    // Each step from here mends only what the last notice complained about. The next notice
    // therefore proves both that the earlier check now passes and which check follows it.
    form->editor()->setCliente(Json{{"id_cliente", 8}, {"nombre", "Clínica Santa Fe"}, {"identificacion", "900555111"}});
    revisar(u"Agrega al menos un producto o servicio al contrato"_s);
    form->editor()->setCarrito({lineaServicio()});
    revisar(u"Selecciona la fecha de inicio del contrato"_s);
    teclearFecha(form->campoInicio(), QDate(2026, 3, 1));
    revisar(u"Selecciona el día de corte"_s);
    // Four stopped saves, and none of them reached the server.
    QCOMPARE(server->count("POST", kRegistrarCtr), 0);

    elegir(form->campoDiaCorte(), u"5"_s);
    // "Crédito" with its days emptied sends 30 days.
    QTest::mouseClick(form->tipoVentaSelector(), Qt::LeftButton, {},
                      form->tipoVentaSelector()->segmentRect(1).center().toPoint());
    // Choosing the credit segment fills in 30 by itself.
    QCOMPARE(form->campoDiasCredito()->text(), u"30"_s);
    // Backspace removes the whole selection. Without selectAll it would take one digit and leave
    // 3, which is a different case from an empty field.
    form->campoDiasCredito()->lineEdit()->selectAll();
    QTest::keyClick(form->campoDiasCredito()->lineEdit(), Qt::Key_Backspace);
    // The spaces at both ends must be gone from the body, which expects "Visita el primer lunes".
    form->campoNotas()->setText(u"  Visita el primer lunes  "_s);

    // Two presses while the save runs send one contract.
    AppButton *guardar = form->editor()->botonesGuardar().first();
    // The second press follows with no wait between them, so it lands before the first save has
    // been answered.
    pulsar(guardar);
    pulsar(guardar);
    QVERIFY(esperarToast(u"Contrato CTR-0030 guardado"_s));
    // Counted after the success notice. The list of closes says the same from the other side: one
    // close, asking for a reload.
    QCOMPARE(server->count("POST", kRegistrarCtr), 1);
    QCOMPARE(cierres, QList<bool>{true});
    const RecordedRequest envio = server->requests("POST", kRegistrarCtr).first();
    QVERIFY(envio.hasHeader("Idempotency-Key"));
    // Compared as bytes, so key order and number format count too. Empty optional values travel as
    // null and are not left out, a typed date goes as midnight with no zone, and metodo_pago
    // follows the credit choice although the test never sets it.
    QCOMPARE(envio.body,
             QByteArray("{\"id_negocio\":5,\"id_cliente\":8,\"id_sede\":null,\"periodicidad\":\"mensual\",\"dia_corte\":5,"
                        "\"fecha_inicio\":\"2026-03-01T00:00:00.000\",\"fecha_fin\":null,\"tipo_venta\":\"Crédito\","
                        "\"metodo_pago\":\"Crédito\",\"dias_credito\":30,\"facturar_electronicamente\":true,"
                        "\"notas\":\"Visita el primer lunes\",\"productos\":[{\"tipo_item\":\"servicio\",\"cantidad\":1,"
                        "\"total_linea\":350000,\"precio_unitario\":350000,\"iva_rate\":0.19,\"id_servicio\":6}]}"));
}

void TestContratoForm::borradorEnviaTodo()
{
    server->on("PUT", u"/api/contratos/21"_s,
               ScriptedReply::json(200, Json{{"success", true}, {"contrato", Json{{"id_contrato", 21}}}}));
    Json c = guardado(u"borrador"_s);
    // The site and cut-off day that guardado() lacks; both must come back in the full body as 4
    // and 10.
    c["id_sede"] = 4;
    c["dia_corte"] = 10;
    ContratoFormScreen *form = abrir(c);
    QCOMPARE(form->modo(), ContratoFormScreen::Modo::completo);
    // A start date read with a zone (midnight here) shows on the local calendar and goes back as it came.
    QCOMPARE(form->campoInicio()->value(), QDate(2025, 1, 1));
    // Nothing has been edited: a draft can be saved as it stands.
    pulsar(form->editor()->botonesGuardar().first());
    // No code in the answer: the two words, one space between them.
    QVERIFY(esperarToast(u"Contrato guardado"_s));
    // The stored instant 05:00:00Z returns as the same instant with milliseconds added, not as the
    // zoneless midnight used for typed dates. The saved 45 days are kept and not replaced by 30.
    QCOMPARE(server->requests("PUT", u"/api/contratos/21"_s).first().body,
             QByteArray("{\"id_negocio\":5,\"id_cliente\":8,\"id_sede\":4,\"periodicidad\":\"trimestral\",\"dia_corte\":10,"
                        "\"fecha_inicio\":\"2025-01-01T05:00:00.000Z\",\"fecha_fin\":null,\"tipo_venta\":\"Crédito\","
                        "\"metodo_pago\":\"Crédito\",\"dias_credito\":45,\"facturar_electronicamente\":true,"
                        "\"notas\":\"Pago por transferencia\",\"productos\":[{\"tipo_item\":\"servicio\",\"cantidad\":1,"
                        "\"total_linea\":350000,\"precio_unitario\":350000,\"iva_rate\":0.19,\"id_servicio\":6}]}"));
}

void TestContratoForm::contratoQueYaFactura_data()
{
    QTest::addColumn<QString>("estado");
    QTest::newRow("activo") << u"activo"_s;
    QTest::newRow("suspendido") << u"suspendido"_s;
    // A state this client does not know may bill as well: the same limits, never a silent drop.
    QTest::newRow("desconocido") << u"en_revision"_s;
}

void TestContratoForm::contratoQueYaFactura()
{
    QFETCH(QString, estado);
    server->on("PUT", u"/api/contratos/21"_s,
               ScriptedReply::json(200, Json{{"success", true}, {"contrato", Json{{"codigo_comercial", "CTR-0021"}}}}));
    QList<bool> cierres;
    ContratoFormScreen *form = abrir(guardado(estado), &cierres);
    // All three states, the unknown one included, must lead to the same limited mode.
    QCOMPARE(form->modo(), ContratoFormScreen::Modo::soloVigencia);
    QVERIFY(textosDe(form->editor()->avisoCerrada())
                .contains(u"Este contrato ya factura: solo puedes cambiar la FECHA FIN y las NOTAS. Para cambiar precios, "
                          u"líneas o periodicidad, termínalo y crea uno nuevo."_s));
    QVERIFY(!hijoVisible(window.get(), u"cambiarCliente"_s));
    // The line's edit and remove icons and the catalogue's "+" do nothing here: drawn disabled.
    const auto botones = form->findChildren<AppRowActionButton *>();
    // Counts the buttons that were really checked. The single contract line has one edit and one
    // remove icon, so the total must be 2; without the count, a renamed object would let the loop
    // pass having compared nothing.
    int deLinea = 0;
    for (AppRowActionButton *b : botones) {
        if (b->objectName() != u"editarLinea"_s && b->objectName() != u"quitarLinea"_s)
            continue;
        ++deLinea;
        QCOMPARE(b->glyphColor(), OrvaneColorsX::c(b).border2);
    }
    QCOMPARE(deLinea, 2);
    // Catalogue rows may appear after the form has loaded. The loop below would succeed on an
    // empty list, so at least one row has to be there first.
    waitUntil([&] { return hijoVisible(form, u"filaCatalogo"_s) != nullptr; }, "no catalogue row");
    for (QWidget *fila : form->findChildren<QWidget *>(u"filaCatalogo"_s))
        QVERIFY(!fila->isEnabled());
    // Locked fields read the contract's own values.
    QVERIFY(!form->campoPeriodicidad()->isActive());
    QCOMPARE(form->campoPeriodicidad()->shownText(), u"Trimestral"_s);
    // The contract's own 45, not the 30 that choosing credit puts in.
    QCOMPARE(form->campoDiasCredito()->text(), u"45"_s);
    QCOMPARE(form->campoNotas()->text(), u"Pago por transferencia"_s);
    QVERIFY(!form->campoInicio()->isEnabled());
    // Filling the fields from the saved contract must not count as an edit.
    QVERIFY(!form->editor()->hayCambios());

    // Only the end date and the notes react; the contract has no cut-off day, which is not asked.
    const QDate fin = QDate::currentDate().addYears(2);
    teclearFecha(form->campoFin(), fin);
    QCOMPARE(form->campoFin()->value(), fin);
    form->campoNotas()->setText(u"Renovado "_s);
    pulsar(form->editor()->botonesGuardar().first());
    QVERIFY(esperarToast(u"Contrato CTR-0021 guardado"_s));
    QCOMPARE(cierres, QList<bool>{true});
    // Two keys and nothing else, although the form holds every other field. With fin on 10 May
    // 2028 the first value is "2028-05-10T00:00:00.000"; the space typed after "Renovado" is
    // trimmed.
    QCOMPARE(server->requests("PUT", u"/api/contratos/21"_s).first().body,
             u"{\"fecha_fin\":\"%1T00:00:00.000\",\"notas\":\"Renovado\"}"_s.arg(fin.toString(u"yyyy-MM-dd"_s)).toUtf8());
}

void TestContratoForm::terminadoDeSoloLectura()
{
    Json c = guardado(u"terminado"_s);
    // A bare date, with neither time nor zone, has to read back as that same day.
    c["fecha_fin"] = "2025-12-31";
    ContratoFormScreen *form = abrir(c);
    QCOMPARE(form->modo(), ContratoFormScreen::Modo::cerrada);
    QVERIFY(textosDe(form->editor()->avisoCerrada()).contains(u"Este contrato está terminado: quedó de solo lectura."_s));
    QVERIFY(form->editor()->botonesGuardar().first()->isDisabled());
    QVERIFY(!form->campoNotas()->editor()->isEnabled());
    QVERIFY(!form->campoFin()->isEnabled());
    QCOMPARE(form->campoFin()->value(), QDate(2025, 12, 31));
    QVERIFY(!form->tipoVentaSelector()->isEnabled());
    // Goes past the disabled button to show that guardar() itself refuses in this mode.
    QCoro::waitFor(form->guardar());
    // A request sent by mistake could still be on its way; waiting for the client to go quiet
    // makes the zero below mean something.
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(server->count("PUT", u"/api/contratos/21"_s), 0);
}

void TestContratoForm::facturaElectronica_data()
{
    QTest::addColumn<FeCase>("c");
    const ScriptedReply activa = ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}});
    // The second flag is the text "si" and not a boolean. It must not pass for true, so this
    // configuration counts as known but unavailable.
    const ScriptedReply incompleta = ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", "si"}});
    const ScriptedReply ilegible = ScriptedReply::json(500, Json{{"error", "x"}});
    // Values run in field order: configuration, saved choice, row offered, unticked, sent. Here
    // the row is offered and only the user's untick turns the choice to false.
    QTest::newRow("disponible_desmarcada") << FeCase{activa, std::nullopt, true, true, false};
    // Available and never touched, yet false is sent, because the saved choice wins over the
    // default.
    QTest::newRow("disponible_guardada_sin") << FeCase{activa, false, true, false, false};
    // A configuration that was read and says no hides the row and sends false. The next row
    // differs only in that the configuration couldn't be read: the row is hidden too, but a new
    // contract sends true.
    QTest::newRow("no_disponible") << FeCase{incompleta, std::nullopt, false, false, false};
    QTest::newRow("sin_configuracion_nuevo") << FeCase{ilegible, std::nullopt, false, false, true};
    // Not knowing the availability never turns a saved contract's choice around.
    QTest::newRow("sin_configuracion_guardada_sin") << FeCase{ilegible, false, false, false, false};
}

void TestContratoForm::facturaElectronica()
{
    QFETCH(FeCase, c);
    server->on("GET", kConfigFe, c.config);
    std::optional<Json> contrato;
    // Tests whether a choice exists, not what it is. A saved false still builds a contract; only
    // an absent value leaves the form on a new one.
    if (c.guardada) {
        contrato = guardado(u"borrador"_s);
        (*contrato)["facturar_electronicamente"] = *c.guardada;
    }
    ContratoFormScreen *form = abrir(contrato);
    waitUntil([&] { return server->count("GET", kConfigFe) == 1; }, "the configuration was not asked");
    // The server counts the request before the form has handled the answer, so this check is
    // retried until the form catches up.
    QTRY_COMPARE(form->feIndeterminada(), c.config.status != 200);
    QCOMPARE(form->filaFacturaElectronica()->isVisible(), c.fila);
    if (c.desmarcar) {
        pulsar(form->filaFacturaElectronica());
        QCOMPARE(form->filaFacturaElectronica()->explicacion(), u"Los períodos se registran sin factura electrónica."_s);
    }
    // Reads the body without saving, so no client, lines or dates are needed. at() throws on a
    // missing key, which keeps an absent choice from passing as a value.
    QCOMPARE(form->cuerpo().at("facturar_electronicamente"), Json(c.enviado));
}

ORVANE_TEST(TestContratoForm)
#include "tst_contrato_form.moc"
