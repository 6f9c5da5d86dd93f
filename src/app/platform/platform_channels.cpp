#include "platform_channels.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>
#include <QtCore/QPromise>
#include <QtCore/QThread>

#include <coroutine>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
QPointer<host::ChannelRegistry> &registrySlot()
{
    static QPointer<host::ChannelRegistry> registry;
    return registry;
}

// Where a channel's answer meets the coroutine waiting for it; touched on that coroutine's
// thread only.
struct Cita {
    std::coroutine_handle<> esperando;
};

void reanudar(Cita &cita)
{
    if (auto h = std::exchange(cita.esperando, nullptr))
        h.resume();
}

// The wait for an answer. An answer given on the waiting thread resumes the caller then and
// there: through the future's watcher it would wait for the event loop's next round, behind
// whatever else is queued (at start, the whole first frame before the session's check). An
// answer from another thread, or none (the reply dropped), comes through the watcher.
struct EsperaRespuesta {
    std::shared_ptr<Cita> cita;
    QFutureWatcher<host::ChannelResult> *watcher;

    bool await_ready() const noexcept { return watcher->future().isFinished(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        cita->esperando = h;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [c = cita] { reanudar(*c); });
    }
    void await_resume() const noexcept {}
    ~EsperaRespuesta() { cita->esperando = nullptr; }
};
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
    auto cita = std::make_shared<Cita>();
    reg->invoke(channel, method, args, [promise, cita, hilo = QThread::currentThread()](host::ChannelResult result) {
        promise->addResult(std::move(result));
        promise->finish();
        if (QThread::currentThread() == hilo)
            reanudar(*cita);
    });
    // Only the reply callback keeps the promise. A registry that goes away unanswered drops it,
    // and the future then ends cancelled and without a result, which reads as a failure (its
    // result must not be read). Kept here as well, it would wait for ever.
    promise.reset();
    QFutureWatcher<host::ChannelResult> watcher;
    watcher.setFuture(future);
    EsperaRespuesta espera{cita, &watcher};
    co_await espera;
    if (future.isCanceled() || future.resultCount() == 0)
        co_return host::ChannelResult::failure(u"unavailable"_s, u"no answer"_s);
    co_return future.result();
}

void PlatformChannels::deliverGivenAnswers()
{
    // The registry hands every answer over as a call queued to itself.
    if (host::ChannelRegistry *reg = registry())
        QCoreApplication::sendPostedEvents(reg, QEvent::MetaCall);
}

QCoro::Task<QVariant> PlatformChannels::invoke(QString channel, QString method, QVariantMap args)
{
    const host::ChannelResult result = co_await call(channel, method, std::move(args));
    if (!result.ok())
        throw PlatformError(channel, result.error());
    co_return result.value();
}
