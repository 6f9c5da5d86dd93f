/*
 * Sends a sale request in a loop and lets each answer choose the next step: open a register and
 * send again, warn about the customer, show the "already sold" notice, or report the outcome. The
 * user can leave the screen during any wait, so the context is held in a QPointer and tested again
 * after each one. The charge helpers wrap that loop: cobrarDocumento collects the charge
 * beforehand, venderDesdeCobro runs the loop from within the charge dialog, and
 * concluirVentaDeDocumento shows the outcome.
 */
#include "compuerta_venta.h"

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "commerce/venta_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/json.h"
#include "commerce/campo_busqueda_cliente.h"
#include "commerce/cliente_modal.h"
#include "kit/aviso_modal.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "kit/search_dropdown.h"
#include "kit/sigue_en_pantalla.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCajaCompuerta = regularGlyph(0xE4E0);    // cash register warning
const Glyph kIconoYaVendida = regularGlyph(0xE2CE);        // info
const Glyph kIconoClienteCompuerta = regularGlyph(0xE4E0);  // warning

// Whether the user opened a register through the gate.
QCoro::Task<bool> compuertaCaja(QPointer<QWidget> vista, AppState &state, TextosCompuertaVenta textos,
                                std::optional<QString> mensajeServidor)
{
    // The register is read again first, so the shell and the other screens see it as it is.
    if (const std::optional<qint64> negocio = state.read<AuthNotifier>().idNegocio())
        co_await state.read<CajaNotifier>().cargar(*negocio);
    // The widget may have been destroyed while the register was being read.
    if (!vista)
        co_return false;
    OpcionesAviso o;
    o.titulo = u"Caja cerrada"_s;
    o.texto = textos.cajaConMensajeServidor ? mensajeServidor.value_or(textos.textoCajaCerrada) : textos.textoCajaCerrada;
    o.icono = kIconoCajaCompuerta;
    o.tono = &OrvaneColors::warning;
    o.botones = {{u"Ahora no"_s, BotonAviso::Tipo::fantasma}, {u"Abrir caja"_s, BotonAviso::Tipo::primario}};
    o.nombre = u"compuertaCaja"_s;
    const int r = co_await mostrarAviso(vista, std::move(o));
    // Buttons count from 0, so 1 is "Abrir caja"; every other result declines.
    if (r != 1 || !vista)
        co_return false;
    co_await abrirCajaModal(vista, state);
    // The register dialog's own result is not used: the provider's state decides, so closing that
    // dialog without opening a register returns false.
    co_return vista && state.read<CajaNotifier>().state().hayCaja();
}

QCoro::Task<> avisoCliente(QPointer<QWidget> vista, TextosCompuertaVenta textos, std::optional<QString> mensajeServidor)
{
    OpcionesAviso o;
    o.titulo = textos.tituloClienteIncompleto;
    o.texto = mensajeServidor.value_or(textos.clienteSinMensaje);
    o.icono = kIconoClienteCompuerta;
    o.tono = &OrvaneColors::warning;
    o.botones = {{u"Entendido"_s, BotonAviso::Tipo::primario}};
    o.nombre = u"compuertaCliente"_s;
    co_await mostrarAviso(vista, std::move(o));
}

} // namespace

QCoro::Task<> mostrarYaVendida(QWidget *contexto, const TextosCompuertaVenta &textos, const ResultadoVenta &venta)
{
    // A null code becomes an empty string, which drops the subtitle and picks the text without a
    // code. A code "V-102" gives the subtitle "Venta V-102".
    const QString codigo = venta.codigoVentaGenerada.is_null() ? QString() : json::text(venta.codigoVentaGenerada);
    OpcionesAviso o;
    o.titulo = textos.tituloYaVendida;
    o.subtitulo = codigo.isEmpty() ? QString() : u"Venta "_s + codigo;
    o.texto = codigo.isEmpty() ? textos.textoYaVendidaSinCodigo
                               : textos.textoYaVendida + codigo + u". Puedes buscarla en el historial de ventas."_s;
    o.icono = kIconoYaVendida;
    o.tono = &OrvaneColors::info;
    o.botones = {{u"Entendido"_s, BotonAviso::Tipo::primario}};
    o.nombre = u"yaVendida"_s;
    co_await mostrarAviso(contexto, std::move(o));
}

// Takes the gate by value, so `enviar` and the texts stay alive in the coroutine across its waits.
QCoro::Task<> venderConCompuertas(QWidget *contexto, AppState &state, CompuertaVenta c)
{
    const QPointer<QWidget> vista(contexto);
    // Captures by reference, so it may be used only inside this coroutine. It stays silent once
    // the context is gone.
    const auto concluir = [&c, &vista](DesenlaceVenta d, ResultadoVenta r) {
        if (vista && c.alConcluir)
            c.alConcluir(ResultadoCompuerta{d, std::move(r)});
    };
    // The order of the tests matters: a register gate comes before a customer gate, and both come
    // before success and refusal. Nothing limits the repeats except the user declining.
    for (;;) {
        ResultadoVenta r = co_await c.enviar();
        if (!vista)
            co_return;
        if (r.requiereCaja) {
            const bool abierta = co_await compuertaCaja(vista, state, c.textos, r.mensajeRespuesta);
            if (!vista)
                co_return;
            if (abierta)
                continue;
            concluir(DesenlaceVenta::Detenida, std::move(r));
            co_return;
        }
        // Must come before the general customer branch, which tests the same flag and would open
        // the dialog.
        if (r.clienteIncompleto && c.clienteSoloAviso) {
            co_await avisoCliente(vista, c.textos, r.mensajeRespuesta);
            if (!vista)
                co_return;
            concluir(DesenlaceVenta::Detenida, std::move(r));
            co_return;
        }
        if (r.clienteIncompleto) {
            // The server's own words, else the gate's: the decoder's "Error en la transacción" would
            // tell the user the sale failed, not that the customer's data is missing.
            OrvaneToast::warning(vista, r.mensajeRespuesta.value_or(c.textos.clienteSinMensaje));
            const QString identificacion = c.identificacionCliente.trimmed();
            std::optional<Json> cliente;
            if (!identificacion.isEmpty())
                cliente = co_await ClienteSearchField::buscarClienteUnico(state, identificacion);
            if (!vista)
                co_return;
            // With no identification or no customer found, the toast is all the user gets, and the
            // pass still ends as Detenida.
            if (cliente) {
                // The dialog answers only a save: that starts the request again, as a pass of its own.
                AppState *st = &state;
                // The callback outlives this coroutine, which ends just below while the dialog is
                // open, so it copies the context pointer and the gate. `state` is kept as a plain
                // pointer and must outlive the dialog.
                const QPointer<QWidget> ctx = vista;
                ClienteModal::show(
                    vista, [ctx, st, c](const Json &) {
                        if (ctx)
                            QCoro::connect(venderConCompuertas(ctx, *st, c), ctx.data(), [] {});
                    },
                    state, *cliente);
            }
            // Reported while the customer dialog may still be open. If a save starts another pass,
            // `alConcluir` is called again with that pass's outcome, so it must cope with more
            // than one call.
            concluir(DesenlaceVenta::Detenida, std::move(r));
            co_return;
        }
        if (r.success) {
            concluir(DesenlaceVenta::Vendida, std::move(r));
            co_return;
        }
        // Reached only without success: a sale id in such an answer means the document already has
        // its sale.
        if (!r.idVentaGenerada.is_null()) {
            co_await mostrarYaVendida(vista, c.textos, r);
            if (!vista)
                co_return;
            // The answer is moved only now, since the notice above was still reading it.
            concluir(DesenlaceVenta::YaVendida, std::move(r));
            co_return;
        }
        concluir(DesenlaceVenta::Rechazada, std::move(r));
        co_return;
    }
}

QCoro::Task<bool> venderDesdeCobro(QWidget *contexto, AppState &state, CompuertaVenta c)
{
    // A pass that ends without a word (its context went away) closes the dialog too.
    auto desenlace = std::make_shared<DesenlaceVenta>(DesenlaceVenta::Detenida);
    const auto alConcluir = c.alConcluir;
    // Wraps the caller's callback to note the outcome on the way. The outcome is shared, not a
    // local, because a copy of this callback kept by the customer dialog can run after this
    // coroutine has ended.
    c.alConcluir = [desenlace, alConcluir](const ResultadoCompuerta &r) {
        *desenlace = r.desenlace;
        if (alConcluir)
            alConcluir(r);
    };
    co_await venderConCompuertas(contexto, state, std::move(c));
    // Only a refusal keeps the charge dialog open; a document sold before closes it, as does a
    // dismissed gate.
    co_return *desenlace != DesenlaceVenta::Rechazada;
}

QCoro::Task<std::optional<Json>> cobrarDocumento(QWidget *contexto, AppState &state, QString rutaVistaPrevia,
                                                 DocumentoComercial documento, OpcionesCobro opciones)
{
    const QPointer<QWidget> vista(contexto);
    const std::optional<VistaPreviaCobro> previa = co_await VentaService::previsualizarRuta(rutaVistaPrevia, Json::object());
    // Stricter than the null test further down: no charge dialog opens over a context that still
    // exists but has left the screen.
    if (!sigueEnPantalla(vista))
        co_return std::nullopt;
    // Replaces whatever total and summary rows the caller put in the options.
    opciones.total = totalPrevisto(previa, documento.total);
    opciones.resumen = {{u"Subtotal"_s, moneda::formatoMoneda(documento.subtotal)},
                        {u"IVA"_s, moneda::formatoMoneda(documento.iva)}};
    opciones.resumen += filasDeRetencion(previa);
    std::optional<Json> cobro = co_await ModalCobro::show(vista, state, std::move(opciones));
    if (!vista)
        co_return std::nullopt;
    co_return cobro;
}

// `recargar` must hold a function, since it is called untested after a sale and after the "already
// sold" notice.
void concluirVentaDeDocumento(QWidget *contexto, const ResultadoCompuerta &r, const QString &textoVendida,
                              const QString &textoRechazo, const std::function<void()> &recargar)
{
    switch (r.desenlace) {
    case DesenlaceVenta::Vendida: {
        QString texto = textoVendida;
        // The sale object is optional even on success. With the text "Listo" and the code "V-102"
        // the toast reads "Listo · Venta V-102"; without a code it reads "Listo".
        const QString codigo = r.venta.venta ? json::str(*r.venta.venta, "codigo_comercial") : QString();
        if (!codigo.isEmpty())
            texto += u" · Venta "_s + codigo;
        OrvaneToast::success(contexto, texto);
        recargar();
        break;
    }
    case DesenlaceVenta::YaVendida:
        recargar();
        break;
    case DesenlaceVenta::Rechazada:
        OrvaneToast::error(contexto, r.venta.mensajeO(textoRechazo));
        break;
    case DesenlaceVenta::Detenida:
        break;
    }
}
