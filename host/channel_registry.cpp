#include "channel_registry.h"

#include <QtCore/QMutex>

#include <atomic>

namespace host {

ChannelResult ChannelResult::success(QVariant value)
{
    ChannelResult r;
    r._value = std::move(value);
    return r;
}

ChannelResult ChannelResult::failure(QString code, QString message)
{
    ChannelResult r;
    r._ok = false;
    r._error = {std::move(code), std::move(message)};
    return r;
}

// Whether the registry still lives, for answers given on other threads: one that finds it
// alive hands its answer over before the registry can go.
struct ChannelRegistry::Vida {
    QMutex mutex;
    ChannelRegistry *registry;
};

ChannelRegistry::ChannelRegistry(QObject *parent)
    : QObject(parent)
    , _vida(std::make_shared<Vida>())
{
    _vida->registry = this;
}

ChannelRegistry::~ChannelRegistry()
{
    const QMutexLocker lock(&_vida->mutex);
    _vida->registry = nullptr;
}

void ChannelRegistry::registerChannel(const QString &name, ChannelHandler handler)
{
    if (!_handlers.contains(name))
        _order.append(name);
    _handlers.insert(name, std::move(handler));
}

bool ChannelRegistry::hasChannel(const QString &name) const
{
    return _handlers.contains(name);
}

void ChannelRegistry::invoke(const QString &channel, const QString &method, const QVariantMap &args,
                             ChannelReply done)
{
    // The answer is always delivered from the event loop, and only once, whatever the handler does.
    auto answered = std::make_shared<std::atomic_bool>(false);
    auto deliver = [vida = _vida, answered, done = std::move(done)](ChannelResult result) {
        if (answered->exchange(true))
            return;
        const QMutexLocker lock(&vida->mutex);
        if (!vida->registry)
            return;
        QMetaObject::invokeMethod(vida->registry, [done, result = std::move(result)] { done(result); },
                                  Qt::QueuedConnection);
    };
    const auto it = _handlers.constFind(channel);
    if (it == _handlers.constEnd()) {
        deliver(ChannelResult::failure(QStringLiteral("unavailable"),
                                       QStringLiteral("no handler for channel ") + channel));
        return;
    }
    (*it)(method, args, deliver);
}

} // namespace host
