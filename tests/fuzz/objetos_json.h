#pragma once
// What the harnesses of the service's answers share: the input read as JSON, and every record in
// it, so that each reader meets the whole answer and each record nested in it (a list's items,
// a detail's lines) the way the program hands them over.
#include "core/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fuzz {

inline std::optional<Json> leerJson(const std::uint8_t *data, std::size_t size)
{
    return json::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

// `f` on `valor` and on every record below it, outermost first, down to a depth no answer needs.
template <typename F>
void cadaRegistro(const Json &valor, F &&f, int profundidad = 0)
{
    if (profundidad > 8)
        return;
    if (valor.is_object())
        f(valor);
    if (valor.is_object() || valor.is_array())
        for (const Json &hijo : valor)
            cadaRegistro(hijo, f, profundidad + 1);
}

} // namespace fuzz
