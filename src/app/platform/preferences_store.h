#pragma once
// The user's preferences store on this machine. Values may come back as text from the native
// store, so the typed readers convert.
#include "app_export.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <qcoro/qcorotask.h>

#include <optional>

// The five keys the client keeps in the store (the save helper reads the download folder's two
// straight from it).
namespace PreferenceKeys {
inline const QString kEscalaFuente = QStringLiteral("pref_escala_fuente");
inline const QString kTablasCompactas = QStringLiteral("pref_tablas_compactas");
inline const QString kCarpetaDescargas = QStringLiteral("pref_carpeta_descargas");
inline const QString kCarpetaDescargasBookmark = QStringLiteral("pref_carpeta_descargas_bookmark");
inline const QString kTemaModo = QStringLiteral("pref_tema_modo");
} // namespace PreferenceKeys

class ORVANE_APP_EXPORT PreferencesStore {
public:
    static QCoro::Task<QVariant> get(QString key);  // invalid when absent
    static QCoro::Task<std::optional<double>> getDouble(QString key);
    static QCoro::Task<std::optional<bool>> getBool(QString key);
    static QCoro::Task<std::optional<QString>> getString(QString key);

    static QCoro::Task<> set(QString key, QVariant value);
    static QCoro::Task<> remove(QString key);
};
