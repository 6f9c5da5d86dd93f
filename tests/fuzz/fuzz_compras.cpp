// The purchase readers on any answer: the history page with its summary (through the same page
// reader the history uses), each purchase and return with its lines, a payable's payments and
// the balance they leave, never below nothing however large the figures.
#include "commerce/documento_service.h"
#include "objetos_json.h"
#include "purchases/compra_registrada.h"
#include "purchases/devolucion_compra_service.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ApiResponse respuesta;
    respuesta.statusCode = 200;
    respuesta.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)leerHistorial<CompraRegistrada, ResumenCompras>(respuesta, 1, CompraRegistrada::leer, ResumenCompras::leer);
    const auto json = fuzz::leerJson(data, size);
    if (!json)
        return 0;
    std::optional<QList<PagoCompra>> pagos;
    if (json->is_object())
        if (const Json *lista = json::find(*json, "pagos"))
            pagos = leerPagosCompra(*lista);
    if (json->is_array())
        pagos = leerPagosCompra(*json);
    fuzz::cadaRegistro(*json, [&](const Json &registro) {
        (void)DevolucionRegistrada::leer(registro);
        const auto compra = CompraRegistrada::leer(registro);
        if (!compra)
            return;
        (void)compras::fecha(compra->fecha);
        (void)compras::insigniaEstado(*compra);
        (void)compras::insigniaDian(*compra);
        const SaldoCompra saldo = SaldoCompra::de(*compra, pagos.value_or(QList<PagoCompra>{}));
        if (saldo.pendiente < Dinero())
            std::abort();
    });
    return 0;
}
