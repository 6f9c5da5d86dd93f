#pragma once
// The user's preferences store on this machine. Values may come back as text from the native
// store, so the typed readers convert.
#include "app_export.h"

#include <QtCore/QVariant>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT PreferencesStore {
public:
    static QCoro::Task<QVariant> get(QString key);  // invalid when absent
    static QCoro::Task<std::optional<double>> getDouble(QString key);
    static QCoro::Task<std::optional<bool>> getBool(QString key);
    static QCoro::Task<std::optional<QString>> getString(QString key);

    static QCoro::Task<> set(QString key, QVariant value);
    static QCoro::Task<> remove(QString key);
};
