#pragma once
// What the keyboard walks of the dialogs stand on: the program of recorrido_demo.h in a window
// that has the focus, with its motion on, as a person has it (a page slides in while a dialog
// opens over it, a dialog fades out while the next one opens, and the focus goes back where it
// was as each goes), and the one check every dialog goes through, once what closed on the way
// has gone:
//
//   - it opens with the focus in its first input, which shows inside the dialog's body (not
//     under its fold); a dialog with no input has the focus on itself;
//   - Escape closes it as "Cancelar" does (and only it, over a dialog it came from), and sends
//     nothing;
//   - opened again, Enter presses its primary action when that takes presses and the focus is in
//     a one-line input (a date's Enter reads the date), or, in a question with no input or a
//     notice, gives its answer;
//   - no widget showed as a window of its own on the way (it takes the keyboard from the
//     program's window).
//
//   QTest::newRow("cliente") << DialogoConTeclado{.abrir = conBoton(u"CLIENTES"_s, u"nuevoCliente"_s),
//                                                 .titulo = u"Nuevo cliente"_s,
//                                                 .primerCampo = u"IDENTIFICACIÓN (CC / NIT) *"_s};
//   ...
//   comprobar(d, u"demo"_s, u"demo1234"_s);  // a file's rows are walked by one user
#include "kit/labeled_field.h"
#include "kit/orvane_label.h"
#include "kit/search_dropdown.h"
#include "kit/theme/app_motion.h"

#include "recorrido_demo.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <functional>

class TecladoDialogos;

// One dialog: how it opens, and the label of the input that must have the focus.
struct DialogoConTeclado {
    std::function<void(TecladoDialogos &)> abrir;
    QString titulo;       // the dialog's title; ending in "…", how it starts
    QString primerCampo;  // the label of its first input (see etiquetaEnfocada); empty: it has none
    // How it opens again once Escape closed it, from what is left under it; none: as `abrir`.
    std::function<void(TecladoDialogos &)> reabrir = {};
    bool principalActiva = true;  // its primary action takes presses as it opens
    // Its first input takes Enter for itself: a multi-line one writes a line break, a date reads
    // what was typed.
    bool enterPropio = false;
    bool pregunta = false;        // it has no input and asks: Enter gives the answer
};
Q_DECLARE_METATYPE(DialogoConTeclado)

class TecladoDialogos : public RecorridoDemo {
public:
    using RecorridoDemo::abrirAjuste;
    using RecorridoDemo::abrirDevolucionDeCompra;
    using RecorridoDemo::abrirFilaConBoton;
    using RecorridoDemo::abrirPagoAProveedor;
    using RecorridoDemo::abrirPrimeraFila;
    using RecorridoDemo::accionDeCuentaPorPagar;
    using RecorridoDemo::agregarDelCatalogo;
    using RecorridoDemo::app;
    using RecorridoDemo::atajoDeCaja;
    using RecorridoDemo::botonDelDialogo;
    using RecorridoDemo::chipDeLaConsola;
    using RecorridoDemo::cotizacionLista;
    using RecorridoDemo::cotizador;
    using RecorridoDemo::cuentaAbierta;
    using RecorridoDemo::dialogoArriba;
    using RecorridoDemo::documentosSoporte;
    using RecorridoDemo::editarPlato;
    using RecorridoDemo::elegirCliente;
    using RecorridoDemo::enLaConsola;
    using RecorridoDemo::entrarALaConsola;
    using RecorridoDemo::escanear;
    using RecorridoDemo::esperar;
    using RecorridoDemo::formularioDeIngreso;
    using RecorridoDemo::irA;
    using RecorridoDemo::lineaDelCatalogo;
    using RecorridoDemo::pedidos;
    using RecorridoDemo::pulsarBoton;
    using RecorridoDemo::pulsarEnDialogo;
    using RecorridoDemo::pulsarGuardarBorrador;
    using RecorridoDemo::pulsarLibre;
    using RecorridoDemo::pulsarNombreEnDialogo;
    using RecorridoDemo::pulsarPlato;
    using RecorridoDemo::puntoDeVenta;
    using RecorridoDemo::server;
    using RecorridoDemo::window;

    void prepararTeclado()
    {
        prepararRecorrido();
        Anim::setDisabled(false);
        DesktopSettings::instance().setReduceMotionForTesting(false);
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        _sueltas = std::make_unique<VentanasSueltas>(window.get());
    }

    void soltarTeclado()
    {
        _sueltas.reset();
        soltarRecorrido();
        Anim::setDisabled(true);
        DesktopSettings::instance().setReduceMotionForTesting(std::nullopt);
    }

    // Presses the row action `id` of the first row of the section's list that offers it.
    void pulsarAccionEnAlguna(const QString &id)
    {
        tabla::TablaLista *tabla = listaConFilas();
        QVERIFY(tabla);
        for (int fila = 0; fila < tabla->filas(); ++fila) {
            const auto accion = std::find_if(tabla->acciones().cbegin(), tabla->acciones().cend(),
                                             [&id](const tabla::AccionFila &a) { return a.id == id; });
            const Json &registro = tabla->registros()[size_t(fila)];
            if (!tabla->rectAccion(fila, id).isEmpty() && (!accion->habilitar || accion->habilitar(registro))) {
                pulsarAccionDeFila(tabla, fila, id);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row offers ") + id));
    }

    // The dialog on top with that title, once it shows and has taken the focus: in an input when
    // `conEntrada`, else on itself.
    AppModal *dialogoAbierto(const QString &titulo, bool conEntrada = true)
    {
        const auto esEse = [&titulo](AppModal *m) {
            return m
                && (titulo.endsWith(u'…') ? m->accessibleName().startsWith(titulo.chopped(1))
                                          : m->accessibleName() == titulo);
        };
        // Once the dialogs that closed on the way have gone: the focus goes back where it was as
        // each of them goes.
        AppModal *m = nullptr;
        const bool abierto = waitUntil([&] {
            m = dialogoArriba();
            QWidget *foco = QApplication::focusWidget();
            const QList<AppModal *> todos = window->findChildren<AppModal *>();
            return esEse(m) && std::none_of(todos.cbegin(), todos.cend(), [](AppModal *d) { return d->isClosing(); })
                && (conEntrada ? foco != m && m->isAncestorOf(foco) : foco == m);
        }, qPrintable(titulo));
        return abierto ? m : nullptr;
    }

    // With ORVANE_FOTOS=<folder>, the window as the dialog opened, focus included, is saved there as
    // teclado-<row>.png, for people to look at.
    void fotografiar() const
    {
        const QString carpeta = qEnvironmentVariable("ORVANE_FOTOS");
        if (carpeta.isEmpty())
            return;
        QDir().mkpath(carpeta);
        // Once the dialog's way in has ended: it fades in through an effect of its own.
        waitUntil([this] {
            AppModal *m = ::dialogoArriba(window.get());
            return m && !m->graphicsEffect();
        }, "the dialog at rest");
        const QString fila = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
        window->grab().save(carpeta + QStringLiteral("/teclado-") + fila + QStringLiteral(".png"));
    }

    // What is on top and what has the focus, to tell why a dialog was not found as expected.
    QString queHay() const
    {
        AppModal *m = ::dialogoArriba(window.get());
        QWidget *foco = QApplication::focusWidget();
        return QStringLiteral("on top: \"%1\", focus: %2 %3 (%4)")
            .arg(m ? m->accessibleName() : QStringLiteral("no dialog"),
                 foco ? QString::fromLatin1(foco->metaObject()->className()) : QStringLiteral("none"),
                 foco ? foco->objectName() : QString(), etiquetaEnfocada());
    }

    // The requests that write (anything but a read) sent so far.
    qsizetype escrituras() const
    {
        return std::count_if(server->requests().cbegin(), server->requests().cend(),
                             [](const RecordedRequest &r) { return r.method != "GET"; });
    }

    // The label of the field that holds the focus; "#" and the object name of the input (or of
    // the nearest named widget holding it) for one without a label of its own.
    static QString etiquetaEnfocada()
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto *f = qobject_cast<LabeledField *>(w); f && f->labelWidget() && !f->labelWidget()->text().isEmpty())
                return f->labelWidget()->text();
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
                return u'#' + w->objectName();
        return {};
    }

    // The first sale of the history, its detail open.
    void abrirPrimeraVenta()
    {
        irA(QStringLiteral("HISTORIAL_VENTAS"));
        abrirPrimeraFila();
    }

    // Signs in from the welcome screen and waits until the shell has slid in: until then its menu
    // shows in a picture, and its entries are not shown.
    void ingresarHastaElMenu(const QString &usuario, const QString &clave)
    {
        ingresar(usuario, clave);
        QVERIFY(waitUntil([&] {
            QWidget *inicio = window->findChild<QWidget *>(QStringLiteral("nav_INICIO"));
            return inicio && inicio->isVisible();
        }, "the menu"));
    }

    // A customer that the customer search under `donde` does not find (`busqueda`), registered
    // from its results.
    void registrarClienteNuevo(QWidget *donde, const QString &busqueda)
    {
        auto *campo = hijoVisible<ClienteSearchField>(donde, {});
        QVERIFY(campo);
        campo->campo()->lineEdit()->clear();
        QTest::keyClicks(campo->campo()->lineEdit(), busqueda);
        AppSearchFooterButton *pie = nullptr;
        QVERIFY(waitUntil([&] {
            return (pie = hijoVisible<AppSearchFooterButton>(window.get(), QStringLiteral("pieBusquedaCliente")));
        }, "REGISTRAR NUEVO CLIENTE"));
        pulsar(pie->button());
    }

    // The register opened from the home panel, when it is closed.
    void abrirLaCaja()
    {
        QWidget *atajo = atajoDeCaja({});
        QVERIFY(atajo);
        if (atajo->accessibleName() == QStringLiteral("Abrir caja")) {
            abrirCaja();
            QVERIFY(waitUntil([&] { return !dialogoArriba() && clienteSinPeticiones(); }, "the register opens"));
        }
    }

    // A hammer into the point of sale's cart, and its charge pressed.
    void cobrarMartilloSinAbrir()
    {
        VentasScreen *pos = puntoDeVenta();
        QVERIFY(pos);
        escanear(pos, QStringLiteral("7702011000161"));
        pulsar(pos->botonProcesar());
    }

    // The point of sale's charge pressed again, once it takes presses.
    void cobrarOtraVez() { pulsarLibre(esperar<VentasScreen>({}, "the point of sale")->botonProcesar()); }

    // A hammer charged at the point of sale, the register opened first from the home panel.
    void cobrarUnMartillo()
    {
        abrirLaCaja();
        cobrarMartilloSinAbrir();
    }

    // The check of one dialog (see the top of this file), signed in first as `usuario`; nobody
    // (empty): the dialog opens from the welcome screen.
    void comprobar(const DialogoConTeclado &d, const QString &usuario, const QString &clave)
    {
        if (!usuario.isEmpty())
            ingresarHastaElMenu(usuario, clave);
        d.abrir(*this);
        const bool conEntrada = !d.primerCampo.isEmpty();
        QPointer<AppModal> m = dialogoAbierto(d.titulo, conEntrada);
        QVERIFY2(_sueltas->nombres.isEmpty(), qPrintable(_sueltas->nombres.join(QStringLiteral(", "))));
        QVERIFY2(m, qPrintable(queHay()));
        fotografiar();
        if (conEntrada) {
            QVERIFY2(etiquetaEnfocada() == d.primerCampo, qPrintable(queHay()));
            QVERIFY2(enVista(QApplication::focusWidget()), "the focused input is out of sight");
        }

        const qsizetype enviados = escrituras();
        AppModal *debajo = nullptr;
        for (AppModal *otro : window->findChildren<AppModal *>())
            if (otro != m && !otro->isClosing())
                debajo = otro;
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !m || m->isClosing(); }, "the dialog closes"));
        QCOMPARE(dialogoArriba(), debajo);
        QCOMPARE(escrituras(), enviados);

        (d.reabrir ? d.reabrir : d.abrir)(*this);
        m = dialogoAbierto(d.titulo, conEntrada);
        QVERIFY2(m, qPrintable(queHay()));
        // What the dialog reads as it opens decides whether its action is ready: Enter is pressed
        // on the dialog as the user sees it once that has come.
        QVERIFY(waitUntilClientIdle());
        AppButton *principal = m->accionPrincipal();
        QVERIFY(principal || !(conEntrada || d.pregunta));
        const bool activa = principal && !principal->isDisabled();
        std::optional<QSignalSpy> pulsado;
        if (principal)
            pulsado.emplace(principal, &AbstractFlatButton::clicked);
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const bool pulsa = activa && (conEntrada ? !d.enterPropio : d.pregunta);
        QCOMPARE(pulsado ? pulsado->size() : 0, pulsa ? 1 : 0);
        if (conEntrada || d.pregunta)
            QCOMPARE(activa, d.principalActiva);
        sinRutasDesconocidas();
        QVERIFY2(_sueltas->nombres.isEmpty(), qPrintable(_sueltas->nombres.join(QStringLiteral(", "))));
    }

private:
    std::unique_ptr<VentanasSueltas> _sueltas;
};

// How a dialog opens from the section `seccion` (its menu key): the section's button named `boton`
// pressed.
inline std::function<void(TecladoDialogos &)> conBoton(const QString &seccion, const QString &boton)
{
    return [seccion, boton](TecladoDialogos &t) {
        t.irA(seccion);
        t.pulsarBoton(boton);
    };
}

// How a dialog opens from the section `seccion`: the row action `accion` of the first row of its
// list that offers it.
inline std::function<void(TecladoDialogos &)> conAccionDeFila(const QString &seccion, const QString &accion)
{
    return [seccion, accion](TecladoDialogos &t) {
        t.irA(seccion);
        t.pulsarAccionEnAlguna(accion);
    };
}
