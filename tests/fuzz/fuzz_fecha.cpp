// The typed date field's reading and mask, and the server's date reader, on any text. A date
// that was read writes back as dd/mm/aaaa and reads again as the same day.
#include "core/iso8601.h"
#include "kit/format/fecha_tecleada.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)iso8601::parse(texto);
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
