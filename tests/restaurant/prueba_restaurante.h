#pragma once
// What the tests of the restaurant pages share besides support/entorno.h and support/buscar.h: a
// window with a navigator the page is pushed on, the open dialog with its buttons and fields, and
// a count of what the live boards paint.
#include "core/navigator.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"

#include <QtTest/QtTest>

// User 10's session in the restaurant business 2, entering `secciones`: an administrator when
// `acciones` is null, else a `rol` allowed `acciones` on `modulo` alone.
inline Json sesionConModulo(const char *modulo, const char *rol, std::vector<std::string> secciones,
                            const Json &acciones)
{
    const bool admin = acciones.is_null();
    return sesionPrueba({.negocio = 2,
                         .usuario = 10,
                         .rol = admin ? "Administrador" : rol,
                         .modo = "restaurante",
                         .admin = admin,
                         .secciones = std::move(secciones),
                         .acciones = admin ? Json() : Json{{modulo, acciones}}});
}

// Counts what a widget tree is asked to paint or lay out again.
class Repintados : public QObject {
public:
    explicit Repintados(QWidget *raiz)
    {
        raiz->installEventFilter(this);
        for (QWidget *w : raiz->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    int pintados = 0;
    int dispuestos = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++pintados;
        else if (e->type() == QEvent::LayoutRequest)
            ++dispuestos;
        return false;
    }
};

// Waits until the screen's first frames are drawn: a fifth of a second without a paint.
inline void esperarQuieta(QWidget *raiz)
{
    for (int i = 0; i < 25; ++i) {
        Repintados contados(raiz);
        QTest::qWait(200);  // a stretch in which nothing should be painted: nothing to wait for
        if (contados.pintados == 0 && contados.dispuestos == 0)
            return;
    }
}

class PruebaRestaurante : protected EntornoPrueba {
protected:
    // The environment with a window of `tamano` and a navigator filling it.
    void prepararNavegador(QSize tamano)
    {
        prepararEntorno({.ventana = tamano});
        navigator = new Navigator(window.get());
        navigator->resize(window->size());
    }

    // Pushes `pagina` (above a blank page when `conAtras`, so it has a way back) and shows the window.
    template <typename Pagina>
    Pagina *mostrarPagina(Pagina *pagina, bool conAtras)
    {
        if (conAtras)
            navigator->push(new QWidget);
        navigator->push(pagina);
        window->show();
        return pagina;
    }

    AppModal *dialogo() const { return modalAbierto(window.get()); }
    // A button of the open dialog by its label, shown or still on its way in.
    AppButton *botonDialogo(const QString &texto) const { return botonAunOculto(dialogo(), texto); }

    // Types into the open dialog's field of that object name (a field without a line, the two-line
    // address, takes the text at once).
    void escribir(const QString &campo, const QString &texto) const
    {
        QWidget *d = dialogo();
        QVERIFY(d);
        auto *f = d->findChild<AppTextField *>(campo);
        QVERIFY(f);
        if (!f->lineEdit()) {
            f->setText(texto);
            return;
        }
        ::escribir(f, texto);
    }

    Navigator *navigator = nullptr;
};
