#pragma once
// Finding and working the widgets of a screen in a test, the way a person would: a shown button by
// its label, a shown child by its object name, a text field by its label, typing key by key,
// choosing in a dropdown or a filter menu, a row action of a list, and the toasts on screen.
//
//   pulsar(boton(window.get(), u"Guardar"_s));
//   escribir(hijoVisible<AppTextField>(window.get(), u"campoNombre"_s), u"Tornillo"_s);
//   QVERIFY(esperarToast(u"Producto guardado"_s));
//
// A finder gives null when nothing matches; pulsar, escribir and elegir fail the test on null.
// Screens rebuild parts while the user works, and the old parts linger hidden until deleted:
// the finders look only at what is shown unless they say otherwise.
#include "kit/app_button.h"
#include "kit/app_filter_groups_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_toast.h"
#include "kit/tabla_lista.h"
#include "support/wait.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <source_location>

// The first shown descendant of `raiz` of that object name (null `raiz`: none).
template <typename W = QWidget>
W *hijoVisible(QWidget *raiz, const QString &nombre)
{
    if (!raiz)
        return nullptr;
    const auto todos = raiz->findChildren<W *>(nombre);
    for (W *w : todos)
        if (w->isVisible())
            return w;
    return nullptr;
}

// The first descendant of `raiz` of that object name inside a dialog that is not closing (shown or
// still on its way in): the dialog the user works in, not one fading out after it.
template <typename W = QWidget>
W *enDialogoAbierto(QWidget *raiz, const QString &nombre)
{
    if (!raiz)
        return nullptr;
    const auto todos = raiz->findChildren<W *>(nombre);
    for (W *w : todos)
        if (AppModal *m = AppModal::of(w); m && !m->isClosing())
            return w;
    return nullptr;
}

// Waits for a descendant of `raiz` of type W with that object name (any name when empty) inside a
// dialog that is not closing, the newest when several are; a time-out fails the test where it was
// called and gives null.
template <typename W = QWidget>
W *esperarEnDialogo(QWidget *raiz, const QString &nombre, const char *que,
                    std::source_location donde = std::source_location::current())
{
    W *hallado = nullptr;
    waitUntil([&] {
        for (W *w : raiz->findChildren<W *>(nombre))
            if (AppModal *m = AppModal::of(w); m && !m->isClosing())
                hallado = w;
        return hallado != nullptr;
    }, que, 5000, donde);
    return hallado;
}

// Waits for the newest dialog of `raiz` that is not closing and has `texto` in its texts (within
// one of them); a time-out fails the test where it was called and gives null.
AppModal *esperarDialogoCon(QWidget *raiz, const QString &texto,
                            std::source_location donde = std::source_location::current());
// Runs the showings and deletions a rebuild left pending, so what is visible is what is shown.
void asentar();
// The first dialog of `raiz` that is not closing (shown or still on its way in); null when none.
AppModal *modalAbierto(QWidget *raiz);
// The dialog on top: the last opened of `raiz` that is shown and not closing; null when none.
AppModal *dialogoArriba(QWidget *raiz);
// The first shown button of `raiz` with that label, leaving out the buttons of a dialog that is
// closing.
AppButton *boton(QWidget *raiz, const QString &etiqueta);
// The same once what a rebuild left pending has run.
AppButton *botonAsentado(QWidget *raiz, const QString &etiqueta);
// The first button of `raiz` with that label, shown or not (a dialog still on its way in).
AppButton *botonAunOculto(QWidget *raiz, const QString &etiqueta);
// The text field of `raiz` whose label reads `etiqueta`.
AppTextField *campoConEtiqueta(QWidget *raiz, const QString &etiqueta);
// The text of the first shown label or paragraph of that object name; empty when none.
QString textoDe(QWidget *raiz, const QString &nombre);
// Every text `raiz` holds: labels, line edits and accessible names.
QStringList textosDe(QWidget *raiz);
// `w` is shown whole inside every scroll area that holds it: the user can read it without
// scrolling.
bool enVista(QWidget *w);

// A left click in the middle of `w`.
void pulsar(QWidget *w);
// The same once `w` is laid out (a part just rebuilt has no size until its layout runs), and
// what the click rebuilt settled.
void pulsarListo(QWidget *w);
// Replaces the field's text by typing it one character at a time, as the user would (the field's
// formatters see each edit).
void escribir(AppTextField *campo, const QString &texto);
// Opens the dropdown and chooses the entry at `indice`, or the one that reads `texto`.
void elegir(AppDropdownField *campo, int indice);
void elegir(AppDropdownField *campo, const QString &texto);

// Clicks the row action `id` of row `fila` once the table draws it.
void pulsarAccionDeFila(tabla::TablaLista *tabla, int fila, const QString &id,
                        std::source_location donde = std::source_location::current());
// Opens the filter button's menu and chooses the entry that reads `texto`.
void elegirEnFiltros(AppFilterGroupsButton *boton, const QString &texto);

// The messages of the toasts shown now, oldest first; the newest one; whether it is an error.
QStringList mensajesToast();
QString ultimoToast();
bool ultimoToastEsError();
// Waits until a toast reads `mensaje`; a time-out fails the test and says what was shown.
bool esperarToast(const QString &mensaje, int timeoutMs = 5000,
                  std::source_location donde = std::source_location::current());
// Clicks every toast away (one may still be on its way in) and fails the test if any stays.
void soltarToasts();
