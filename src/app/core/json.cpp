#include "json.h"

#include "core/cifras_respuesta.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

int QMetaTypeId<Json>::qt_metatype_id()
{
    Q_CONSTINIT static QBasicAtomicInt metatypeId = Q_BASIC_ATOMIC_INITIALIZER(0);
    if (const int id = metatypeId.loadAcquire())
        return id;
    const int id = qRegisterMetaType<Json>("Json");
    metatypeId.storeRelease(id);
    return id;
}

namespace json {

namespace {

// A whole number kept by a JSON unsigned integer, when it fits.
std::optional<qint64> enteroSinSigno(std::uint64_t u)
{
    if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(u);
}

// A real truncated towards zero, when the result fits: converting a real outside the range of
// qint64 (1e19, infinity, NaN) is undefined behaviour, and a wrapped figure is worse than none.
std::optional<qint64> enteroTruncado(double d)
{
    constexpr double kLimite = 9223372036854775808.0;  // 2^63, exact as a double
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    if (t < -kLimite || t >= kLimite)
        return std::nullopt;
    return qint64(t);
}

} // namespace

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

bool cifraEnRango(const Json &value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(kMayorCifra);
    if (value.is_number_integer()) {
        const qint64 n = value.get<qint64>();
        return n <= qint64(kMayorCifra) && n >= -qint64(kMayorCifra);
    }
    if (value.is_number_float())
        return std::fabs(value.get<double>()) <= kMayorCifra;
    return true;
}

bool cifrasEnRango(const Json &value)
{
    // Walked with a stack of its own: an answer nested thousands deep must not exhaust the thread's.
    std::vector<const Json *> pendientes{&value};
    while (!pendientes.empty()) {
        const Json *v = pendientes.back();
        pendientes.pop_back();
        if (v->is_object() || v->is_array()) {
            for (const Json &hijo : *v)
                pendientes.push_back(&hijo);
        } else if (!cifraEnRango(*v)) {
            return false;
        }
    }
    return true;
}

std::optional<Json> parseRespuesta(const QByteArray &body)
{
    std::optional<Json> value = parse(body);
    if (value && !cifrasEnRango(*value))
        return std::nullopt;
    return value;
}

QByteArray serialize(const Json &value)
{
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

namespace {

void enterosEnSitio(Json &value)
{
    if (value.is_object() || value.is_array()) {
        for (Json &hijo : value)
            enterosEnSitio(hijo);
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        if (const auto entero = enteroTruncado(d); entero && double(*entero) == d)
            value = *entero;
    }
}

} // namespace

Json conEnterosExactos(Json value)
{
    enterosEnSitio(value);
    return value;
}

QByteArray serializeCuerpo(const Json &value)
{
    return serialize(conEnterosExactos(value));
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
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? d : fallback;
    }
    if (v->is_string()) {
        bool ok = false;
        const double d = toQString(v->get_ref<const std::string &>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : fallback;
    }
    return fallback;
}

qint64 integer(const Json &obj, std::string_view key, qint64 fallback)
{
    const Json *v = find(obj, key);
    if (!v)
        return fallback;
    if (v->is_number_unsigned())
        return enteroSinSigno(v->get<std::uint64_t>()).value_or(fallback);
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float())
        return enteroTruncado(v->get<double>()).value_or(fallback);
    if (v->is_string()) {
        bool ok = false;
        const QString t = toQString(v->get_ref<const std::string &>()).trimmed();
        const qint64 i = t.toLongLong(&ok);
        if (ok)
            return i;
        const double d = t.toDouble(&ok);
        return ok ? enteroTruncado(d).value_or(fallback) : fallback;
    }
    return fallback;
}

std::optional<qint64> leerEntero(const Json &obj, std::string_view key, qint64 siFalta)
{
    const Json *v = find(obj, key);
    if (!v || v->is_null())
        return siFalta;
    // Unsigned first: nlohmann counts unsigned numbers as integers too.
    std::optional<qint64> n;
    if (v->is_number_unsigned()) {
        n = enteroSinSigno(v->get<std::uint64_t>());
    } else if (v->is_number_integer()) {
        n = v->get<qint64>();
    } else if (v->is_number_float()) {
        // 12.0 is a whole number written as a real; 12.5 and 1e300 are not whole numbers.
        const double d = v->get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= kMayorCifra)
            n = qint64(d);
    }
    if (n && (*n > qint64(kMayorCifra) || *n < -qint64(kMayorCifra)))
        return std::nullopt;
    return n;
}

std::optional<double> leerNumero(const Json &obj, std::string_view key, double siFalta)
{
    const Json *v = find(obj, key);
    if (!v || v->is_null())
        return siFalta;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && std::fabs(d) <= kMayorCifra)
            return d;
    }
    return std::nullopt;
}

std::optional<double> leerNumeroOTexto(const Json &obj, std::string_view key, double siFalta)
{
    const Json *v = find(obj, key);
    if (!v || !v->is_string())
        return leerNumero(obj, key, siFalta);
    bool ok = false;
    const double d = toQString(v->get_ref<const std::string &>()).trimmed().toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) <= kMayorCifra)
        return d;
    return std::nullopt;
}

std::optional<qint64> leerEnteroOTexto(const Json &obj, std::string_view key, qint64 siFalta)
{
    const Json *v = find(obj, key);
    if (!v || !v->is_string())
        return leerEntero(obj, key, siFalta);
    const std::optional<double> d = leerNumeroOTexto(obj, key);
    if (d && std::trunc(*d) == *d)
        return qint64(*d);
    return std::nullopt;
}

bool cifrasLegibles(const Json &registro, std::initializer_list<std::string_view> cifras)
{
    if (!registro.is_object())
        return false;
    for (std::string_view clave : cifras)
        if (!leerNumero(registro, clave))
            return false;
    return true;
}

std::optional<PaginaDeLista> leerPaginaDeLista(const Json &respuesta, std::string_view clave,
                                               bool (*legible)(const Json &))
{
    if (!respuesta.is_object())
        return std::nullopt;
    PaginaDeLista p;
    if (const Json *lista = find(respuesta, clave); lista && !lista->is_null()) {
        if (!lista->is_array())
            return std::nullopt;
        for (const Json &r : *lista)
            if (!legible(r))
                return std::nullopt;
        p.registros = *lista;
    }
    const auto total = leerEntero(respuesta, "total");
    if (!total)
        return std::nullopt;
    p.total = *total;
    if (const Json *paginas = find(respuesta, "total_pages"); paginas && !paginas->is_null()) {
        const auto n = leerEntero(respuesta, "total_pages");
        if (!n)
            return std::nullopt;
        p.totalPages = *n;
    }
    return p;
}

bool registrosLegibles(const Json &lista, std::initializer_list<std::string_view> cifras)
{
    if (!lista.is_array())
        return false;
    for (const Json &registro : lista)
        if (!cifrasLegibles(registro, cifras))
            return false;
    return true;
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
    if (v->is_number_unsigned())
        return enteroSinSigno(v->get<std::uint64_t>());
    return v->get<qint64>();
}

} // namespace json
