// The program's dialogs worked from the keyboard against the demo (customers, the notes of a sale,
// the charge and the register): each opens with the focus in its first input, Escape closes it as
// "Cancelar" does, and Enter in a one-line input presses its primary action. A bookkeeper who
// typed 500000 right after opening "Registrar abono" paid the whole balance: what is typed must
// land in the amount. A dialog that builds its body anew on a change is walked with Tab in the
// order it shows, its new rows before its buttons.
#include "kit/app_switch.h"
#include "kit/stepper_cantidad.h"
#include "sales/ventas_catalogo.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// A dialog whose body is built anew once it shows, and the change that does it.
struct DialogoQueSeRehace {
    std::function<void(T &)> abrir;
    QString titulo;
    // None: "Parcial" chosen with Space on its chip (see parcialConEspacio).
    std::function<void(T &, AppModal *)> rehacer = {};
};

// "Parcial" chosen with Space on its chip, which keeps the focus as the lines turn into steppers.
void parcialConEspacio(T &, AppModal *m)
{
    QWidget *parcial = hijoVisible(m, u"modoParcial"_s);
    QVERIFY(parcial);
    parcial->setFocus(Qt::TabFocusReason);
    QTest::keyClick(parcial, Qt::Key_Space);
    QVERIFY(waitUntil([&] {
        auto *stepper = hijoVisible<StepperCantidad>(m, {});
        QWidget *foco = QApplication::focusWidget();
        return stepper && foco && foco->objectName() == u"modoParcial"_s && m->isAncestorOf(foco);
    }, "Parcial keeps the focus"));
}

// Where a control of the card shows, for reading it: its band (0 the title's, 1 the body, 2 what is
// under the body) and its place there, in the body's own coordinates however far it has scrolled.
std::pair<int, QRect> dondeSeLee(AppModal *m, QWidget *w)
{
    QWidget *contenido = m->bodyScroll()->widget();
    if (contenido->isAncestorOf(w))
        return {1, QRect(w->mapTo(contenido, QPoint()), w->size())};
    const QRect r(w->mapTo(m, QPoint()), w->size());
    return {r.top() < m->bodyScroll()->y() ? 0 : 2, r};
}

// Whether `b` comes after `a` reading the card: in a later band, or in the same one lower down, or
// beside it to its right.
bool despuesAlLeer(AppModal *m, QWidget *a, QWidget *b)
{
    const auto [bandaA, ra] = dondeSeLee(m, a);
    const auto [bandaB, rb] = dondeSeLee(m, b);
    if (bandaA != bandaB)
        return bandaA < bandaB;
    if (ra.bottom() < rb.top() || rb.bottom() < ra.top())
        return ra.top() < rb.top();
    return ra.left() < rb.left();
}

// What a control is called in a failure's message: its name or its nearest named holder's, and
// its class.
QString nombreDe(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"_s))
            return p->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className());
    return QString::fromLatin1(w->metaObject()->className());
}

} // namespace

Q_DECLARE_METATYPE(DialogoQueSeRehace)

class TestTecladoDialogos : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
    void abonoTecleadoAlAbrir();
    void tabTrasRehacerse_data();
    void tabTrasRehacerse();
};

void TestTecladoDialogos::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");
    QTest::newRow("registrar abono") << DialogoConTeclado{.abrir = [](T &t) { t.abrirPagoAProveedor(); },
                                                          .titulo = u"Registrar abono"_s,
                                                          .primerCampo = u"MONTO A PAGAR"_s};
    QTest::newRow("cliente") << DialogoConTeclado{.abrir = conBoton(u"CLIENTES"_s, u"nuevoCliente"_s),
                                                  .titulo = u"Nuevo cliente"_s,
                                                  .primerCampo = u"IDENTIFICACIÓN (CC / NIT) *"_s};
    QTest::newRow("editar cliente") << DialogoConTeclado{.abrir = conAccionDeFila(u"CLIENTES"_s, u"editar"_s),
                                                         .titulo = u"Editar cliente"_s,
                                                         .primerCampo = u"NOMBRE / RAZÓN SOCIAL *"_s};
    QTest::newRow("reactivar cliente") << DialogoConTeclado{.abrir = conAccionDeFila(u"CLIENTES"_s, u"reactivar"_s),
                                                            .titulo = u"Reactivar cliente"_s,
                                                            .pregunta = true};

    // The notes of a sale, from its detail, and a credit note's own detail.
    QTest::newRow("nota credito") << DialogoConTeclado{.abrir = [](T &t) {
                                                           t.abrirPrimeraVenta();
                                                           t.pulsarEnDialogo(u"Anular venta"_s);
                                                       },
                                                       .titulo = u"Anular venta"_s,
                                                       .primerCampo = u"Observación (opcional)"_s,
                                                       .reabrir = [](T &t) { t.pulsarEnDialogo(u"Anular venta"_s); },
                                                       .enterPropio = true};
    QTest::newRow("nota debito") << DialogoConTeclado{.abrir = [](T &t) {
                                                          t.abrirPrimeraVenta();
                                                          t.pulsarEnDialogo(u"Emitir nota débito"_s);
                                                      },
                                                      .titulo = u"Nota débito"_s,
                                                      .primerCampo = u"Concepto"_s,
                                                      .reabrir = [](T &t) { t.pulsarEnDialogo(u"Emitir nota débito"_s); }};
    QTest::newRow("detalle de nota credito") << DialogoConTeclado{.abrir = [](T &t) {
                                                                      t.irA(u"NOTAS_CREDITO"_s);
                                                                      t.abrirPrimeraFila();
                                                                  },
                                                                  .titulo = u"NC-…"_s};
    // The charge: what the customer hands over is typed first.
    QTest::newRow("confirmar venta") << DialogoConTeclado{.abrir = [](T &t) { t.cobrarUnMartillo(); },
                                                          .titulo = u"Confirmar venta"_s,
                                                          .primerCampo = u"DINERO RECIBIDO"_s,
                                                          .reabrir = [](T &t) { t.cobrarOtraVez(); }};

    // A closed register met at the charge, and opened from there.
    QTest::newRow("caja cerrada") << DialogoConTeclado{.abrir = [](T &t) { t.cobrarMartilloSinAbrir(); },
                                                       .titulo = u"Caja cerrada"_s,
                                                       .reabrir = [](T &t) { t.cobrarOtraVez(); },
                                                       .pregunta = true};
    QTest::newRow("abrir caja desde el cobro") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.cobrarMartilloSinAbrir();
            t.pulsarEnDialogo(u"Abrir caja"_s);
        },
        .titulo = u"Abrir caja"_s,
        .primerCampo = u"BASE INICIAL"_s,
        .reabrir = [](T &t) {
            t.cobrarOtraVez();
            t.pulsarEnDialogo(u"Abrir caja"_s);
        }};
    QTest::newRow("abrir caja") << DialogoConTeclado{.abrir = [](T &t) {
                                                         t.irA(u"INICIO"_s);
                                                         pulsar(t.atajoDeCaja(u"Abrir caja"_s));
                                                     },
                                                     .titulo = u"Abrir caja"_s,
                                                     .primerCampo = u"BASE INICIAL"_s};
    QTest::newRow("no se pudo consultar la caja") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.server->on("GET", u"/api/caja/*/actual"_s, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
            t.cobrarMartilloSinAbrir();
        },
        .titulo = u"No se pudo consultar la caja"_s,
        .reabrir = [](T &t) { t.cobrarOtraVez(); },
        .pregunta = true};
    QTest::newRow("registrar movimiento") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirLaCaja();
            t.irA(u"MOVIMIENTOS_CAJA"_s);
            t.pulsarBoton(u"nuevoMovimiento"_s);
        },
        .titulo = u"Registrar movimiento"_s,
        .primerCampo = u"MONTO"_s,
        .reabrir = [](T &t) { t.pulsarBoton(u"nuevoMovimiento"_s); }};
    QTest::newRow("cerrar caja") << DialogoConTeclado{.abrir = [](T &t) {
                                                          t.abrirLaCaja();
                                                          pulsar(t.atajoDeCaja(u"Cerrar caja"_s));
                                                      },
                                                      .titulo = u"Cerrar caja (arqueo)"_s,
                                                      .primerCampo = u"EFECTIVO CONTADO"_s,
                                                      .reabrir = [](T &t) { pulsar(t.atajoDeCaja(u"Cerrar caja"_s)); }};
    QTest::newRow("cierre mensual") << DialogoConTeclado{.abrir = conBoton(u"REPORTES"_s, u"cierreMensual"_s),
                                                         .titulo = u"Cierre mensual — …"_s,
                                                         .primerCampo = u"NOTAS (opcional)"_s,
                                                         .reabrir = [](T &t) { t.pulsarBoton(u"cierreMensual"_s); }};

    // A sale's detail and what opens from it.
    QTest::newRow("detalle de venta") << DialogoConTeclado{.abrir = [](T &t) { t.abrirPrimeraVenta(); },
                                                           .titulo = u"Venta …"_s};

    // Selling what the system holds no stock of, once the settings allow it.
    QTest::newRow("inventario en negativo") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirAjuste(u"Inventario"_s);
            t.pulsarNombreEnDialogo(u"permitirNegativo"_s);
            t.pulsarEnDialogo(u"Entiendo, permitirlo"_s);
            QVERIFY(waitUntil([&] {
                auto *interruptor = t.dialogoArriba() ? hijoVisible<AppSwitch>(t.dialogoArriba(), u"permitirNegativo"_s)
                                                      : nullptr;
                return interruptor && interruptor->isOn();
            }, "negative stock allowed"));
            t.pulsarEnDialogo(u"Guardar"_s);
            QVERIFY(waitUntil([&] { return !t.dialogoArriba() && clienteSinPeticiones(); }, "the setting saved"));
            t.abrirLaCaja();
            VentasScreen *pos = t.puntoDeVenta();
            QVERIFY(pos);
            T::escanear(pos, u"7702066005566"_s);  // a paint roller, none in stock
            pulsar(pos->botonProcesar());
            t.pulsarEnDialogo(u"Confirmar venta"_s);
        },
        .titulo = u"El inventario quedará en negativo"_s,
        .reabrir = [](T &t) { t.pulsarEnDialogo(u"Confirmar venta"_s); },
        .pregunta = true};

    QTest::newRow("certificado de retencion") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.irA(u"HISTORIAL_VENTAS"_s);
            t.abrirFilaConBoton(u"Ver certificado de retención"_s);
        },
        .titulo = u"Certificado de retención"_s,
        .reabrir = [](T &t) { t.pulsarEnDialogo(u"Ver certificado de retención"_s); },
        .pregunta = true};

    // What opens from the point of sale's catalogue: a product's line, and a new product when the
    // search finds none.
    QTest::newRow("linea del carrito") << DialogoConTeclado{
        .abrir = [](T &t) {
            VentasScreen *pos = t.puntoDeVenta();
            QVERIFY(pos);
            QVERIFY(waitUntil([&] { return pos->lista()->filas() > 0; }, "the catalogue"));
            QTest::mouseClick(pos->lista(), Qt::LeftButton, {}, pos->lista()->rectFila(0).center());
        },
        .titulo = u"…"_s,
        .primerCampo = u"#campoCantidad"_s};
    QTest::newRow("producto desde el punto de venta") << DialogoConTeclado{
        .abrir = [](T &t) {
            VentasScreen *pos = t.puntoDeVenta();
            QVERIFY(pos);
            QTest::keyClicks(pos->buscador()->lineEdit(), u"zzzz sin resultados"_s);
            AppButton *registrar = nullptr;
            QVERIFY(waitUntil([&] { return (registrar = botonAsentado(t.window.get(), u"Registrar producto"_s)); },
                              "Registrar producto"));
            pulsar(registrar);
        },
        .titulo = u"Nuevo producto"_s,
        .primerCampo = u"REFERENCIA"_s};
}

void TestTecladoDialogos::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"demo"_s, u"demo1234"_s);
}

// What is typed right after the dialog opens is the amount paid, and Enter pays it.
void TestTecladoDialogos::abonoTecleadoAlAbrir()
{
    ingresar(u"demo"_s, u"demo1234"_s);
    abrirPagoAProveedor();
    QVERIFY(dialogoAbierto(u"Registrar abono"_s));
    QTest::keyClicks(QApplication::focusWidget(), u"500000"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/compras/pagar"_s).size() == 1; }, "the payment"));
    QCOMPARE(json::num(pedidos("POST", u"/api/compras/pagar"_s)[0].json(), "monto"), 500000.0);
    QVERIFY(esperarToast(u"Pago de $ 500.000 registrado con éxito"_s));
    sinRutasDesconocidas();
}

void TestTecladoDialogos::tabTrasRehacerse_data()
{
    QTest::addColumn<DialogoQueSeRehace>("d");
    QTest::newRow("nota credito parcial") << DialogoQueSeRehace{.abrir = [](T &t) {
                                                                    t.abrirPrimeraVenta();
                                                                    t.pulsarEnDialogo(u"Anular venta"_s);
                                                                },
                                                                .titulo = u"Anular venta"_s};
    QTest::newRow("devolucion de compra parcial")
        << DialogoQueSeRehace{.abrir = [](T &t) { t.abrirDevolucionDeCompra(); }, .titulo = u"Devolución de compra"_s};
    QTest::newRow("nota debito con otro concepto")
        << DialogoQueSeRehace{.abrir = [](T &t) {
                                  t.abrirPrimeraVenta();
                                  t.pulsarEnDialogo(u"Emitir nota débito"_s);
                              },
                              .titulo = u"Nota débito"_s,
                              .rehacer = [](T &t, AppModal *) { t.pulsarNombreEnDialogo(u"agregarConcepto"_s); }};
    QTest::newRow("producto de otra presentacion")
        << DialogoQueSeRehace{.abrir = conBoton(u"PRODUCTOS"_s, u"nuevoProducto"_s),
                              .titulo = u"Nuevo producto"_s,
                              .rehacer = [](T &, AppModal *m) {
                                  elegir(hijoVisible<AppDropdownField>(m, u"presentacion"_s), 1);
                              }};
    QTest::newRow("cobro dividido") << DialogoQueSeRehace{.abrir = [](T &t) { t.cobrarUnMartillo(); },
                                                          .titulo = u"Confirmar venta"_s,
                                                          .rehacer = [](T &t, AppModal *) {
                                                              t.pulsarEnDialogo(u"Dividir el pago"_s);
                                                          }};
}

// Once the body is built anew, Tab goes round every control of the card once, in the order they
// read: the close control, the body top to bottom, then the buttons under it. After "Parcial",
// from its chip, every line's quantity comes first.
void TestTecladoDialogos::tabTrasRehacerse()
{
    QFETCH(DialogoQueSeRehace, d);
    ingresarHastaElMenu(u"demo"_s, u"demo1234"_s);
    d.abrir(*this);
    AppModal *m = dialogoAbierto(d.titulo);
    QVERIFY2(m, qPrintable(queHay()));
    (d.rehacer ? d.rehacer : parcialConEspacio)(*this, m);
    if (QTest::currentTestFailed())
        return;
    asentar();
    QVERIFY(waitUntil([&] { return clienteSinPeticiones(); }, "the body built anew"));

    QList<QWidget *> paradas;
    for (QWidget *w : m->findChildren<QWidget *>())
        if (w->isVisibleTo(m) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            paradas << w;
    QWidget *inicio = d.rehacer ? m->closeButton() : QApplication::focusWidget();
    inicio->setFocus(Qt::TabFocusReason);
    QList<QWidget *> vuelta{inicio};
    for (qsizetype i = 0; i < paradas.size() + 1 && (vuelta.size() == 1 || vuelta.last() != inicio); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        vuelta << QApplication::focusWidget();
    }
    QStringList nombres;
    for (QWidget *w : std::as_const(vuelta))
        nombres << nombreDe(w);
    const QString leido = nombres.join(u" → "_s);
    QVERIFY2(vuelta.last() == inicio && vuelta.size() == paradas.size() + 1, qPrintable(leido));

    // In the order they read, but for the one step from the last button back to the close control.
    QList<QWidget *> atras;
    for (qsizetype i = 1; i < vuelta.size(); ++i)
        if (!despuesAlLeer(m, vuelta[i - 1], vuelta[i]))
            atras << vuelta[i];
    QVERIFY2(atras == QList<QWidget *>{m->closeButton()}, qPrintable(leido));

    if (!d.rehacer) {
        const qsizetype lineas = m->findChildren<StepperCantidad *>().size();
        QVERIFY(lineas > 1);
        for (qsizetype i = 1; i <= lineas; ++i)
            QVERIFY2(qobject_cast<StepperCantidad *>(vuelta[i]), qPrintable(leido));
    }
    sinRutasDesconocidas();
}

ORVANE_TEST(TestTecladoDialogos)
#include "tst_teclado_dialogos.moc"
