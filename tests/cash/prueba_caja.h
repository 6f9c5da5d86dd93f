#pragma once
// What the tests of the cash screens and dialogs share besides support/buscar.h: a dialog still
// open under its body's name, the texts shown, the id of the newest toast.
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace prueba_caja {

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

// The newest toast's id: it grows with every toast shown (0: none shown).
inline int ultimoIdToast()
{
    const auto items = OrvaneToast::items();
    return items.isEmpty() ? 0 : items.last().id;
}

} // namespace prueba_caja
