#pragma once
// The import template: a workbook with an instructions sheet and one data sheet per entity the
// business may migrate (Clientes, Productos, Proveedores), each with the column names the
// server's import reads (required ones in orange, optional ones in lilac) and one grey italic
// example row. It is saved under a time-stamped name in the download folder and opened. Also
// the Spanish list wording ("a, b y c") the wizard and the settings use.
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT PlantillaImportacion {
public:
    PlantillaImportacion() = delete;

    // Writes the workbook for `etiquetas` (any of "Clientes", "Productos", "Proveedores"), saves
    // and opens it; the saved file's path. A failure to write, save or open raises.
    static QCoro::Task<QString> generar(QStringList etiquetas);
    // The workbook's bytes alone.
    static QByteArray escribir(const QStringList &etiquetas);
    static QStringList lineasInstrucciones(const QStringList &etiquetas);
    // "", "a", "a y b", "a, b y c".
    static QString enumerar(const QStringList &textos);
    // "plantilla_importacion_orvane_20250314_091502.xlsx" at the local time now.
    static QString nombreArchivo();
};
