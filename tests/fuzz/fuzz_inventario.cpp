// The inventory readers on any answer: the stock page with its summary, each product, a kardex
// movement, the adjustment documents with their lines and the adjustments' figures.
#include "inventory/ajuste_inventario.h"
#include "inventory/ajuste_inventario_service.h"
#include "inventory/inventario_service.h"
#include "objetos_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto json = fuzz::leerJson(data, size);
    if (!json)
        return 0;
    for (const qint64 pagina : {1, 2})
        (void)InventarioService::leerPagina(*json, pagina);
    fuzz::cadaRegistro(*json, [](const Json &registro) {
        (void)ProductoInventario::leer(registro);
        (void)InventarioService::leerMovimiento(registro);
        (void)AjusteDetalleLinea::fromJson(registro);
        (void)AjusteDocumento::fromJson(registro);
        (void)EstadisticasAjustes::leer(registro);
        for (const Json &valor : registro)
            (void)AjusteDocumento::parseFecha(valor);
    });
    return 0;
}
