/*
 * Empties a layout by taking its first item until none is left; each taken item is deleted here.
 */
#include "vaciar_capa.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

void vaciarCapa(QLayout *capa)
{
    while (QLayoutItem *item = capa->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}
