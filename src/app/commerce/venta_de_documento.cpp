#include "venta_de_documento.h"

#include "commerce/lista_tipada.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<ResultadoVenta> enviarVentaDeDocumento(RutaDocumento ruta, qint64 id, QString accion, Json cobro)
{
    ResultadoVenta r = co_await DocumentoService::vender(std::move(ruta), id, std::move(accion), std::move(cobro));
    co_return r;
}

// One charge confirmed in the dialog, through the gates.
QCoro::Task<bool> venderCobro(QPointer<ListaTipadaBase> lista, CompuertaVenta compuerta, RutaDocumento ruta,
                              qint64 id, QString accion, Json cobro)
{
    if (!lista)
        co_return true;
    // The same charge is sent again after every gate; the gate's answer settled it, so each time
    // with a new key.
    compuerta.enviar = [ruta, id, accion, cobro] { return enviarVentaDeDocumento(ruta, id, accion, cobro); };
    const bool cerrar = co_await venderDesdeCobro(lista, lista->state(), std::move(compuerta));
    co_return cerrar;
}

} // namespace

QCoro::Task<> venderDocumento(ListaTipadaBase *lista, DocumentoComercial d, VentaDeDocumento venta)
{
    QPointer<ListaTipadaBase> self(lista);
    if (!d.id)
        co_return;
    const qint64 id = *d.id;
    venta.cobro.feDesconocida = lista->feDesconocida();
    venta.cobro.feDisponible = lista->feDisponible();
    const QString rutaPrevia = venta.ruta.de(id, u"/previsualizar"_s);

    CompuertaVenta compuerta;
    compuerta.textos = venta.textos;
    compuerta.identificacionCliente = d.identificacion.value_or(QString());
    compuerta.alConcluir = [self, vendida = venta.textoVendida, rechazo = venta.textoRechazo](const ResultadoCompuerta &r) {
        if (self)
            concluirVentaDeDocumento(self, r, vendida, rechazo, [self] {
                if (self)
                    self->recargar();
            });
    };
    // The charge is sent from the dialog, which stays with it when it did not go through.
    venta.cobro.enviar = [self, compuerta, ruta = venta.ruta, id, accion = venta.accion](Json cobro) {
        return venderCobro(self, compuerta, ruta, id, accion, std::move(cobro));
    };
    QCoro::Task<std::optional<Json>> cobro = cobrarDocumento(lista, lista->state(), rutaPrevia, d, venta.cobro);
    co_await std::move(cobro);
}
