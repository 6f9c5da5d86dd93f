#pragma once
// Colombia's departments and their municipalities, by name only (codes come from the server's
// municipality search). Addresses pick from this list instead of free text.
#include "app_export.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Department name → its municipality names. Keys and lists are in ascending UTF-16 code-unit
// order (QString's own ordering), so accented names sort after the plain alphabet.
ORVANE_APP_EXPORT const QMap<QString, QStringList> &municipiosPorDepartamento();

// The department names in the table's order; built once and kept for the process.
ORVANE_APP_EXPORT const QStringList &nombresDepartamentos();
