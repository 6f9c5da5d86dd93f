// The import's answer on any body under any status: whatever comes reads into a result to show
// (a workbook's counts and its rows of errors, skips and warnings), never a failure.
#include "inventory/importacion_service.h"

#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks the status; the rest is the body.
    static constexpr int kEstados[] = {200, 201, 400, 401, 409, 413, 422, 500, 502};
    if (size == 0)
        return 0;
    const int status = kEstados[data[0] % std::size(kEstados)];
    const QByteArray cuerpo(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const ResultadoImportacion r = ImportacionService::leerRespuesta(status, cuerpo);
    for (const auto &[entidad, etiqueta] : entidadesDelModo(QStringLiteral("comercio_servicios")))
        (void)r.conteo(entidad);
    return 0;
}
