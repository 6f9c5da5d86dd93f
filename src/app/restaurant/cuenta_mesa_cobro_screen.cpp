// Charging an open account: the warning about lines that never reached the kitchen, the shared
// charge dialog with the account's own preview, the charge itself, the open-register gate with
// the same charge repeated once a register is open, and the receipt offer.
#include "restaurant/cuenta_mesa_screen.h"

#include "commerce/logo_negocio_provider.h"
#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "commerce/documento_comercial.h"
#include "commerce/modal_cobro.h"
#include "commerce/recibo_venta_pdf.h"
#include "commerce/venta_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/theme/metrics.h"
#include "restaurant/casilla_linea.h"
#include "restaurant/salon_service.h"

#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

const Glyph kAvisoCajaCuenta = regularGlyph(0xE4E0);  // warning

// A yes-or-no dialog with a paragraph of text; yes only from the primary action.
QCoro::Task<bool> preguntarCobro(QWidget *contexto, QString titulo, QString subtitulo, QString texto, qreal ancho,
                                 QString no, QString si, std::optional<Glyph> icono = std::nullopt)
{
    using namespace Layouting;
    auto *label = new OrvaneLabel(texto, AppType::body());
    label->setWordWrap(true);
    QWidget *cuerpo = icono ? Row{align(new GlyphIcon(*icono, 22, &OrvaneColors::warning), Qt::AlignTop), grow(label)}
                                  .spacing(Metrics::kGapRow)
                                  .emerge()
                            : Column{label}.emerge();
    QPointer<QWidget> guardia(cuerpo);
    AppModalOptions o;
    o.subtitle = subtitulo;
    o.width = ancho;
    o.actions = accionesSiNo(guardia, AppButton::primary(si, {}), no);
    // This relies on accionesSiNo leaving the yes button at the end of its list: last() is what
    // makes it the dialog's main action.
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, contexto, titulo, o);
    // A dialog that ends without a value gives an invalid QVariant, which reads as false, so that
    // counts as a no.
    co_return r.toBool();
}

// The account's charge preview with the customer chosen in the dialog, or none.
QCoro::Task<std::optional<VistaPreviaCobro>> previsualizarCuenta(qint64 idCuenta, std::optional<Json> cliente)
{
    Json cuerpo = Json::object();
    // The key is sent in both cases: it holds JSON null when no customer was chosen or when the
    // chosen one has no "id_cliente".
    cuerpo["id_cliente"] = cliente ? cliente->value("id_cliente", Json()) : Json();
    std::optional<VistaPreviaCobro> vista =
        co_await VentaService::previsualizarRuta(SalonService::rutaPrevisualizar(idCuenta), cuerpo);
    co_return vista;
}

} // namespace

// Resolves to true straight away when no line is pending or no account is loaded; otherwise the
// answer is the user's. A line without a state counts as pending, because lineasSinEnviar takes it
// as ordered.
QCoro::Task<bool> CuentaMesaScreen::confirmarCobroConPendientes()
{
    const int n = _cuenta ? cuenta_mesa::lineasSinEnviar(*_cuenta) : 0;
    if (n == 0)
        co_return true;
    const QString texto =
        n == 1 ? u"Hay 1 plato que todavía no se envió a cocina. Si cobras ahora, la cocina no lo recibirá."_s
               : u"Hay "_s + moneda::formatoConteo(n)
                     + u" platos que todavía no se enviaron a cocina. Si cobras ahora, la cocina no los recibirá."_s;
    const bool si = co_await preguntarCobro(this, u"¿Cobrar con platos sin enviar?"_s, {}, texto, 440, u"Volver"_s,
                                            u"Cobrar igual"_s);
    co_return si;
}

// Works in two ways. Without a body it warns about pending lines and opens the charge dialog,
// which sends its own body through o.enviar. With a body, as ofrecerCaja calls it, it skips the
// warning and the dialog and sends that body directly. The empty-account check applies to both.
QCoro::Task<> CuentaMesaScreen::cobrar(std::optional<Json> cuerpo)
{
    QPointer<CuentaMesaScreen> self(this);
    if (!_cuenta)
        co_return;
    // The dialog's figures are taken from this copy, so they agree with each other even if _cuenta
    // is replaced while the warning is open.
    const Json cuenta = *_cuenta;
    if (cuenta_mesa::lineas(cuenta).empty()) {
        OrvaneToast::warning(this, u"No se puede cobrar una mesa vacía"_s);
        co_return;
    }
    // The same body goes again once a register is open: the refusal settled the first request,
    // so it goes with a key of its own.
    if (cuerpo) {
        co_await enviarCobro(self, std::move(*cuerpo));
        co_return;
    }
    const bool seguir = co_await confirmarCobroConPendientes();
    // The page can be destroyed while the question is open, so self is tested before any member is
    // read again.
    if (!self || !seguir)
        co_return;
    const QString tipo = cuenta_mesa::tipoPedido(cuenta);
    const bool esMesa = tipo == u"mesa"_s;
    const Dinero consumo = cuenta_mesa::consumoLineas(cuenta);
    const Dinero envio = cuenta_mesa::cargoEnvio(cuenta);
    OpcionesCobro o;
    o.titulo = esMesa ? u"Cobrar mesa"_s : u"Cobrar pedido"_s;
    o.subtitulo = esMesa ? nombreMesa()
                         : (tipo == u"llevar"_s ? u"Para llevar"_s : u"Domicilio"_s) + u" #"_s
                               + QString::number(_idCuenta);
    o.resumen = {{u"Consumo"_s, moneda::formatoMoneda(consumo)}};
    if (envio.esPositivo())
        o.resumen.append({u"Envío"_s, moneda::formatoMoneda(envio)});
    // For a delivery with 30000 of consumption and a charge of 5000 the summary has two rows and
    // the total is 35000, while the tip is suggested on 30000. Other orders have a charge of 0 and
    // get the consumption row alone.
    o.total = cuenta_mesa::totalParcial(cuenta);
    // The tip is suggested on what was eaten, not on the delivery.
    o.mostrarPropina = true;
    o.baseSugerenciaPropina = consumo;
    o.permitirCliente = true;
    o.feDesconocida = _feDesconocida;
    o.feDisponible = _feDisponible;
    const qint64 id = _idCuenta;
    // Captures the id by value and not the page, so a preview does not depend on the page still
    // existing.
    o.previsualizar = [id](std::optional<Json> cliente) { return previsualizarCuenta(id, std::move(cliente)); };
    // Sent from the dialog, which stays as the user left it when the charge did not go through.
    o.enviar = [self](Json body) { return enviarCobro(self, std::move(body)); };
    QCoro::Task<std::optional<Json>> dialogo = ModalCobro::show(this, _state, std::move(o));
    // The dialog's result is not needed here: what follows a charge is started by enviarCobro.
    co_await std::move(dialogo);
}

// The answer tells the charge dialog whether it is finished: true lets it go, false keeps it open
// for another try. A page that no longer exists answers true, since there is nothing left to
// follow up.
QCoro::Task<bool> CuentaMesaScreen::enviarCobro(QPointer<CuentaMesaScreen> self, Json cuerpo)
{
    if (!self)
        co_return true;
    const ResultadoVenta r = co_await SalonService::cobrarCuenta(self->_idCuenta, cuerpo);
    if (!self)
        co_return true;
    if (r.success || r.requiereCaja) {
        // Once the charge dialog is gone.
        QTimer::singleShot(0, self, [self, cuerpo, r] {
            // The timer runs this from the event loop, after enviarCobro has returned its answer
            // to the dialog. The body travels along because trasCobro needs it to repeat the
            // charge.
            if (self)
                QCoro::connect(self->trasCobro(cuerpo, r), self.data(), [] {});
        });
        // Also reached when a register is required and nothing was charged: the dialog has to
        // leave so that the offer to open a register can take its place.
        co_return true;
    }
    OrvaneToast::error(self, r.mensajeO(u"No se pudo cobrar la mesa"_s));
    co_return false;
}

// Runs after the charge dialog, with one of two outcomes: a missing register leads to ofrecerCaja
// with the same body, and a completed charge leads to the notice, the reload and the receipt
// offer.
QCoro::Task<> CuentaMesaScreen::trasCobro(Json cuerpo, ResultadoVenta r)
{
    QPointer<CuentaMesaScreen> self(this);
    if (r.requiereCaja) {
        // The rest of the application sees the closed register before the offer to open one.
        if (const std::optional<qint64> negocio = _state.read<AuthNotifier>().idNegocio()) {
            co_await _state.read<CajaNotifier>().cargar(*negocio);
            if (!sigueEnPantalla(self))
                co_return;
        }
        co_await ofrecerCaja(std::move(cuerpo));
        co_return;
    }
    const bool esMesa = _cuenta && cuenta_mesa::tipoPedido(*_cuenta) == u"mesa"_s;
    const QString codigo = r.venta ? json::str(*r.venta, "codigo_comercial") : QString();
    QString texto = esMesa ? u"Mesa cobrada"_s : u"Pedido cobrado"_s;
    if (!codigo.isEmpty())
        texto += u" · Venta "_s + codigo;
    OrvaneToast::success(this, texto);
    recargar();
    // The receipt is built from the sale in the server's answer, so it does not depend on what the
    // reload leaves in _cuenta.
    if (r.venta)
        co_await ofrecerRecibo(*r.venta);
}

// Closes the loop cobrar, enviarCobro, trasCobro, ofrecerCaja. It ends when the user declines or
// when no register is open after the dialog.
QCoro::Task<> CuentaMesaScreen::ofrecerCaja(Json cuerpo)
{
    QPointer<CuentaMesaScreen> self(this);
    const bool abrir = co_await preguntarCobro(
        this, u"Caja cerrada"_s, {}, u"Debes abrir tu caja antes de cobrar esta mesa. Ábrela para continuar."_s, 440,
        u"Ahora no"_s, u"Abrir caja"_s, kAvisoCajaCuenta);
    if (!self || !abrir)
        co_return;
    co_await abrirCajaModal(this, _state);
    // The register's state decides, not how its dialog ended: without an open register the charge
    // would be refused again.
    if (!self || !_state.read<CajaNotifier>().state().hayCaja())
        co_return;
    co_await cobrar(std::move(cuerpo));
}

QCoro::Task<> CuentaMesaScreen::ofrecerRecibo(Json venta)
{
    QPointer<CuentaMesaScreen> self(this);
    const bool imprimir = co_await preguntarCobro(
        this, u"¿Imprimir el recibo?"_s, documentoConCodigo(u"Venta"_s, json::str(venta, "codigo_comercial")),
        u"También lo puedes reimprimir después desde el Historial de ventas."_s, 400, u"No"_s, u"Imprimir recibo"_s);
    if (!self || !imprimir)
        co_return;
    // Read before the first wait of the printing, while the page is known to exist.
    const std::optional<Sesion> sesion = _state.read<AuthNotifier>().sesion();
    std::optional<QString> fallo;
    try {
        const QByteArray logo = co_await logoParaImprimir(_state);
        if (!self)
            co_return;
        std::optional<Json> datosSesion;
        if (sesion)
            datosSesion = sesion->datos;
        co_await ReciboVentaPdf::imprimir(std::move(venta), std::move(datosSesion), logo);
    } catch (const std::exception &e) {
        // Only the text is kept; the notice is shown after the try block, once the page has been
        // checked again.
        fallo = QString::fromUtf8(e.what());
    }
    if (self && fallo)
        OrvaneToast::warning(this, u"No se pudo abrir la impresión: "_s + *fallo);
}
