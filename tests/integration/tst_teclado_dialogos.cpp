// The program's dialogs worked from the keyboard against the demo: each opens with the focus in its
// first input, Escape closes it as "Cancelar" does, and Enter in a one-line input presses its
// primary action. A bookkeeper who typed 500000 right after opening "Registrar abono" paid the
// whole balance: what is typed must land in the amount.
#include "commerce/abono_modales.h"
#include "commerce/lista_cuentas.h"
#include "kit/app_text_field.h"
#include "kit/labeled_field.h"
#include "kit/orvane_label.h"
#include "kit/app_search_bar.h"
#include "kit/tabla_lista.h"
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
    // How it opens again once Escape closed it, from what is left under it; none: as `abrir`.
    std::function<void(TestTecladoDialogos &)> reabrir = {};
    bool principalActiva = true;  // its primary action takes presses as it opens
    bool variasLineas = false;    // its first input takes line breaks: Enter writes one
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

    // A row of the settings, once the screen has read them.
    void abrirAjuste(const QString &titulo)
    {
        irA(u"CONFIGURACION"_s);
        QWidget *fila = nullptr;
        QVERIFY(waitUntil([&] {
            asentar();
            return clienteSinPeticiones() && (fila = hijoVisible(window.get(), u"opcion_"_s + titulo));
        }, qPrintable(titulo)));
        pulsar(fila);
    }

    // A button, once it takes presses: a button whose flow awaits the dialog it opened stays busy
    // a moment after that dialog closed.
    static void pulsarLibre(AppButton *b)
    {
        QVERIFY(b);
        QVERIFY(waitUntil([&] { return b->isEnabled() && !b->isBusy(); }, qPrintable(b->label())));
        pulsar(b);
    }

    // The first sale of the history, its detail open.
    void abrirPrimeraVenta()
    {
        irA(u"HISTORIAL_VENTAS"_s);
        abrirPrimeraFila();
    }

    // The detail of the newest purchase that can still be returned, and its "Registrar devolución".
    void abrirCompraConDevolucion()
    {
        auto *tabla = esperar<tabla::TablaLista>({}, "the list");
        QVERIFY(tabla);
        QVERIFY(waitUntil([&] { return clienteSinPeticiones() && tabla->isVisible() && tabla->filas() > 0; }, "its rows"));
        for (int fila = 0; fila < tabla->filas(); ++fila) {
            QTest::mouseClick(tabla->areaFilas(), Qt::LeftButton, {}, tabla->rectCelda(fila, 1).center());
            AppModal *detalle = nullptr;
            QVERIFY(waitUntil([&] { return (detalle = dialogoArriba()) != nullptr; }, "the purchase's detail"));
            asentar();
            if (AppButton *b = botonAunOculto(detalle, u"Registrar devolución"_s)) {
                pulsarLibre(b);
                return;
            }
            QTest::keyClick(detalle, Qt::Key_Escape);
            QVERIFY(waitUntil([&] { return !dialogoArriba(); }, "the detail closed"));
        }
        QFAIL("no purchase can be returned");
    }

    // A hammer charged at the point of sale, the register opened first from the home panel.
    void cobrarUnMartillo()
    {
        irA(u"INICIO"_s);
        QWidget *atajo = nullptr;
        QVERIFY(waitUntil([&] {
            asentar();
            atajo = hijoVisible(window.get(), u"atajo_caja"_s);
            return clienteSinPeticiones() && atajo && atajo->height() > 0 && !atajo->accessibleName().isEmpty();
        }, "the register's shortcut"));
        if (atajo->accessibleName() == u"Abrir caja"_s) {
            pulsar(atajo);
            esperar(u"abrirCaja"_s, "the opening dialog");
            pulsarEnDialogo(u"Abrir"_s);
            QVERIFY(waitUntil([&] { return !dialogoArriba() && clienteSinPeticiones(); }, "the register opens"));
        }
        VentasScreen *pos = puntoDeVenta();
        QVERIFY(pos);
        escanear(pos, u"7702011000161"_s);
        pulsar(pos->botonProcesar());
    }

    // The dialog on top with that title, once it shows and its first input took the focus.
    AppModal *dialogoAbierto(const QString &titulo)
    {
        AppModal *m = nullptr;
        waitUntil([&] {
            m = dialogoArriba();
            QWidget *foco = window->focusWidget();
            return m && m->accessibleName() == titulo && foco != m && m->isAncestorOf(foco);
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
                                                               u"Nuevo ajuste de inventario"_s, u"MOTIVO / JUSTIFICACIÓN"_s,
                                                               {}, false};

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
    QTest::newRow("sede") << DialogoConTeclado{demo, claveDemo,
                                               [](T &t) {
                                                   t.abrirAjuste(u"Sedes y sucursales"_s);
                                                   t.pulsarEnDialogo(u"Nueva sede"_s);
                                               },
                                               u"Nueva sede"_s, u"NOMBRE *"_s,
                                               [](T &t) { t.pulsarEnDialogo(u"Nueva sede"_s); }};
    QTest::newRow("tarifa de ica") << DialogoConTeclado{demo, claveDemo,
                                                        [](T &t) {
                                                            t.abrirAjuste(u"Tarifas de ICA"_s);
                                                            t.pulsarEnDialogo(u"Nueva tarifa"_s);
                                                        },
                                                        u"Nueva tarifa de ICA"_s, u"MUNICIPIO"_s,
                                                        [](T &t) { t.pulsarEnDialogo(u"Nueva tarifa"_s); }};
    QTest::newRow("resolucion de la dian")
        << DialogoConTeclado{demo, claveDemo,
                             [](T &t) {
                                 t.abrirAjuste(u"Facturación electrónica"_s);
                                 t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s);
                             },
                             u"Registrar resolución de la DIAN"_s, u"PREFIJO (MÁXIMO 4 CARACTERES)"_s,
                             [](T &t) { t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s); }};

    // The notes of a sale, from its detail.
    QTest::newRow("nota credito") << DialogoConTeclado{demo, claveDemo,
                                                       [](T &t) {
                                                           t.abrirPrimeraVenta();
                                                           t.pulsarEnDialogo(u"Anular venta"_s);
                                                       },
                                                       u"Anular venta"_s, u"Observación (opcional)"_s,
                                                       [](T &t) { t.pulsarEnDialogo(u"Anular venta"_s); }, true, true};
    QTest::newRow("nota debito") << DialogoConTeclado{demo, claveDemo,
                                                      [](T &t) {
                                                          t.abrirPrimeraVenta();
                                                          t.pulsarEnDialogo(u"Emitir nota débito"_s);
                                                      },
                                                      u"Nota débito"_s, u"Concepto"_s,
                                                      [](T &t) { t.pulsarEnDialogo(u"Emitir nota débito"_s); }};

    // A purchase's return, from its detail, in the same frame as the notes.
    QTest::newRow("devolucion de compra") << DialogoConTeclado{demo, claveDemo,
                                                               [](T &t) {
                                                                   t.irA(u"HISTORIAL_COMPRAS"_s);
                                                                   t.abrirCompraConDevolucion();
                                                               },
                                                               u"Devolución de compra"_s, u"Observación (opcional)"_s,
                                                               {}, true, true};

    // The charge: what the customer hands over is typed first.
    QTest::newRow("confirmar venta") << DialogoConTeclado{demo, claveDemo, [](T &t) { t.cobrarUnMartillo(); },
                                                          u"Confirmar venta"_s, u"DINERO RECIBIDO"_s,
                                                          [](T &t) {
                                                              pulsarLibre(t.esperar<VentasScreen>({}, "the point of sale")
                                                                              ->botonProcesar());
                                                          }};
}

void TestTecladoDialogos::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    ingresar(d.usuario, d.clave);
    d.abrir(*this);
    QPointer<AppModal> m = dialogoAbierto(d.titulo);
    QVERIFY(m);
    QCOMPARE(etiquetaEnfocada(), d.primerCampo);

    // Escape closes it as "Cancelar" does (and only it, over a dialog it came from), and nothing
    // was sent.
    const qsizetype enviados = escrituras();
    AppModal *debajo = nullptr;
    for (AppModal *otro : window->findChildren<AppModal *>())
        if (otro != m && !otro->isClosing())
            debajo = otro;
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !m || m->isClosing(); }, "the dialog closes"));
    QCOMPARE(dialogoArriba(), debajo);
    QCOMPARE(escrituras(), enviados);

    // Opened again, Enter in its first input presses the primary action, when it takes presses
    // (an adjustment without lines has nothing to apply) and the input is a one-line one.
    (d.reabrir ? d.reabrir : d.abrir)(*this);
    m = dialogoAbierto(d.titulo);
    QVERIFY(m);
    QVERIFY(m->accionPrincipal());
    const bool activa = !m->accionPrincipal()->isDisabled();
    QSignalSpy pulsado(m->accionPrincipal(), &AbstractFlatButton::clicked);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    QCOMPARE(pulsado.size(), activa && !d.variasLineas ? 1 : 0);
    QCOMPARE(activa, d.principalActiva);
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
