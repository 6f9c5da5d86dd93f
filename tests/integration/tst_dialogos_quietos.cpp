// Dialogs of the demo whose content changes while they are used.
//
// Once the user acts in a dialog its card keeps its top edge, and what sits over the changing part
// (a field, the footer's button) stays where it was, so a click lands where it was aimed: "Nuevo
// pedido" once moved up as its error came and went, and a click meant for "Cargo de envío" landed
// on its label, then its buttons moved down under the error; the modifiers dialog's "Agregar"
// moved when "Falta elegir" went. A message that comes over a dialog's buttons (what is missing,
// what was refused) takes the room kept for it, so the buttons stay where they were.
//
// Whatever its body does, a dialog's buttons stay whole in the window, at 1024 × 768 and at
// 1280 × 800: they were cut under a body that scrolled while the card had room to grow.
//
// With ORVANE_FOTOS=<folder> each dialog whose content changes is saved there as it opens and
// after each step, as quieto-<row>-<step>.png and, in the dark theme, quieto-<row>-<step>-oscuro.png,
// for people to look at.
#include "kit/app_button.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/casilla_linea.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

class TestDialogosQuietos;

// One dialog: who opens it (nobody signed in: the operators' console) and how, the widgets that
// must not move once shown, and the steps that change its content.
struct DialogoQuieto {
    QString usuario, clave;
    std::function<void(TestDialogosQuietos &)> abrir;
    QString cuerpo;           // object name of a widget that shows once the dialog is open
    QStringList vigilados;    // object names, or labels of buttons, of what must stay put
    QList<std::function<void(TestDialogosQuietos &)>> pasos;
};
Q_DECLARE_METATYPE(DialogoQuieto)

// One dialog brought to a state where its body is long: who opens it and how, its title, and the
// buttons that must be seen whole.
struct DialogoALaVista {
    QString usuario, clave;
    std::function<void(TestDialogosQuietos &)> abrir;
    QString titulo;
    QStringList botones;
    QString enteros;        // object name of the rows that must be seen whole too; none: no rows
    bool centrado = false;  // its content arrived before any act in it: centred at its size
};
Q_DECLARE_METATYPE(DialogoALaVista)

namespace {

// Sizes the program's window as a screen of that size would.
void tamanoDeVentana(QWidget *ventana, QWidget *app, QSize tamano)
{
    ventana->resize(tamano);
    app->setGeometry(QRect(QPoint(), tamano));
}

// `w` whole in the window: no parent (a scrolled body, the card) and no window edge cuts it.
bool enteroALaVista(QWidget *w)
{
    QWidget *ventana = w->window();
    const QRect propio(w->mapTo(ventana, QPoint()), w->size());
    QRect visto = propio & ventana->rect();
    for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        visto &= QRect(p->mapTo(ventana, QPoint()), p->size());
    return w->isVisible() && visto == propio;
}

} // namespace

class TestDialogosQuietos : public QObject, protected RecorridoDemo {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void bordeYBotonesQuietos_data();
    void bordeYBotonesQuietos();
    void botonesALaVista_data();
    void botonesALaVista();
    void enterAbreElPedido();
    void calendarioDelEmpleado();

public:
    void pulsarNombre(const QString &nombre) { pulsar(esperar(nombre, qPrintable(nombre))); }
    template <typename W = QWidget>
    W *enDialogo(const QString &nombre)
    {
        return dialogoArriba() ? hijoVisible<W>(dialogoArriba(), nombre) : nullptr;
    }
    // A widget of the dialog on top by its object name, else a button by its label.
    QWidget *vigilado(const QString &nombre)
    {
        if (QWidget *w = enDialogo(nombre))
            return w;
        AppButton *b = dialogoArriba() ? botonAunOculto(dialogoArriba(), nombre) : nullptr;
        return b && b->isVisible() ? b : nullptr;
    }
    // See the file's header.
    void fotografiar(int paso)
    {
        const QString carpeta = qEnvironmentVariable("ORVANE_FOTOS");
        if (carpeta.isEmpty())
            return;
        QDir().mkpath(carpeta);
        const QString nombre = carpeta + u"/quieto-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-')
            + u'-' + QString::number(paso);
        for (const bool oscuro : {false, true}) {
            ThemeController::app().setDark(oscuro, false);
            // Once it holds still: two grabs a tenth of a second apart alike (what opened under
            // the dialog has ended its way in).
            QImage foto;
            QElapsedTimer desde;
            waitUntil([&] {
                if (desde.isValid() && desde.elapsed() < 100)
                    return false;
                asentar();
                desde.start();
                const QImage otra = window->grab().toImage();
                return std::exchange(foto, otra) == otra;
            }, "the window holds still");
            QVERIFY(foto.save(nombre + (oscuro ? u"-oscuro.png"_s : u".png"_s)));
        }
        ThemeController::app().setDark(false, false);
        asentar();
    }
    // Presses the button `etiqueta` of the dialog on top and waits for the message named `mensaje`.
    void pulsarHastaElMensaje(const QString &etiqueta, const QString &mensaje)
    {
        pulsar(botonDelDialogo(etiqueta));
        QVERIFY(waitUntil([&] { return enDialogo(mensaje) != nullptr; }, qPrintable(mensaje)));
    }

    // "Domicilio" chosen in the new-order dialog, and its delivery fields shown.
    void domicilio()
    {
        AppSegmented *tipo = nullptr;
        QVERIFY(waitUntil([&] { return (tipo = enDialogo<AppSegmented>(u"tipoPedido"_s)); }, "the new order"));
        QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
        QVERIFY(waitUntil([&] { return enDialogo(u"cargoEnvio"_s); }, "the delivery fields"));
    }

    // Opens the account of an occupied table and picks a dish of the menu in its batch dialog.
    void elegirPlato(const QString &plato)
    {
        abrirTanda();
        pulsarPlato(plato);
    }

    // "Agregar a la cuenta" of an occupied table.
    void abrirTanda()
    {
        irA(u"SALON"_s);
        pulsarNombre(u"mesa104"_s);
        pulsarNombre(u"botonAgregar"_s);
    }
};

void TestDialogosQuietos::bordeYBotonesQuietos_data()
{
    using T = TestDialogosQuietos;
    QTest::addColumn<QSize>("pantalla");
    QTest::addColumn<DialogoQuieto>("d");
    const QString resto = u"restaurante"_s, claveResto = u"resto1234"_s;
    const QString demo = u"demo"_s, claveDemo = u"demo1234"_s;
    for (const QSize pantalla : {QSize(1024, 768), QSize(1280, 800)}) {
        const QString tam = u" "_s + QString::number(pantalla.width());
        // The delivery fields, which do not fit under the card's first top edge in a window 800
        // tall: the card is centred afresh once as they open. The missing address comes and goes
        // in the room kept for it above the buttons.
        QTest::newRow(qPrintable(u"nuevo pedido"_s + tam)) << pantalla << DialogoQuieto{
            resto, claveResto,
            [](T &t) {
                t.irA(u"SALON"_s);
                t.pulsarNombre(u"nuevoPedido"_s);
                t.domicilio();
            },
            u"cargoEnvio"_s,
            {u"tipoPedido"_s, u"direccion"_s, u"cargoEnvio"_s, u"abrirPedido"_s},
            {
                // No address: the error shows under the delivery fields.
                [](T &t) { t.pulsarHastaElMensaje(u"Abrir pedido"_s, u"mensajePedido"_s); },
                [](T &t) {
                    auto *direccion = t.enDialogo<AppTextField>(u"direccion"_s);
                    QVERIFY(direccion);
                    direccion->editor()->setFocus();
                    QTest::keyClicks(direccion->editor(), u"Calle 10 # 4-21"_s);
                    QVERIFY(!t.enDialogo(u"mensajePedido"_s));
                },
            }};
        QTest::newRow(qPrintable(u"modificadores"_s + tam)) << pantalla << DialogoQuieto{
            resto, claveResto,
            [](T &t) { t.elegirPlato(u"Carne oreada"_s); },
            u"agregarModificadores"_s,
            {u"agregarModificadores"_s},
            {
                // The required doneness chosen: "Falta elegir" goes.
                [](T &t) {
                    QVERIFY(t.enDialogo(u"faltaElegir"_s));
                    pulsar(t.dialogoArriba()->findChildren<CasillaLinea *>().value(0));
                    QVERIFY(!t.enDialogo(u"faltaElegir"_s));
                },
            }};
        // The delivery data of an open delivery order, its address emptied: the refusal takes the
        // room kept for it above "Cancelar" and "Guardar".
        QTest::newRow(qPrintable(u"entrega"_s + tam)) << pantalla << DialogoQuieto{
            resto, claveResto,
            [](T &t) {
                t.irA(u"SALON"_s);
                t.pulsarNombre(u"pedido904"_s);
                QVERIFY(t.cuentaAbierta());
                t.pulsarNombre(u"botonEntrega"_s);
            },
            u"guardarEntrega"_s,
            {u"direccionEntrega"_s, u"Cancelar"_s, u"guardarEntrega"_s},
            {
                [](T &t) {
                    auto *direccion = t.enDialogo<AppTextField>(u"direccionEntrega"_s);
                    QVERIFY(direccion);
                    direccion->setText(QString());
                    t.pulsarHastaElMensaje(u"Guardar"_s, u"errorEntrega"_s);
                },
            }};
        // The buttons of these are the footer's, under the message.
        QTest::newRow(qPrintable(u"tarifa de ica"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) {
                t.abrirAjuste(u"Tarifas de ICA"_s);
                t.pulsarEnDialogo(u"Nueva tarifa"_s);
            },
            u"guardarTarifaIca"_s,
            {u"Cancelar"_s, u"guardarTarifaIca"_s},
            {[](T &t) { t.pulsarHastaElMensaje(u"Guardar"_s, u"mensajeTarifaIca"_s); }}};
        QTest::newRow(qPrintable(u"cambiar contraseña"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) { t.abrirAjuste(u"Cambiar contraseña"_s); },
            u"cambiarPasswordBoton"_s,
            {u"Cancelar"_s, u"cambiarPasswordBoton"_s},
            {[](T &t) { t.pulsarHastaElMensaje(u"Cambiar"_s, u"mensajeDialogo"_s); }}};
        QTest::newRow(qPrintable(u"cotizaciones"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) {
                t.server->on("PUT", u"/api/negocio/1/config"_s,
                             ScriptedReply::json(400, Json{{"error", "La vigencia no es válida"}}));
                t.abrirAjuste(u"Cotizaciones"_s);
            },
            u"guardarCotizaciones"_s,
            {u"Cancelar"_s, u"guardarCotizaciones"_s},
            {[](T &t) { t.pulsarHastaElMensaje(u"Guardar"_s, u"mensajeDialogo"_s); }}};
        // A period that ends before it starts, refused; a date typed again takes the message away.
        QTest::newRow(qPrintable(u"filtros del reporte"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) {
                t.irA(u"REPORTES"_s);
                t.pulsarBoton(u"reporte_Ventas"_s);
            },
            u"filtrosReporte"_s,
            {u"FECHA FIN"_s, u"Cancelar"_s, u"Aplicar"_s},
            {
                [](T &t) {
                    teclearFecha(t.enDialogo<app_date_field::AppDateField>(u"FECHA INICIO"_s), QDate(2024, 3, 21));
                    teclearFecha(t.enDialogo<app_date_field::AppDateField>(u"FECHA FIN"_s), QDate(2024, 3, 20));
                    t.pulsarHastaElMensaje(u"Aplicar"_s, u"errorFiltros"_s);
                },
                [](T &t) {
                    teclearFecha(t.enDialogo<app_date_field::AppDateField>(u"FECHA INICIO"_s), QDate(2024, 3, 1));
                    QVERIFY(!t.enDialogo(u"errorFiltros"_s));
                },
            }};
        // A payment larger than what is owed is told under its amount, over the ways to pay.
        QTest::newRow(qPrintable(u"abono"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) { t.abrirPagoAProveedor(); },
            u"montoAbono"_s,
            {u"cancelarAbono"_s, u"confirmarAbono"_s},
            {
                [](T &t) {
                    escribir(t.enDialogo<AppTextField>(u"montoAbono"_s), u"999999999"_s);
                    QVERIFY(waitUntil([&] { return t.enDialogo(u"avisoExceso"_s) != nullptr; }, "the excess"));
                },
                [](T &t) {
                    escribir(t.enDialogo<AppTextField>(u"montoAbono"_s), u"1000"_s);
                    QVERIFY(!t.enDialogo(u"avisoExceso"_s));
                },
            }};
        QTest::newRow(qPrintable(u"resolucion de la dian"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) {
                t.abrirAjuste(u"Facturación electrónica"_s);
                t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s);
            },
            u"registrarResolucion"_s,
            {u"Cancelar"_s, u"registrarResolucion"_s},
            {
                // No prefix: refused; typing one retires the refusal.
                [](T &t) {
                    escribir(t.enDialogo<AppTextField>(u"prefijoResolucion"_s), QString());
                    t.pulsarHastaElMensaje(u"Registrar"_s, u"cajaMensaje"_s);
                },
                [](T &t) {
                    escribir(t.enDialogo<AppTextField>(u"prefijoResolucion"_s), u"SETP"_s);
                    QVERIFY(!t.enDialogo(u"cajaMensaje"_s));
                },
            }};
        // A file that is not a picture, refused over the help text.
        QTest::newRow(qPrintable(u"logo"_s + tam)) << pantalla << DialogoQuieto{
            demo, claveDemo,
            [](T &t) { t.abrirAjuste(u"Logo de la empresa"_s); },
            u"elegirLogo"_s,
            {u"Cancelar"_s, u"guardarLogo"_s},
            {
                [](T &t) {
                    const QTemporaryDir carpeta;
                    QFile archivo(carpeta.filePath(u"logo.png"_s));
                    QVERIFY(archivo.open(QIODevice::WriteOnly));
                    archivo.write("no es una imagen");
                    archivo.close();
                    t.platform->filePicker.nextFile = archivo.fileName();
                    pulsar(t.enDialogo(u"elegirLogo"_s));
                    QVERIFY(waitUntil([&] { return t.enDialogo(u"mensajeLogo"_s) != nullptr; }, "the refusal"));
                },
            }};
        // The operators' console: what is missing, told over its buttons.
        QTest::newRow(qPrintable(u"palabra clave de la consola"_s + tam)) << pantalla << DialogoQuieto{
            {}, {},
            [](T &t) { t.chipDeLaConsola(u"Palabra clave"_s); },
            u"ClaveAccesoDialog"_s,
            {u"Cancelar"_s, u"Guardar"_s},
            {[](T &t) { t.pulsarHastaElMensaje(u"Guardar"_s, u"ErrorLinea"_s); }}};
        QTest::newRow(qPrintable(u"superusuario"_s + tam)) << pantalla << DialogoQuieto{
            {}, {},
            [](T &t) { t.enLaConsola(u"NuevoSuperusuario"_s); },
            u"SuperusuarioDialog"_s,
            {u"Cancelar"_s, u"Crear"_s},
            {[](T &t) { t.pulsarHastaElMensaje(u"Crear"_s, u"ErrorLinea"_s); }}};
        QTest::newRow(qPrintable(u"confirmar restablecer en la consola"_s + tam)) << pantalla << DialogoQuieto{
            {}, {},
            [](T &t) {
                t.enLaConsola(u"ResetPassword"_s);
                t.pulsarEnDialogo(u"Restablecer"_s);
            },
            u"ConfirmarReset"_s,
            {u"Cancelar"_s, u"Restablecer"_s},
            {[](T &t) { t.pulsarHastaElMensaje(u"Restablecer"_s, u"ErrorLinea"_s); }}};
    }
}

void TestDialogosQuietos::bordeYBotonesQuietos()
{
    QFETCH(QSize, pantalla);
    QFETCH(DialogoQuieto, d);
    tamanoDeVentana(window.get(), app, pantalla);
    if (!d.usuario.isEmpty())
        ingresar(d.usuario, d.clave);
    d.abrir(*this);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(waitUntil([&] { return enDialogo(d.cuerpo) != nullptr; }, "the dialog"));
    asentar();
    AppModal *m = dialogoArriba();
    const int arriba = m->y();
    QHash<QString, QPoint> donde;
    fotografiar(0);
    for (qsizetype i = 0; i < d.pasos.size(); ++i) {
        // Where each watched widget is first seen is where it stays.
        for (const QString &nombre : d.vigilados)
            if (QWidget *w = vigilado(nombre); w && !donde.contains(nombre))
                donde[nombre] = w->mapTo(m->barrier(), QPoint());
        d.pasos[i](*this);
        if (QTest::currentTestFailed())
            return;
        asentar();
        const QString paso = u"step "_s + QString::number(i + 1);
        QVERIFY2(dialogoArriba() == m, qPrintable(paso));
        QVERIFY2(m->y() == arriba, qPrintable(paso + u": top "_s + QString::number(m->y()) + u", was "_s
                                              + QString::number(arriba)));
        for (auto it = donde.cbegin(); it != donde.cend(); ++it) {
            QWidget *w = vigilado(it.key());
            QVERIFY2(w, qPrintable(paso + u": "_s + it.key() + u" is gone"_s));
            QVERIFY2(w->mapTo(m->barrier(), QPoint()) == it.value(), qPrintable(paso + u": "_s + it.key() + u" moved"_s));
        }
        fotografiar(int(i + 1));
    }
}

void TestDialogosQuietos::botonesALaVista_data()
{
    using T = TestDialogosQuietos;
    QTest::addColumn<QSize>("pantalla");
    QTest::addColumn<DialogoALaVista>("d");
    const QString resto = u"restaurante"_s, claveResto = u"resto1234"_s;
    const QString demo = u"demo"_s, claveDemo = u"demo1234"_s;
    for (const QSize pantalla : {QSize(1024, 768), QSize(1280, 800)}) {
        const QString tam = u" "_s + QString::number(pantalla.width());
        // Its buttons stand in its body, under the delivery fields and the missing address.
        QTest::newRow(qPrintable(u"nuevo pedido, domicilio sin dirección"_s + tam))
            << pantalla
            << DialogoALaVista{resto, claveResto,
                               [](T &t) {
                                   t.irA(u"SALON"_s);
                                   t.pulsarNombre(u"nuevoPedido"_s);
                                   t.domicilio();
                                   pulsar(t.botonDelDialogo(u"Abrir pedido"_s));
                                   QVERIFY(waitUntil([&] { return t.enDialogo(u"mensajePedido"_s); },
                                                     "the missing address"));
                               },
                               u"Nuevo pedido sin mesa"_s, {u"Cancelar"_s, u"Abrir pedido"_s}};
        QTest::newRow(qPrintable(u"agregar a la cuenta, tres platos"_s + tam))
            << pantalla
            << DialogoALaVista{resto, claveResto,
                               [](T &t) {
                                   t.abrirTanda();
                                   for (const QString &plato :
                                        {u"Gaseosa 400 ml"_s, u"Agua con gas 600 ml"_s, u"Cerveza nacional 330 ml"_s})
                                       t.pulsarPlato(plato);
                                   QVERIFY(waitUntil([&] {
                                       int lineas = 0;
                                       for (QWidget *w : t.dialogoArriba()->findChildren<QWidget *>(u"lineaBorrador"_s))
                                           lineas += w->isVisible();
                                       return lineas == 3;
                                   }, "three lines"));
                               },
                               u"Agregar a la cuenta"_s, {u"Cancelar"_s, u"Agregar tanda"_s}, u"lineaBorrador"_s};
        // Both read what they show once open.
        QTest::newRow(qPrintable(u"devolución de compra"_s + tam))
            << pantalla
            << DialogoALaVista{demo, claveDemo, [](T &t) { t.abrirDevolucionDeCompra(); }, u"Devolución de compra"_s,
                               {u"Cancelar"_s, u"Registrar devolución"_s}, {}, true};
        QTest::newRow(qPrintable(u"generar documento soporte"_s + tam))
            << pantalla
            << DialogoALaVista{demo, claveDemo,
                               [](T &t) {
                                   t.irA(u"MOVIMIENTOS_CAJA"_s);
                                   t.pulsarNombre(u"abrirDocumentosSoporte"_s);
                                   t.pulsarNombre(u"generarDocumentoSoporte"_s);
                                   auto *proveedor = t.esperar<AppDropdownField>(u"proveedorSoporte"_s, "the form");
                                   QVERIFY(waitUntil([&] { return proveedor->items().size() > 1; }, "the suppliers"));
                               },
                               u"Generar documento soporte"_s, {u"Cancelar"_s, u"Generar documento soporte"_s}, {},
                               true};
        // A body much taller than the window.
        QTest::newRow(qPrintable(u"nuevo empleado"_s + tam))
            << pantalla
            << DialogoALaVista{demo, claveDemo,
                               [](T &t) {
                                   t.irA(u"EMPLEADOS"_s);
                                   t.pulsarNombre(u"nuevoEmpleado"_s);
                               },
                               u"Nuevo empleado"_s, {u"Cancelar"_s, u"Registrar"_s}, {}, true};
    }
}

void TestDialogosQuietos::botonesALaVista()
{
    QFETCH(QSize, pantalla);
    QFETCH(DialogoALaVista, d);
    tamanoDeVentana(window.get(), app, pantalla);
    ingresar(d.usuario, d.clave);
    d.abrir(*this);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(waitUntil([&] { return dialogoArriba() && dialogoArriba()->accessibleName() == d.titulo; },
                      qPrintable(d.titulo)));
    QVERIFY(waitUntilClientIdle());
    asentar();
    AppModal *m = dialogoArriba();
    // What is not whole once the card has settled (the rows of `enteros` that show, each).
    QString cortado;
    const auto todoALaVista = [&] {
        cortado.clear();
        for (const QString &etiqueta : d.botones)
            if (AppButton *b = botonAunOculto(m, etiqueta); !b || !enteroALaVista(b))
                cortado = etiqueta;
        int filas = 0;
        for (QWidget *fila : m->findChildren<QWidget *>(d.enteros.isEmpty() ? u"-"_s : d.enteros)) {
            if (!fila->isVisible())
                continue;  // one taken out, on its way
            ++filas;
            if (!enteroALaVista(fila))
                cortado = d.enteros + u' ' + QString::number(filas);
        }
        if (!d.enteros.isEmpty() && filas == 0)
            cortado = d.enteros;
        return cortado.isEmpty();
    };
    QVERIFY2(waitUntil(todoALaVista, "the dialog whole in the window"), qPrintable(cortado));
    if (d.centrado)
        QCOMPARE(m->y(), (pantalla.height() - m->height()) / 2);
}

// Enter in a field of the new order opens it, as "Abrir pedido" does from its body.
void TestDialogosQuietos::enterAbreElPedido()
{
    ingresar(u"restaurante"_s, u"resto1234"_s);
    irA(u"SALON"_s);
    pulsarNombre(u"nuevoPedido"_s);
    auto *receptor = esperar<AppTextField>(u"receptor"_s, "the new order");
    QVERIFY(receptor);
    escribir(receptor, u"Marta Gómez"_s);
    QTest::keyClick(receptor->editor(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/salon/cuentas"_s).size() == 1; }, "the order"));
    QCOMPARE(json::str(pedidos("POST", u"/api/salon/cuentas"_s)[0].json(), "nombre_receptor"), u"Marta Gómez"_s);
    QCOMPARE(json::str(pedidos("POST", u"/api/salon/cuentas"_s)[0].json(), "tipo_pedido"), u"llevar"_s);
    sinRutasDesconocidas();
}

// The employee's date of hire, the lowest field of its dialog at 1024 × 768: typed, its calendar
// opens on the month of that date and inside the window.
void TestDialogosQuietos::calendarioDelEmpleado()
{
    tamanoDeVentana(window.get(), app, {1024, 768});
    ingresar(u"demo"_s, u"demo1234"_s);
    irA(u"EMPLEADOS"_s);
    pulsarNombre(u"nuevoEmpleado"_s);
    auto *ingreso = esperar<app_date_field::AppDateField>(u"fechaIngreso"_s, "the date of hire");
    QVERIFY(ingreso);
    dialogoArriba()->bodyScroll()->ensureWidgetVisible(ingreso);
    asentar();
    teclearFecha(ingreso, QDate(2019, 5, 14));
    pulsar(ingreso->calendarButton());
    app_date_field::CalendarioPopup *cal = ingreso->calendario();
    QVERIFY(cal);
    asentar();
    QCOMPARE(cal->titulo(), u"mayo 2019"_s);
    const QRect panel(cal->panel()->mapTo(window.get(), QPoint()), cal->panel()->size());
    QVERIFY2(window->rect().contains(panel), qPrintable(u"%1,%2 %3x%4"_s.arg(panel.x()).arg(panel.y())
                                                            .arg(panel.width()).arg(panel.height())));
}

ORVANE_TEST(TestDialogosQuietos)
#include "tst_dialogos_quietos.moc"
