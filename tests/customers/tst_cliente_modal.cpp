// The customer dialog: the form filled from a record and the normalised body it sends, the
// combined warning of missing invoicing data, and the dialog as a user meets it over real HTTP
// against the stand-in (a new customer, an edit, a refusal that keeps it open for a new attempt).
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/cliente_modal.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/orvane_toast.h"
#include "kit/ubicacion_fields.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One row of the body test: the record the form starts from (none means a new customer), the
// change a user would make, and the expected result. Keys of the body that a row does not list are
// not compared, so each row can stay on one rule.
struct CuerpoCase {
    std::optional<Json> cliente;
    std::function<void(ClienteFormulario &)> editar;
    // The text "ausente" is a marker, not a value: the key must then be missing from the body
    // altogether, which differs from being sent as null.
    Json esperado;  // keys of the body to compare
};

// The values are picked to catch losses: the credit limit has cents that the form field drops, the
// two withholding flags differ so that swapping them would show, and the place is one the
// drop-down table does not hold.
const Json kGuardado = Json::parse(R"({"id_cliente": 31, "id_negocio": 3, "codigo_comercial": "CLI-0031",
    "identificacion": "900456789-1", "nombre": "CONSTRUCTORA ANDINA S.A.S.", "tipo_persona": "juridica",
    "email": "compras@andina.co", "telefono": "6076543210", "direccion": "Cra 27 # 45-10",
    "departamento": "Antioquía del Norte", "ciudad": "Pueblo Viejo", "cupo_credito": 2500000.75,
    "retiene_iva": true, "retiene_ica": false, "activo": true, "saldo_pendiente": 0})");

} // namespace

// QtTest keeps the column values in a QVariant, so the type must be registered. The macro has to
// stand at global scope, after the complete struct and outside the unnamed namespace.
Q_DECLARE_METATYPE(CuerpoCase)

class TestClienteModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void formularioDesdeRegistro();
    void cuerpo_data();
    void cuerpo();
    void faltantes();
    void nuevoClienteDesdeElDialogo();
    void edicionYRechazo();

private:
    QWidget *abrir(std::optional<Json> cliente = std::nullopt);
    AppTextField *campo(const char *nombre) const;
    void pulsarGuardar();

    // Bodies handed to the dialog's save callback, in order. A refused save must leave this list
    // empty.
    QList<Json> guardados;
    // Content widget of the dialog opened last, not owned here. abrir() sets it, and campo() and
    // pulsarGuardar() use it without a null test, so abrir() must come first.
    QWidget *body = nullptr;
};

void TestClienteModal::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}});
    // Business 3 is the one in kGuardado and in the body the new-customer test expects, so the
    // three must change together.
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .usuario = 1}));
    window->show();
    // QtTest runs every test function on the same object, so bodies left by an earlier test would
    // upset the checks on the size of the list.
    guardados.clear();
}

void TestClienteModal::cleanup()
{
    soltarEntorno();
}

QWidget *TestClienteModal::abrir(std::optional<Json> cliente)
{
    ClienteModal::show(window.get(), [this](const Json &b) { guardados << b; }, *state, std::move(cliente));
    // Cleared first, so that a dialog from an earlier call cannot end the wait below.
    body = nullptr;
    waitUntil([&] {
        // A closing dialog can still be among the window's children under the same object name, so
        // the name alone is not enough and closing ones are skipped. With several matches the last
        // one wins.
        for (QWidget *w : window->findChildren<QWidget *>(u"clienteModal"_s))
            if (AppModal *m = AppModal::of(w); m && !m->isClosing())
                body = w;
        return body != nullptr;
    }, "the dialog does not open");
    return body;
}

AppTextField *TestClienteModal::campo(const char *nombre) const
{
    // The search goes by object name and type through all levels of children. It gives null when
    // either does not match, and the callers use the result at once.
    return body->findChild<AppTextField *>(QString::fromLatin1(nombre));
}

void TestClienteModal::pulsarGuardar()
{
    AppModal *m = AppModal::of(body);
    // The button is searched from the modal that holds the body, not from the body itself, so it
    // is found in the modal's other parts too.
    QTest::mouseClick(m->findChild<AppButton *>(u"guardarCliente"_s), Qt::LeftButton);
}

void TestClienteModal::formularioDesdeRegistro()
{
    const ClienteFormulario nuevo = ClienteFormulario::desde(std::nullopt);
    QCOMPARE(nuevo.cupo, u"0"_s);
    QCOMPARE(nuevo.tipoPersona, u"juridica"_s);
    QVERIFY(!nuevo.editando() && !nuevo.departamento && !nuevo.retieneIva);

    const ClienteFormulario f = ClienteFormulario::desde(kGuardado);
    // The cents are cut, not rounded: 2500000.75 shows as 2.500.000, while rounding would give
    // 2.500.001.
    QCOMPARE(f.cupo, u"2.500.000"_s);
    QCOMPARE(f.departamento, std::optional<QString>(u"Antioquía del Norte"_s));
    QVERIFY(f.retieneIva && !f.retieneIca);
    // A missing key takes the new-customer value.
    const ClienteFormulario escaso = ClienteFormulario::desde(Json{{"id_cliente", 4}, {"nombre", "X"}});
    QCOMPARE(escaso.cupo, u"0"_s);
    QCOMPARE(escaso.tipoPersona, u"juridica"_s);
    QVERIFY(escaso.identificacion.isEmpty());
}

void TestClienteModal::cuerpo_data()
{
    QTest::addColumn<CuerpoCase>("c");
    // Blanks around the name, email and document go, the name turns to capitals with its accents
    // kept, and the email to small letters. An empty credit limit is sent as 0, an unchosen place
    // as null, and a new customer has no id_cliente key.
    QTest::newRow("nuevo_normalizado") << CuerpoCase{std::nullopt, [](ClienteFormulario &f) {
        f.nombre = u"  maría josé peña  "_s;
        f.email = u" Maria.Pena@Correo.COM "_s;
        f.identificacion = u" 1098765432 "_s;
        f.cupo = QString();
    }, Json{{"identificacion", "1098765432"}, {"nombre", "MARÍA JOSÉ PEÑA"}, {"email", "maria.pena@correo.com"},
            {"cupo_credito", 0}, {"departamento", nullptr}, {"ciudad", nullptr}, {"id_cliente", "ausente"}}};
    // The dots only group thousands: 1.500.000 has to become the number 1500000, not 1.5.
    QTest::newRow("cupo_agrupado") << CuerpoCase{std::nullopt, [](ClienteFormulario &f) { f.cupo = u"1.500.000"_s; },
                                                 Json{{"cupo_credito", 1500000}}};
    // An unchanged save keeps the cents the field cannot show.
    QTest::newRow("cupo_sin_cambios_conserva_decimales")
        << CuerpoCase{kGuardado, [](ClienteFormulario &) {}, Json{{"cupo_credito", 2500000.75}, {"id_cliente", 31}}};
    // Once the text differs from the 2.500.000 made from the record, the typed amount replaces the
    // stored one, and the old 0.75 must not be added to it.
    QTest::newRow("cupo_cambiado") << CuerpoCase{kGuardado, [](ClienteFormulario &f) { f.cupo = u"3.000.000"_s; },
                                                 Json{{"cupo_credito", 3000000}}};
    // A stored place outside the table goes back unchanged.
    QTest::newRow("ubicacion_desconocida")
        << CuerpoCase{kGuardado, [](ClienteFormulario &) {},
                      Json{{"departamento", "Antioquía del Norte"}, {"ciudad", "Pueblo Viejo"}}};
}

void TestClienteModal::cuerpo()
{
    QFETCH(CuerpoCase, c);
    ClienteFormulario f = ClienteFormulario::desde(c.cliente);
    // The edit comes after desde(), so the form still starts from the stored record and an
    // untouched field can be told from a changed one.
    c.editar(f);
    const Json b = f.cuerpo(3);
    QCOMPARE(json::serialize(b.value("id_negocio", Json())), QByteArray("3"));
    // Values are compared as serialised text, the form in which they are sent. The fallback
    // "falta" makes a missing key differ from an expected null, which the first row needs for
    // departamento and ciudad.
    for (const auto &[clave, valor] : c.esperado.items()) {
        if (valor == "ausente")
            QVERIFY2(!b.contains(clave), clave.c_str());
        else
            QCOMPARE(json::serialize(b.value(clave, Json("falta"))), json::serialize(valor));
    }
}

void TestClienteModal::faltantes()
{
    ClienteFormulario f = ClienteFormulario::desde(std::nullopt);
    // Blanks count as missing: the phone is still named in both lists below. The order is fixed
    // too: name, document, phone, email.
    f.telefono = u"   "_s;
    QCOMPARE(ClienteFormulario::avisoFaltantes(f.faltantes()),
             u"Faltan datos obligatorios: nombre o razón social, número de documento, teléfono, correo electrónico. "
             "La facturación electrónica los exige."_s);
    f.nombre = u"Ana"_s;
    f.email = u"a@b.co"_s;
    QCOMPARE(f.faltantes(), (QStringList{u"número de documento"_s, u"teléfono"_s}));
}

void TestClienteModal::nuevoClienteDesdeElDialogo()
{
    server->on("POST", u"/api/clientes/"_s, ScriptedReply::json(201, Json{{"message", "Cliente creado"}}));
    abrir();
    QCOMPARE(AppModal::of(body)->options().subtitle, u"Registrar cliente en el catálogo"_s);
    // Nothing is sent while required data is missing.
    campo("nombre")->lineEdit()->insert(u"ferretería el tornillo"_s);
    pulsarGuardar();
    QCOMPARE(ultimoToast(), u"Faltan datos obligatorios: número de documento, teléfono, correo electrónico. La "
                              "facturación electrónica los exige."_s);
    // This counts requests of every kind, so opening the dialog must not have asked the server for
    // anything either.
    QCOMPARE(server->requests().size(), 0);

    QTest::keyClicks(campo("identificacion")->lineEdit(), u"900123456"_s);
    QTest::keyClicks(campo("telefono")->lineEdit(), u"3001234567"_s);
    QTest::keyClicks(campo("email")->lineEdit(), u"Ventas@Tornillo.CO"_s);
    QCOMPARE(campo("cupoCredito")->text(), u"0"_s);
    // The field starts with "0". Selecting it lets the typed digits replace it instead of being
    // added to it. The grouping then appears while typing, and the body below still carries the
    // plain number 1500000.
    campo("cupoCredito")->lineEdit()->selectAll();
    QTest::keyClicks(campo("cupoCredito")->lineEdit(), u"1500000"_s);
    QCOMPARE(campo("cupoCredito")->text(), u"1.500.000"_s);
    body->findChild<AppSegmented *>(u"tipoPersona"_s)->setValue(u"natural"_s);
    auto *depto = body->findChild<DepartamentoDropdown *>(u"departamento"_s);
    auto *muni = body->findChild<MunicipioDropdown *>(u"municipio"_s);
    // Picks an entry by its visible label, through the menu as a user would. The label must be in
    // the list: if none matches, i ends at the size of the list, which is no valid entry. The menu
    // has to be open before current() can return it.
    const auto elegir = [&](AppDropdownField *campoLista, const QString &texto) {
        int i = 0;
        for (; i < campoLista->items().size(); ++i)
            if (campoLista->items().at(i).second == texto)
                break;
        campoLista->openMenu();
        AppPopupMenu::current(window.get())->choose(i);
    };
    // The department goes first, because choosing one clears the municipality and the reverse
    // order would lose Bucaramanga.
    elegir(depto, u"Santander"_s);
    elegir(muni, u"Bucaramanga"_s);
    // Each drop-down shows what was chosen in it, not its hint.
    QCOMPARE(depto->shownText(), u"Santander"_s);
    QCOMPARE(muni->shownText(), u"Bucaramanga"_s);
    // A new department clears the municipality.
    elegir(depto, u"Boyacá"_s);
    QCOMPARE(depto->shownText(), u"Boyacá"_s);
    QVERIFY(muni->showsHint());
    QTest::mouseClick(body->findChild<QWidget *>(u"retieneIca"_s), Qt::LeftButton);
    // The dialog may be deleted while it closes. A QPointer turns null then, whereas the raw
    // pointer in body would dangle.
    const QPointer<QWidget> guardia(body);
    pulsarGuardar();
    waitUntil([&] { return guardados.size() == 1; }, "the save is not reported");
    const RecordedRequest enviada = server->requests().last();
    // The comparison is byte by byte, so the order of the keys counts as well as their values. The
    // city is null because the change to Boyacá cleared it.
    QCOMPARE(enviada.body, QByteArray(R"({"id_negocio":3,"identificacion":"900123456","nombre":"FERRETERÍA EL TORNILLO",)"
                                      R"("tipo_persona":"juridica","email":"ventas@tornillo.co","telefono":"3001234567",)"
                                      R"("departamento":"Boyacá","ciudad":null,"direccion":"","cupo_credito":1500000,)"
                                      R"("retiene_iva":false,"retiene_ica":true})"));
    QVERIFY(enviada.header("Idempotency-Key").startsWith("fe-"));
    // The callback gets the body that was sent, not the server's answer, which here holds just a
    // message.
    QCOMPARE(json::serialize(guardados.first()), enviada.body);
    // Deleted, no longer inside a modal, or on its way out all count as closed. The null test
    // stands first so that the later calls get a live widget.
    waitUntil([&] { return !guardia || !AppModal::of(guardia) || AppModal::of(guardia)->isClosing(); },
              "the dialog stays open");
}

void TestClienteModal::edicionYRechazo()
{
    // The two refusals are used up in order: the first has no text, so the dialog must supply its
    // own, and the second brings its own text, whose tags must reach the toast unchanged.
    server->enqueue("POST", u"/api/clientes/"_s, ScriptedReply::json(400, Json::object()));
    server->enqueue("POST", u"/api/clientes/"_s, ScriptedReply::json(409, Json{{"error", "Correo <b>duplicado</b>"}}));
    abrir(kGuardado);
    QCOMPARE(AppModal::of(body)->options().subtitle, u"CONSTRUCTORA ANDINA S.A.S."_s);
    // The document number is locked for a stored customer but still belongs to the body, as the
    // last check shows.
    QVERIFY(!campo("identificacion")->lineEdit()->isEnabled());
    QCOMPARE(campo("cupoCredito")->text(), u"2.500.000"_s);
    pulsarGuardar();
    waitUntil([&] { return ultimoToast() == u"No se pudo guardar el cliente"_s; }, "no failure text of its own");
    // Pressing again without reopening proves that the first refusal left both the dialog and its
    // button usable.
    pulsarGuardar();
    waitUntil([&] { return ultimoToast() == u"Correo <b>duplicado</b>"_s; }, "the server's text is not shown");
    QVERIFY(guardados.isEmpty());
    QVERIFY(AppModal::of(body) && !AppModal::of(body)->isClosing());
    const auto enviadas = server->requests("POST", u"/api/clientes/"_s);
    QCOMPARE(enviadas.size(), 2);
    // Each attempt carries a key of its own, even though the form did not change between the two.
    QVERIFY(enviadas[0].header("Idempotency-Key") != enviadas[1].header("Idempotency-Key"));
    const Json b = enviadas[1].json();
    // The field shows 2.500.000, yet the cents survive the refused first attempt and go out again
    // in the second.
    QCOMPARE(json::serialize(b["cupo_credito"]), QByteArray("2500000.75"));
    QCOMPARE(b["id_cliente"], Json(31));
    QCOMPARE(b["identificacion"], Json("900456789-1"));
}

ORVANE_TEST(TestClienteModal)
#include "tst_cliente_modal.moc"
