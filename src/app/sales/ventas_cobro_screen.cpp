// The charge of the point of sale, from "Procesar venta" to the registered sale: the register
// gate, the server's preview, "Confirmar venta", the registration sent from that dialog (which
// stays when the sale did not go through) and what the screen does with each answer, the
// correction of an incomplete customer with its retry, and the receipt.
#include "sales/ventas_screen.h"

#include "commerce/logo_negocio_provider.h"
#include "commerce/caja_provider.h"
#include "commerce/modal_cobro.h"
#include "commerce/recibo_venta_pdf.h"
#include "commerce/venta_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/campo_busqueda_cliente.h"
#include "commerce/cliente_modal.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "kit/search_dropdown.h"
#include "kit/sigue_en_pantalla.h"
#include "sales/confirmar_venta_modal.h"
#include "sales/puerta_caja.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<> VentasScreen::mostrarModalPago()
{
    // The button stays busy until the sale is registered or dropped: the same cart is never
    // charged twice by a second press.
    QPointer<VentasScreen> self(this);
    const bool abierta = co_await exigeCajaAbierta(this, _state);
    if (!self || !abierta)
        co_return;
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        co_return;

    Json cuerpo = cobro_venta::cuerpoPrevisualizacion(*idNegocio, _clienteSeleccionado, _conceptoRetencion,
                                                       _carrito);
    // Any failure gives no preview: the dialog then charges the cart's own total.
    const std::optional<VistaPreviaCobro> vista = co_await VentaService::previsualizarVenta(std::move(cuerpo));
    if (!sigueEnPantalla(self))
        co_return;

    EntradaConfirmarVenta entrada;
    entrada.subtotal = subtotal();
    entrada.iva = totalBruto() - subtotal();
    entrada.total = totalPrevisto(vista, totalBruto());
    entrada.retenciones = filasDeRetencion(vista, u"\u2212 "_s);
    entrada.cliente = _clienteSeleccionado;
    entrada.feDisponible = _feDisponible;
    entrada.feDesconocida = _feDesconocida;
    entrada.sinExistencia =
        cobro_venta::lineasSinExistencia(_carrito, _state.read<PermiteInventarioNegativoProvider>().value());
    // The sale is registered from the dialog, which stays with the choices when it did not go
    // through.
    entrada.enviar = [self](EleccionCobro eleccion) { return enviarVenta(self, std::move(eleccion)); };
    QCoro::Task<std::optional<EleccionCobro>> dialogo = ConfirmarVentaModal::show(this, std::move(entrada));
    co_await std::move(dialogo);
}

QCoro::Task<bool> VentasScreen::enviarVenta(QPointer<VentasScreen> self, EleccionCobro eleccion)
{
    if (!self)
        co_return true;
    const bool cerrar = co_await self->finalizarVenta(std::move(eleccion));
    co_return cerrar;
}

QCoro::Task<bool> VentasScreen::finalizarVenta(EleccionCobro eleccion)
{
    QPointer<VentasScreen> self(this);
    const std::optional<Sesion> sesion = _state.read<AuthNotifier>().sesion();
    const std::optional<qint64> negocio = _state.read<AuthNotifier>().idNegocio();
    if (!sesion || !negocio)
        co_return true;
    const qint64 idNegocio = *negocio;
    Json cuerpo = cobro_venta::cuerpoRegistro(idNegocio, sesion->datos.value("id_usuario", Json()), _clienteSeleccionado,
                                              _conceptoRetencion, _carrito, eleccion);
    const ResultadoVenta r = co_await VentaService::registrarVenta(std::move(cuerpo));
    if (!self)
        co_return true;

    if (r.clienteIncompleto) {
        const QString mensaje = r.mensajeRespuesta.value_or(u"Faltan datos del cliente para poder facturar."_s);
        QTimer::singleShot(0, this, [self, mensaje, eleccion] {
            if (self)
                QCoro::connect(self->corregirClienteYReintentar(mensaje, eleccion), self.data(), [] {});
        });
        co_return true;
    }
    if (r.success) {
        _carrito.clear();
        _conceptoRetencion.reset();
        _retencionElegida = false;
        _clienteSeleccionado.reset();
        mostrarCliente();
        buildCarritoList();
        buildTotalSection();
        QCoro::connect(cargarDatos(), this, [] {});
        QString texto = u"Venta guardada correctamente"_s;
        if (r.consolidado)
            texto += u" · Total: "_s + moneda::formatoMoneda(Dinero::de(*r.consolidado, "total_final"));
        OrvaneToast::success(this, texto);
        if (eleccion.imprimir && r.venta) {
            const Json venta = *r.venta;
            const Json datos = sesion->datos;
            QTimer::singleShot(0, this, [self, venta, datos, eleccion] {
                if (self)
                    self->imprimirRecibo(venta, datos, eleccion.cambio, eleccion.efectivoRecibido);
            });
        }
        co_return true;
    }
    if (r.requiereCaja) {
        // The cart and the customer stay; once a register is open the cashier charges again.
        QTimer::singleShot(0, this, [self, idNegocio] {
            if (self)
                QCoro::connect(self->ofrecerCaja(idNegocio), self.data(), [] {});
        });
        co_return true;
    }
    OrvaneToast::error(this, r.mensajeO(u"Error"_s));
    co_return false;
}

QCoro::Task<> VentasScreen::ofrecerCaja(qint64 idNegocio)
{
    QPointer<VentasScreen> self(this);
    co_await _state.read<CajaNotifier>().cargar(idNegocio);
    if (!self)
        co_return;
    co_await exigeCajaAbierta(this, _state);
}


QCoro::Task<> VentasScreen::corregirClienteYReintentar(QString mensaje, EleccionCobro eleccion)
{
    OrvaneToast::warning(this, mensaje);
    if (!_clienteSeleccionado)
        co_return;
    QPointer<VentasScreen> self(this);
    ClienteModal::show(
        this,
        [self, eleccion](const Json &guardado) {
            if (self)
                QCoro::connect(self->reintentarConCliente(json::str(guardado, "identificacion"), eleccion), self.data(),
                               [] {});
        },
        _state, _clienteSeleccionado);
}

QCoro::Task<> VentasScreen::reintentarConCliente(QString identificacion, EleccionCobro eleccion)
{
    // The saved customer is found again by its identification and becomes the sale's customer;
    // the sale then goes again, from the same choices, with a new key.
    QPointer<VentasScreen> self(this);
    const std::optional<Json> cliente = co_await ClienteSearchField::buscarClienteUnico(_state, identificacion);
    if (!self)
        co_return;
    if (cliente)
        elegirCliente(*cliente);
    co_await finalizarVenta(eleccion);
}

namespace {

QCoro::Task<> imprimirReciboVenta(QPointer<QWidget> contexto, QPointer<AppState> state, Json venta, Json sesion,
                                  std::optional<Dinero> cambio, std::optional<Dinero> efectivoRecibido)
{
    if (!state)
        co_return;
    QString fallo;
    try {
        const QByteArray logo = co_await logoParaImprimir(*state);
        if (!state)
            co_return;  // the program is closing: nothing is printed any more
        co_await ReciboVentaPdf::imprimir(std::move(venta), std::optional<Json>(std::move(sesion)), logo, cambio,
                                          efectivoRecibido);
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    // The sale stays registered either way: the receipt can be printed again from the history.
    if (!fallo.isNull() && contexto)
        OrvaneToast::warning(contexto, u"No se pudo abrir la impresión del recibo: "_s + fallo);
}

} // namespace

void VentasScreen::imprimirRecibo(Json venta, Json sesion, std::optional<Dinero> cambio,
                                  std::optional<Dinero> efectivoRecibido)
{
    QCoro::connect(imprimirReciboVenta(QPointer<QWidget>(this), QPointer<AppState>(&_state), std::move(venta),
                                       std::move(sesion), cambio, efectivoRecibido),
                   &_state, [] {});
}
