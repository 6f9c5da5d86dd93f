#pragma once
// Query strings in the order the keys are added, with the two encodings the service expects:
// URI component (a blank becomes "%20") and form component (a blank becomes "+"). Every value
// is percent-encoded as UTF-8, so no text can add or change a parameter.
#include "app_export.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

class ORVANE_APP_EXPORT QueryString {
public:
    enum class Encoding { UriComponent, FormComponent };

    QueryString &add(const QString &key, const QString &value);
    QueryString &add(const QString &key, const char *value) { return add(key, QString::fromUtf8(value)); }
    QueryString &add(const QString &key, qint64 value) { return add(key, QString::number(value)); }
    QueryString &add(const QString &key, int value) { return add(key, QString::number(value)); }
    QueryString &add(const QString &key, bool value);

    bool isEmpty() const { return _items.isEmpty(); }

    // "a=1&b=x%20y". With `bareEmpty`, a key with an empty value is written without "=".
    QString toString(Encoding encoding = Encoding::UriComponent, bool bareEmpty = false) const;

    static QString encode(const QString &value, Encoding encoding);

private:
    QList<QPair<QString, QString>> _items;
};
