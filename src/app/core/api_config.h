#pragma once
// The REST service's base URL: fixed when the program is built. Tests point the client at the
// loopback stand-in through the test-only setter.
#include "app_export.h"

#include <QtCore/QString>

class ORVANE_APP_EXPORT ApiConfig {
public:
    static QString baseUrl();
    // Base URL + path; `path` starts with "/".
    static QString url(const QString &path);

    static void setBaseUrlForTesting(const QString &url);

private:
    // The address given when the program was built (a generated unit of its own).
    static const char *builtInBaseUrl();
};
