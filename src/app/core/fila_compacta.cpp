#include "fila_compacta.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Where the packed record rides in the row: a key no record of the service carries.
constexpr const char *kRegistro = "__registro";

// The packed part holds the rest of the record: first how many of its fields the row keeps, then
// their places in the record (so the record comes back in its own order), then the other fields
// (MessagePack). A record of more fields than a place can name is packed whole, naming none.
constexpr std::size_t kMayorLugar = 255;

// A record's fields go packed as one list, each key followed by its value, and come back by
// appending each field in turn. Read back as a MessagePack map, every key would first be looked
// for among those already read: for a report row of a thousand columns that made each row drawn
// cost more than a frame.
void empacarCampos(const Json &objeto, std::vector<std::uint8_t> &destino)
{
    const std::uint32_t n = std::uint32_t(2 * objeto.size());
    if (n <= 15) {
        destino.push_back(std::uint8_t(0x90 | n));
    } else if (n <= 0xFFFF) {
        destino.insert(destino.end(), {0xdc, std::uint8_t(n >> 8), std::uint8_t(n)});
    } else {
        destino.insert(destino.end(),
                       {0xdd, std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
    }
    for (const auto &[clave, valor] : objeto.get_ref<const Json::object_t &>()) {
        Json::to_msgpack(Json(clave), destino);
        Json::to_msgpack(valor, destino);
    }
}

// The object `empacarCampos` packed; a discarded value for bytes that do not read as one.
Json leerCampos(std::vector<std::uint8_t>::const_iterator desde, std::vector<std::uint8_t>::const_iterator hasta)
{
    Json lista = Json::from_msgpack(desde, hasta, true, false);
    if (lista.is_discarded() || !lista.is_array() || lista.size() % 2 != 0)
        return Json(Json::value_t::discarded);
    auto &elementos = lista.get_ref<Json::array_t &>();
    Json objeto = Json::object();
    auto &campos = objeto.get_ref<Json::object_t &>();
    campos.reserve(elementos.size() / 2);
    for (std::size_t i = 0; i < elementos.size(); i += 2) {
        if (!elementos[i].is_string())
            return Json(Json::value_t::discarded);
        campos.emplace_back(std::move(elementos[i].get_ref<std::string &>()), std::move(elementos[i + 1]));
    }
    return objeto;
}

// Big-endian, as MessagePack writes lengths.
std::uint64_t leerLargo(const std::uint8_t *p, int bytes)
{
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i)
        n = (n << 8) | p[i];
    return n;
}

// How many bytes the MessagePack value at `p` takes (containers with all they hold); 0 when the
// bytes up to `fin` do not hold one.
std::size_t largoValor(const std::uint8_t *p, const std::uint8_t *fin)
{
    const std::uint8_t *q = p;
    std::uint64_t pendientes = 1;
    while (pendientes > 0) {
        if (q >= fin)
            return 0;
        const std::uint8_t b = *q++;
        --pendientes;
        std::uint64_t saltar = 0;  // bytes after the tag (and its length, read below)
        int largo = 0;             // bytes of a length that follows the tag
        if (b <= 0x7f || b >= 0xe0) {
            continue;  // a small integer in the tag itself
        } else if ((b & 0xf0) == 0x80) {
            pendientes += 2u * (b & 0x0f);
            continue;
        } else if ((b & 0xf0) == 0x90) {
            pendientes += b & 0x0f;
            continue;
        } else if ((b & 0xe0) == 0xa0) {
            saltar = b & 0x1f;
        } else {
            switch (b) {
            case 0xc0: case 0xc2: case 0xc3: break;                    // nil, false, true
            case 0xc4: case 0xd9: largo = 1; break;                     // bin 8, str 8
            case 0xc5: case 0xda: largo = 2; break;                     // bin 16, str 16
            case 0xc6: case 0xdb: largo = 4; break;                     // bin 32, str 32
            case 0xc7: largo = 1; saltar = 1; break;                    // ext 8 (and its type)
            case 0xc8: largo = 2; saltar = 1; break;
            case 0xc9: largo = 4; saltar = 1; break;
            case 0xcc: case 0xd0: saltar = 1; break;                    // 8-bit integers
            case 0xcd: case 0xd1: saltar = 2; break;
            case 0xca: case 0xce: case 0xd2: saltar = 4; break;         // float 32, 32-bit integers
            case 0xcb: case 0xcf: case 0xd3: saltar = 8; break;
            case 0xd4: saltar = 2; break;                               // fixext 1 … 16, with the type
            case 0xd5: saltar = 3; break;
            case 0xd6: saltar = 5; break;
            case 0xd7: saltar = 9; break;
            case 0xd8: saltar = 17; break;
            case 0xdc: case 0xde: case 0xdd: case 0xdf: {              // arrays and maps of 16 and 32
                const int n = b == 0xdc || b == 0xde ? 2 : 4;
                if (fin - q < n)
                    return 0;
                const std::uint64_t elementos = leerLargo(q, n);
                q += n;
                pendientes += b >= 0xde ? 2 * elementos : elementos;
                continue;
            }
            default:
                return 0;
            }
        }
        if (largo > 0) {
            if (fin - q < largo)
                return 0;
            saltar += leerLargo(q, largo);
            q += largo;
        }
        if (std::uint64_t(fin - q) < saltar)
            return 0;
        q += saltar;
    }
    return std::size_t(q - p);
}

} // namespace

namespace fila_compacta {

Json de(const Json &registro, std::initializer_list<std::string_view> claves)
{
    if (!registro.is_object())
        return registro;
    const auto &todos = registro.get_ref<const Json::object_t &>();
    const bool alguno = std::any_of(todos.begin(), todos.end(), [&](const auto &campo) {
        return std::find(claves.begin(), claves.end(), campo.first) != claves.end();
    });
    if (alguno)
        return de(Json(registro), claves);
    // Nothing of it is kept beside: the row is the record packed whole, with no copy made first.
    thread_local std::vector<std::uint8_t> borrador;
    borrador.assign(1, 0);
    empacarCampos(registro, borrador);
    return Json::binary(std::vector<std::uint8_t>(borrador.begin(), borrador.end()));
}

bool empacada(const Json &fila)
{
    const Json *empacado = fila.is_binary() ? &fila : json::find(fila, kRegistro);
    return empacado && empacado->is_binary();
}

Json de(Json &&registro, std::initializer_list<std::string_view> claves)
{
    if (!registro.is_object())
        return std::move(registro);
    auto &todos = registro.get_ref<Json::object_t &>();
    const bool conLugares = todos.size() <= kMayorLugar;
    Json fila = Json::object();
    auto &campos = fila.get_ref<Json::object_t &>();
    campos.reserve(1 + std::size_t(std::count_if(todos.begin(), todos.end(), [&](const auto &campo) {
                       return std::find(claves.begin(), claves.end(), campo.first) != claves.end();
                   })));
    Json resto = Json::object();
    auto &otros = resto.get_ref<Json::object_t &>();
    otros.reserve(todos.size());
    // Packed into a buffer kept by the thread, then copied once at its size: a buffer growing by
    // doubling for every record leaves holes the size of a record between the rows.
    thread_local std::vector<std::uint8_t> borrador;
    borrador.assign(1, 0);
    for (std::size_t i = 0; i < todos.size(); ++i) {
        auto &[clave, valor] = *(todos.begin() + std::ptrdiff_t(i));
        const bool guardado = std::find(claves.begin(), claves.end(), clave) != claves.end();
        if (guardado)
            campos.emplace_back(clave, conLugares ? std::move(valor) : valor);
        if (guardado && conLugares)
            borrador.push_back(std::uint8_t(i));
        else
            otros.emplace_back(clave, std::move(valor));
    }
    borrador[0] = std::uint8_t(borrador.size() - 1);
    empacarCampos(resto, borrador);
    campos.emplace_back(kRegistro, Json::binary(std::vector<std::uint8_t>(borrador.begin(), borrador.end())));
    return fila;
}

Json registro(const Json &fila)
{
    const Json *empacado = fila.is_binary() ? &fila : json::find(fila, kRegistro);
    if (!empacado || !empacado->is_binary())
        return fila;
    const auto &bytes = empacado->get_binary();
    const std::size_t guardados = bytes.empty() ? 0 : bytes[0];
    if (bytes.size() < 1 + guardados)
        return fila;
    Json resto = leerCampos(bytes.begin() + 1 + std::ptrdiff_t(guardados), bytes.end());
    if (resto.is_discarded() || !resto.is_object())
        return fila;
    if (guardados == 0 || fila.is_binary())
        return resto;
    // The kept fields, in the record's order, go back to their places among the others.
    const auto &campos = fila.get_ref<const Json::object_t &>();
    auto &otros = resto.get_ref<Json::object_t &>();
    if (campos.size() != guardados + 1)
        return fila;
    Json completo = Json::object();
    auto &todos = completo.get_ref<Json::object_t &>();
    todos.reserve(guardados + otros.size());
    std::size_t g = 0;
    std::size_t o = 0;
    while (g < guardados || o < otros.size()) {
        if (g < guardados && (bytes[1 + g] == todos.size() || o == otros.size())) {
            const auto &campo = *(campos.begin() + std::ptrdiff_t(g));
            todos.emplace_back(campo.first, campo.second);
            ++g;
        } else {
            auto &otro = *(otros.begin() + std::ptrdiff_t(o));
            todos.emplace_back(otro.first, std::move(otro.second));
            ++o;
        }
    }
    return completo;
}

Json campos(const Json &fila, const std::vector<std::string> &claves)
{
    const auto pedida = [&claves](std::string_view clave) {
        return std::find(claves.begin(), claves.end(), clave) != claves.end();
    };
    Json out = Json::object();
    auto &salida = out.get_ref<Json::object_t &>();
    const Json *empacado = fila.is_binary() ? &fila : json::find(fila, kRegistro);
    if (fila.is_object()) {
        for (const auto &[clave, valor] : fila.get_ref<const Json::object_t &>())
            if (clave != kRegistro && pedida(clave))
                salida.emplace_back(clave, valor);
    }
    if (!empacado || !empacado->is_binary())
        return out;
    const auto &bytes = empacado->get_binary();
    const std::uint8_t *p = bytes.data();
    const std::uint8_t *fin = p + bytes.size();
    if (bytes.empty() || bytes.size() < 1 + std::size_t(bytes[0]))
        return out;
    p += 1 + bytes[0];
    // The list of the other fields: each key (a string) followed by its value.
    std::uint64_t n = 0;
    if (p < fin && (*p & 0xf0) == 0x90) {
        n = *p & 0x0f;
        p += 1;
    } else if (p < fin && (*p == 0xdc || *p == 0xdd)) {
        const int largo = *p == 0xdc ? 2 : 4;
        if (fin - p < 1 + largo)
            return out;
        n = leerLargo(p + 1, largo);
        p += 1 + largo;
    } else {
        return out;
    }
    const auto tiene = [&salida](std::string_view clave) {
        return std::any_of(salida.begin(), salida.end(), [clave](const auto &campo) { return campo.first == clave; });
    };
    for (std::uint64_t i = 0; i < n / 2; ++i) {
        // The key, read where it lies: a string of up to 31 bytes, or of a length of 1, 2 or 4.
        const std::size_t largoClave = largoValor(p, fin);
        int cabecera = 0;
        if (largoClave > 0 && (*p & 0xe0) == 0xa0)
            cabecera = 1;
        else if (largoClave > 0 && *p >= 0xd9 && *p <= 0xdb)
            cabecera = 1 + (1 << (*p - 0xd9));
        if (cabecera == 0)
            return out;
        const std::string_view clave(reinterpret_cast<const char *>(p + cabecera), largoClave - std::size_t(cabecera));
        p += largoClave;
        const std::size_t largo = largoValor(p, fin);
        if (largo == 0)
            return out;
        // A field kept beside the packed record of a long one is in both.
        if (pedida(clave) && !tiene(clave))
            salida.emplace_back(std::string(clave), Json::from_msgpack(p, p + largo, true, false));
        p += largo;
    }
    return out;
}

QByteArray empacar(const Json &registro)
{
    // Packed into the thread's buffer, then copied once at its size.
    thread_local std::vector<std::uint8_t> borrador;
    borrador.clear();
    Json::to_msgpack(registro, borrador);
    return QByteArray(reinterpret_cast<const char *>(borrador.data()), qsizetype(borrador.size()));
}

Json desempacar(const QByteArray &empacado)
{
    Json r = Json::from_msgpack(empacado.cbegin(), empacado.cend(), true, false);
    return r.is_discarded() ? Json() : r;
}

} // namespace fila_compacta
