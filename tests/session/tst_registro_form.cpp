// The registration wizard driven as a user would: formats, linked pickers, step checks, going
// back, and the submission against the stand-in service.
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_popup_menu.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "session/registro_screen.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Looks for a text field that holds a label with exactly this text, so the asterisk of a required
// field is part of the key. It returns null when no field matches, which tipoPersonaYNit uses to
// show that a label is gone.
AppTextField *campo(QWidget *form, const QString &label)
{
    for (auto *f : form->findChildren<AppTextField *>())
        for (auto *l : f->findChildren<OrvaneLabel *>())
            if (l->text() == label)
                return f;
    return nullptr;
}

// Inserts at the cursor and replaces nothing, so a field that already has text must be cleared
// first. A failed check here returns from this helper only: the failure is recorded and the
// calling test goes on.
void escribir(QWidget *form, const QString &label, const QString &texto)
{
    AppTextField *f = campo(form, label);
    QVERIFY2(f, qPrintable(label));
    f->lineEdit()->setFocus();
    f->lineEdit()->insert(texto);
}

// The index counts from zero in the order of the open menu. The field is looked up by object name
// on each call because a choice rebuilds the step, so a pointer taken before one choice should not
// be used after it.
void elegir(QWidget *form, const QString &nombre, int indice)
{
    auto *d = form->findChild<AppDropdownField *>(nombre);
    QVERIFY2(d, qPrintable(nombre));
    d->openMenu();
    AppPopupMenu *menu = AppPopupMenu::current(d);
    QVERIFY2(menu, qPrintable(nombre));
    menu->choose(indice);
    QCoreApplication::processEvents();  // the step is rebuilt after the choice
}

// Gives an empty string when there are no toasts, so a comparison with an expected message fails
// normally instead of reading past an empty list.
QString ultimoToast()
{
    const auto items = OrvaneToast::items();
    return items.isEmpty() ? QString() : items.last().message;
}

} // namespace

// QtTest runs init and cleanup around each slot, so a case gets its own form, service and platform
// and shares only the window. The two fill helpers are not slots; otherwise they would be run as
// tests.
class TestRegistroForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tipoPersonaYNit();
    void departamentoVaciaMunicipio();
    void registroCompleto();
    void registroRechazado();
    void cadaPasoAbreArriba();
    void eleccionesEnteras();

private:
    void llenarNegocio();
    void llenarPropietario();

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<StandInService> server;
    // One window for every case: toasts outlive the form that showed them.
    QWidget *ventana = nullptr;
    RegistroForm *form = nullptr;
};

// Runs once, before the first init. Animations go off first, so checks can follow a click
// directly, and the window gets its layout here because init adds each new form to it.
void TestRegistroForm::initTestCase()
{
    Anim::setDisabled(true);
    ventana = new QWidget;
    Layers::install(ventana);
    new QVBoxLayout(ventana);
    ventana->resize(620, 900);
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana));
}

// The service must be listening before its base URL is read. Tokens and client are reset before
// the form is built, so the form starts with nothing left by the previous case.
void TestRegistroForm::init()
{
    platform = std::make_unique<TestPlatform>();
    server = std::make_unique<StandInService>();
    QVERIFY(server->start());
    ApiConfig::setBaseUrlForTesting(server->baseUrl());
    TokenService::resetForTesting();
    ApiClient::resetForTesting();
    form = new RegistroForm;
    ventana->layout()->addWidget(form);
    QCoreApplication::processEvents();
}

// Takes things down in the reverse order of init: the form goes while the client and service it
// uses still exist, and the client is reset before the service disappears. Deleting the form also
// takes it out of the window's layout.
void TestRegistroForm::cleanup()
{
    delete form;
    form = nullptr;
    ApiClient::resetForTesting();
    server.reset();
    platform.reset();
}

// Needs the wizard on step 0 and leaves it there; the caller presses the button. The department is
// chosen before the municipality because a new department empties it. The blanks around the name
// and the unformatted NIT are deliberate: registroCompleto checks that "Ferretería El Tornillo"
// and "900123456-7" are what gets sent.
void TestRegistroForm::llenarNegocio()
{
    escribir(form, u"RAZÓN SOCIAL *"_s, u"  Ferretería El Tornillo "_s);
    escribir(form, u"NIT *"_s, u"9001234567"_s);
    elegir(form, u"tipoNegocio"_s, 3);
    escribir(form, u"CORREO DE FACTURACIÓN *"_s, u"facturas@tornillo.co"_s);
    elegir(form, u"departamento"_s, 4);  // Bogotá D.C.
    elegir(form, u"municipio"_s, 0);
    escribir(form, u"DIRECCIÓN *"_s, u"Calle 10 # 4-21"_s);
}

// Needs step 1 on screen, since these labels belong to it. The values test the clean-up:
// "43.123-456" becomes 43123456 and 1500000 is shown as 1.500.000. The position is emptied so that
// the request has to supply "Administrador".
void TestRegistroForm::llenarPropietario()
{
    escribir(form, u"NOMBRES *"_s, u"Ana María"_s);
    escribir(form, u"APELLIDOS *"_s, u"Restrepo"_s);
    escribir(form, u"N° DOCUMENTO *"_s, u"43.123-456"_s);
    elegir(form, u"genero"_s, 0);
    escribir(form, u"CORREO PERSONAL *"_s, u"ana@correo.co"_s);
    escribir(form, u"CELULAR *"_s, u"3001234567"_s);
    escribir(form, u"SALARIO BASE"_s, u"1500000"_s);
    campo(form, u"CARGO"_s)->lineEdit()->clear();
}

void TestRegistroForm::tipoPersonaYNit()
{
    {
        // The first frame reports step 0 to the host.
        RegistroForm nuevo;
        // The spy is connected after the constructor has finished, so the one report it counts
        // must come later, once the form is shown.
        QSignalSpy pasos(&nuevo, &RegistroForm::pasoCambiado);
        nuevo.show();
        QTRY_COMPARE(pasos.size(), 1);
        QCOMPARE(pasos.first().first().toInt(), 0);
    }

    QLineEdit *nit = campo(form, u"NIT *"_s)->lineEdit();
    escribir(form, u"NIT *"_s, u"9001234567"_s);
    QCOMPARE(nit->text(), u"900123456-7"_s);
    QTest::keyClick(nit, Qt::Key_Backspace);  // the check digit goes, and the dash with it
    QCOMPARE(nit->text(), u"900123456"_s);

    // Switching to a person empties the identifier and relabels both fields.
    auto *segmentos = form->findChild<AppSegmented *>();
    // Clicks the centre of the second segment with a real mouse event, so the control's own hit
    // testing takes part in the switch.
    QTest::mouseClick(segmentos, Qt::LeftButton, {}, segmentos->segmentRect(1).center().toPoint());
    QCoreApplication::processEvents();
    QVERIFY(campo(form, u"NOMBRE DEL ESTABLECIMIENTO *"_s));
    QVERIFY(!campo(form, u"NIT *"_s));
    QLineEdit *cedula = campo(form, u"CÉDULA TRIBUTARIA *"_s)->lineEdit();
    QCOMPARE(cedula->text(), QString());
    QCOMPARE(form->valores().nit, QString());
    // Typed key by key, unlike escribir: eleven keys with one letter among them leave ten digits,
    // so the letter uses up no room.
    QTest::keyClicks(cedula, u"12a34567890"_s);
    QCOMPARE(cedula->text(), u"1234567890"_s);
    QTest::keyClicks(cedula, u"1"_s);  // an eleventh digit is refused
    QCOMPARE(cedula->text(), u"1234567890"_s);
}

void TestRegistroForm::departamentoVaciaMunicipio()
{
    llenarNegocio();
    QCOMPARE(form->valores().municipio, std::optional(u"Bogotá D.C."_s));
    elegir(form, u"departamento"_s, 1);  // Antioquia
    // The value has to be absent, not an empty string: the optional itself is empty after the
    // department changes.
    QCOMPARE(form->valores().municipio, std::optional<QString>());
    auto *municipio = form->findChild<AppDropdownField *>(u"municipio"_s);
    QVERIFY(municipio->showsHint());
    // The list has to follow the new department, so the count is the one for Antioquia and not for
    // the department chosen before.
    QCOMPARE(municipio->items().size(), 125);

    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 0);
    QCOMPARE(ultimoToast(), u"Por favor completa todos los datos del negocio"_s);
    // Choosing the municipality alone is enough to move on, which shows that the refused step kept
    // the other values.
    elegir(form, u"municipio"_s, 0);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 1);
}

void TestRegistroForm::registroCompleto()
{
    server->on("POST", u"/auth/register"_s, ScriptedReply::json(201, Json{{"id_negocio", 9}}));
    QSignalSpy registrado(form, &RegistroForm::registrado);
    llenarNegocio();
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    // The first press moves to step 1; this second one meets the empty owner fields and is
    // refused, so the step stays at 1.
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 1);
    QCOMPARE(ultimoToast(), u"Por favor completa los datos del propietario"_s);
    llenarPropietario();
    QCOMPARE(campo(form, u"N° DOCUMENTO *"_s)->lineEdit()->text(), u"43123456"_s);
    QCOMPARE(campo(form, u"SALARIO BASE"_s)->lineEdit()->text(), u"1.500.000"_s);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 2);

    escribir(form, u"NOMBRE DE USUARIO *"_s, u" ana "_s);
    // Without the accepted documents the button does nothing.
    QVERIFY(form->botonDerecho()->isDisabled());
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(server->requests().size(), 0);
    auto *acepta = form->findChild<QCheckBox *>(u"aceptaLegal"_s);
    acepta->setChecked(true);
    QVERIFY(!form->botonDerecho()->isDisabled());

    // Going back to the first step and forward again keeps everything, the ticked box too.
    QTest::mouseClick(form->botonIzquierdo(), Qt::LeftButton);
    QTest::mouseClick(form->botonIzquierdo(), Qt::LeftButton);
    QCOMPARE(form->paso(), 0);
    QCOMPARE(campo(form, u"NIT *"_s)->lineEdit()->text(), u"900123456-7"_s);
    // Each press checks its step again, so reaching step 2 without typing shows that the values of
    // both steps survived the way back.
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 2);
    QVERIFY(form->findChild<QCheckBox *>(u"aceptaLegal"_s)->isChecked());

    // A password of blanks is missing: nothing is sent.
    escribir(form, u"CONTRASEÑA *"_s, u"   "_s);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Usuario y contraseña son obligatorios"_s);
    QCOMPARE(server->requests().size(), 0);

    // The blanks must go first, because escribir would add the new password after them.
    campo(form, u"CONTRASEÑA *"_s)->lineEdit()->clear();
    escribir(form, u"CONTRASEÑA *"_s, u"Secreta 1"_s);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QTRY_COMPARE(registrado.size(), 1);
    QCOMPARE(ultimoToast(), u"¡Registro exitoso! Ya puedes iniciar sesión"_s);
    const auto sent = server->requests("POST", u"/auth/register"_s);
    QCOMPARE(sent.size(), 1);
    const Json b = sent[0].json();
    QCOMPARE(b.at("nombre_negocio"), "Ferretería El Tornillo");
    QCOMPARE(b.at("nit"), "900123456-7");
    QCOMPARE(b.at("ciudad"), "Bogotá D.C.");
    QCOMPARE(b.at("sector"), "restaurante");
    QCOMPARE(b.at("negocio_modo"), "restaurante");
    QCOMPARE(b.at("numero_documento"), "43123456");
    QCOMPARE(b.at("cargo"), "Administrador");
    // The amount travels as a number: the dots of "1.500.000" exist only in the field.
    QCOMPARE(b.at("salario_base"), Json(1500000.0));
    // Optional fields left untouched are sent as null under their own key, not as empty strings.
    QVERIFY(b.at("fecha_nacimiento").is_null());
    QVERIFY(b.at("ciudad_empleado").is_null());
    QCOMPARE(b.at("username"), "ana");
    QCOMPARE(b.at("password"), "Secreta 1");
    QCOMPARE(b.at("acepta_legal"), true);
    // Registering stores no tokens, since the user still has to sign in.
    QCOMPARE(platform->keychain.writes, 0);
}

void TestRegistroForm::registroRechazado()
{
    // The last argument holds the reply back, so the checks and extra presses below happen while
    // the request is still running.
    server->on("POST", u"/auth/register"_s, ScriptedReply::json(409, Json{{"error", "El NIT ya está registrado"}}, 300));
    QSignalSpy registrado(form, &RegistroForm::registrado);
    llenarNegocio();
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    llenarPropietario();
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    escribir(form, u"NOMBRE DE USUARIO *"_s, u"ana"_s);
    escribir(form, u"CONTRASEÑA *"_s, u"clave"_s);
    form->findChild<QCheckBox *>(u"aceptaLegal"_s)->setChecked(true);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    // While the request runs both buttons wait: one request, and the wizard stays on the step.
    QVERIFY(form->botonDerecho()->isBusy());
    QVERIFY(form->botonIzquierdo()->isDisabled());
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QTest::mouseClick(form->botonIzquierdo(), Qt::LeftButton);
    QCOMPARE(form->paso(), 2);
    QTRY_COMPARE(ultimoToast(), u"El NIT ya está registrado"_s);
    QCOMPARE(server->count("POST", u"/auth/register"_s), 1);
    QVERIFY(!form->botonIzquierdo()->isDisabled());
    // The busy state is polled because it may clear slightly after the toast appears, while the
    // step and the typed values must be unchanged.
    QTRY_VERIFY(!form->botonDerecho()->isBusy());
    QCOMPARE(registrado.size(), 0);
    QCOMPARE(form->paso(), 2);
    QCOMPARE(campo(form, u"NOMBRE DE USUARIO *"_s)->lineEdit()->text(), u"ana"_s);
    QCOMPARE(form->valores().nit, u"900123456-7"_s);
}

void TestRegistroForm::cadaPasoAbreArriba()
{
    // A window shorter than the steps: the user scrolls down to "Siguiente"; the next step (the
    // longest) and the one before it open at their top.
    ventana->resize(620, 480);
    QCoreApplication::processEvents();
    QScrollBar *barra = form->scrollArea()->verticalScrollBar();
    llenarNegocio();
    barra->setValue(barra->maximum());
    // Makes sure the step really was scrolled; without this, the later checks for zero would pass
    // on a form that fits the window.
    QVERIFY(barra->value() > 0);
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(barra->value(), 0);
    barra->setValue(barra->maximum());
    QTest::mouseClick(form->botonIzquierdo(), Qt::LeftButton);
    QCOMPARE(form->paso(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(barra->value(), 0);
    // The window is shared, so it returns to the height that initTestCase gave it before the next
    // case runs.
    ventana->resize(620, 900);
}

void TestRegistroForm::eleccionesEnteras()
{
    // The card at its full width (as at 1024 px and wider): chosen values are never cut.
    const auto entera = [](AppDropdownField *d) {
        QVERIFY(d);
        // Measures the widest text of the whole list, not just the chosen one, in the body font. A
        // widest item of 150 needs a box of at least 150 + 24 + 22 = 196.
        const QFontMetricsF fm(AppType::body().font());
        qreal texto = 0;
        for (const auto &item : d->items())
            texto = std::max(texto, fm.horizontalAdvance(item.second));
        // The box keeps 12 points each side and 22 for the arrow.
        QTRY_VERIFY2(d->box()->width() >= texto + 2 * 12 + 22, qPrintable(d->shownText()));
    };
    llenarNegocio();  // "Restaurante", then the description under the row
    elegir(form, u"tipoNegocio"_s, 2);  // "Comercio y Servicios"
    entera(form->findChild<AppDropdownField *>(u"tipoNegocio"_s));
    QTest::mouseClick(form->botonDerecho(), Qt::LeftButton);
    QCOMPARE(form->paso(), 1);
    QCoreApplication::processEvents();
    auto *cuenta = form->findChild<AppDropdownField *>(u"tipoCuenta"_s);
    entera(cuenta);
    // The test never picks an account type, so this is the value the step starts with, and it must
    // already be shown as a choice.
    QCOMPARE(cuenta->shownText(), u"Ahorros"_s);
}

ORVANE_TEST(TestRegistroForm)
#include "tst_registro_form.moc"
