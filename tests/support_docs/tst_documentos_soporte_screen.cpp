// The support-documents page and the generation form against the stand-in: the annulment that
// refuses a blank motive and sends the trimmed one under a key, a cash payment that reads the
// register again even when refused, and the generation request as the form builds it for each
// way of paying; the register switch and the two cash warnings following the register as it opens
// and closes.
#include "cash/caja_movimientos_screen.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "support_docs/area_documentos_soporte.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support_docs/documentos_soporte_screen.h"
#include "support_docs/formulario_documento_soporte.h"
#include "commerce/caja_provider.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/texto_parrafo.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The one document of the list. Its balance (120000) differs from its total (300000), and its
// payable (77) from its own id (40), so a test can tell which of them was used.
const Json kEmitido = Json::parse(R"({"id_documento_soporte":40,"codigo_comercial":"DS-40","nombre_proveedor":"Rosa Mantilla",
    "total":300000,"saldo_pendiente":120000,"metodo_pago":"credito","id_cxp":77,"estado":"activo","estado_dian":"emitida"})");

} // namespace

// `init` and `cleanup` run around every test and every data row, so each starts with its own
// window, state and record of requests.
class TestDocumentosSoporteScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }

    void abiertaDesdeLaCaja();
    void detalleConSuTitulo();
    void anulacionPideMotivo();
    void pagoEnEfectivoReleeLaCaja();
    void solicitud_data();
    void solicitud();
    void tipoGastoSigueAlConcepto();
    void cajaYAvisosDeEfectivo();

private:
    ListaDocumentosSoporte *abrirLista();
    QList<RecordedRequest> pedidas(const QByteArray &method, const QString &inicio) const;
};

void TestDocumentosSoporteScreen::init()
{
    // Comes first: the state, the server and the window used from here on are made ready by it.
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}, .mostrar = true});
    // A user without "rol"; the test that needs an administrator sets one itself. Business 1 is
    // the 1 in the paths below.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 1}});
    // Set with `on` and not queued, because the list is read again after an action and needs the
    // same answer then.
    server->on("GET", u"/api/documentos-soporte/1"_s,
               ScriptedReply::json(200, Json{{"items", Json::array({kEmitido})}, {"total_pages", 1}}));
}

// Opens the page and returns its list once the one document is in it, so callers can take
// `registros().first()`. The page is a child of the window and goes with it.
ListaDocumentosSoporte *TestDocumentosSoporteScreen::abrirLista()
{
    auto *pagina = new DocumentosSoporteScreen(*state, nullptr, window.get());
    pagina->resize(window->size());
    pagina->show();
    ListaDocumentosSoporte *lista = pagina->lista();
    waitUntil([&] { return lista->registros().size() == 1; }, "the list does not load");
    return lista;
}

// The requests of one method whose path begins with `inicio`, so "/api/caja" matches whichever
// register address was read. They are copies, and outlive a `clearRequests`.
QList<RecordedRequest> TestDocumentosSoporteScreen::pedidas(const QByteArray &method, const QString &inicio) const
{
    QList<RecordedRequest> r;
    for (const RecordedRequest &p : server->requests())
        if (p.method == method && p.path.startsWith(inicio))
            r << p;
    return r;
}

void TestDocumentosSoporteScreen::abiertaDesdeLaCaja()
{
    registrarAreaDocumentosSoporte();
    // The role is set before the screen is built, so the button is decided for an administrator
    // from the start.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 1}, {"rol", "administrador"}});
    auto *navigator = new Navigator(window.get());
    navigator->resize(window->size());
    // Called through QWidget so that QWidget::show is the one chosen, whatever Navigator declares
    // under that name.
    static_cast<QWidget *>(navigator)->show();
    navigator->push(new CajaMovimientosScreen(*state, navigator));
    AppButton *abrir = nullptr;
    // The condition also stores the button it finds, so the pointer used below is the one that
    // ended the wait.
    waitUntil([&] { return (abrir = hijoVisible<AppButton>(window.get(), u"abrirDocumentosSoporte"_s)) != nullptr; },
              "the button is not offered to an administrator");
    QCOMPARE(abrir->label(), u"Generar documentos soporte"_s);
    pulsar(abrir);
    waitUntil([&] { return qobject_cast<DocumentosSoporteScreen *>(navigator->top()) != nullptr; }, "the page does not open");
    // Closing the page reads the register again.
    server->clearRequests();
    // The record was emptied just before, so a register request seen from here on comes from the
    // closing and not from the first load.
    navigator->pop();
    waitUntil([&] { return !pedidas("GET", u"/api/caja"_s).isEmpty(); }, "the register is not read again");

    // Not offered to other users.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 2}});
    // The first register screen is still under this one with its button, so the search below
    // starts at `cajero` and not at the window.
    auto *cajero = new CajaMovimientosScreen(*state, navigator);
    navigator->push(cajero);
    // A button that must not appear gives nothing to wait for, so the screen is left to settle
    // before looking.
    asentar();
    QVERIFY(!hijoVisible<AppButton>(cajero, u"abrirDocumentosSoporte"_s));
}

void TestDocumentosSoporteScreen::detalleConSuTitulo()
{
    ListaDocumentosSoporte *lista = abrirLista();
    lista->verDetalle(lista->registros().first());
    AppModal *modal = nullptr;
    waitUntil([&] { return (modal = modalAbierto(window.get())) != nullptr; }, "the detail does not open");
    const QStringList textos = textosDe(modal);
    // On a failure the message lists every text of the dialog, which shows what title it had
    // instead.
    QVERIFY2(textos.contains(u"Documento soporte DS-40"_s), qPrintable(textos.join(u" | "_s)));
    QVERIFY(textos.contains(u"Rosa Mantilla"_s));
}

void TestDocumentosSoporteScreen::anulacionPideMotivo()
{
    // The answer carries no message, so the toast expected at the end is the screen's own.
    server->on("POST", u"/api/documentos-soporte/1/anular/40"_s, ScriptedReply::json(200, Json::object()));
    ListaDocumentosSoporte *lista = abrirLista();
    // `anular` is a coroutine that stays suspended while its dialog is open. Connecting it,
    // instead of waiting for it, lets the test go on and work the dialog.
    QCoro::connect(lista->anular(lista->registros().first()), lista, [] {});
    AppModal *modal = nullptr;
    waitUntil([&] { return (modal = modalAbierto(window.get())) != nullptr; }, "the annulment does not open");
    QVERIFY(textosDe(modal).contains(u"• La cuenta por pagar se cancela."_s));

    // Blanks instead of nothing: the text is not empty, so this fails unless the motive is trimmed
    // before it is checked.
    escribir(hijoVisible<AppTextField>(modal, u"motivoAnulacionSoporte"_s), u"   "_s);
    pulsar(hijoVisible<AppButton>(modal, u"confirmarAnulacionSoporte"_s));
    QVERIFY(esperarToast(u"Escribe el motivo de la anulación"_s));
    // The refusal leaves the dialog open for another try, and no POST at all has gone out.
    QVERIFY(!modal->isClosing());
    QVERIFY(pedidas("POST", u"/api/documentos-soporte"_s).isEmpty());

    // Spaces on both sides, to see below that the body carries the trimmed motive.
    escribir(hijoVisible<AppTextField>(modal, u"motivoAnulacionSoporte"_s), u"  Valor equivocado "_s);
    pulsar(hijoVisible<AppButton>(modal, u"confirmarAnulacionSoporte"_s));
    QVERIFY(esperarToast(u"Documento soporte anulado"_s));
    const QList<RecordedRequest> anuladas = pedidas("POST", u"/api/documentos-soporte/1/anular/40"_s);
    // Exactly one: the refused press sent nothing and the accepted one was not repeated.
    QCOMPARE(anuladas.size(), 1);
    QCOMPARE(anuladas.first().body, QByteArray(R"({"motivo":"Valor equivocado"})"));
    // Only its presence is checked, as the key is new for each annulment.
    QVERIFY(anuladas.first().hasHeader("Idempotency-Key"));
    // Read again after the action.
    waitUntil([&] { return pedidas("GET", u"/api/documentos-soporte/1"_s).size() == 2; }, "the list is not read again");
}

void TestDocumentosSoporteScreen::pagoEnEfectivoReleeLaCaja()
{
    // The server refuses, so what follows shows the register being read after a payment that did
    // not happen.
    server->on("POST", u"/api/compras/pagar"_s,
               ScriptedReply::json(400, Json{{"success", false}, {"error", "El monto supera el saldo"}}));
    ListaDocumentosSoporte *lista = abrirLista();
    QCoro::connect(lista->registrarPago(lista->registros().first()), lista, [] {});
    AppModal *modal = nullptr;
    waitUntil([&] { return (modal = modalAbierto(window.get())) != nullptr; }, "the payment does not open");
    auto *monto = hijoVisible<AppTextField>(modal, u"montoPagoSoporte"_s);
    // The field opens with the balance, 120000, and not with the total of 300000.
    QCOMPARE(monto->text(), u"120.000"_s);
    // Emptied, it is sent as 0: the form leaves the refusal to the server, which is how the test
    // gets one.
    escribir(monto, QString());
    // "Efectivo de la caja", the right half of the choice, as a click picks it.
    auto *forma = hijoVisible<AppSegmented>(modal, u"formaPagoSoporte"_s);
    // With two choices side by side, three quarters of the width is the middle of the right one.
    QTest::mouseClick(forma, Qt::LeftButton, {}, QPoint(forma->width() * 3 / 4, forma->height() / 2));
    QCOMPARE(forma->value().toString(), u"Efectivo"_s);
    // Forgets the requests made while opening, so the payment and the register reading found below
    // come from this press.
    server->clearRequests();
    pulsar(boton(modal, u"Registrar pago"_s));
    QVERIFY(esperarToast(u"El monto supera el saldo"_s));
    const QList<RecordedRequest> pagos = pedidas("POST", u"/api/compras/pagar"_s);
    QCOMPARE(pagos.size(), 1);
    // The payment goes to the payable, 77, and not to document 40. This request writes "Efectivo"
    // with a capital; the generation below writes "efectivo".
    QCOMPARE(pagos.first().body, QByteArray(R"({"id_cxp":77,"monto":0,"metodo_pago":"Efectivo"})"));
    // A refused cash payment still reads the register again.
    waitUntil([&] { return !pedidas("GET", u"/api/caja"_s).isEmpty(); }, "the register is not read again");
}

void TestDocumentosSoporteScreen::solicitud_data()
{
    // Each row changes the data that `solicitud` prepares and gives the exact bytes expected, so
    // the order of the fields and the form of the numbers are checked too.
    QTest::addColumn<std::function<void(DatosDocumentoSoporte &)>>("editar");
    QTest::addColumn<QByteArray>("esperado");
    using F = std::function<void(DatosDocumentoSoporte &)>;
    // What the rows with unchanged lines have in common. It ends in a comma, so each of them
    // continues with "pagar_con_caja" straight away.
    const QByteArray inicio = R"({"id_negocio":1,"id_proveedor":16,"observacion":"Arriendo diciembre",)"
                              R"("lineas":[{"descripcion":"Arriendo local","cantidad":1.5,"valor_unitario":1000000}],)";
    // A term of blanks counts as none and falls back to 30 days.
    QTest::newRow("credito_sin_plazo") << F([](DatosDocumentoSoporte &d) {
        d.metodo = u"credito"_s;
        d.plazo = u" "_s;
    }) << inicio + R"("pagar_con_caja":false,"metodo_pago":"credito","dias_credito":30,"tipo_gasto":"otro",)"
                   R"("retencion_concepto":null,"proveedor_declarante":true})";
    // The row never sets the kind of expense: "arriendo" comes from choosing the concept.
    QTest::newRow("credito_con_plazo") << F([](DatosDocumentoSoporte &d) {
        d.metodo = u"credito"_s;
        d.plazo = u"45"_s;
        d.elegirConcepto(u"arrendamiento_inmuebles"_s);
        d.declarante = false;
    }) << inicio + R"("pagar_con_caja":false,"metodo_pago":"credito","dias_credito":45,"tipo_gasto":"arriendo",)"
                   R"("retencion_concepto":"arrendamiento_inmuebles","proveedor_declarante":false})";
    // The register pays in cash whatever the three-way choice showed.
    QTest::newRow("de_la_caja") << F([](DatosDocumentoSoporte &d) {
        d.metodo = u"credito"_s;
        d.conCaja = true;
    }) << inicio + R"("pagar_con_caja":true,"metodo_pago":"efectivo","dias_credito":30,"tipo_gasto":"otro",)"
                   R"("retencion_concepto":null,"proveedor_declarante":true})";
    // Three lines join the one already there and three of the four are sent: a quantity alone,
    // "2", does not make a line. A quantity that is no number, "x", is sent as 0, and " Flete "
    // loses its spaces. The lines differ from the other rows, so the body is written out whole.
    QTest::newRow("efectivo_aparte_y_lineas") << F([](DatosDocumentoSoporte &d) {
        d.metodo = u"efectivo"_s;
        d.lineas.append(LineaSoporte{u"  "_s, u"2"_s, QString()});            // blank: not sent
        d.lineas.append(LineaSoporte{QString(), u"1"_s, u"50.000"_s});         // a value alone is sent
        d.lineas.append(LineaSoporte{u" Flete "_s, u"x"_s, QString()});       // a description alone too
    }) << QByteArray(R"({"id_negocio":1,"id_proveedor":16,"observacion":"Arriendo diciembre","lineas":[)"
                     R"({"descripcion":"Arriendo local","cantidad":1.5,"valor_unitario":1000000},)"
                     R"({"descripcion":"","cantidad":1,"valor_unitario":50000},)"
                     R"({"descripcion":"Flete","cantidad":0,"valor_unitario":0}],)"
                     R"("pagar_con_caja":false,"metodo_pago":"efectivo","dias_credito":30,"tipo_gasto":"otro",)"
                     R"("retencion_concepto":null,"proveedor_declarante":true})");
}

// Starts from the same data for every row, applies the row's change and compares the serialized
// request byte for byte.
void TestDocumentosSoporteScreen::solicitud()
{
    QFETCH(std::function<void(DatosDocumentoSoporte &)>, editar);
    QFETCH(QByteArray, esperado);
    DatosDocumentoSoporte d;
    d.idNegocio = 1;
    d.idProveedor = 16;
    d.observacion = u"  Arriendo diciembre "_s;
    // Typed as a person writes it, with a decimal comma and points for thousands: 1,5 times
    // 1.000.000 is the 1500000 checked next.
    d.lineas = {LineaSoporte{u" Arriendo local"_s, u"1,5"_s, u"1.000.000"_s}};
    // Checked before `editar`, because a row may add lines and change the total.
    QCOMPARE(d.total(), Dinero(1500000));
    editar(d);
    QCOMPARE(json::serializeCuerpo(d.solicitud()), esperado);
}

// The kind of expense follows the concept until someone picks it by hand. This works on the form's
// data alone, without a window.
void TestDocumentosSoporteScreen::tipoGastoSigueAlConcepto()
{
    DatosDocumentoSoporte d;
    d.elegirConcepto(u"honorarios"_s);
    QCOMPARE(d.tipoGasto, u"honorarios"_s);
    // Taking the concept away brings the kind back to "otro" and does not leave the last one in
    // place.
    d.elegirConcepto(QString());
    QCOMPARE(d.tipoGasto, u"otro"_s);
    // From this choice on the kind is the user's, so the concept picked next leaves "servicios" as
    // it is.
    d.elegirTipoGasto(u"servicios"_s);
    d.elegirConcepto(u"transporte_carga"_s);
    QCOMPARE(d.tipoGasto, u"servicios"_s);
}

void TestDocumentosSoporteScreen::cajaYAvisosDeEfectivo()
{
    server->on("GET", u"/api/proveedores/1"_s,
               ScriptedReply::json(200, Json{{"proveedores", Json::array({Json{{"id_proveedor", 16}, {"nit", "91"},
                                                                                {"nombre_empresa", "ROSA MANTILLA"},
                                                                                {"obligado_facturar", false}}})},
                                             {"total", 1}, {"page", 1}, {"total_pages", 1}}));
    // One UVT of 10.000: the warning starts above 1.000.000 paid in cash.
    server->on("GET", u"/api/config/retenciones"_s, ScriptedReply::json(200, Json{{"uvt", 10000}, {"conceptos", Json::array()}}));
    server->on("GET", u"/api/caja/1/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    // Changes what the server says of the register and waits until CajaNotifier has loaded it. The
    // form is not told directly, so any change in it comes from following the notifier. A null
    // register means none is open.
    const auto registro = [&](const Json &caja) {
        server->on("GET", u"/api/caja/1/actual"_s, ScriptedReply::json(200, Json{{"caja", caja}}));
        QCoro::waitFor(state->read<CajaNotifier>().cargar(1));
    };
    // Done before the form exists, so it opens without a register.
    registro(nullptr);
    auto *form = new FormularioDocumentoSoporte(*state, window.get());
    form->resize(900, 1400);
    form->show();
    // `findChild` also finds widgets that are hidden, so this only tells that the data came and
    // the switch was made; the next wait is for the switch to be on screen.
    waitUntil([&] { return form->proveedores().size() == 1 && form->findChild<AppSwitch *>(u"cajaSoporte"_s); },
              "the form does not load");
    // The form builds its body again once loaded: look up what is on screen each time.
    const auto caja = [&] { return hijoVisible<AppSwitch>(form, u"cajaSoporte"_s); };
    const auto textoCaja = [&] {
        return hijoVisible<QWidget>(form, u"marcoCajaSoporte"_s)->findChild<TextoParrafo *>()->texto();
    };
    // False both for a widget that is hidden and for one that does not exist, since the form may
    // do either.
    const auto visible = [&](const char *nombre) { return hijoVisible<QWidget>(form, QString::fromLatin1(nombre)) != nullptr; };
    // Writes the unit value of the first line, the only one these checks use, so the amount typed
    // is the one compared with each limit.
    const auto valor = [&](const QString &v) { escribir(hijoVisible<AppTextField>(form, u"valorSoporte0"_s), v); };

    waitUntil([&] { return caja() != nullptr; }, "the loaded form is not shown");
    // No register: the switch does not move.
    QCOMPARE(textoCaja(), u"No tienes una caja abierta. Ábrela en Movimientos de Caja si el pago sale de ahí."_s);
    QTest::mouseClick(caja(), Qt::LeftButton);
    QVERIFY(!caja()->isOn());
    // The switch and the data behind it are checked apart: either could move without the other.
    QVERIFY(!form->datos().conCaja);

    // 100 UVT exactly in cash is no warning; a peso more is; by transfer never.
    valor(u"1000001"_s);
    // Over the limit but not yet in cash, so the amount alone raises no warning.
    QVERIFY(!visible("avisoUvtSoporte"));
    auto *metodo = hijoVisible<AppSegmented>(form, u"metodoSoporte"_s);
    // Aims at the middle of the second segment as the control reports it, so the click holds
    // whatever the widths of the labels.
    QTest::mouseClick(metodo, Qt::LeftButton, {}, metodo->segmentRect(1).center().toPoint());
    QCOMPARE(form->datos().metodo, u"efectivo"_s);
    QVERIFY(visible("avisoUvtSoporte"));
    QCOMPARE(hijoVisible<TextoParrafo>(form, u"avisoUvtSoporte"_s)->texto(),
             u"Un pago en efectivo de más de 100 UVT ($ 1.000.000) no es deducible de la renta (E.T. art. 771-5). "
             u"Mejor págalo por transferencia."_s);
    // The limit is 100 times 10000, that is 1000000, and the comparison is strict: at the limit
    // the warning goes.
    valor(u"1000000"_s);
    QVERIFY(!visible("avisoUvtSoporte"));
    // Back over the limit, so the register opens with an amount it cannot cover.
    valor(u"1000001"_s);

    // A register opened elsewhere: the switch moves, and 600.000 do not cover 1.000.001.
    registro(Json{{"id_caja_sesion", 3}, {"base_inicial", 200000}, {"saldo_esperado_actual", 600000}});
    // The cash shown is the expected balance, 600000, and not the opening base of 200000.
    QCOMPARE(textoCaja(), u"El pago queda como salida de tu caja. Hay $ 600.000 en efectivo."_s);
    // The shortfall matters only once the register pays, so nothing is said before the switch is
    // on.
    QVERIFY(!visible("sinEfectivoSoporte"));
    QTest::mouseClick(caja(), Qt::LeftButton);
    QVERIFY(form->datos().conCaja);
    // With the register paying there is no method to choose. The payment is still in cash, so the
    // UVT warning stays beside the shortfall.
    QVERIFY(!visible("metodoSoporte"));
    QVERIFY(visible("sinEfectivoSoporte"));
    QVERIFY(visible("avisoUvtSoporte"));
    // Exactly what the register holds is enough, and it is under 1000000, so both warnings go. One
    // peso more, 600001, brings back only the shortfall.
    valor(u"600000"_s);
    QVERIFY(!visible("sinEfectivoSoporte"));
    QVERIFY(!visible("avisoUvtSoporte"));
    valor(u"600001"_s);
    QVERIFY(visible("sinEfectivoSoporte"));

    // The register closes: the switch goes off and the choice comes back.
    registro(nullptr);
    // Nobody touched the switch: the closing alone turns it off and clears `conCaja`, so the form
    // cannot send a payment from a register that is no longer open.
    QVERIFY(!caja()->isOn());
    QVERIFY(!form->datos().conCaja);
    QVERIFY(!visible("sinEfectivoSoporte"));
    QVERIFY(visible("metodoSoporte"));
    QCOMPARE(textoCaja(), u"No tienes una caja abierta. Ábrela en Movimientos de Caja si el pago sale de ahí."_s);
}

// Makes the class available to the area's program as "tst_documentos_soporte_screen".
ORVANE_TEST(TestDocumentosSoporteScreen)
#include "tst_documentos_soporte_screen.moc"
