#pragma once
// Server records stay JSON. ordered_json keeps the server's key order and keeps integers apart
// from reals; these readers are the only place JSON values become Qt values.
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

using Json = nlohmann::ordered_json;
// JSON values travel in QVariant (test data tables, signals). What Q_DECLARE_METATYPE(Json) would
// declare, with the registration itself in json.cpp: Qt's checks of Json's comparisons there are
// seconds of template work, which every unit that includes this header would do again.
template <>
struct QMetaTypeId<Json> {
    enum { Defined = 1 };
    ORVANE_APP_EXPORT static int qt_metatype_id();
};

namespace json {

// Parses a body; nothing when it is not JSON.
ORVANE_APP_EXPORT std::optional<Json> parse(const QByteArray &body);
// Parses a body that must be an object; nothing when it is not.
ORVANE_APP_EXPORT std::optional<Json> parseObject(const QByteArray &body);
ORVANE_APP_EXPORT QByteArray serialize(const Json &value);
// A request body as it goes out: every real that holds a whole number is written as an integer
// (1500000.0 as 1500000, -0.0 as 0), at any depth; fractions stay reals.
ORVANE_APP_EXPORT QByteArray serializeCuerpo(const Json &value);
ORVANE_APP_EXPORT Json conEnterosExactos(Json value);

ORVANE_APP_EXPORT QString toQString(const std::string &s);
ORVANE_APP_EXPORT std::string toStd(const QString &s);

// `obj[key]` when obj is an object holding key, else nullptr.
ORVANE_APP_EXPORT const Json *find(const Json &obj, std::string_view key);

// Text of a key: strings as they are, numbers and booleans written out, else `fallback`.
ORVANE_APP_EXPORT QString str(const Json &obj, std::string_view key, const QString &fallback = {});
// Number of a key: finite JSON numbers, or text that reads as a finite number; else `fallback`.
ORVANE_APP_EXPORT double num(const Json &obj, std::string_view key, double fallback = 0);
// Whole number of a key: integers, reals truncated, numeric text; else `fallback`, also for a
// value outside the range of qint64 (never a wrapped figure).
ORVANE_APP_EXPORT qint64 integer(const Json &obj, std::string_view key, qint64 fallback = 0);
// True only for a JSON true (the text "true" is not true).
ORVANE_APP_EXPORT bool isTrue(const Json &obj, std::string_view key);
// A boolean key, `fallback` when missing or not a boolean.
ORVANE_APP_EXPORT bool flag(const Json &obj, std::string_view key, bool fallback = false);
// An id that may go into a URL path: only a JSON integer within the range of qint64 qualifies.
ORVANE_APP_EXPORT std::optional<qint64> intId(const Json &obj, std::string_view key);

// The largest magnitude a figure may have: 2^53. Past it a double no longer holds every whole
// number, and no business holds such an amount or quantity.
inline constexpr double kMayorCifra = 9007199254740992.0;

// Strict readers for figures the client must read (a total, an amount, a page count): a missing
// or null key gives `siFalta`; a JSON number of the right kind whose magnitude is at most
// kMayorCifra gives its value; any other value (text, a list, a record, a real where a whole
// number is due, 1e20) gives nothing, and the caller treats the answer as unreadable instead of
// showing an invented 0 or a figure no business holds.
ORVANE_APP_EXPORT std::optional<qint64> leerEntero(const Json &obj, std::string_view key, qint64 siFalta = 0);
ORVANE_APP_EXPORT std::optional<double> leerNumero(const Json &obj, std::string_view key, double siFalta = 0);
// The same for a figure that may also arrive as numeric text ("25000", " 3 "): the text is read as
// the decimal number it writes (numeroDeTexto), within the same bounds. Text that writes no number
// stays of the wrong kind, and so does a fraction where a whole number is due.
ORVANE_APP_EXPORT std::optional<qint64> leerEnteroOTexto(const Json &obj, std::string_view key, qint64 siFalta = 0);
ORVANE_APP_EXPORT std::optional<double> leerNumeroOTexto(const Json &obj, std::string_view key, double siFalta = 0);

// The number a numeric text writes: blanks around, an optional sign, digits with at most one "."
// and an optional exponent ("25000", " -3.5 ", "1e3"); nothing for any other text. Its magnitude
// is judged on the digits written, not on the nearest double: "9007199254740993" reads past
// kMayorCifra (as the next double beyond it), though the nearest double is kMayorCifra itself, so
// every check of the bound refuses it as it refuses the JSON number 9007199254740993. A number too
// large for a double reads as infinity.
ORVANE_APP_EXPORT std::optional<double> numeroDeTexto(std::string_view texto);

// True when `registro` is a record (a JSON object) whose every key of `cifras` is missing, null
// or a figure leerNumero reads. What a service checks once for records the screens keep as JSON.
ORVANE_APP_EXPORT bool cifrasLegibles(const Json &registro, std::initializer_list<std::string_view> cifras);
// True when `lista` is a list of such records (a list or a text in place of a record is not).
ORVANE_APP_EXPORT bool registrosLegibles(const Json &lista, std::initializer_list<std::string_view> cifras);

// The frame of a page answer the screens keep as JSON: its records under `clave` (missing or null:
// none; anything but a list of records `legible` accepts: unreadable), "total" (missing: 0) and
// "total_pages" as sent (none when missing). Nothing when the answer is not an object or a
// figure is of the wrong kind.
struct PaginaDeLista {
    Json registros = Json::array();
    qint64 total = 0;
    std::optional<qint64> totalPages;
};
ORVANE_APP_EXPORT std::optional<PaginaDeLista> leerPaginaDeLista(const Json &respuesta, std::string_view clave,
                                                                 bool (*legible)(const Json &));

// Text of a value itself (same rules as str).
ORVANE_APP_EXPORT QString text(const Json &value, const QString &fallback = {});

} // namespace json
