// The hardware store's administrator in the settings against the demo: the sales defaults changed
// and seen in their summary, negative stock allowed after its warning (the session follows at
// once and on the next verification), a site added to the sites of every screen; and the cashier,
// who sees the summaries and changes only what is his own.
#include "admin/configuracion_screen.h"
#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "session/auth_service.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

using namespace Qt::StringLiterals;

// Works the settings through their visible widgets, one test slot per user. QtTest calls init()
// before each slot and cleanup() after it, so each slot signs in for itself and then gets the page
// from configuracion(). abrir() clicks a row and resumen() reads the text beside its title. A save
// is judged by what follows from it: the row's new summary, the session's providers or a toast,
// mostly polled, since they change some time after the click.
class TestRecorridoConfiguracion : public QObject, protected RecorridoDemo {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void administrador();
    void cajero();

private:
    // The page counts as read once it is no longer loading and the client has no request pending;
    // summaries compared earlier could still be incomplete.
    ConfiguracionScreen *configuracion()
    {
        irA(u"CONFIGURACION"_s);
        auto *p = esperar<ConfiguracionScreen>({}, "the settings");
        waitUntil([&] { return p && !p->cargando() && clienteSinPeticiones(); }, "the settings read");
        asentar();
        return p;
    }
    // Titles must match exactly. An unknown title gives an empty string, so a wait that compares
    // summaries just polls again.
    QString resumen(ConfiguracionScreen *p, const QString &titulo)
    {
        for (const auto &f : p->filas())
            if (f.first == titulo)
                return f.second;
        return {};
    }
    void abrir(ConfiguracionScreen *p, const QString &titulo)
    {
        QWidget *fila = nullptr;
        // The row is looked up afresh on each poll, by an object name built from its title: "Caja"
        // looks for "opcion_Caja".
        waitUntil([&] {
            asentar();
            return (fila = hijoVisible(p, u"opcion_"_s + titulo)) != nullptr;
        }, qPrintable(titulo));
        pulsar(fila);
    }
};

void TestRecorridoConfiguracion::administrador()
{
    ingresar(u"demo"_s, u"demo1234"_s);
    ConfiguracionScreen *p = configuracion();
    QCOMPARE(resumen(p, u"Información del negocio"_s), u"Ferretería El Progreso · NIT 900123456-7"_s);
    QCOMPARE(resumen(p, u"Ventas e impuestos"_s), u"IVA 19% · 30 días crédito · Efectivo"_s);

    abrir(p, u"Ventas e impuestos"_s);
    elegir(esperar<AppDropdownField>(u"metodoPorDefecto"_s, "the sales defaults"), u"Transferencia"_s);
    escribir(esperar<AppTextField>(u"diasCredito"_s, "the credit days"), u"45"_s);
    pulsar(botonDelDialogo(u"Guardar"_s));
    // Only the two edited parts differ from the summary checked above: 30 days became 45 and
    // Efectivo became Transferencia, while the IVA stays at 19%.
    QVERIFY(waitUntil([&] { return resumen(p, u"Ventas e impuestos"_s) == u"IVA 19% · 45 días crédito · Transferencia"_s; },
                      "the new summary"));

    abrir(p, u"Inventario"_s);
    pulsar(esperar<AppSwitch>(u"permitirNegativo"_s, "the switch"));
    pulsar(botonDelDialogo(u"Entiendo, permitirlo"_s));
    // The switch must read on before Guardar is pressed, or the old value could be saved.
    QVERIFY(waitUntil([&] { return esperar<AppSwitch>(u"permitirNegativo"_s, "the switch")->isOn(); }, "on"));
    pulsar(botonDelDialogo(u"Guardar"_s));
    QVERIFY(waitUntil([&] { return state->read<PermiteInventarioNegativoProvider>().value(); }, "the session"));
    // The service's copy of the session follows too, so a verification does not undo it.
    const Resultado<Json> verificada = QCoro::waitFor(AuthService::verifyToken());
    // QVERIFY leaves the slot on failure, so valor() is reached only with a successful result.
    QVERIFY(verificada);
    QVERIFY(json::isTrue(verificada.valor().at("ajustes_operativos"), "inventario_permitir_negativo"));

    abrir(p, u"Sedes y sucursales"_s);
    pulsar(botonDelDialogo(u"Nueva sede"_s));
    escribir(esperar<AppTextField>(u"nombreSede"_s, "the site form"), u"Punto Girón"_s);
    pulsar(botonDelDialogo(u"Guardar"_s));
    QVERIFY(esperarToast(u"Sede creada"_s));
    // The toast alone does not prove that the shared site list has the new entry, so the list
    // itself is polled.
    QVERIFY(waitUntil([&] {
        const auto &sedes = state->read<SedeNotifier>().state().sedes;
        return std::any_of(sedes.begin(), sedes.end(), [](const Json &s) { return json::str(s, "nombre") == u"Punto Girón"_s; });
    }, "the new site everywhere"));
    sinRutasDesconocidas();
}

void TestRecorridoConfiguracion::cajero()
{
    ingresar(u"cajero"_s, u"cajero123"_s);
    ConfiguracionScreen *p = configuracion();
    QCOMPARE(resumen(p, u"Caja"_s), u"Base sugerida: $ 200.000"_s);
    QVERIFY(hijoVisible(p, u"soloAdministrador"_s));
    abrir(p, u"Tipo de negocio"_s);
    QVERIFY(botonDelDialogo(u"Entendido"_s));
    pulsar(botonDelDialogo(u"Entendido"_s));
    // The first dialog has to be gone, or the check after the next click would find it still
    // there.
    QVERIFY(waitUntil([&] { return !dialogoArriba(); }, "closed"));
    abrir(p, u"Caja"_s);
    // Nothing signals that a dialog did not open, so a fixed pause gives one time to appear.
    QTest::qWait(100);  // a locked row opens nothing
    QVERIFY(!dialogoArriba());
    sinRutasDesconocidas();
}

ORVANE_TEST(TestRecorridoConfiguracion)
#include "tst_recorrido_configuracion.moc"
