#include "resultado_venta.h"

#include "sales/escritura_comercial.h"

RespuestaVenta RespuestaVenta::leer(const Json &cuerpo)
{
    RespuestaVenta r;
    r.requiereCaja = json::isTrue(cuerpo, "requiere_caja");
    r.clienteIncompleto = json::isTrue(cuerpo, "cliente_incompleto");
    r.camposFaltantes = claveDe(cuerpo, "campos_faltantes");
    r.idVenta = claveDe(cuerpo, "id_venta");
    r.consolidado = claveDe(cuerpo, "consolidado");
    r.venta = claveDe(cuerpo, "venta");
    r.idVentaGenerada = claveDe(cuerpo, "id_venta_generada");
    r.codigoVentaGenerada = claveDe(cuerpo, "codigo_venta_generada");
    return r;
}

RespuestaVenta RespuestaVenta::de(const Resultado<RespuestaVenta> &resultado)
{
    return resultado.ok() ? resultado.valor() : leer(resultado.cuerpo());
}

QString RespuestaVenta::codigoVenta() const
{
    return json::str(venta, "codigo_comercial");
}

QString RespuestaVenta::codigoGenerada() const
{
    return codigoVentaGenerada.is_null() ? QString() : json::text(codigoVentaGenerada);
}

ResultadoVenta resultadoVenta(const ApiResponse &respuesta)
{
    return escrituraComercial(respuesta, ExitoEscritura::Creacion).mapear(&RespuestaVenta::leer);
}
