/*
 * Turns a directory into a running App: the path is built, checked, loaded and resolved in turn,
 * and the first step that fails sets the one error text that is logged, shown in the view and
 * returned.
 */
#include "app_loader.h"

#include "host_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

namespace host {

QString AppLoader::libraryFileName()
{
    return QStringLiteral("libApp.so");
}

QString AppLoader::load(HostView *view, const QString &directory)
{
    const QString dir = directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
    const QString path = QDir(dir).filePath(libraryFileName());

    QString error;
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("No se encontró la biblioteca de la aplicación (%1).").arg(path);
    } else {
        // Deliberately never unloaded: App's widgets live until the process ends.
        auto *library = new QLibrary(path);
        // Must precede load(): the hint makes the library's symbols available to libraries loaded
        // after it.
        library->setLoadHints(QLibrary::ExportExternalSymbolsHint);
        if (!library->load()) {
            error = QStringLiteral("No se pudo cargar la biblioteca de la aplicación: %1")
                        .arg(library->errorString());
        } else if (auto entry = reinterpret_cast<AppEntryPoint>(library->resolve(kAppEntryPoint))) {
            // Runs on the caller's thread, so load() returns only once the entry point does.
            entry(view);
            return {};
        } else {
            error = QStringLiteral("La biblioteca %1 no tiene el punto de entrada %2.")
                        .arg(path, QString::fromLatin1(kAppEntryPoint));
        }
    }
    // Only failures get here, and they need a non-null view.
    qWarning("%s", qPrintable(error));
    view->showLoadError(error);
    return error;
}

} // namespace host
