#pragma once
// The list-screen piece with a loader of its own, for screenshots: a page of records with every
// kind of cell, sortable headers, filters, paging and row actions; or its error, empty or
// loading state.
#include <QtCore/QString>

class QWidget;

// `estado`: "" (the table), "error", "vacio" or "cargando".
QWidget *listaPage(const QString &estado);
