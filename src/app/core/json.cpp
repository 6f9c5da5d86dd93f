/*
 * Parses and writes JSON, and reads typed fields out of it. Two families of readers sit on `find`:
 * the lenient ones (`num`, `integer`, `str`, `flag`) answer a fallback for what they cannot use,
 * while the strict ones (`leerNumero`, `leerEntero` and those built on them) give nothing, so that
 * a caller can refuse the record or page. The strict ones also hold figures to `kMayorCifra`,
 * 2^53, beyond which a double no longer tells neighbouring whole numbers apart.
 */
#include "json.h"

#include "core/cifras_respuesta.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

int QMetaTypeId<Json>::qt_metatype_id()
{
    Q_CONSTINIT static QBasicAtomicInt metatypeId = Q_BASIC_ATOMIC_INITIALIZER(0);
    // Zero means not registered yet. Two threads may both get past this check; registering the
    // same type again yields the same id.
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
    // Past 2^63 - 1 the conversion would come out negative.
    if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(u);
}

// How a number written in decimal stands against kMayorCifra, judged on its digits: true past it.
// Nothing when `t` writes no number: an optional sign, digits with at most one decimal mark (one
// of `marcas`), an optional exponent, and a digit before the exponent.
std::optional<bool> pasaDeLaMayorCifra(std::string_view t, std::string_view marcas)
{
    constexpr std::string_view kMayor = "9007199254740992";  // 2^53, its 16 digits
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // The number is 0.<significativas> × 10^posicion, without leading or trailing zeros.
    std::string significativas;
    // "1500" ends as digits 15 at place 4 (0.15 × 10^4), and "0.005" as digit 5 at place -2.
    qint64 posicion = 0;
    bool conDigitos = false;
    bool decimales = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (!decimales && marcas.find(c) != std::string_view::npos) {
            decimales = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        conDigitos = true;
        // A leading zero is no significant digit, but after the decimal mark it still moves the
        // place down.
        if (significativas.empty() && c == '0') {
            if (decimales)
                --posicion;
            continue;
        }
        if (!decimales)
            ++posicion;
        significativas.push_back(c);
    }
    if (!conDigitos)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        const bool negativo = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const std::size_t inicio = i;
        qint64 exponente = 0;
        // The exponent stops growing at a thousand million, so a long run of digits cannot
        // overflow it.
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            exponente = std::min<qint64>(exponente * 10 + (t[i] - '0'), 1'000'000'000);
        if (i == inicio)
            return std::nullopt;
        posicion += negativo ? -exponente : exponente;
    }
    if (i != t.size())
        return std::nullopt;
    // Without this "9007199254740992.0" would be a longer string than the bound and compare as
    // greater.
    while (!significativas.empty() && significativas.back() == '0')
        significativas.pop_back();
    if (significativas.empty())
        return false;
    const qint64 posicionMayor = qint64(kMayor.size());
    // At the same place, text order is numeric order: "9007199254740992.5" extends the bound's
    // digits and so is past it, and "9007199254740993" differs in the last one.
    return posicion > posicionMayor || (posicion == posicionMayor && std::string_view(significativas) > kMayor);
}

// A real that stands for a number past kMayorCifra: when the nearest double is the bound itself,
// the next double beyond it, so that every check of the bound refuses it.
double masAllaDeLaMayorCifra(double d)
{
    if (std::fabs(d) > kMayorCifra)
        return d;
    // The result is 9007199254740994 with the sign of `d`, as doubles step by 2 from 2^53 on.
    return std::copysign(std::nextafter(kMayorCifra, std::numeric_limits<double>::infinity()), d);
}

// A real truncated towards zero, when the result fits: converting a real outside the range of
// qint64 (1e19, infinity, NaN) is undefined behaviour, and a wrapped figure is worse than none.
std::optional<qint64> enteroTruncado(double d)
{
    constexpr double kLimite = 9223372036854775808.0;  // 2^63, exact as a double
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    // The limits are uneven because -2^63 fits a qint64 and 2^63 does not.
    if (t < -kLimite || t >= kLimite)
        return std::nullopt;
    return qint64(t);
}

} // namespace

std::optional<Json> parse(const QByteArray &body)
{
    Json value;
    // The `false` turns exceptions off, so a malformed body shows in the result of `sax_parse` or
    // in `is_errored`.
    ConRealesLeidos<nlohmann::detail::json_sax_dom_parser<Json>> lector(value, false);
    if (!Json::sax_parse(body.constData(), body.constData() + body.size(), &lector) || lector.is_errored())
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
    // Unsigned goes first: it also counts as an integer, and a huge one read as qint64 would turn
    // negative and could pass.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(kMayorCifra);
    if (value.is_number_integer()) {
        const qint64 n = value.get<qint64>();
        // Both ends are compared instead of taking the absolute value, which overflows for the
        // lowest qint64.
        return n <= qint64(kMayorCifra) && n >= -qint64(kMayorCifra);
    }
    if (value.is_number_float())
        return std::fabs(value.get<double>()) <= kMayorCifra;
    return true;
}

double realLeido(double valor, std::string_view escrito)
{
    // Only a token read as the bound itself can hide a magnitude past it. Its decimal mark is the
    // one of the C library's locale, which the parser hands strtod.
    if (std::fabs(valor) != kMayorCifra)
        return valor;
    // "9007199254740992.5" is read as 2^53 and leaves here as 9007199254740994, which
    // `cifraEnRango` refuses; "9007199254740992.0" stays as it is.
    return pasaDeLaMayorCifra(escrito, ".,").value_or(false) ? masAllaDeLaMayorCifra(valor) : valor;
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
            // One figure out of range condemns the whole value. Digits inside a string are not
            // judged here.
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
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw.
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
        // 12.0 becomes 12, which is written without ".0"; 12.5 and 1e300 stay reals, as no qint64
        // equals them.
        if (const auto entero = enteroTruncado(d); entero && double(*entero) == d)
            value = *entero;
    }
}

} // namespace

Json conEnterosExactos(Json value)
{
    // `value` is the function's own copy, so the caller's document keeps its reals.
    enterosEnSitio(value);
    return value;
}

QByteArray serializeCuerpo(const Json &value)
{
    return serialize(conEnterosExactos(value));
}

QString toQString(const std::string &s)
{
    // The size is passed along so that a NUL inside the text does not cut it short.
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
    // The pointer leads into `obj` and lasts no longer than the field does. A field holding null
    // is found, unlike a missing one.
    return it == obj.end() ? nullptr : &*it;
}

QString text(const Json &value, const QString &fallback)
{
    if (value.is_string())
        return toQString(value.get_ref<const std::string &>());
    // Numbers and booleans come out as their JSON text, such as "12.5" or "true"; null, arrays and
    // objects give the fallback.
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
        // Tried as a whole number first, because a double would round long figures. "12.7" fails
        // here and is truncated to 12 below.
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
    // Absent and null both mean the default; a string or a boolean leaves `n` empty and gives
    // nothing.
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
    // Integers have not met the bound yet; only the real branch checked it.
    if (n && (*n > qint64(kMayorCifra) || *n < -qint64(kMayorCifra)))
        return std::nullopt;
    return n;
}

std::optional<double> leerNumero(const Json &obj, std::string_view key, double siFalta)
{
    const Json *v = find(obj, key);
    if (!v || v->is_null())
        return siFalta;
    // The bound judged on the integer itself: 9007199254740993 as a double is 2^53.
    if (v->is_number() && cifraEnRango(*v))
        return v->get<double>();
    // A present field of another type or out of range never turns into `siFalta`.
    return std::nullopt;
}

std::optional<double> numeroDeTexto(std::string_view texto)
{
    constexpr std::string_view kBlancos = " \t\n\r\f\v";
    const std::size_t inicio = texto.find_first_not_of(kBlancos);
    if (inicio == std::string_view::npos)
        return std::nullopt;
    const std::string_view t = texto.substr(inicio, texto.find_last_not_of(kBlancos) - inicio + 1);
    // Settles both the shape and the side of the bound from the digits, before any rounding. Only
    // "." is a decimal mark here, so "1,5" is refused.
    const std::optional<bool> pasa = pasaDeLaMayorCifra(t, ".");
    if (!pasa)
        return std::nullopt;
    // from_chars reads the same shape, less a leading "+", whatever the locale.
    const std::string_view numero = t.front() == '+' ? t.substr(1) : t;
    double d = 0;
    const auto [fin, error] = std::from_chars(numero.data(), numero.data() + numero.size(), d);
    // `from_chars` reports too large and too small alike and leaves `d` untouched. `pasa` tells
    // them apart: "1e400" becomes infinity, "1e-400" zero.
    if (error == std::errc::result_out_of_range)
        d = std::copysign(*pasa ? std::numeric_limits<double>::infinity() : 0.0, t.front() == '-' ? -1.0 : 1.0);
    else if (error != std::errc() || fin != numero.data() + numero.size())
        return std::nullopt;
    // "9007199254740993" rounds to 2^53 and is pushed past it, so the check in `leerNumeroOTexto`
    // still sees it as too large.
    return *pasa ? masAllaDeLaMayorCifra(d) : d;
}

std::optional<double> leerNumeroOTexto(const Json &obj, std::string_view key, double siFalta)
{
    const Json *v = find(obj, key);
    if (!v || !v->is_string())
        return leerNumero(obj, key, siFalta);
    // Blank text gives nothing, not `siFalta`, which is left for an absent or null field.
    const std::optional<double> d = numeroDeTexto(v->get_ref<const std::string &>());
    if (d && std::fabs(*d) <= kMayorCifra)
        return d;
    return std::nullopt;
}

std::optional<qint64> leerEnteroOTexto(const Json &obj, std::string_view key, qint64 siFalta)
{
    const Json *v = find(obj, key);
    if (!v || !v->is_string())
        return leerEntero(obj, key, siFalta);
    const std::optional<double> d = leerNumeroOTexto(obj, key);
    // "12.0" gives 12 and "12.5" nothing. The bound was already checked, so the conversion fits a
    // qint64.
    if (d && std::trunc(*d) == *d)
        return qint64(*d);
    return std::nullopt;
}

bool cifrasLegibles(const Json &registro, std::initializer_list<std::string_view> cifras)
{
    if (!registro.is_object())
        return false;
    // The test is whether a number was read, not its value: 0 passes, and so does an absent or
    // null field.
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
    // A missing or null list is accepted and leaves `registros` as constructed; anything else must
    // be an array.
    if (const Json *lista = find(respuesta, clave); lista && !lista->is_null()) {
        if (!lista->is_array())
            return std::nullopt;
        // One unreadable record refuses the whole page, before anything is copied.
        for (const Json &r : *lista)
            if (!legible(r))
                return std::nullopt;
        p.registros = *lista;
    }
    const auto total = leerEntero(respuesta, "total");
    if (!total)
        return std::nullopt;
    p.total = *total;
    // Checked for presence first, so that an absent count leaves `totalPages` as constructed,
    // where an absent `total` takes the default of `leerEntero`.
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
    // An empty list passes.
    for (const Json &registro : lista)
        if (!cifrasLegibles(registro, cifras))
            return false;
    return true;
}

bool isTrue(const Json &obj, std::string_view key)
{
    const Json *v = find(obj, key);
    // Only a JSON true counts; 1 and "true" do not.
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
    // An id must be written as an integer: 12.0 and "12" give nothing, with no conversion tried.
    if (!v || !v->is_number_integer())
        return std::nullopt;
    if (v->is_number_unsigned())
        return enteroSinSigno(v->get<std::uint64_t>());
    return v->get<qint64>();
}

} // namespace json
