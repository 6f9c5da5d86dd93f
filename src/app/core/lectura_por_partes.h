#pragma once
// Parsing a long answer without holding it whole as JSON: every value is handed over as soon as
// it is complete, with where it lies, and a value the caller takes (turned into a compact record)
// is left out of what the parse keeps. A list of 20,000 records then never stands in memory as
// 20,000 JSON objects, only as the caller's records. Runs on any thread.
//
//     json::parsePorPartes(cuerpo, [&](const json::RutaJson &ruta, Json &valor) {
//         if (!ruta.es({"items", "*"}))
//             return true;          // kept in the result
//         filas.append(leer(valor));
//         return false;             // taken
//     });
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

// Where a value lies in an answer, from the top: the keys of records and the elements of lists.
class ORVANE_APP_EXPORT RutaJson {
public:
    // True when the path is exactly `pasos`, "*" standing for any element of a list:
    // {"estaciones", "*", "lineas", "*"} is every dish of every station.
    bool es(std::initializer_list<std::string_view> pasos) const;
    // The position of the innermost list element on the path; -1 when it holds none.
    qint64 indice() const;

private:
    friend class LectorPorPartes;
    struct Paso {
        bool lista = false;
        std::string clave;   // a record's key now being read
        qint64 indice = -1;  // a list's element now being read
    };
    std::vector<Paso> _pasos;
};

// `alCompletar` gets each complete value (a record, a list, a text, a number) after everything
// inside it; returning false takes it out of the result. The whole result (what was kept), or
// nothing when the body is not JSON.
using AlCompletar = std::function<bool(const RutaJson &ruta, Json &valor)>;
ORVANE_APP_EXPORT std::optional<Json> parsePorPartes(const QByteArray &cuerpo, const AlCompletar &alCompletar);

// The records of the list under `clave` of an object answer ({"pedidos": [...]}), each read by
// `leer` (const Json & → std::optional<T>) as soon as it is parsed, with the rest of the answer
// (`resto`, when given: the object without that list's records, for the figures beside it).
// Nothing when the body is not such an object, the key is missing or holds no list, or a record
// does not read.
template <typename T, typename F>
std::optional<QList<T>> leerListaPorPartes(const QByteArray &cuerpo, std::string_view clave, F &&leer,
                                           Json *resto = nullptr)
{
    QList<T> registros;
    bool legibles = true;
    std::optional<Json> sobrante = parsePorPartes(cuerpo, [&](const RutaJson &ruta, Json &valor) {
        if (!ruta.es({clave, "*"}))
            return true;
        if (legibles) {
            if (std::optional<T> r = leer(std::as_const(valor)))
                registros.append(std::move(*r));
            else
                legibles = false;
        }
        return false;
    });
    const Json *lista = sobrante ? find(*sobrante, clave) : nullptr;
    if (!legibles || !lista || !lista->is_array())
        return std::nullopt;
    if (resto)
        *resto = std::move(*sobrante);
    registros.squeeze();  // grown record by record: no spare room kept
    return registros;
}

} // namespace json
