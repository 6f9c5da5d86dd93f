#pragma once
// The six native services App reaches through named channels, each a small layer over Qt or
// the desktop: file picker, keychain store, folder bookmarks, printing, preferences and URL
// launcher. They are registered in that order.
#include <QtCore/QString>

class QSettings;
class QWidget;

namespace host {
class ChannelRegistry;
}

namespace NativeServices {

// The keychain's service name under which the program keeps its entries.
inline constexpr char kKeychainService[] = "Orvane Vek";

void registerAll(host::ChannelRegistry *registry, QWidget *dialogParent);

void registerFilePicker(host::ChannelRegistry *registry, QWidget *dialogParent);
// Entries live in the Secret Service under `service`; there is no clear-text fallback.
void registerKeychain(host::ChannelRegistry *registry, const QString &service);
// Opens the keychain's session ahead of its first use, on the keychain's own thread (the first
// registration does it otherwise).
void openKeychain(const QString &service);
void registerBookmarks(host::ChannelRegistry *registry);
void registerPrinting(host::ChannelRegistry *registry, QWidget *dialogParent);
// `settings` must outlive the registry.
void registerPreferences(host::ChannelRegistry *registry, QSettings *settings);
void registerUrlLauncher(host::ChannelRegistry *registry);

// Folder bookmarks: an opaque token that names a folder and its identity on disk (device and
// inode), so a folder that was removed, or moved away from its path, is reported as gone.
QString createBookmark(const QString &folder);
struct ResolvedBookmark {
    QString path;
    bool valid = false;  // false: malformed token, or the folder is gone
};
ResolvedBookmark resolveBookmark(const QString &token);

} // namespace NativeServices
