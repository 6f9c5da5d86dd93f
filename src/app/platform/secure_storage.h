/*
 * Declares awaitable operations on secrets stored by key; reading a key without a value gives
 * nullopt, not an error.
 */
#pragma once
// The keychain-backed secure store. Failures raise PlatformError.
#include "app_export.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT SecureStorage {
public:
    static QCoro::Task<std::optional<QString>> read(QString key);
    static QCoro::Task<> write(QString key, QString value);
    static QCoro::Task<> remove(QString key);
};
