#pragma once
// Named channels between App and the native services. A channel answers method calls with a
// value or an error, always asynchronously (never inside the call that asked), so both sides
// behave the same with native and in-memory handlers.
#include "host_export.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace host {

struct ChannelError {
    QString code;     // short machine word: "not_found", "unavailable", "denied", "cancelled"...
    QString message;  // human text for diagnostics; never shown as is
};

class ORVANE_HOST_EXPORT ChannelResult {
public:
    static ChannelResult success(QVariant value = {});
    static ChannelResult failure(QString code, QString message = {});

    bool ok() const { return _ok; }
    const QVariant &value() const { return _value; }
    const ChannelError &error() const { return _error; }

private:
    bool _ok = true;
    QVariant _value;
    ChannelError _error;
};

using ChannelReply = std::function<void(ChannelResult)>;
// A handler answers exactly once through the reply, now or later, from any thread.
using ChannelHandler = std::function<void(const QString &method, const QVariantMap &args, ChannelReply reply)>;

class ORVANE_HOST_EXPORT ChannelRegistry : public QObject {
    Q_OBJECT
public:
    explicit ChannelRegistry(QObject *parent = nullptr);
    ~ChannelRegistry() override;

    // Registering a name again replaces its handler (tests swap handlers between cases).
    void registerChannel(const QString &name, ChannelHandler handler);
    bool hasChannel(const QString &name) const;
    // Channel names in the order they were first registered.
    QStringList channelNames() const { return _order; }

    // Calls `method` on `channel`; `done` runs later on this object's thread, exactly once.
    // An unknown channel answers "unavailable".
    void invoke(const QString &channel, const QString &method, const QVariantMap &args, ChannelReply done);

private:
    struct Vida;
    QHash<QString, ChannelHandler> _handlers;
    QStringList _order;
    std::shared_ptr<Vida> _vida;
};

// Channel names, shared by the runner's native handlers, App's clients and the test handlers.
namespace channels {
inline constexpr auto kFilePicker = "orvane/file_picker";
inline constexpr auto kKeychain = "orvane/keychain";
inline constexpr auto kBookmarks = "orvane/bookmarks";
inline constexpr auto kPrinting = "orvane/printing";
inline constexpr auto kPreferences = "orvane/preferences";
inline constexpr auto kUrlLauncher = "orvane/url_launcher";

// The keychain entry App reads first as it starts, its stored session: the runner reads it ahead
// while the application and App load.
inline constexpr auto kStoredSessionKey = "access_token";
} // namespace channels

} // namespace host
