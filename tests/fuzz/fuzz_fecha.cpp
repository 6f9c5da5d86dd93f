// The typed date field's reading and mask, and the server's date reader, on any text. A date
// that was read writes back as dd/mm/aaaa and reads again as the same day; a server's date-time
// that was read writes back as a text the reader reads as the same moment, with a zone as it came.
#include "core/iso8601.h"
#include "kit/format/fecha_tecleada.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

// The program's zone, whose offset at the years' ends (its local mean time before 1912, -04:56:16
// in the year 1) is where the writer and the reader could part.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("TZ", "America/Bogota");
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<iso8601::Leida> leida = iso8601::leer(texto)) {
        const QString escrito = iso8601::escribir(*leida);
        const std::optional<iso8601::Leida> otra = iso8601::leer(escrito);
        if (!otra || otra->local != leida->local || otra->conZona != leida->conZona
            || iso8601::escribir(*otra) != escrito)
            std::abort();
    }
    if (const auto m = app_date_field::aplicarMascara(texto); m && m->size() > 10)
        std::abort();
    const app_date_field::LecturaFecha l = app_date_field::leerTexto(texto);
    if (l.tipo == app_date_field::LecturaFecha::Tipo::Valida) {
        if (!l.fecha.isValid())
            std::abort();
        const auto otra = app_date_field::leerTexto(app_date_field::formatear(l.fecha));
        if (otra.tipo != app_date_field::LecturaFecha::Tipo::Valida || otra.fecha != l.fecha)
            std::abort();
    }
    return 0;
}
