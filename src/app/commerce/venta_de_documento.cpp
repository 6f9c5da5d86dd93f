#include "venta_de_documento.h"

#include "commerce/lista_documentos.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<ResultadoVenta> enviarVentaDeDocumento(RutaDocumento ruta, qint64 id, QString accion, Json cobro)
{
    ResultadoVenta r = co_await DocumentoService::vender(std::move(ruta), id, std::move(accion), std::move(cobro));
    co_return r;
}

} // namespace

QCoro::Task<> venderDocumento(ListaDocumentosBase *lista, DocumentoComercial d, VentaDeDocumento venta)
{
    QPointer<ListaDocumentosBase> self(lista);
    if (!d.id)
        co_return;
    const qint64 id = *d.id;
    venta.cobro.feDesconocida = lista->feDesconocida();
    venta.cobro.feDisponible = lista->feDisponible();
    const QString rutaPrevia = venta.ruta.de(id, u"/previsualizar"_s);
    const std::optional<Json> cobro = co_await cobrarDocumento(lista, lista->state(), rutaPrevia, d, venta.cobro);
    if (!self || !cobro)
        co_return;

    CompuertaVenta compuerta;
    // The same charge is sent again after every gate; the gate's answer settled it, so each time
    // with a new key.
    compuerta.enviar = [ruta = venta.ruta, id, accion = venta.accion, cuerpo = *cobro] {
        return enviarVentaDeDocumento(ruta, id, accion, cuerpo);
    };
    compuerta.textos = venta.textos;
    compuerta.identificacionCliente = d.identificacion.value_or(QString());
    compuerta.alConcluir = [self, vendida = venta.textoVendida, rechazo = venta.textoRechazo](const ResultadoCompuerta &r) {
        if (self)
            concluirVentaDeDocumento(self, r, vendida, rechazo, [self] {
                if (self)
                    self->recargar();
            });
    };
    co_await venderConCompuertas(lista, lista->state(), std::move(compuerta));
}
