/*
 * Reads, writes and deletes secrets by key through the keychain channel, one channel call per
 * operation. Each call suspends the caller until the native side answers.
 */
#include "secure_storage.h"

#include "platform_channels.h"

using namespace Qt::StringLiterals;

// Arguments are built before each co_await: GCC 12 cannot keep an initializer list alive
// across a suspension point.

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    const QVariant v = co_await PlatformChannels::invoke(host::channels::kKeychain, u"read"_s, args);
    // An invalid or null answer means no entry; an empty stored string still comes back as a
    // value.
    if (!v.isValid() || v.isNull())
        co_return std::nullopt;
    co_return v.toString();
}

QCoro::Task<> SecureStorage::write(QString key, QString value)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    args.insert(u"value"_s, value);
    co_await PlatformChannels::invoke(host::channels::kKeychain, u"write"_s, args);
}

QCoro::Task<> SecureStorage::remove(QString key)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    co_await PlatformChannels::invoke(host::channels::kKeychain, u"delete"_s, args);
}
