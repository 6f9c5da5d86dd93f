// The query builder on any keys and values: whatever the text, each value comes out as one
// percent-encoded parameter that decodes back to itself, so no text adds or changes a parameter.
#include "core/query_string.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

// What an encoded value may hold: the unreserved set, "%" escapes, "+" for a blank in a form
// component, and in a URI component the marks encodeURIComponent keeps ("!*'()"). Never "&",
// "=", "#" or a blank, which would end or add a parameter.
bool soloSeguros(const QString &s, bool form)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
            || u == u'_' || u == u'.' || u == u'~' || u == u'%' || (form && u == u'+')
            || (!form && (u == u'!' || u == u'*' || u == u'\'' || u == u'(' || u == u')'));
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Values are separated by NUL bytes in the input.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> partes = bytes.split('\0');
    QueryString q;
    QStringList valores;
    for (int i = 0; i < partes.size(); ++i) {
        const QString v = QString::fromUtf8(partes[i]);
        valores.append(v);
        q.add(QStringLiteral("k%1").arg(i), v);
        const QString uri = QueryString::encode(v, QueryString::Encoding::UriComponent);
        const QString form = QueryString::encode(v, QueryString::Encoding::FormComponent);
        if (!soloSeguros(uri, false) || !soloSeguros(form, true))
            std::abort();
        if (QUrl::fromPercentEncoding(uri.toLatin1()) != v)
            std::abort();
        if (QUrl::fromPercentEncoding(form.toLatin1().replace('+', ' ')) != v)
            std::abort();
    }
    for (const auto encoding : {QueryString::Encoding::UriComponent, QueryString::Encoding::FormComponent}) {
        const QStringList pares = q.toString(encoding).split(u'&');
        if (pares.size() != valores.size())
            std::abort();
        for (int i = 0; i < pares.size(); ++i)
            if (pares[i].section(u'=', 0, 0) != QStringLiteral("k%1").arg(i))
                std::abort();
    }
    (void)q.toString(QueryString::Encoding::FormComponent, true);
    return 0;
}
