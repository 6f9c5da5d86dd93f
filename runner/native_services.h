#pragma once
// The six native services App reaches through named channels, each a small layer over Qt or
// the desktop: file picker, keychain store, folder bookmarks, printing, preferences and URL
// launcher. They are registered in that order.
#include <QtCore/QString>

#include <future>
#include <optional>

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
// Entries live in the Secret Service under `service`; there is no clear-text fallback. The
// keychain's session is opened at once, on the keychain's own thread, unless `service` is read
// ahead (readAhead).
void registerKeychain(host::ChannelRegistry *registry, const QString &service);
// An entry of the keychain as read straight from the Secret Service.
struct StoredEntry {
    bool answered = false;         // false: the service could not tell (absent, locked, no answer)
    std::optional<QString> value;  // nothing when there is no such entry
};
// Reads the entry `key` of `service` as the keychain writes it as text, over the session bus;
// blocks, from any thread, even before the application exists.
StoredEntry readStoredEntry(const QString &service, const QString &key);
// Reads that entry at once on a thread of its own; the keychain channel's first read of it takes
// this answer instead of asking again. A call that writes or deletes the entry before sets it
// aside, and an entry the service could not tell is read by the keychain as any other. The
// keychain of that service is then not opened when it is registered: its library (with its own
// D-Bus stack and cryptography, megabytes of memory) is loaded by the first call the read ahead
// does not answer, if one comes. A later read ahead replaces one still under way. The future is
// ready once the answer is in.
std::shared_future<void> readAhead(const QString &service, const QString &key);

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
