#pragma once
// The session's tokens. An ordinary user's access and refresh tokens live in the keychain and
// are cached after the first read, write or deletion; a super-administrator's tokens live in
// memory only and, while held, hide the stored ones from every request and from every refresh.
#include "app_export.h"

#include "host/channel_registry.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT TokenService {
public:
    // The runner reads this one ahead as the program starts.
    static inline const QString kAccessKey = QString::fromLatin1(host::channels::kStoredSessionKey);
    static inline const QString kRefreshKey = QStringLiteral("refresh_token");

    static QCoro::Task<std::optional<QString>> getToken();
    static QCoro::Task<std::optional<QString>> getRefreshToken();
    static QCoro::Task<> saveToken(QString token);
    static QCoro::Task<> saveRefreshToken(QString token);
    static QCoro::Task<> saveSuperToken(QString token);
    static QCoro::Task<> saveSuperRefreshToken(QString token);
    static bool hasSuperToken();
    static QCoro::Task<> clearSuperToken();
    // Ends the session in force: while console tokens are held only they are forgotten and the
    // stored user's tokens stay; otherwise both cached and stored tokens are deleted.
    static QCoro::Task<> deleteToken();

    // Forgets everything cached, as at the start of a run.
    static void resetForTesting();
};
