#pragma once
// What the tests of the restaurant pages share besides support/entorno.h and support/buscar.h: a
// window with a navigator the page is pushed on, and the open dialog with its buttons and fields.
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
