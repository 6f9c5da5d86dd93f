/*
 * Keeps user preferences by sending get, set and remove calls over the preferences channel. The
 * typed getters all go through get() and convert its QVariant, giving nullopt for an absent or
 * unconvertible value. A failed channel call raises PlatformError to the awaiting caller, so it
 * never looks like an absent preference.
 */
#include "preferences_store.h"

#include "platform_channels.h"

using namespace Qt::StringLiterals;

QCoro::Task<QVariant> PreferencesStore::get(QString key)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    co_return co_await PlatformChannels::invoke(host::channels::kPreferences, u"get"_s, args);
}

QCoro::Task<std::optional<double>> PreferencesStore::getDouble(QString key)
{
    const QVariant v = co_await get(key);
    if (!v.isValid() || v.isNull())
        co_return std::nullopt;
    // The flag separates a stored 0 from text that is no number: "1.25" gives 1.25, "abc" gives
    // nullopt.
    bool ok = false;
    const double d = v.toDouble(&ok);
    co_return ok ? std::optional<double>(d) : std::nullopt;
}

QCoro::Task<std::optional<bool>> PreferencesStore::getBool(QString key)
{
    const QVariant v = co_await get(key);
    if (!v.isValid() || v.isNull())
        co_return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        co_return v.toBool();
    // Only the words true and false are accepted, in any case; a stored 1 or "yes" gives nullopt.
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true"))
        co_return true;
    if (t == QLatin1String("false"))
        co_return false;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PreferencesStore::getString(QString key)
{
    const QVariant v = co_await get(key);
    if (!v.isValid() || v.isNull())
        co_return std::nullopt;
    co_return v.toString();
}

QCoro::Task<> PreferencesStore::set(QString key, QVariant value)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    args.insert(u"value"_s, value);
    co_await PlatformChannels::invoke(host::channels::kPreferences, u"set"_s, args);
}

QCoro::Task<> PreferencesStore::remove(QString key)
{
    QVariantMap args;
    args.insert(u"key"_s, key);
    co_await PlatformChannels::invoke(host::channels::kPreferences, u"remove"_s, args);
}
