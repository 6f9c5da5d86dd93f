#pragma once
// What the walks of the demo users stand on: the whole program (its root view, 1280 × 800, without
// motion) against the demo stand-in as the run command serves it, signed in through the welcome
// screen and the sign-in form, and moved between sections by its menu, as a new user would.
//
//   void init() { prepararRecorrido(); ingresar(u"demo"_s, u"demo1234"_s); }
//   void cleanup() { soltarRecorrido(); }
//
// Every request the program sent must have had an answer of the demo: `sinRutasDesconocidas`
// fails the walk with those that had none.
#include "commerce/campo_busqueda_cliente.h"
#include "commerce/editor_documento.h"
#include "commerce/lista_cuentas.h"
#include "console/super_console_screen.h"
#include "console/super_login_screen.h"
#include "core/navigator.h"
#include "kit/app_date_field.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/tabla_lista.h"
#include "kit/theme/app_motion.h"
#include "main/orvane_app.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "platform/desktop_settings.h"
#include "quotes/cotizaciones_screen.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "sales/ventas_screen.h"
#include "session/home_screen.h"
#include "session/login_screen.h"
#include "shell/dashboard_screen.h"
#include "support_docs/documentos_soporte_screen.h"
#include "support/buscar.h"
#include "support/demo_business.h"
#include "support/entorno.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

// Widgets the program shows as windows of their own besides its window: a widget shown before it
// is placed in a page opens one, and the program's window loses the keyboard to it.
class VentanasSueltas : public QObject {
public:
    explicit VentanasSueltas(QWidget *principal)
        : _principal(principal)
    {
        qApp->installEventFilter(this);
    }
    QStringList nombres;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && w != _principal && w->windowType() == Qt::Window)
                nombres << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        }
        return false;
    }

private:
    QPointer<QWidget> _principal;
};

class RecorridoDemo : protected EntornoPrueba {
protected:
    void prepararRecorrido()
    {
        Anim::setDisabled(true);
        DesktopSettings::instance().setAppActiveForTesting(true);
        prepararEntorno({.token = std::nullopt});
        QString error;
        QVERIFY2(DemoBusiness::install(*server, DemoBusiness::dataDir(), &error), qPrintable(error));
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        app = new OrvaneApp(*state, window.get());
        app->setGeometry(0, 0, 1280, 800);
        window->show();
    }

    void soltarRecorrido()
    {
        soltarEntorno();
        DesktopSettings::instance().setAppActiveForTesting(std::nullopt);
        app = nullptr;
    }

    // The sign-in form of the welcome screen (the screen's option pressed first when it shows them).
    LoginForm *formularioDeIngreso()
    {
        HomeScreen *home = nullptr;
        if (!waitUntil([&] { return (home = qobject_cast<HomeScreen *>(app->navigator()->top())); }, "the welcome"))
            return nullptr;
        if (LoginForm *form = hijoVisible<LoginForm>(home, {}))
            return form;
        pulsar(hijoVisible(home, QStringLiteral("opcionIniciarSesion")));
        LoginForm *form = nullptr;
        waitUntil([&] { return (form = hijoVisible<LoginForm>(home, {})) != nullptr; }, "the sign-in form");
        return form;
    }

    // Signs in from the welcome screen and waits for the user's shell.
    void ingresar(const QString &usuario, const QString &clave)
    {
        LoginForm *form = formularioDeIngreso();
        QVERIFY(form);
        escribir(form->usuario(), usuario);
        escribir(form->password(), clave);
        pulsar(form->ingresar());
        QVERIFY(waitUntil([&] { return tablero() && tablero()->shell(); }, "the shell", 10000));
    }

    // The operators' console, signed in from the welcome screen with the access word.
    void entrarALaConsola()
    {
        LoginForm *form = formularioDeIngreso();
        QVERIFY(form);
        escribir(form->usuario(), QStringLiteral("faro-de-medianoche"));
        pulsar(form->ingresar());
        SuperLoginScreen *login = nullptr;
        QVERIFY(waitUntil([&] { return (login = qobject_cast<SuperLoginScreen *>(app->navigator()->top())); },
                          "the console's sign-in"));
        escribir(login->usuarioField(), QStringLiteral("operador"));
        escribir(login->passwordField(), QStringLiteral("consola2025"));
        pulsar(login->autenticarButton());
        QVERIFY(waitUntil([&] { return qobject_cast<SuperConsoleScreen *>(app->navigator()->top()) != nullptr; },
                          "the console"));
    }

    DashboardScreen *tablero() const { return qobject_cast<DashboardScreen *>(app->navigator()->top()); }

    // Picks a section in the side menu, opening its group first when it is folded, and waits for
    // the section's screen.
    void irA(const QString &seccion)
    {
        QWidget *entrada = window->findChild<QWidget *>(QStringLiteral("nav_") + seccion);
        QVERIFY2(entrada, qPrintable(QStringLiteral("no menu entry for ") + seccion));
        if (!entrada->isVisible()) {
            QWidget *grupo = entrada->parentWidget();
            while (grupo && !grupo->objectName().startsWith(QStringLiteral("grupo_")))
                grupo = grupo->parentWidget();
            QVERIFY2(grupo, qPrintable(QStringLiteral("the entry of ") + seccion + QStringLiteral(" is hidden")));
            // Its header is the child that carries the group's name.
            const QString nombre = grupo->objectName().mid(6);
            QWidget *cabecera = nullptr;
            for (QWidget *w : grupo->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->accessibleName() == nombre)
                    cabecera = w;
            pulsar(cabecera);
            QVERIFY(waitUntil([&] { return entrada->isVisible() && entrada->height() > 0; }, "the menu group opens"));
        }
        pulsar(entrada);
        QVERIFY(waitUntil([&] { return tablero()->seccionActual() == seccion; }, "the section"));
        asentar();
    }

    // The first shown widget of type W in the window with that object name (any name when
    // empty), waited for.
    template <typename W = QWidget>
    W *esperar(const QString &nombre, const char *que, int timeoutMs = 5000)
    {
        W *encontrado = nullptr;
        waitUntil([&] {
            for (W *w : window->findChildren<W *>(nombre))
                if (w->isVisible()) {
                    encontrado = w;
                    return true;
                }
            return false;
        }, que, timeoutMs);
        return encontrado;
    }

    // The dialog on top (the last opened), not closing; null when none.
    AppModal *dialogoArriba() const { return ::dialogoArriba(window.get()); }

    // A button of the top dialog by its label, waited for.
    AppButton *botonDelDialogo(const QString &etiqueta)
    {
        AppButton *b = nullptr;
        waitUntil([&] {
            AppModal *m = dialogoArriba();
            b = m ? botonAunOculto(m, etiqueta) : nullptr;
            return b && b->isEnabled();
        }, qPrintable(QStringLiteral("the dialog's button ") + etiqueta));
        return b;
    }

    // A button of the dialog on top by its label, pressed once it takes presses: a button whose
    // flow awaits the dialog it opened stays busy a moment after that dialog closed.
    void pulsarEnDialogo(const QString &etiqueta)
    {
        AppButton *b = nullptr;
        QVERIFY(waitUntil([&] {
            AppModal *m = dialogoArriba();
            b = m ? botonAunOculto(m, etiqueta) : nullptr;
            return b && b->isEnabled() && !b->isBusy();
        }, qPrintable(etiqueta)));
        pulsar(b);
    }

    // The home panel's register shortcut once the panel has loaded and it reads `etiqueta`
    // ("Abrir caja", "Cerrar caja"; empty: whichever it reads); the home panel is opened first
    // when another section shows.
    QWidget *atajoDeCaja(const QString &etiqueta)
    {
        if (tablero()->seccionActual() != QStringLiteral("INICIO"))
            irA(QStringLiteral("INICIO"));
        QWidget *atajo = nullptr;
        waitUntil([&] {
            asentar();
            atajo = hijoVisible(window.get(), QStringLiteral("atajo_caja"));
            const QString nombre = atajo ? atajo->accessibleName() : QString();
            return clienteSinPeticiones() && atajo && atajo->height() > 0
                && (etiqueta.isEmpty() ? !nombre.isEmpty() : nombre == etiqueta);
        }, etiqueta.isEmpty() ? "the register's shortcut" : qPrintable(etiqueta));
        return atajo;
    }

    // The register opened from the home panel with the suggested base.
    void abrirCaja()
    {
        pulsar(atajoDeCaja(QStringLiteral("Abrir caja")));
        esperar(QStringLiteral("abrirCaja"), "the opening dialog");
        pulsarEnDialogo(QStringLiteral("Abrir"));
        QVERIFY(atajoDeCaja(QStringLiteral("Cerrar caja")));
    }

    // The point of sale with its catalogue loaded.
    VentasScreen *puntoDeVenta()
    {
        irA(QStringLiteral("VENTAS"));
        auto *pos = esperar<VentasScreen>({}, "the point of sale");
        waitUntil([&] { return pos && !pos->cargando(); }, "the catalogue");
        return pos;
    }

    // A product into the point of sale's cart through the scanner: its barcode typed into the
    // search and Enter.
    static void escanear(VentasScreen *pos, const QString &barras)
    {
        QVERIFY(pos);
        const qsizetype antes = pos->carrito().size();
        QLineEdit *edit = pos->buscador()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, barras);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return pos->carrito().size() == antes + 1; }, qPrintable(barras)));
    }

    // The table account page on top of the navigator, loaded.
    CuentaMesaScreen *cuentaAbierta()
    {
        CuentaMesaScreen *cuenta = nullptr;
        waitUntil([&] {
            cuenta = qobject_cast<CuentaMesaScreen *>(app->navigator()->top());
            return cuenta && !cuenta->cargando() && cuenta->cuenta();
        }, "the account page");
        return cuenta;
    }

    // The section's list once it shows its rows.
    tabla::TablaLista *listaConFilas()
    {
        auto *tabla = esperar<tabla::TablaLista>({}, "the list");
        if (!tabla
            || !waitUntil([&] { return clienteSinPeticiones() && tabla->isVisible() && tabla->filas() > 0; },
                          "its rows"))
            return nullptr;
        asentar();
        return tabla;
    }

    // Opens the detail of row 0 of the section's list.
    void abrirPrimeraFila()
    {
        tabla::TablaLista *tabla = listaConFilas();
        QVERIFY(tabla);
        QTest::mouseClick(tabla->areaFilas(), Qt::LeftButton, {}, tabla->rectCelda(0, 1).center());
    }

    // The detail of the first row of the section's list that offers `boton`, and `boton` pressed.
    void abrirFilaConBoton(const QString &boton)
    {
        tabla::TablaLista *tabla = listaConFilas();
        QVERIFY(tabla);
        for (int fila = 0; fila < tabla->filas(); ++fila) {
            QTest::mouseClick(tabla->areaFilas(), Qt::LeftButton, {}, tabla->rectCelda(fila, 1).center());
            AppModal *detalle = nullptr;
            QVERIFY(waitUntil([&] { return (detalle = dialogoArriba()) != nullptr; }, "the row's detail"));
            asentar();
            if (botonAunOculto(detalle, boton)) {
                pulsarEnDialogo(boton);
                return;
            }
            QTest::keyClick(detalle, Qt::Key_Escape);
            QVERIFY(waitUntil([&] { return !dialogoArriba(); }, "the detail closed"));
        }
        QFAIL(qPrintable(QStringLiteral("no row offers ") + boton));
    }

    // The purchase history, and "Registrar devolución" pressed in the detail of its newest
    // purchase that can still be returned.
    void abrirDevolucionDeCompra()
    {
        irA(QStringLiteral("HISTORIAL_COMPRAS"));
        abrirFilaConBoton(QStringLiteral("Registrar devolución"));
    }

    // The dialog of the restaurant's dish `nombre`, opened with the "Editar" of its row.
    void editarPlato(const QString &nombre)
    {
        irA(QStringLiteral("SERVICIOS"));
        auto *busqueda = esperar<AppSearchBar>({}, "the list's search");
        QVERIFY(busqueda);
        QTest::keyClicks(busqueda->lineEdit(), nombre);
        auto *tabla = esperar<tabla::TablaLista>({}, "the list");
        QVERIFY(waitUntil([&] { return clienteSinPeticiones() && tabla->filas() == 1; }, "only the dish"));
        pulsarAccionDeFila(tabla, 0, QStringLiteral("editar"));
        QVERIFY(esperar(QStringLiteral("seccionModificadores"), "the dish's options"));
    }

    // A dish of the menu pressed in the batch dialog on top ("Agregar a la cuenta").
    void pulsarPlato(const QString &plato)
    {
        QListView *vista = nullptr;
        QModelIndex indice;
        QVERIFY(waitUntil([&] {
            AppModal *m = dialogoArriba();
            vista = m ? m->findChild<QListView *>(QStringLiteral("resultadosCarta")) : nullptr;
            for (int i = 0; vista && i < vista->model()->rowCount(); ++i)
                if (vista->model()->index(i, 0).data().toString() == plato)
                    indice = vista->model()->index(i, 0);
            return indice.isValid();
        }, qPrintable(plato)));
        vista->scrollTo(indice);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(indice).center());
    }

    // The support documents, opened from the cash movements (or as they are, when they show),
    // once they list their documents.
    ListaDocumentosSoporte *documentosSoporte()
    {
        if (!hijoVisible<DocumentosSoporteScreen>(window.get(), {})) {
            irA(QStringLiteral("MOVIMIENTOS_CAJA"));
            pulsar(esperar(QStringLiteral("abrirDocumentosSoporte"), "Generar documentos soporte"));
        }
        auto *pagina = esperar<DocumentosSoporteScreen>({}, "the support documents");
        if (!pagina)
            return nullptr;
        ListaDocumentosSoporte *lista = pagina->lista();
        if (!waitUntil([&] { return clienteSinPeticiones() && !lista->registros().isEmpty(); }, "the documents"))
            return nullptr;
        return lista;
    }

    // The code of the service order the form saved, read from its toast ("Orden OS-0042
    // guardada"); empty (and the test failed) when none came.
    static QString ordenGuardada()
    {
        QString codigo;
        waitUntil([&] {
            for (const QString &m : mensajesToast())
                if (m.startsWith(QStringLiteral("Orden OS-")) && m.endsWith(QStringLiteral(" guardada")))
                    codigo = m.section(u' ', 1, 1);
            return !codigo.isEmpty();
        }, "the order saved");
        return codigo;
    }

    // Types into a document editor's customer search and picks the result that reads `nombre`.
    void elegirCliente(EditorDocumento *editor, const QString &busqueda, const QString &nombre)
    {
        auto *campo = hijoVisible<ClienteSearchField>(editor, {});
        QVERIFY(campo);
        QTest::keyClicks(campo->campo()->lineEdit(), busqueda);
        QWidget *fila = nullptr;
        QVERIFY(waitUntil([&] {
            for (int i = 0; campo->panel() && i < campo->panel()->itemCount(); ++i)
                if (json::str(campo->clientes().value(i), "nombre") == nombre)
                    fila = campo->panel()->item(i);
            return fila != nullptr;
        }, qPrintable(nombre)));
        pulsar(reinterpret_cast<QWidget *>(qobject_cast<AppSearchResultTile *>(fila)->pressable()));
        QVERIFY(waitUntil([&] { return editor->cliente() && json::str(*editor->cliente(), "nombre") == nombre; },
                          "the customer chosen"));
    }

    // Searches a document editor's catalogue afresh and clicks the item that reads `nombre`: its
    // line's dialog.
    static void lineaDelCatalogo(EditorDocumento *editor, const QString &busqueda, const QString &nombre)
    {
        QVERIFY(editor);
        editor->buscador()->lineEdit()->clear();
        QTest::keyClicks(editor->buscador()->lineEdit(), busqueda);
        QWidget *fila = nullptr;
        QVERIFY(waitUntil([&] {
            for (QWidget *w : editor->findChildren<QWidget *>(QStringLiteral("filaCatalogo")))
                if (w->isVisible() && w->accessibleName() == nombre)
                    fila = w;
            return fila != nullptr;
        }, qPrintable(nombre)));
        pulsar(fila);
    }

    // Searches a document editor's catalogue and adds the item that reads `nombre` through the
    // line dialog, at the catalogue's price.
    void agregarDelCatalogo(EditorDocumento *editor, const QString &busqueda, const QString &nombre)
    {
        const qsizetype antes = editor->carrito().size();
        lineaDelCatalogo(editor, busqueda, nombre);
        pulsar(botonDelDialogo(QStringLiteral("Agregar")));
        QVERIFY(waitUntil([&] { return editor->carrito().size() == antes + 1; }, "the line added"));
    }

    // The quote editor (its section opened first when another shows), loaded.
    EditorDocumento *cotizador()
    {
        if (!hijoVisible<CotizacionesScreen>(window.get(), {}))
            irA(QStringLiteral("COTIZACIONES"));
        auto *pantalla = esperar<CotizacionesScreen>({}, "the quote editor");
        if (!pantalla || !waitUntil([&] { return !pantalla->editor()->cargando(); }, "the editor loads"))
            return nullptr;
        return pantalla->editor();
    }

    // The quote editor of the services business with a customer and one service.
    void cotizacionLista()
    {
        EditorDocumento *editor = cotizador();
        QVERIFY(editor);
        elegirCliente(editor, QStringLiteral("clinica"), QStringLiteral("CLÍNICA DENTAL SONRISAS S.A.S."));
        agregarDelCatalogo(editor, QStringLiteral("diagn"), QStringLiteral("Diagnóstico técnico"));
    }

    // The quote editor's "Guardar borrador", pressed once it takes presses.
    void pulsarGuardarBorrador()
    {
        EditorDocumento *editor = cotizador();
        QVERIFY(editor);
        for (AppButton *b : editor->botonesGuardar())
            if (b->label() == QStringLiteral("Guardar borrador"))
                pulsarLibre(b);
    }

    // Presses the button named `nombre` of the screen, once it shows and takes presses (a button
    // whose flow awaits the dialog it opened stays busy a moment after that dialog closed).
    void pulsarBoton(const QString &nombre)
    {
        QWidget *w = esperar(nombre, qPrintable(nombre));
        if (auto *b = qobject_cast<AppButton *>(w))
            pulsarLibre(b);
        else
            pulsar(w);
    }

    // Presses the widget named `nombre` of the dialog on top, once it shows there and takes presses.
    void pulsarNombreEnDialogo(const QString &nombre)
    {
        QWidget *w = nullptr;
        QVERIFY(waitUntil([&] {
            AppModal *m = dialogoArriba();
            w = m ? hijoVisible(m, nombre) : nullptr;
            auto *b = qobject_cast<AppButton *>(w);
            return w && w->isEnabled() && !(b && b->isBusy());
        }, qPrintable(nombre)));
        pulsarListo(w);
    }

    // The action `accion` of the first supplier's account payable, pressed once the list has loaded.
    void accionDeCuentaPorPagar(ListaCuentas::Accion accion)
    {
        irA(QStringLiteral("CUENTAS_POR_PAGAR"));
        auto *s = esperar<CuentasPorPagarScreen>({}, "the payables");
        QVERIFY(waitUntil([&] { return !s->cargando() && s->lista()->filas() > 0; }, "the payables load"));
        ListaCuentas *l = s->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rectAccion(0, accion).center());
    }

    void abrirPagoAProveedor() { accionDeCuentaPorPagar(ListaCuentas::Accion::abonar); }

    // A row of the settings, once the screen has read them.
    void abrirAjuste(const QString &titulo)
    {
        irA(QStringLiteral("CONFIGURACION"));
        QWidget *fila = nullptr;
        QVERIFY(waitUntil([&] {
            asentar();
            return clienteSinPeticiones() && (fila = hijoVisible(window.get(), QStringLiteral("opcion_") + titulo));
        }, qPrintable(titulo)));
        pulsar(fila);
    }

    // A button of the console named `nombre` (the first one, when each business has one), pressed;
    // the console is entered first when it does not show.
    void enLaConsola(const QString &nombre)
    {
        if (!qobject_cast<SuperConsoleScreen *>(app->navigator()->top()))
            entrarALaConsola();
        pulsarBoton(nombre);
    }

    // The console's chip that reads `inicio`..., pressed.
    void chipDeLaConsola(const QString &inicio)
    {
        if (!qobject_cast<SuperConsoleScreen *>(app->navigator()->top()))
            entrarALaConsola();
        QWidget *chip = nullptr;
        QVERIFY(waitUntil([&] {
            for (QWidget *w : window->findChildren<QWidget *>(QStringLiteral("ChipConsola")))
                if (!chip && w->isVisible() && w->accessibleName().startsWith(inicio))
                    chip = w;
            return chip != nullptr;
        }, qPrintable(inicio)));
        pulsar(chip);
    }

    // A button, once it takes presses: a button whose flow awaits the dialog it opened stays busy
    // a moment after that dialog closed.
    static void pulsarLibre(AppButton *b)
    {
        QVERIFY(b);
        QVERIFY(waitUntil([&] { return b->isEnabled() && !b->isBusy(); }, qPrintable(b->label())));
        pulsar(b);
    }

    // Types a day into a date field as a person does, ending with Enter.
    static void teclearFecha(app_date_field::AppDateField *campo, const QDate &dia)
    {
        campo->input()->setFocus();
        campo->input()->selectAll();
        QTest::keyClicks(campo->input(), dia.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(campo->input(), Qt::Key_Return);
    }

    // Waits until the program has no request left and every one was answered by the demo.
    void sinRutasDesconocidas()
    {
        QVERIFY(waitUntilClientIdle(10000));
        QStringList sinRuta;
        for (const RecordedRequest &r : server->unrouted())
            sinRuta << QString::fromLatin1(r.method) + u' ' + r.target();
        QVERIFY2(sinRuta.isEmpty(), qPrintable(sinRuta.join(QStringLiteral(", "))));
    }

    // The requests of that method and path pattern the demo took.
    QList<RecordedRequest> pedidos(const QByteArray &method, const QString &patron) const
    {
        return server->requests(method, patron);
    }

    OrvaneApp *app = nullptr;
};
