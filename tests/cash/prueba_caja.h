#pragma once
// What the tests of the cash screens and dialogs share: a rebuild let settle, a shown button
// found by its label, a dialog still open under its body's name, the texts shown, the newest toast.
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace prueba_caja {

// Runs the showings and deletions a rebuild left pending, so what is visible is what is shown.
inline void asentar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline AppButton *boton(QWidget *root, const QString &label)
{
    asentar();
    for (AppButton *b : root->findChildren<AppButton *>())
        if (b->label() == label && b->isVisible())
            return b;
    return nullptr;
}

// The body named `nombre` of a dialog that is open and not closing.
inline QWidget *dialogo(QWidget *root, const QString &nombre)
{
    for (QWidget *w : root->findChildren<QWidget *>(nombre))
        if (AppModal *m = AppModal::of(w); m && !m->isClosing())
            return w;
    return nullptr;
}

inline QStringList textos(QWidget *root)
{
    asentar();
    QStringList r;
    for (OrvaneLabel *l : root->findChildren<OrvaneLabel *>())
        if (l->isVisible())
            r << l->text();
    return r;
}

// The newest toast's text and kind; its id grows with every toast shown (0: none shown).
inline QString ultimoToast()
{
    const auto items = OrvaneToast::items();
    return items.isEmpty() ? QString() : items.last().message;
}

inline bool ultimoEsError()
{
    const auto items = OrvaneToast::items();
    return !items.isEmpty() && items.last().variant == OrvaneToastVariant::error;
}

inline int ultimoIdToast()
{
    const auto items = OrvaneToast::items();
    return items.isEmpty() ? 0 : items.last().id;
}

} // namespace prueba_caja
