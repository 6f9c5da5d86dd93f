#include "api_config.h"

#include "build_config.h"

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
    QString base = o.isEmpty() ? QStringLiteral(ORVANE_API_BASE_URL) : o;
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
