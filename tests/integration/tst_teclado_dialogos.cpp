// The program's dialogs worked from the keyboard against the demo: each opens with the focus in its
// first input, Escape closes it as "Cancelar" does, and Enter in a one-line input presses its
// primary action. A bookkeeper who typed 500000 right after opening "Registrar abono" paid the
// whole balance: what is typed must land in the amount.
#include "commerce/abono_modales.h"
#include "commerce/lista_cuentas.h"
#include "kit/app_text_field.h"
#include "kit/labeled_field.h"
#include "kit/orvane_label.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "sales/confirmar_venta_modal.h"
#include "sales/ventas_screen.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

class TestTecladoDialogos;

// One dialog: who opens it and how, and the label of the input that must have the focus.
struct DialogoConTeclado {
    QString usuario, clave;
    std::function<void(TestTecladoDialogos &)> abrir;
    QString titulo;       // the dialog's title
    QString primerCampo;  // the label of its first input
};
Q_DECLARE_METATYPE(DialogoConTeclado)

class TestTecladoDialogos : public QObject, protected RecorridoDemo {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
    void abonoTecleadoAlAbrir();

public:
    // Presses the button named `nombre` of the screen, once it shows.
    void pulsarBoton(const QString &nombre) { pulsar(esperar(nombre, qPrintable(nombre))); }

    void abrirPagoAProveedor()
    {
        irA(u"CUENTAS_POR_PAGAR"_s);
        auto *s = esperar<CuentasPorPagarScreen>({}, "the payables");
        QVERIFY(waitUntil([&] { return !s->cargando() && s->lista()->filas() > 0; }, "the payables load"));
        ListaCuentas *l = s->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rectAccion(0, ListaCuentas::Accion::abonar).center());
    }

    // The dialog on top with that title, once it shows and its first input took the focus.
    AppModal *dialogoAbierto(const QString &titulo)
    {
        AppModal *m = nullptr;
        waitUntil([&] {
            m = dialogoArriba();
            return m && m->accessibleName() == titulo && m->isAncestorOf(window->focusWidget());
        }, qPrintable(titulo));
        return m && m->accessibleName() == titulo ? m : nullptr;
    }

    // The requests that write (anything but a read) sent so far.
    qsizetype escrituras() const
    {
        return std::count_if(server->requests().cbegin(), server->requests().cend(),
                             [](const RecordedRequest &r) { return r.method != "GET"; });
    }

    // The label of the field that holds the focus.
    QString etiquetaEnfocada() const
    {
        for (QWidget *w = window->focusWidget(); w; w = w->parentWidget())
            if (auto *f = qobject_cast<LabeledField *>(w))
                return f->labelWidget() ? f->labelWidget()->text() : QString();
        return {};
    }
};

void TestTecladoDialogos::focoEnterYEscape_data()
{
    using T = TestTecladoDialogos;
    QTest::addColumn<DialogoConTeclado>("d");
    QTest::newRow("registrar abono") << DialogoConTeclado{
        u"demo"_s, u"demo1234"_s, [](T &t) { t.abrirPagoAProveedor(); }, u"Registrar abono"_s, u"MONTO A PAGAR"_s};
    QTest::newRow("proveedor") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                                    [](T &t) {
                                                        t.irA(u"PROVEEDORES"_s);
                                                        t.pulsarBoton(u"nuevoProveedor"_s);
                                                    },
                                                    u"Nuevo proveedor"_s, u"NIT / IDENTIFICACIÓN FISCAL"_s};
    QTest::newRow("cliente") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                                  [](T &t) {
                                                      t.irA(u"CLIENTES"_s);
                                                      t.pulsarBoton(u"nuevoCliente"_s);
                                                  },
                                                  u"Nuevo cliente"_s, u"IDENTIFICACIÓN (CC / NIT) *"_s};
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
    QTest::newRow("ajuste de inventario") << DialogoConTeclado{u"demo"_s, u"demo1234"_s,
                                                               [](T &t) {
                                                                   t.irA(u"AJUSTE_INVENTARIO"_s);
                                                                   t.pulsarBoton(u"nuevoAjuste"_s);
                                                               },
                                                               u"Nuevo ajuste de inventario"_s, u"MOTIVO / JUSTIFICACIÓN"_s};
}

void TestTecladoDialogos::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    ingresar(d.usuario, d.clave);
    d.abrir(*this);
    AppModal *m = dialogoAbierto(d.titulo);
    QVERIFY(m);
    QCOMPARE(etiquetaEnfocada(), d.primerCampo);

    // Escape closes it as "Cancelar" does, and nothing was sent.
    const qsizetype enviados = escrituras();
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !dialogoArriba(); }, "the dialog closes"));
    QCOMPARE(escrituras(), enviados);

    // Opened again, Enter in its first input presses the primary action, when it takes presses
    // (an adjustment without lines has nothing to apply).
    d.abrir(*this);
    m = dialogoAbierto(d.titulo);
    QVERIFY(m);
    QVERIFY(m->accionPrincipal());
    const bool activa = !m->accionPrincipal()->isDisabled();
    QSignalSpy pulsado(m->accionPrincipal(), &AbstractFlatButton::clicked);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    QCOMPARE(pulsado.size(), activa ? 1 : 0);
    QCOMPARE(activa, d.titulo != u"Nuevo ajuste de inventario"_s);
    sinRutasDesconocidas();
}

// What is typed right after the dialog opens is the amount paid, and Enter pays it.
void TestTecladoDialogos::abonoTecleadoAlAbrir()
{
    ingresar(u"demo"_s, u"demo1234"_s);
    abrirPagoAProveedor();
    QVERIFY(dialogoAbierto(u"Registrar abono"_s));
    QTest::keyClicks(window->focusWidget(), u"500000"_s);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/compras/pagar"_s).size() == 1; }, "the payment"));
    QCOMPARE(json::num(pedidos("POST", u"/api/compras/pagar"_s)[0].json(), "monto"), 500000.0);
    QVERIFY(esperarToast(u"Pago de $ 500.000 registrado con éxito"_s));
    sinRutasDesconocidas();
}

ORVANE_TEST(TestTecladoDialogos)
#include "tst_teclado_dialogos.moc"
