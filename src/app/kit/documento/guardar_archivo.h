#pragma once
// Saving a finished document (PDF, workbook, web page) where the user keeps downloads, and
// opening it with its default application. The folder is the one chosen in the settings, kept
// with its access bookmark in the preferences store, else the user's documents folder.
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

namespace documento {

// The most a base name takes, in UTF-8 bytes: with the date, the time and the extension the whole
// name stays well within what every file system takes (255 bytes; 143 on an encrypted home).
inline constexpr qsizetype kLargoBaseArchivo = 100;
// `base` cut to kLargoBaseArchivo bytes at a whole character, without the "_", blank or "." the
// cut leaves at its end; a base that fits is returned unchanged.
ORVANE_APP_EXPORT QString baseArchivoCorta(const QString &base);

// base (cut by baseArchivoCorta: it may come from a title or a name of any length) + "_" +
// yyyyMMdd + "_" + HHmmss + "." + extension, at the local time of the clock:
// "cotizacion_COT_12_20250305_090703.pdf".
ORVANE_APP_EXPORT QString nombreArchivoUnico(const QString &base, const QString &extension);

// A title made fit for a file name: lower case, every run of characters other than a–z and 0–9
// made one "_" (accented letters too), and one "_" at each end taken off. "Ventas por período"
// gives "ventas_por_per_odo"; a title of symbols only gives "".
ORVANE_APP_EXPORT QString slugArchivo(const QString &titulo);

// Where a saved file went, for the toast that follows a save: "En /home/ana/Documentos:
// cotizacion_COT_12_20250305_090703.pdf" (the folder in the platform's own separators).
ORVANE_APP_EXPORT QString textoGuardado(const QString &ruta);

// Writes `bytes` as `nombreArchivo` into the download folder (or the documents folder) and opens
// the file; gives the path written. A file already there is never replaced: a second document
// of the same name (two saves within one second) is written as "<name>_2.<ext>", "_3"... Only the
// file-name part of `nombreArchivo` is used, so a name never reaches another folder.
//
// Raises ErrorDocumento when the chosen folder has no access bookmark, when access to it is
// refused, or when the file cannot be written; a failure of the native services (preferences,
// opening the file) is raised as PlatformError. Access opened on the chosen folder is closed
// again in every case.
ORVANE_APP_EXPORT QCoro::Task<QString> guardarYAbrir(QString nombreArchivo, QByteArray bytes);

} // namespace documento
