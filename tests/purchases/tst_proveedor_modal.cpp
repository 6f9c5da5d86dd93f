// The supplier dialog: the normalised body it sends for its three callers' starting points, and
// the dialog as a user meets it over real HTTP against the stand-in (nothing sent without NIT and
// name, a new supplier reported with the body sent and no id, an edit with a fixed NIT and its id,
// a refusal and a lost connection that keep it open).
#include "core/api_client.h"
#include "core/app_state.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/orvane_label.h"
#include "kit/ubicacion_fields.h"
#include "purchases/proveedor_modal.h"
#include "core/auth_provider.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A supplier as the service returns it. It holds codigo_comercial and activo, which the body sent
// must leave out, and an obligado_facturar of false, the opposite of the initial value the tests
// pass with it, to show that the record wins.
const Json kRegistrado = Json::parse(R"({"id_proveedor": 14, "codigo_comercial": "PROV-0014", "nit": "811004390-2",
    "nombre_empresa": "ELÉCTRICOS DE ANTIOQUIA LTDA.", "tipo_persona": "juridica", "obligado_facturar": false,
    "departamento_empresa": "Antioquia", "ciudad_empresa": "Medellín", "direccion_empresa": "Carrera 52 # 39-81",
    "vendedor_nombre": "Paula Restrepo", "vendedor_telefono": "3006124455", "vendedor_email": "pedidos@ea.com",
    "activo": true})");

// One row of cuerpo(): the starting point, the changes a user would make, and the exact bytes
// expected.
struct CuerpoCase {
    // Empty for a new supplier. With a record the form is an edit, and its id is added to the
    // body.
    std::optional<Json> proveedor;
    QString tipoInicial;
    bool obligadoInicial;
    std::function<void(ProveedorFormulario &)> editar;
    // Compared byte by byte, so the order of the keys and the choice between null and an empty
    // text are part of the contract.
    QByteArray esperado;
};

} // namespace

Q_DECLARE_METATYPE(CuerpoCase)

class TestProveedorModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }

    void cuerpo_data();
    void cuerpo();
    void nuevoProveedor();
    void edicionRechazoYSinConexion();

private:
    void abrir(OpcionesProveedorModal o = {});
    // Searches the dialog that abrir() found last, so abrir() has to come first. The result is
    // null if no field has that name.
    AppTextField *campo(const char *nombre) const { return body->findChild<AppTextField *>(QString::fromLatin1(nombre)); }
    // The button is looked for from the modal that holds the form, not from the form itself.
    void guardar() { pulsar(AppModal::of(body)->findChild<AppButton *>(u"guardarProveedor"_s)); }

    // One entry for each save the dialog reports; still empty means that no save went through.
    QList<Json> guardados;
    // Not owned: the dialog belongs to the window and may be destroyed once it closes, so a test
    // that looks at it after a save needs a guarded pointer.
    QWidget *body = nullptr;
};

void TestProveedorModal::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}, .mostrar = true});
    // This id_negocio is the 1 that the sent body must carry.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 1}});
    // QtTest runs all the tests on one object, so the reports of the test before would still be
    // here.
    guardados.clear();
}

void TestProveedorModal::abrir(OpcionesProveedorModal o)
{
    ProveedorModal::show(window.get(), [this](const Json &b) { guardados << b; }, *state, std::move(o));
    // Forgets the dialog of an earlier call, so the wait below cannot end on it.
    body = nullptr;
    waitUntil([&] {
        // A dialog on its way out can still be among the window's children, so those that are
        // closing are passed over.
        for (QWidget *w : window->findChildren<QWidget *>(u"proveedorModal"_s))
            if (AppModal *m = AppModal::of(w); m && !m->isClosing())
                body = w;
        return body != nullptr;
    }, "the dialog does not open");
}

void TestProveedorModal::cuerpo_data()
{
    QTest::addColumn<CuerpoCase>("c");
    // The blanks around each text go, the name is put in capitals and the e-mail in lower case.
    // What was never filled in differs by field: department and city are null, the other texts are
    // empty.
    QTest::newRow("nuevo_normalizado") << CuerpoCase{std::nullopt, u"juridica"_s, true, [](ProveedorFormulario &f) {
        f.nit = u"  900123456-7 "_s;
        f.nombre = u"  aceros del norte s.a.s. "_s;
        f.vendedorEmail = u" Pedidos@Aceros.CO "_s;
        f.vendedorTelefono = u" 3001234567 "_s;
    }, R"({"id_negocio":1,"nit":"900123456-7","nombre_empresa":"ACEROS DEL NORTE S.A.S.","departamento_empresa":null,)"
       R"("ciudad_empresa":null,"direccion_empresa":"","vendedor_nombre":"","vendedor_telefono":"3001234567",)"
       R"("vendedor_email":"pedidos@aceros.co","tipo_persona":"juridica","obligado_facturar":true})"};
    // The support-document form's new payee: a natural person who does not invoice.
    QTest::newRow("beneficiario_nuevo") << CuerpoCase{std::nullopt, u"natural"_s, false, [](ProveedorFormulario &f) {
        f.nit = u"91278455"_s;
        // The accented letters have to become capitals too.
        f.nombre = u"José Pinzón"_s;
    }, R"({"id_negocio":1,"nit":"91278455","nombre_empresa":"JOSÉ PINZÓN","departamento_empresa":null,)"
       R"("ciudad_empresa":null,"direccion_empresa":"","vendedor_nombre":"","vendedor_telefono":"","vendedor_email":"",)"
       R"("tipo_persona":"natural","obligado_facturar":false})"};
    // The caller's initial obligation is true but the record says false, and the record's value is
    // sent. The id comes last in the body.
    QTest::newRow("edicion_con_id") << CuerpoCase{kRegistrado, u"juridica"_s, true, [](ProveedorFormulario &) {},
        R"({"id_negocio":1,"nit":"811004390-2","nombre_empresa":"ELÉCTRICOS DE ANTIOQUIA LTDA.",)"
        R"("departamento_empresa":"Antioquia","ciudad_empresa":"Medellín","direccion_empresa":"Carrera 52 # 39-81",)"
        R"("vendedor_nombre":"Paula Restrepo","vendedor_telefono":"3006124455","vendedor_email":"pedidos@ea.com",)"
        R"("tipo_persona":"juridica","obligado_facturar":false,"id_proveedor":14})"};
    // A record without the obligation or the person type takes the caller's initial values.
    QTest::newRow("edicion_sin_obligacion") << CuerpoCase{Json{{"id_proveedor", 5}, {"nit", "1"}, {"nombre_empresa", "A"}},
        u"juridica"_s, true, [](ProveedorFormulario &) {},
        R"({"id_negocio":1,"nit":"1","nombre_empresa":"A","departamento_empresa":null,"ciudad_empresa":null,)"
        R"("direccion_empresa":"","vendedor_nombre":"","vendedor_telefono":"","vendedor_email":"",)"
        R"("tipo_persona":"juridica","obligado_facturar":true,"id_proveedor":5})"};
}

// Tests the form's data alone, without a dialog or a request. The record is loaded first and
// edited after, as a user would do it.
void TestProveedorModal::cuerpo()
{
    QFETCH(CuerpoCase, c);
    ProveedorFormulario f = ProveedorFormulario::desde(c.proveedor, c.tipoInicial, c.obligadoInicial);
    c.editar(f);
    QCOMPARE(json::serializeCuerpo(f.cuerpo(1)), c.esperado);
}

void TestProveedorModal::nuevoProveedor()
{
    server->on("POST", u"/api/proveedores/"_s, ScriptedReply::json(201, Json{{"id_proveedor", 90}}));
    // Starts as a natural person who does not invoice, the opposite of both values in the dialog's
    // other test, so the checks below show that the caller's choice reaches the controls.
    abrir({.proveedor = std::nullopt, .tipoPersonaInicial = u"natural"_s, .obligadoFacturarInicial = false});
    QCOMPARE(AppModal::of(body)->options().subtitle, u"Registrar proveedor en el catálogo"_s);
    QCOMPARE(body->findChild<AppSegmented *>(u"tipoPersona"_s)->value().toString(), u"natural"_s);
    QVERIFY(textosDe(body).join(u'\n').contains(u"el negocio emitirá un documento soporte"_s));

    // Blanks are no NIT: nothing is sent.
    escribir(campo("nit"), u"   "_s);
    escribir(campo("nombreEmpresa"), u"aceros del norte"_s);
    guardar();
    QCOMPARE(ultimoToast(), u"NIT y razón social son obligatorios"_s);
    // Counts the requests of any method and path, so the refusal happened before anything left the
    // dialog.
    QCOMPARE(server->requests().size(), 0);

    escribir(campo("nit"), u"900123456-7"_s);
    escribir(campo("vendedorEmail"), u"Pedidos@Aceros.CO"_s);
    auto *depto = body->findChild<DepartamentoDropdown *>(u"departamento"_s);
    auto *muni = body->findChild<MunicipioDropdown *>(u"municipio"_s);
    elegir(depto, u"Santander"_s);
    // Chosen only to be lost: the change of department that follows must clear it, and the body
    // then carries a null city.
    elegir(muni, u"Bucaramanga"_s);
    // Another department leaves the municipality unchosen.
    elegir(depto, u"Boyacá"_s);
    QVERIFY(muni->showsHint());
    // One press turns the obligation from false to true, which changes the explanation shown and
    // the last field of the body.
    pulsar(body->findChild<AppSwitch *>(u"obligadoFacturar"_s));
    QVERIFY(textosDe(body).contains(u"El proveedor entrega su propia factura electrónica."_s));
    // Becomes null by itself if the dialog is destroyed after the save, where body would be left
    // pointing at nothing.
    const QPointer<QWidget> guardia(body);
    guardar();
    waitUntil([&] { return guardados.size() == 1; }, "the save is not reported");
    const RecordedRequest enviada = server->requests().last();
    QCOMPARE(enviada.body,
             QByteArray(R"({"id_negocio":1,"nit":"900123456-7","nombre_empresa":"ACEROS DEL NORTE",)"
                        R"("departamento_empresa":"Boyacá","ciudad_empresa":null,"direccion_empresa":"",)"
                        R"("vendedor_nombre":"","vendedor_telefono":"","vendedor_email":"pedidos@aceros.co",)"
                        R"("tipo_persona":"natural","obligado_facturar":true})"));
    // The creation carries a key of its own in the header; the edit in the next test is checked to
    // have none.
    QVERIFY(enviada.header("Idempotency-Key").startsWith("fe-"));
    // The callback gets the body sent, which has no id: callers look the supplier up by NIT.
    QCOMPARE(json::serialize(guardados.first()), enviada.body);
    // Accepts a dialog already destroyed, one no longer in a modal, or one still closing; only one
    // that stays open fails.
    QVERIFY(!guardia || !AppModal::of(guardia) || AppModal::of(guardia)->isClosing());
}

void TestProveedorModal::edicionRechazoYSinConexion()
{
    // The queued answers are used up in order, one for each save: first the refusal, then the late
    // one. The standing answer serves from the third on. The tags in the text must appear as
    // written, not as bold type.
    server->enqueue("PUT", u"/api/proveedores/14"_s, ScriptedReply::json(409, Json{{"error", "Correo <b>duplicado</b>"}}));
    // An answer that never comes within the time-out.
    server->enqueue("PUT", u"/api/proveedores/14"_s, ScriptedReply::json(200, Json::object(), 3000));
    server->on("PUT", u"/api/proveedores/14"_s, ScriptedReply::json(200, Json::object()));
    abrir({kRegistrado, u"juridica"_s, true});
    QCOMPARE(AppModal::of(body)->options().subtitle, u"ELÉCTRICOS DE ANTIOQUIA LTDA."_s);
    QVERIFY(!campo("nit")->lineEdit()->isEnabled());
    // The record's false wins over the true passed when opening.
    QVERIFY(!body->findChild<AppSwitch *>(u"obligadoFacturar"_s)->isOn());
    QVERIFY(boton(AppModal::of(body), u"Guardar cambios"_s));

    guardar();
    waitUntil([&] { return ultimoToast() == u"Correo <b>duplicado</b>"_s; }, "the server's text is not shown");
    // 20 s become 200 ms (more in a slow build, where the request may not even reach the server
    // within 200 ms, and the late answer queued for it went to the next one).
    ApiClient::setTimeScaleForTesting(tiempoDeEspera(200) / 20000.0);
    // The same dialog saves again without being filled in anew, which also shows that a refusal
    // leaves it usable.
    guardar();
    waitUntil([&] { return ultimoToast() == u"Error de conexión"_s; }, "no connection text");
    // The scale is set on the class and not on one client, so it has to go back to 1 before the
    // third save and for the tests that follow.
    ApiClient::setTimeScaleForTesting(1);
    QVERIFY(guardados.isEmpty());
    QVERIFY(AppModal::of(body) && !AppModal::of(body)->isClosing());
    // After the refusal and the lost connection the form still holds what it had, ready for
    // another try.
    QCOMPARE(campo("nombreEmpresa")->text(), u"ELÉCTRICOS DE ANTIOQUIA LTDA."_s);

    guardar();
    waitUntil([&] { return guardados.size() == 1; }, "the edit is not reported");
    // Unlike a creation, the reported edit carries the id, because it was part of the body sent.
    QCOMPARE(guardados.first().value("id_proveedor", Json()), Json(14));
    const auto enviadas = server->requests("PUT", u"/api/proveedores/14"_s);
    // The refused save, the one that timed out and the accepted one: the dialog sent a single
    // request for each press.
    QCOMPARE(enviadas.size(), 3);
    QVERIFY(!enviadas.first().hasHeader("Idempotency-Key"));
}

ORVANE_TEST(TestProveedorModal)
#include "tst_proveedor_modal.moc"
