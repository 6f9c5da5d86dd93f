/*
 * Joins paths to the test override or, while that is empty, the built-in address.
 */
#include "api_config.h"

namespace {
QString &overrideUrl()
{
    static QString url;
    return url;
}
} // namespace

QString ApiConfig::baseUrl()
{
    const QString &o = overrideUrl();
    QString base = o.isEmpty() ? QString::fromUtf8(builtInBaseUrl()) : o;
    // Paths bring their own slash, so a base ending in "//" loses both.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString ApiConfig::url(const QString &path)
{
    return baseUrl() + path;
}

void ApiConfig::setBaseUrlForTesting(const QString &url)
{
    overrideUrl() = url;
}
