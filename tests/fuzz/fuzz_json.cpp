// The JSON readers on any body the server could send: every reader on every key of an object,
// and the request-body writer on whatever parsed. Nothing may crash or be undefined, a reader
// never wraps a figure round, a body written for the wire reads back as the same values, and a
// number reads as the same characters sent as numeric text do.
#include "core/json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void leerClave(const Json &obj, const std::string &clave)
{
    (void)json::str(obj, clave, QStringLiteral("x"));
    (void)json::isTrue(obj, clave);
    (void)json::flag(obj, clave, true);
    const double n = json::num(obj, clave, -1);
    if (!std::isfinite(n))
        std::abort();
    const qint64 i = json::integer(obj, clave, -1);
    const Json &v = obj.at(clave);
    // A real is truncated, never wrapped: the whole number lies within one of the real.
    if (v.is_number_float() && i != -1 && std::fabs(double(i) - v.get<double>()) >= 1.0)
        std::abort();
    if (const auto id = json::intId(obj, clave); id && (!v.is_number_integer() || *id != i))
        std::abort();
    if (const auto e = json::leerEntero(obj, clave, 7); e && v.is_number_float() && double(*e) != v.get<double>())
        std::abort();
    if (const auto d = json::leerNumero(obj, clave, 7); d && !std::isfinite(*d))
        std::abort();
}

void recorrer(const Json &value, int profundidad)
{
    if (profundidad > 64)
        return;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            leerClave(value, it.key());
            recorrer(it.value(), profundidad + 1);
        }
    } else if (value.is_array()) {
        for (const Json &hijo : value)
            recorrer(hijo, profundidad + 1);
    }
    (void)json::text(value, QStringLiteral("x"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)json::parseObject(body);
    const auto value = json::parse(body);
    if (!value)
        return 0;
    recorrer(*value, 0);
    // A number reads as the same characters sent as text do (less a byte-order mark, which the
    // parser skips, and what follows a NUL, where it stops: no numeric text holds either).
    if (value->is_number() && !body.startsWith("\xEF\xBB\xBF") && !body.contains('\0')) {
        const Json numero{{"n", *value}};
        const Json texto{{"n", body.toStdString()}};
        if (json::leerNumero(numero, "n") != json::leerNumeroOTexto(texto, "n")
            || json::leerEntero(numero, "n") != json::leerEnteroOTexto(texto, "n"))
            std::abort();
    }
    // The wire form parses back to the same values (whole reals became integers of equal value).
    const auto otra = json::parse(json::serializeCuerpo(*value));
    if (!otra || *otra != *value)
        std::abort();
    return 0;
}
