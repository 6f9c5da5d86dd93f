// The dialogs of the settings, the user accounts and their roles, the employees and the payroll,
// the taxes and the reports worked from the keyboard against the demo (see teclado_dialogos.h),
// those opened from another dialog included.
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

class TestTecladoAdministracion : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

void TestTecladoAdministracion::focoEnterYEscape_data()
{
    using T = TecladoDialogos;
    QTest::addColumn<DialogoConTeclado>("d");
    QTest::newRow("empleado") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                                   [](T &t) {
                                                       t.irA(u"EMPLEADOS"_s);
                                                       t.pulsarBoton(u"nuevoEmpleado"_s);
                                                   },
                                                   u"Nuevo empleado"_s, u"NOMBRES"_s};
    QTest::newRow("cuenta de acceso") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                                           [](T &t) {
                                                               t.irA(u"USUARIOS"_s);
                                                               t.pulsarBoton(u"nuevaCuenta"_s);
                                                           },
                                                           u"Nueva cuenta de acceso"_s, u"NOMBRE COMPLETO"_s};

    // The settings and what opens from them.
    const auto ajuste = [](const QString &fila) { return [fila](T &t) { t.abrirAjuste(fila); }; };
    const QString demo = u"demo"_s, claveDemo = u"demo1234"_s;
    QTest::newRow("informacion del negocio")
        << DialogoConTeclado{demo, claveDemo, ajuste(u"Información del negocio"_s), u"Información del negocio"_s,
                             u"RAZÓN SOCIAL"_s};
    QTest::newRow("ventas e impuestos") << DialogoConTeclado{demo, claveDemo, ajuste(u"Ventas e impuestos"_s),
                                                             u"Ventas e impuestos"_s, u"DÍAS DE CRÉDITO POR DEFECTO"_s};
    QTest::newRow("retenciones") << DialogoConTeclado{demo, claveDemo, ajuste(u"Retenciones (ReteIVA / ReteICA)"_s),
                                                      u"Retenciones (ReteIVA / ReteICA)"_s, u"TARIFA DE ReteIVA (%)"_s};
    QTest::newRow("cotizaciones") << DialogoConTeclado{demo, claveDemo, ajuste(u"Cotizaciones"_s), u"Cotizaciones"_s,
                                                       u"VIGENCIA POR DEFECTO (DÍAS)"_s};
    QTest::newRow("impresion") << DialogoConTeclado{demo, claveDemo, ajuste(u"Impresión y documentos"_s),
                                                    u"Impresión y documentos"_s, u"PIE DE PÁGINA LEGAL"_s, {}, true,
                                                    true};
    QTest::newRow("caja") << DialogoConTeclado{demo, claveDemo, ajuste(u"Caja"_s), u"Caja"_s,
                                               u"BASE INICIAL SUGERIDA"_s};
    QTest::newRow("cambiar contraseña") << DialogoConTeclado{demo, claveDemo, ajuste(u"Cambiar contraseña"_s),
                                                             u"Cambiar contraseña"_s, u"CONTRASEÑA ACTUAL"_s};
    QTest::newRow("sede") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                               [](T &t) {
                                                   t.abrirAjuste(u"Sedes y sucursales"_s);
                                                   t.pulsarEnDialogo(u"Nueva sede"_s);
                                               },
                                               u"Nueva sede"_s, u"NOMBRE *"_s,
                                               [](T &t) { t.pulsarEnDialogo(u"Nueva sede"_s); }};
    QTest::newRow("tarifa de ica") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                                        [](T &t) {
                                                            t.abrirAjuste(u"Tarifas de ICA"_s);
                                                            t.pulsarEnDialogo(u"Nueva tarifa"_s);
                                                        },
                                                        u"Nueva tarifa de ICA"_s, u"MUNICIPIO"_s,
                                                        [](T &t) { t.pulsarEnDialogo(u"Nueva tarifa"_s); }};
    QTest::newRow("resolucion de la dian")
        << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                             [](T &t) {
                                 t.abrirAjuste(u"Facturación electrónica"_s);
                                 t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s);
                             },
                             u"Registrar resolución de la DIAN"_s, u"PREFIJO (MÁXIMO 4 CARACTERES)"_s,
                             [](T &t) { t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s); }};
}

void TestTecladoAdministracion::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d);
}

ORVANE_TEST(TestTecladoAdministracion)
#include "tst_teclado_administracion.moc"
