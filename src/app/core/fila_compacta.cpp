#include "fila_compacta.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Where the packed record rides in the row: a key no record of the service carries.
constexpr const char *kRegistro = "__registro";

} // namespace

namespace fila_compacta {

Json de(const Json &registro, std::initializer_list<std::string_view> claves)
{
    if (!registro.is_object())
        return registro;
    Json fila = Json::object();
    auto &campos = fila.get_ref<Json::object_t &>();
    campos.reserve(claves.size() + 1);
    for (const auto &[clave, valor] : registro.get_ref<const Json::object_t &>())
        if (std::find(claves.begin(), claves.end(), clave) != claves.end())
            campos.emplace_back(clave, valor);
    // Packed into a buffer kept by the thread, then copied once at its size: a buffer growing by
    // doubling for every record leaves holes the size of a record between the rows.
    thread_local std::vector<std::uint8_t> borrador;
    borrador.clear();
    Json::to_msgpack(registro, borrador);
    campos.emplace_back(kRegistro, Json::binary(std::vector<std::uint8_t>(borrador.begin(), borrador.end())));
    return fila;
}

Json registro(const Json &fila)
{
    const Json *empacado = json::find(fila, kRegistro);
    if (!empacado || !empacado->is_binary())
        return fila;
    Json completo = Json::from_msgpack(empacado->get_binary(), true, false);
    return completo.is_discarded() ? fila : completo;
}

} // namespace fila_compacta
