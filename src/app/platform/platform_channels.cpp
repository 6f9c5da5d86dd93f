#include "platform_channels.h"

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QPromise>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {
QPointer<host::ChannelRegistry> &registrySlot()
{
    static QPointer<host::ChannelRegistry> registry;
    return registry;
}
} // namespace

PlatformError::PlatformError(const QString &channel, const host::ChannelError &error)
    : std::runtime_error(QString(channel + u": "_s + error.code).toStdString())
    , _code(error.code)
{
}

void PlatformChannels::setRegistry(host::ChannelRegistry *registry)
{
    registrySlot() = registry;
}

host::ChannelRegistry *PlatformChannels::registry()
{
    return registrySlot();
}

QCoro::Task<host::ChannelResult> PlatformChannels::call(QString channel, QString method, QVariantMap args)
{
    host::ChannelRegistry *reg = registry();
    if (!reg)
        co_return host::ChannelResult::failure(u"unavailable"_s, u"no registry"_s);
    auto promise = std::make_shared<QPromise<host::ChannelResult>>();
    QFuture<host::ChannelResult> future = promise->future();
    promise->start();
    reg->invoke(channel, method, args, [promise](host::ChannelResult result) {
        promise->addResult(std::move(result));
        promise->finish();
    });
    // Only the reply callback keeps the promise. A registry that goes away unanswered drops it,
    // and the future then ends cancelled and without a result, which reads as a failure (its
    // result must not be read). Kept here as well, it would wait for ever.
    promise.reset();
    QFutureWatcher<host::ChannelResult> watcher;
    watcher.setFuture(future);
    if (!future.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (future.isCanceled() || future.resultCount() == 0)
        co_return host::ChannelResult::failure(u"unavailable"_s, u"no answer"_s);
    co_return future.result();
}

QCoro::Task<QVariant> PlatformChannels::invoke(QString channel, QString method, QVariantMap args)
{
    const host::ChannelResult result = co_await call(channel, method, std::move(args));
    if (!result.ok())
        throw PlatformError(channel, result.error());
    co_return result.value();
}
