#pragma once
// The gallery's page of places and dates: the department and municipality pickers, the
// municipality search (answered by the demo business, signed in as its administrator) and the
// typed date field with its calendar.
#include <QtCore/QString>

class QWidget;

QWidget *ubicacionPage();
// Opens one part of the page as a user would: "departamento", "municipio", "busqueda" or
// "calendario".
void abrirUbicacion(QWidget *root, const QString &que);
