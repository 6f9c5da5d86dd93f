/*
 * Supplies the customer side of the shared accounts screen. cobros() fills a descriptor with the
 * texts, the record fields to read and the three VentaService requests, and the constructor hands
 * it to PantallaCartera, which does the rest.
 */
#include "cuentas_por_cobrar_screen.h"

#include "commerce/venta_service.h"

using namespace Qt::StringLiterals;

namespace {

// The lambdas in the descriptor capture nothing, so it can be kept for the life of the screen
// without depending on anything local to this function.
DescriptorCartera cobros()
{
    DescriptorCartera d;
    d.titulo = u"Cuentas por cobrar"_s;
    d.subtitulo = u"Gestión de cartera y cobros a clientes"_s;
    d.kpiTotal = u"Cartera total"_s;
    d.alDia = u"¡Cartera al día! No hay cuentas por cobrar"_s;
    d.exito = u"Abono de "_s;
    d.tarjeta = {.claveNombre = "nombre_cliente",
                 .sinNombre = u"Cliente"_s,
                 .documento = [](const Json &c) -> QString { return u"Venta: "_s + cartera::codigoVenta(c, u"N/A"_s); },
                 .accion = u"Cobrar"_s,
                 .regla = cartera::Vencida::antesDeHoy,
                 .tonoSaldo = &OrvaneColors::success};
    // `claveId` names the field that identifies a receivable, "id_cxc". It has to be the id that
    // both leerAbonos and d.registrar expect, not the id of the sale shown as the document.
    d.abono = {.claveId = "id_cxc",
               .documento = u"Venta: "_s,
               .textoDocumento = [](const Json &c) { return cartera::codigoVenta(c, u"-"_s); },
               .etiquetaMonto = u"MONTO A COBRAR"_s,
               .pagarTodo = u"Cobrar todo"_s,
               .exceso = u"El monto supera el saldo de la cuenta"_s,
               .confirmar = u"Confirmar abono"_s,
               .sinRegistrar = u"No se pudo registrar el abono"_s,
               .sinAbonos = u"No hay abonos registrados"_s,
               .tono = &OrvaneColors::success,
               .leerAbonos = [](qint64 id) { return VentaService::fetchHistorialAbonos(id); }};
    d.leer = [](qint64 negocio) { return VentaService::fetchCuentasPorCobrar(negocio); };
    // The amount stays a Dinero all the way to the service, with no conversion to a plain number
    // here.
    d.registrar = [](qint64 id, QString metodo, Dinero monto) {
        return VentaService::registrarAbono(id, std::move(metodo), monto);
    };
    return d;
}

} // namespace

CuentasPorCobrarScreen::CuentasPorCobrarScreen(AppState &state, QWidget *parent)
    : PantallaCartera(state, cobros(), parent)
{
    setObjectName(u"cuentasPorCobrarScreen"_s);
}
