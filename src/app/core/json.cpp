#include "json.h"

namespace json {

std::optional<Json> parse(const QByteArray &body)
{
    Json value = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parseObject(const QByteArray &body)
{
    auto value = parse(body);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

QByteArray serialize(const Json &value)
{
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toStd(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

const Json *find(const Json &obj, std::string_view key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

QString text(const Json &value, const QString &fallback)
{
    if (value.is_string())
        return toQString(value.get_ref<const std::string &>());
    if (value.is_number() || value.is_boolean())
        return toQString(value.dump());
    return fallback;
}

QString str(const Json &obj, std::string_view key, const QString &fallback)
{
    const Json *v = find(obj, key);
    return v ? text(*v, fallback) : fallback;
}

double num(const Json &obj, std::string_view key, double fallback)
{
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = toQString(v->get_ref<const std::string &>()).trimmed().toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
}

qint64 integer(const Json &obj, std::string_view key, qint64 fallback)
{
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float())
        return qint64(v->get<double>());
    if (v->is_string()) {
        bool ok = false;
        const QString t = toQString(v->get_ref<const std::string &>()).trimmed();
        const qint64 i = t.toLongLong(&ok);
        if (ok)
            return i;
        const double d = t.toDouble(&ok);
        return ok ? qint64(d) : fallback;
    }
    return fallback;
}

bool isTrue(const Json &obj, std::string_view key)
{
    const Json *v = find(obj, key);
    return v && v->is_boolean() && v->get<bool>();
}

bool flag(const Json &obj, std::string_view key, bool fallback)
{
    const Json *v = find(obj, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::optional<qint64> intId(const Json &obj, std::string_view key)
{
    const Json *v = find(obj, key);
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return v->get<qint64>();
}

} // namespace json
