// The e-invoicing settings dialog against the stand-in: the save body (secrets only when typed),
// what opening shows, a configuration that cannot be read (nothing may be saved over it), the
// buttons' requests and messages, the catalogues reloaded after a synchronisation that failed or
// ran out of time, a resolution registered from it, and catalogues that could not be read.
//
// The secrets typed here are checked without printing them: nothing secret reaches test output.
#include "core/api_client.h"
#include "kit/app_switch.h"
#include "kit/caja_mensaje.h"
#include "kit/texto_parrafo.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "tax/facturacion_config_modal.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The stored ranges come in every form the form has to keep: a number the account lists (12), a
// text it does not list ("77"), and 0 or an empty text for none chosen.
const Json kConfigNegocio = Json::parse(R"({"fe_activa": true, "fe_ambiente": "produccion",
    "fe_email": "facturas@tornillo.co", "fe_client_id": "9a1f-client", "fe_credenciales_completas": true,
    "fe_numbering_range_id": 12, "fe_numbering_range_nc": "77", "fe_numbering_range_nd": 0,
    "fe_numbering_range_ds": 0, "fe_numbering_range_nas": 0, "fe_numbering_range_nomina": "",
    "fe_municipio_defecto": ""})");
// Two ranges for the sales invoice, one for the credit note and none for the other kinds: the
// picker sizes and the inactive debit note picker checked below follow from this.
const Json kRangosGenerales = Json::parse(R"({"items": [
    {"id": 12, "document": "Factura electrónica de venta", "prefix": "SETP", "resolution_number": "18760000001",
     "from": 1, "to": 5000, "end_date": "2026-12-31"},
    {"id": 20, "document": "Factura electrónica de venta", "prefix": "FEV2", "current": 1},
    {"id": 31, "document": "Nota crédito", "prefix": "NC"}]})");
// Payroll ranges are served from a catalogue path of their own, so a reload has to ask for both.
const Json kRangosNomina = Json::parse(R"({"items": [{"id": 40, "document": "Nómina electrónica", "prefix": "NE"}]})");

// The 4 is the business id that abrir hands to the dialog; the two must change together or the
// scripted replies are never asked for.
const QString kRutaFe = u"/api/facturacion-electronica/4"_s;

// A body with its secrets replaced, fit to be printed.
Json sinSecretosFe(Json cuerpo)
{
    // Masks only the keys that are there, so a secret sent when it should not be, or left out,
    // still shows as a difference. Two bodies that differ only in a secret's value print alike.
    for (const char *clave : {"fe_password", "fe_client_secret"})
        if (cuerpo.contains(clave))
            cuerpo[clave] = "***";
    return cuerpo;
}

// Compares two bodies that may hold secrets; a difference is shown with the secrets hidden.
void compararCuerpoFe(const Json &obtenido, const Json &esperado)
{
    if (obtenido == esperado)
        return;
    // QFAIL returns from this helper only: the test is marked as failed, but the caller goes on
    // with its next line.
    QFAIL(qPrintable(u"the save body differs:\n  got      "_s + json::toQString(sinSecretosFe(obtenido).dump())
                     + u"\n  expected "_s + json::toQString(sinSecretosFe(esperado).dump())));
}

} // namespace

// One row of cuerpoDelGuardado: a filled form and the whole body it must produce.
struct CuerpoFeCase {
    FormularioFe f;
    Json esperado;
};
// Lets a test row carry the struct through addColumn and QFETCH. The macro specialises a Qt
// template, so it stands outside any namespace.
Q_DECLARE_METATYPE(CuerpoFeCase)

struct SincronizacionCase {
    // The scripted answer to the synchronisation, which may include a delay.
    ScriptedReply respuesta;
    // The exact message the dialog must end up showing for that answer.
    QString texto;
};
Q_DECLARE_METATYPE(SincronizacionCase)

class TestFacturacionConfigModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }

    void cuerpoDelGuardado_data();
    void cuerpoDelGuardado();
    void abreConLaConfiguracion();
    void modoServiciosSinNotaDeAjuste();
    void configuracionIlegibleNoSeGuarda();
    void guardaLoEscritoYSigueAbierto();
    void sincronizacionFallidaRecargaCatalogos_data();
    void sincronizacionFallidaRecargaCatalogos();
    void registraResolucionYRecarga();
    void catalogoIlegibleSeReintenta();

private:
    QWidget *abrir(std::optional<QString> modo = u"comercio"_s);
    AppDropdownField *selector(const char *clave) const;
    QString mensaje() const;
    Json ultimoGuardado() const;

    // Set by abrir and read by selector and mensaje, so a test opens the dialog before it uses
    // either. Nothing clears it between tests.
    QWidget *_cuerpo = nullptr;
};

void TestFacturacionConfigModal::init()
{
    // Scripts all that opening the dialog reads, plus a save and a connection test that succeed. A
    // test that needs another answer scripts the same method and path again, before abrir when it
    // concerns what opening reads.
    prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
    server->on("GET", kRutaFe + u"/config"_s, ScriptedReply::json(200, kConfigNegocio));
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges"_s, ScriptedReply::json(200, kRangosGenerales));
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges_nomina"_s, ScriptedReply::json(200, kRangosNomina));
    server->on("PUT", kRutaFe + u"/config"_s, ScriptedReply::json(200, Json{{"mensaje", "Configuración actualizada"}}));
    server->on("POST", kRutaFe + u"/probar"_s, ScriptedReply::json(200, Json{{"ok", true}, {"mensaje", "Conectado a Factus"}}));
}

QWidget *TestFacturacionConfigModal::abrir(std::optional<QString> modo)
{
    // The task is not awaited: it is tied to an empty callback with the window as context, so the
    // test can go on and work the dialog while it is open.
    QCoro::connect(FacturacionConfigModal::show(window.get(), 4, std::move(modo)), window.get(), [] {});
    QWidget *cuerpo = esperarEnDialogo(window.get(), u"facturacionConfig"_s, "the dialog does not open");
    // The wait finds the content by its object name; the tests need the modal around it, where
    // they look for the buttons. If the dialog never opened, null is kept instead of being passed
    // to AppModal::of.
    _cuerpo = cuerpo ? AppModal::of(cuerpo) : nullptr;
    asentar();
    return _cuerpo;
}

// Each picker has its configuration key as object name. The result is null when the picker is not
// shown, which is how the tests check that a kind is not offered.
AppDropdownField *TestFacturacionConfigModal::selector(const char *clave) const
{
    asentar();
    return hijoVisible<AppDropdownField>(_cuerpo, QString::fromLatin1(clave));
}

// Gives an empty text when no message box is shown, so it can be polled in waitUntil without a
// null check. It also means an empty result stands for "no message".
QString TestFacturacionConfigModal::mensaje() const
{
    asentar();
    auto *caja = hijoVisible<CajaMensaje>(_cuerpo, u"cajaMensaje"_s);
    return caja ? caja->texto() : QString();
}

// The body of the latest save, or a null Json when none was sent; waiting for it to stop being
// null is how a test knows the save has arrived.
Json TestFacturacionConfigModal::ultimoGuardado() const
{
    const auto puts = server->requests("PUT", kRutaFe + u"/config"_s);
    return puts.isEmpty() ? Json() : puts.last().json();
}

void TestFacturacionConfigModal::cuerpoDelGuardado_data()
{
    QTest::addColumn<CuerpoFeCase>("c");
    // The body of a form with no configuration behind it, and the base for the other rows. The
    // payroll range is empty as a text while the other five are 0.
    const Json vacio = Json::parse(R"({"fe_activa": false, "fe_ambiente": "sandbox", "fe_client_id": "",
        "fe_email": "", "fe_numbering_range_id": 0, "fe_numbering_range_nc": 0, "fe_numbering_range_nd": 0,
        "fe_numbering_range_ds": 0, "fe_numbering_range_nas": 0, "fe_numbering_range_nomina": "",
        "fe_municipio_defecto": ""})");
    QTest::newRow("sin_configuracion") << CuerpoFeCase{FormularioFe::desde(std::nullopt), vacio};

    // Read back, an unchanged form saves what it read; the ranges keep their kind.
    FormularioFe leido = FormularioFe::desde(ConfiguracionFe::leer(kConfigNegocio));
    // Overwrites keys that vacio already has. Range 12 goes out as a number and "77" as a text,
    // just as they were read.
    Json igual = vacio;
    igual.update(Json{{"fe_activa", true}, {"fe_ambiente", "produccion"}, {"fe_client_id", "9a1f-client"},
                      {"fe_email", "facturas@tornillo.co"}, {"fe_numbering_range_id", 12}, {"fe_numbering_range_nc", "77"}});
    QTest::newRow("sin_cambios") << CuerpoFeCase{leido, igual};

    // Typed values with blanks around them: " 05001 " must go out as "05001" and " cs-1 " as
    // "cs-1", while the blank inside "pw 2" stays.
    FormularioFe escrito = leido;
    escrito.email = u"  contable@tornillo.co "_s;
    escrito.clientSecret = u" cs-1 "_s;
    escrito.password = u"pw 2"_s;
    escrito.municipio = u" 05001 "_s;
    // Choosing range 40 replaces the empty text read from the configuration with a number.
    escrito.seleccion.insert(u"fe_numbering_range_nomina"_s, IdRango(qint64(40)));
    Json conSecretos = igual;
    // The two secrets are new keys here, so they come after the eleven that every body has.
    conSecretos.update(Json{{"fe_email", "contable@tornillo.co"}, {"fe_numbering_range_nomina", 40},
                            {"fe_municipio_defecto", "05001"}, {"fe_client_secret", "cs-1"}, {"fe_password", "pw 2"}});
    QTest::newRow("secretos_escritos") << CuerpoFeCase{escrito, conSecretos};

    // A secret of blanks keeps the stored one: it is not sent.
    FormularioFe blancos = leido;
    // Blanks only and a truly empty text are both covered; for either the key must be absent from
    // the body, not sent empty.
    blancos.clientSecret = u"   "_s;
    blancos.password = u""_s;
    QTest::newRow("secretos_en_blanco") << CuerpoFeCase{blancos, igual};
}

void TestFacturacionConfigModal::cuerpoDelGuardado()
{
    QFETCH(CuerpoFeCase, c);
    const Json cuerpo = c.f.cuerpo();
    // A difference here does not end the test, so the order of the keys below is checked as well.
    compararCuerpoFe(cuerpo, c.esperado);
    // The order the service lists them, secrets last.
    QStringList claves;
    for (const auto &[clave, valor] : cuerpo.items())
        claves << json::toQString(clave);
    QCOMPARE(claves.mid(0, 4), (QStringList{u"fe_activa"_s, u"fe_ambiente"_s, u"fe_client_id"_s, u"fe_email"_s}));
    // Positions 0 to 3 are the general fields, 4 to 9 the six ranges and 10 the municipality. A
    // new key in the body or in kClavesRango moves these offsets. Both mid and value tolerate a
    // body that is too short.
    QCOMPARE(claves.mid(4, 6), ConfiguracionFe::kClavesRango);
    QCOMPARE(claves.value(10), u"fe_municipio_defecto"_s);
}

void TestFacturacionConfigModal::abreConLaConfiguracion()
{
    abrir();
    QVERIFY(hijoVisible<AppSwitch>(_cuerpo, u"feActiva"_s)->isOn());
    QCOMPARE(hijoVisible<AppDropdownField>(_cuerpo, u"feAmbiente"_s)->shownText(),
             u"Producción (factura real, con validez ante la DIAN)"_s);
    QCOMPARE(hijoVisible<AppTextField>(_cuerpo, u"feEmail"_s)->text(), u"facturas@tornillo.co"_s);
    QCOMPARE(hijoVisible<AppTextField>(_cuerpo, u"feClientId"_s)->text(), u"9a1f-client"_s);
    // Secrets are never read back; with complete credentials a blank field keeps them.
    auto *password = campoConEtiqueta(_cuerpo, u"CONTRASEÑA DE LA CUENTA (déjala vacía para no cambiarla)"_s);
    QVERIFY(password && password->text().isEmpty() && password->isObscured());
    auto *secreto = campoConEtiqueta(_cuerpo, u"CLAVE SECRETA (Client Secret) — déjala vacía para no cambiarla"_s);
    QVERIFY(secreto && secreto->text().isEmpty() && secreto->isObscured());

    QCOMPARE(selector("fe_numbering_range_id")->shownText(), u"SETP · Res. 18760000001 · 1-5000 · vence 2026-12-31"_s);
    // Ids 12 and 20. Range 31 is a credit note, and the stored 12 is already in the list, so
    // neither adds an item.
    QCOMPARE(selector("fe_numbering_range_id")->items().size(), 2);
    // Stored as a text the account does not list: kept, and said.
    QCOMPARE(selector("fe_numbering_range_nc")->shownText(), u"Resolución 77 (no está en tu cuenta)"_s);
    // Nothing is stored for the debit note (0) and the account has no range for it, so there is
    // nothing to choose.
    QVERIFY(!selector("fe_numbering_range_nd")->isActive());
    QCOMPARE(selector("fe_numbering_range_nd")->shownText(), u"Tu cuenta de Factus no tiene resolución para este documento"_s);
    QVERIFY(selector("fe_numbering_range_nas"));
    // Range 40 alone: the empty text stored for payroll means none and must not become an item.
    QCOMPARE(selector("fe_numbering_range_nomina")->items().size(), 1);
    QVERIFY(mensaje().isEmpty());
    QVERIFY(boton(_cuerpo, u"Guardar"_s)->isEnabled());
}

void TestFacturacionConfigModal::modoServiciosSinNotaDeAjuste()
{
    // Replaces the reply from init, and has to come before abrir because the catalogue is read on
    // opening.
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges"_s, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    abrir(u"servicios"_s);
    int pickers = 0;
    for (const QString &clave : ConfiguracionFe::kClavesRango)
        pickers += selector(clave.toLatin1().constData()) ? 1 : 0;
    // Six range keys less the adjustment note, which this mode does not offer.
    QCOMPARE(pickers, 5);
    QVERIFY(!selector("fe_numbering_range_nas"));
    // An empty catalogue asks for a synchronisation; the stored range stays chosen.
    QCOMPARE(selector("fe_numbering_range_nd")->shownText(), u"Sincroniza los catálogos para ver tus resoluciones"_s);
    QCOMPARE(selector("fe_numbering_range_id")->shownText(), u"Resolución 12 (no está en tu cuenta)"_s);
    // Every kind is saved all the same.
    pulsar(boton(_cuerpo, u"Guardar"_s));
    waitUntil([&] { return !ultimoGuardado().is_null(); }, "no save was sent");
    // The default is a null Json, so a key missing from the body fails the comparison instead of
    // passing as 0. The adjustment note is sent although its picker is not shown.
    QCOMPARE(ultimoGuardado().value("fe_numbering_range_nas", Json()), Json(0));
    QCOMPARE(ultimoGuardado().value("fe_numbering_range_id", Json()), Json(12));
}

void TestFacturacionConfigModal::configuracionIlegibleNoSeGuarda()
{
    server->on("GET", kRutaFe + u"/config"_s, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
    abrir();
    // The stored setup is active and has an email; a form that could not read it shows the empty
    // defaults.
    QVERIFY(!hijoVisible<AppSwitch>(_cuerpo, u"feActiva"_s)->isOn());
    QVERIFY(hijoVisible<AppTextField>(_cuerpo, u"feEmail"_s)->text().isEmpty());
    // The label lacks the hint about leaving it blank, since it is not known whether a password is
    // stored.
    QVERIFY(campoConEtiqueta(_cuerpo, u"CONTRASEÑA DE LA CUENTA"_s));
    QVERIFY(mensaje().startsWith(u"No se pudo leer la configuración de facturación electrónica"_s));
    AppButton *guardar = boton(_cuerpo, u"Guardar"_s);
    QVERIFY(guardar && guardar->isDisabled());
    // Pressed although disabled; the count of saves further down shows that nothing was sent.
    pulsar(guardar);

    // The connection test still works, and the notice stays under its message.
    pulsar(boton(_cuerpo, u"Probar conexión"_s));
    waitUntil([&] { return mensaje().startsWith(u"Conectado a Factus"_s); }, "the test's message is not shown");
    QVERIFY(mensaje().contains(u"No se pudo leer la configuración"_s));
    QVERIFY(boton(_cuerpo, u"Guardar"_s)->isDisabled());
    // Counted after the round trip of the connection test, so a save set off by the earlier press
    // would have had time to arrive.
    QCOMPARE(server->count("PUT", kRutaFe + u"/config"_s), 0);

    // Read again once the service answers: the dialog starts over from the business's setup.
    server->on("GET", kRutaFe + u"/config"_s, ScriptedReply::json(200, kConfigNegocio));
    pulsar(boton(_cuerpo, u"Leer de nuevo"_s));
    // Looks the field up again on each round instead of keeping a pointer, as reading the setup
    // again may rebuild the form. The modal in _cuerpo has to stay the same one, for the checks
    // below still use it.
    waitUntil([&] {
        asentar();
        auto *email = hijoVisible<AppTextField>(_cuerpo, u"feEmail"_s);
        return email && email->text() == u"facturas@tornillo.co"_s;
    }, "the configuration was not read again");
    QVERIFY(boton(_cuerpo, u"Guardar"_s)->isEnabled());
    QVERIFY(mensaje().isEmpty());
}

void TestFacturacionConfigModal::guardaLoEscritoYSigueAbierto()
{
    abrir();
    // The stored setup is active, so one press turns it off; the expected body has false.
    pulsar(hijoVisible<AppSwitch>(_cuerpo, u"feActiva"_s));
    // The first choice is the test environment, saved as "sandbox".
    elegir(hijoVisible<AppDropdownField>(_cuerpo, u"feAmbiente"_s), 0);
    escribir(hijoVisible<AppTextField>(_cuerpo, u"fePassword"_s), u"clave-de-prueba"_s);
    escribir(hijoVisible<AppTextField>(_cuerpo, u"feClientSecret"_s), u"secreto-de-prueba"_s);
    elegir(selector("fe_numbering_range_id"), u"FEV2 · consecutivo actual 1"_s);
    // The payroll list has range 40 as its only item.
    elegir(selector("fe_numbering_range_nomina"), 0);

    pulsar(boton(_cuerpo, u"Guardar"_s));
    waitUntil([&] { return mensaje() == u"Configuración actualizada"_s; }, "the save's message is not shown");
    // Where the user can read it, not below the end of the scrolled body.
    QTRY_VERIFY(enVista(_cuerpo->findChild<CajaMensaje *>()));
    Json esperado = kConfigNegocio;
    // The service reports this flag when the setup is read, but it is no part of what is saved.
    esperado.erase("fe_credenciales_completas");
    // What was not touched must come back as it was read, the text "77" and the email among it.
    esperado.update(Json{{"fe_activa", false}, {"fe_ambiente", "sandbox"}, {"fe_numbering_range_id", 20},
                         {"fe_numbering_range_nomina", 40}, {"fe_client_secret", "secreto-de-prueba"},
                         {"fe_password", "clave-de-prueba"}});
    // Built again in the order of the save body: kConfigNegocio has the email before the client id
    // and the form sends them the other way round, which must not count as a difference.
    Json enOrden = Json::object();
    for (const char *clave : {"fe_activa", "fe_ambiente", "fe_client_id", "fe_email", "fe_numbering_range_id",
                              "fe_numbering_range_nc", "fe_numbering_range_nd", "fe_numbering_range_ds",
                              "fe_numbering_range_nas", "fe_numbering_range_nomina", "fe_municipio_defecto",
                              "fe_client_secret", "fe_password"})
        enOrden[clave] = esperado[clave];
    compararCuerpoFe(ultimoGuardado(), enOrden);
    // The dialog stays open with what was typed; the labels still say what was read at opening.
    QVERIFY(modalAbierto(window.get()));
    // Compares the length only, 15 for "clave-de-prueba", so that a failure does not print the
    // password.
    QCOMPARE(campoConEtiqueta(_cuerpo, u"CONTRASEÑA DE LA CUENTA (déjala vacía para no cambiarla)"_s)->text().size(), 15);
    QVERIFY(boton(_cuerpo, u"Guardar"_s)->isEnabled());

    // The close button closes it.
    pulsar(boton(_cuerpo, u"Cerrar"_s));
    waitUntil([&] { return modalAbierto(window.get()) == nullptr; }, "the dialog does not close");
}

void TestFacturacionConfigModal::sincronizacionFallidaRecargaCatalogos_data()
{
    QTest::addColumn<SincronizacionCase>("c");
    // The service's own text in the 502 reply is what the user must see. The row after it has a
    // successful reply that comes after 3 s, beyond the shortened limit, so the client's own text
    // is expected there.
    QTest::newRow("rechazada") << SincronizacionCase{
        ScriptedReply::json(502, Json{{"ok", false}, {"mensaje", "Factus no respondió"}}), u"Factus no respondió"_s};
    // Scaled in the test: 120 s become 1.2 s.
    QTest::newRow("sin_tiempo") << SincronizacionCase{ScriptedReply::json(200, Json{{"ok", true}}, 3000),
                                                      FacturacionElectronicaService::kTextoSincronizacionLenta};
}

void TestFacturacionConfigModal::sincronizacionFallidaRecargaCatalogos()
{
    QFETCH(SincronizacionCase, c);
    const ScriptedReply &respuesta = c.respuesta;
    const QString &texto = c.texto;
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges"_s, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    abrir();
    // With an empty catalogue the one item is the stored range 12, kept as not being in the
    // account.
    QCOMPARE(selector("fe_numbering_range_id")->items().size(), 1);
    // Set after opening, so that the dialog's first reads keep their normal limits. The scale
    // belongs to ApiClient as a whole, not to this dialog, and is put back to 1 after the wait.
    ApiClient::setTimeScaleForTesting(0.01);
    server->on("POST", kRutaFe + u"/sincronizar"_s, respuesta);
    // The synchronisation may still have finished on the service: the catalogues are read again.
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges"_s, ScriptedReply::json(200, kRangosGenerales));
    // Taken before the press, so that the check below can ask for exactly one more read.
    const int lecturas = server->count("GET", kRutaFe + u"/catalogos/numbering_ranges"_s);
    pulsar(boton(_cuerpo, u"Sincronizar catálogos"_s));
    asentar();
    QVERIFY(boton(_cuerpo, u"Probar conexión"_s)->isDisabled());
    QVERIFY(boton(_cuerpo, u"Guardar"_s)->isDisabled());
    waitUntil([&] { return mensaje() == texto; }, "the synchronisation's message is not shown", 8000);
    ApiClient::setTimeScaleForTesting(1);
    QCOMPARE(server->count("GET", kRutaFe + u"/catalogos/numbering_ranges"_s), lecturas + 1);
    // One read on opening and one after the failed synchronisation: the payroll catalogue is
    // reloaded too.
    QCOMPARE(server->count("GET", kRutaFe + u"/catalogos/numbering_ranges_nomina"_s), 2);
    // Now 12 and 20, both from the account; the item that stood for the unlisted 12 is gone, not
    // added to them.
    QCOMPARE(selector("fe_numbering_range_id")->items().size(), 2);
    QVERIFY(boton(_cuerpo, u"Probar conexión"_s)->isEnabled());
}

void TestFacturacionConfigModal::registraResolucionYRecarga()
{
    server->on("POST", kRutaFe + u"/resoluciones"_s, ScriptedReply::json(201, Json{{"ok", true}}));
    abrir();
    pulsar(boton(_cuerpo, u"¿No aparece tu resolución? Regístrala"_s));
    QWidget *registro = nullptr;
    // Looked for from the window, not from _cuerpo, because the registration opens as a dialog of
    // its own.
    waitUntil([&] {
        registro = hijoVisible<QWidget>(window.get(), u"resolucionDian"_s);
        return registro != nullptr;
    }, "the resolution dialog does not open");
    // Only the number is typed; the document, prefix and counter in the body checked below are
    // what the dialog proposes by itself.
    escribir(hijoVisible<AppTextField>(registro, u"numeroResolucion"_s), u"18764000001"_s);
    pulsar(boton(AppModal::of(registro), u"Registrar"_s));
    waitUntil([&] { return mensaje() == u"Resolución registrada. Ya puedes elegirla arriba."_s; },
              "the registration's message is not shown");
    // Compares the raw bytes, which fixes the order of the keys and that the counter is sent as
    // the text "1". With no request recorded, value(0) gives an empty one and the comparison fails
    // without a crash.
    QCOMPARE(server->requests("POST", kRutaFe + u"/resoluciones"_s).value(0).body,
             QByteArray(R"({"documento":"factura","prefijo":"OVEK","consecutivo":"1","resolucion":"18764000001"})"));
    // One read on opening and one after registering, for both catalogues. They are counted as soon
    // as the message shows, so the message must not come before the reads.
    QCOMPARE(server->count("GET", kRutaFe + u"/catalogos/numbering_ranges"_s), 2);
    QCOMPARE(server->count("GET", kRutaFe + u"/catalogos/numbering_ranges_nomina"_s), 2);
    // The new range is not chosen for the user.
    QCOMPARE(selector("fe_numbering_range_id")->shownText(), u"SETP · Res. 18760000001 · 1-5000 · vence 2026-12-31"_s);
}

// A catalogue that could not be read is not an empty account: it says so and can be read again.
void TestFacturacionConfigModal::catalogoIlegibleSeReintenta()
{
    // Only the general catalogue fails; the payroll one still answers as set in init.
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges"_s, ScriptedReply::json(500, Json::object()));
    abrir();
    QCOMPARE(hijoVisible<TextoParrafo>(_cuerpo, u"textoRangos"_s)->texto(),
             u"No se pudieron cargar las resoluciones de tu cuenta. Pulsa \"Reintentar\" para cargarlas de nuevo."_s);
    QVERIFY(!selector("fe_numbering_range_nd")->isActive());
    // A third text for a picker without ranges, apart from the one for an empty catalogue and the
    // one for an account that lacks the kind.
    QCOMPARE(selector("fe_numbering_range_nd")->shownText(), u"No se pudieron cargar las resoluciones"_s);
    // The stored range is kept, without a verdict on the account.
    QCOMPARE(selector("fe_numbering_range_id")->shownText(), u"Resolución 12"_s);
    // Registering a resolution stays on offer even though the list could not be read.
    QVERIFY(boton(_cuerpo, u"¿No aparece tu resolución? Regístrala"_s));
    server->on("GET", kRutaFe + u"/catalogos/numbering_ranges"_s, ScriptedReply::json(200, kRangosGenerales));
    pulsar(boton(_cuerpo, u"Reintentar"_s));
    // The picker may be missing for a moment while the list reloads, hence the null check. Two
    // items mean that 12 and 20 have arrived.
    waitUntil([&] {
        auto *s = selector("fe_numbering_range_id");
        return s && s->items().size() == 2;
    }, "the catalogues were not read again");
    // The retry button goes away once there is nothing left to retry.
    QVERIFY(!boton(_cuerpo, u"Reintentar"_s));
}

ORVANE_TEST(TestFacturacionConfigModal)
#include "tst_facturacion_config_modal.moc"
