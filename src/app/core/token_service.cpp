#include "token_service.h"

#include "platform/secure_storage.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <qcoro/qcorofuture.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Note: values kept here are returned as explicit copies. QCoro's promise moves from a non-const
// lvalue handed to co_return, which would empty the cache.

// One keychain entry and its cache. A read in flight is shared, so concurrent first callers
// cause one keychain read.
struct CachedEntry {
    QString key;
    std::optional<QString> value;
    bool loaded = false;
    std::shared_ptr<QPromise<std::optional<QString>>> pendingRead;

    QCoro::Task<std::optional<QString>> get()
    {
        if (loaded)
            co_return std::optional<QString>(value);
        if (pendingRead) {
            auto future = pendingRead->future();
            co_return co_await future;
        }
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        pendingRead = promise;
        std::optional<QString> read;
        try {
            read = co_await SecureStorage::read(key);
        } catch (...) {
            pendingRead.reset();
            promise->addResult(value);
            promise->finish();
            throw;
        }
        pendingRead.reset();
        // A write or deletion that happened meanwhile is newer than what was read.
        if (!loaded) {
            value = read;
            loaded = true;
        }
        promise->addResult(value);
        promise->finish();
        co_return std::optional<QString>(value);
    }

    void set(std::optional<QString> v)
    {
        value = std::move(v);
        loaded = true;
    }
};

struct TokenState {
    CachedEntry access{TokenService::kAccessKey};
    CachedEntry refresh{TokenService::kRefreshKey};
    std::optional<QString> superAccess;
    std::optional<QString> superRefresh;
};

TokenState &tokens()
{
    static TokenState s;
    return s;
}

} // namespace

QCoro::Task<std::optional<QString>> TokenService::getToken()
{
    if (tokens().superAccess)
        co_return std::optional<QString>(tokens().superAccess);
    co_return co_await tokens().access.get();
}

QCoro::Task<std::optional<QString>> TokenService::getRefreshToken()
{
    // While the console holds its access token, its refresh token (or none) is the only one
    // that may renew it: the stored user's refresh token would hand the console that user's
    // identity.
    if (tokens().superAccess || tokens().superRefresh)
        co_return std::optional<QString>(tokens().superRefresh);
    co_return co_await tokens().refresh.get();
}

QCoro::Task<> TokenService::saveToken(QString token)
{
    tokens().access.set(token);
    co_await SecureStorage::write(kAccessKey, token);
}

QCoro::Task<> TokenService::saveRefreshToken(QString token)
{
    tokens().refresh.set(token);
    co_await SecureStorage::write(kRefreshKey, token);
}

QCoro::Task<> TokenService::saveSuperToken(QString token)
{
    tokens().superAccess = std::move(token);
    co_return;
}

QCoro::Task<> TokenService::saveSuperRefreshToken(QString token)
{
    tokens().superRefresh = std::move(token);
    co_return;
}

bool TokenService::hasSuperToken()
{
    return tokens().superAccess.has_value();
}

QCoro::Task<> TokenService::clearSuperToken()
{
    tokens().superAccess.reset();
    tokens().superRefresh.reset();
    co_return;
}

QCoro::Task<> TokenService::deleteToken()
{
    // While the console holds its tokens, the session being ended is the console's: the stored
    // user's tokens are not the console's to delete.
    if (tokens().superAccess || tokens().superRefresh) {
        tokens().superAccess.reset();
        tokens().superRefresh.reset();
        co_return;
    }
    // Marked empty before the keychain is touched: nothing read later in this run can bring a
    // deleted token back, even while the deletion is still running.
    tokens().access.set(std::nullopt);
    tokens().refresh.set(std::nullopt);
    co_await SecureStorage::remove(kAccessKey);
    co_await SecureStorage::remove(kRefreshKey);
}

void TokenService::resetForTesting()
{
    tokens() = TokenState{};
}
