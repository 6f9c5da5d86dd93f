/*
 * Climbs from a widget towards its window and answers false at the first ancestor that is covered,
 * switched away, closing or hidden.
 */
#include "sigue_en_pantalla.h"

#include "core/navigator.h"
#include "kit/animated_switcher.h"
#include "kit/app_modal.h"

#include <QtWidgets/QWidget>

bool sigueEnPantalla(const QWidget *vista)
{
    if (!vista)
        return false;
    // A widget without a parent is itself a window, so `padre` is not null inside the loop; the
    // window's own visibility is not tested.
    for (const QWidget *w = vista; !w->isWindow(); w = w->parentWidget()) {
        const QWidget *padre = w->parentWidget();
        if (const auto *navegador = qobject_cast<const Navigator *>(padre)) {
            if (navegador->top() != w)
                return false;
        } else if (const auto *secciones = qobject_cast<const AnimatedSwitcher *>(padre)) {
            // The section coming in stays hidden under the switch's animation, current all the same.
            if (secciones->current() != w)
                return false;
            continue;
        } else if (const auto *dialogo = qobject_cast<const AppModal *>(w); dialogo && dialogo->isClosing()) {
            return false;
        }
        if (w->isHidden())
            return false;
    }
    return true;
}
