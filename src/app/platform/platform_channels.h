#pragma once
// App's side of the named channels: the only way App reaches a native service.
#include "app_export.h"

#include "host/channel_registry.h"

#include <qcoro/qcorotask.h>

#include <stdexcept>

// A native service that failed (keychain locked, preferences not written...). Raised to the
// caller of the platform operation.
class ORVANE_APP_EXPORT PlatformError : public std::runtime_error {
public:
    PlatformError(const QString &channel, const host::ChannelError &error);
    const QString &code() const { return _code; }

private:
    QString _code;
};

class ORVANE_APP_EXPORT PlatformChannels {
public:
    static void setRegistry(host::ChannelRegistry *registry);
    static host::ChannelRegistry *registry();

    // Calls a method and waits for its answer (never blocks the event loop).
    static QCoro::Task<host::ChannelResult> call(QString channel, QString method, QVariantMap args = {});
    // Same, raising PlatformError on failure and returning the value.
    static QCoro::Task<QVariant> invoke(QString channel, QString method, QVariantMap args = {});
    // Hands the answers the native side has already given to their callers now, on this thread,
    // instead of at the event loop's next round (at start, that is after the whole first window).
    static void deliverGivenAnswers();
};
