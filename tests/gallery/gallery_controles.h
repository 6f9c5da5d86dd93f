#pragma once
// Pages of the gallery for the kit's form, search, paging and table controls.
#include <QtCore/QString>

class QWidget;

QWidget *controlesPage();
QWidget *tablasPage();
// Hover on a text field and keyboard focus on another, as a user would leave them.
void forceControlStates(QWidget *root);
void openFilterMenu(QWidget *root);
// Opens the delete confirmation's dialog of `kind`: "eliminar", "desactivar" or "bloqueado".
void openEliminar(QWidget *root, const QString &kind);
