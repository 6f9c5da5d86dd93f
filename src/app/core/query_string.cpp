/*
 * Collects key and value pairs, repeated keys included, and encodes them only in toString(), so
 * one object can be written in either encoding.
 */
#include "query_string.h"

QueryString &QueryString::add(const QString &key, const QString &value)
{
    _items.append({key, value});
    return *this;
}

QueryString &QueryString::add(const QString &key, bool value)
{
    return add(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString QueryString::encode(const QString &value, Encoding encoding)
{
    // URI component keeps what encodeURIComponent keeps; form component keeps only the
    // unreserved set and writes a blank as "+".
    const bool form = encoding == Encoding::FormComponent;
    const QByteArray keep = form ? QByteArrayLiteral("-._~") : QByteArrayLiteral("-_.!~*'()");
    QString out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        // Unsigned, so bytes from 0x80 up give table indexes between 0 and 15 below; a signed char
        // would shift to a negative one. "é" is the bytes C3 A9 and becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || keep.contains(char(c))) {
            out += QLatin1Char(char(c));
        } else if (c == ' ' && form) {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

QString QueryString::toString(Encoding encoding, bool bareEmpty) const
{
    QString out;
    for (const auto &[key, value] : _items) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += encode(key, encoding);
        // With an empty `a` and `b` set to 1, this gives "a&b=1" instead of "a=&b=1".
        if (bareEmpty && value.isEmpty())
            continue;
        out += QLatin1Char('=');
        out += encode(value, encoding);
    }
    return out;
}
