/*
 * Supplies the shared accounts screen with everything specific to money owed to suppliers. One
 * descriptor holds the texts, the JSON keys, the overdue rule and the calls that read accounts,
 * read earlier payments and register a new one. It is built once, in the constructor's call to the
 * base class, and the base does the rest, so this class adds only its object name.
 */
#include "cuentas_por_pagar_screen.h"

#include "purchases/compra_service.h"

using namespace Qt::StringLiterals;

namespace {

// Used by both the card and the payment dialog, so an account without an invoice number reads N/A
// in the two places alike.
QString factura(const Json &cuenta)
{
    return cartera::primerTexto(cuenta, {"numero_factura"}, u"N/A"_s);
}

// The three service calls are stored as functions and run only when the screen asks, so building
// the descriptor sends nothing.
DescriptorCartera pagos()
{
    DescriptorCartera d;
    d.titulo = u"Cuentas por pagar"_s;
    d.subtitulo = u"Gestión de cartera y pagos a proveedores"_s;
    d.kpiTotal = u"Deuda total"_s;
    d.alDia = u"¡Estás al día! No hay cuentas por pagar"_s;
    d.exito = u"Pago de "_s;
    // A payable is marked overdue once its due moment has passed: due today at midnight already
    // is, due tonight not yet.
    d.tarjeta = {.claveNombre = "nombre_proveedor",
                 .sinNombre = u"Proveedor"_s,
                 .documento = [](const Json &c) -> QString { return u"Fac: "_s + factura(c); },
                 .accion = u"Pagar"_s,
                 .regla = cartera::Vencida::antesDeAhora,
                 .tonoSaldo = &OrvaneColors::text};
    d.abono = {.claveId = "id_cxp",
               .documento = u"Factura: "_s,
               .textoDocumento = factura,
               .etiquetaMonto = u"MONTO A PAGAR"_s,
               .pagarTodo = u"Pagar todo"_s,
               .exceso = u"El monto supera el saldo de la factura"_s,
               .confirmar = u"Confirmar pago"_s,
               .sinRegistrar = u"No se pudo registrar el pago"_s,
               .sinAbonos = u"No hay pagos registrados"_s,
               .tono = &OrvaneColors::accent,
               .leerAbonos = [](qint64 id) { return CompraService::fetchHistorialPagos(id); }};
    d.leer = [](qint64 negocio) { return CompraService::fetchCuentasPorPagar(negocio); };
    // The method arrives by value and is moved on into the request.
    d.registrar = [](qint64 id, QString metodo, Dinero monto) {
        return CompraService::registrarPago(id, std::move(metodo), monto);
    };
    return d;
}

} // namespace

CuentasPorPagarScreen::CuentasPorPagarScreen(AppState &state, QWidget *parent)
    : PantallaCartera(state, pagos(), parent)
{
    setObjectName(u"cuentasPorPagarScreen"_s);
}
