// The dialogs around a session and the operators' console worked from the keyboard against the
// demo (see teclado_dialogos.h): the sign-in form's help and legal documents, a session the
// server no longer knows, and the console's own dialogs.
#include "session/home_screen.h"
#include "session/login_screen.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// The widget of the sign-in form named `nombre`, pressed.
void pulsarEnElIngreso(T &t, const QString &nombre)
{
    LoginForm *form = t.formularioDeIngreso();
    QVERIFY(form);
    pulsar(hijoVisible(form, nombre));
}

// Signed in to the demo store, and its customers read with answers (and the session's renewal)
// that say the session is no longer known: the program signs out and says why.
void sesionQueTermina(T &t)
{
    t.ingresarHastaElMenu(u"demo"_s, u"demo1234"_s);
    const ScriptedReply desconocida = ScriptedReply::json(401, Json{{"error", "Token inválido o expirado"}});
    t.server->on("GET", u"/api/clientes/*"_s, desconocida);
    t.server->on("POST", u"/auth/refresh"_s, desconocida);
    t.irA(u"CLIENTES"_s);
}

// The first account of the first business, its password reset asked for.
void restablecerUnaCuenta(T &t)
{
    t.enLaConsola(u"ResetPassword"_s);
    t.pulsarEnDialogo(u"Restablecer"_s);
}

} // namespace

class TestTecladoSesion : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

void TestTecladoSesion::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");

    // The sign-in form, and a session that ends.
    QTest::newRow("olvidaste tu contraseña") << DialogoConTeclado{
        .abrir = [](T &t) { pulsarEnElIngreso(t, u"ayudaPassword"_s); },
        .titulo = u"¿Olvidaste tu contraseña?"_s,
        .pregunta = true};
    QTest::newRow("documento legal") << DialogoConTeclado{.abrir = [](T &t) { pulsarEnElIngreso(t, u"legal_terminos"_s); },
                                                          .titulo = u"Términos y Condiciones"_s,
                                                          .pregunta = true};
    QTest::newRow("sesion terminada") << DialogoConTeclado{.abrir = [](T &t) { sesionQueTermina(t); },
                                                           .titulo = u"Tu sesión terminó"_s,
                                                           .pregunta = true};

    // The operators' console.
    QTest::newRow("superusuario") << DialogoConTeclado{.abrir = [](T &t) { t.enLaConsola(u"NuevoSuperusuario"_s); },
                                                       .titulo = u"Nuevo superusuario"_s,
                                                       .primerCampo = u"Nombre (opcional)"_s};
    QTest::newRow("editar superusuario") << DialogoConTeclado{.abrir = [](T &t) { t.chipDeLaConsola(u"@"_s); },
                                                              .titulo = u"Editar superusuario"_s,
                                                              .primerCampo = u"Nombre (opcional)"_s};
    QTest::newRow("tipo de negocio en la consola") << DialogoConTeclado{
        .abrir = [](T &t) { t.enLaConsola(u"TipoNegocio"_s); },
        .titulo = u"Tipo de negocio"_s};
    QTest::newRow("restablecer en la consola") << DialogoConTeclado{
        .abrir = [](T &t) { t.enLaConsola(u"ResetPassword"_s); },
        .titulo = u"Restablecer contraseña"_s};
    QTest::newRow("palabra clave de la consola") << DialogoConTeclado{
        .abrir = [](T &t) { t.chipDeLaConsola(u"Palabra clave"_s); },
        .titulo = u"Nueva palabra clave de acceso"_s,
        .primerCampo = u"Nueva palabra clave"_s};
    QTest::newRow("elegir tipo de negocio") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.enLaConsola(u"TipoNegocio"_s);
            t.pulsarNombreEnDialogo(u"CambiarTipo"_s);
        },
        .titulo = u"Tipo de negocio"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"CambiarTipo"_s); }};
    QTest::newRow("confirmar restablecer en la consola") << DialogoConTeclado{
        .abrir = [](T &t) { restablecerUnaCuenta(t); },
        .titulo = u"¿Restablecer la contraseña de …"_s,
        .primerCampo = u"Tu contraseña de superusuario"_s,
        .reabrir = [](T &t) { t.pulsarEnDialogo(u"Restablecer"_s); }};
    QTest::newRow("contraseña temporal en la consola") << DialogoConTeclado{
        .abrir = [](T &t) {
            restablecerUnaCuenta(t);
            AppModal *m = t.dialogoArriba();
            QVERIFY(m);
            escribir(hijoVisible<AppTextField>(m, {}), u"consola2025"_s);
            t.pulsarEnDialogo(u"Restablecer"_s);
        },
        .titulo = u"Contraseña temporal para …"_s,
        .reabrir = [](T &t) {
            t.pulsarEnDialogo(u"Restablecer"_s);
            AppModal *m = t.dialogoArriba();
            QVERIFY(m);
            escribir(hijoVisible<AppTextField>(m, {}), u"consola2025"_s);
            t.pulsarEnDialogo(u"Restablecer"_s);
        },
        .pregunta = true};
}

void TestTecladoSesion::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, {}, {});  // nobody signs in: each dialog opens from the welcome screen
}

ORVANE_TEST(TestTecladoSesion)
#include "tst_teclado_sesion.moc"
