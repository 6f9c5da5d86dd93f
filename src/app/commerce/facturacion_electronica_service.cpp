#include "facturacion_electronica_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

namespace {

// "resultado"."mensaje", else "error"; an empty text counts as given.
std::optional<QString> mensajeDeEmision(const Json &cuerpo)
{
    if (const Json *r = json::find(cuerpo, "resultado"); r && r->is_object()) {
        if (const Json *m = json::find(*r, "mensaje"); m && !m->is_null())
            return json::text(*m);
    }
    if (const Json *e = json::find(cuerpo, "error"); e && !e->is_null())
        return json::text(*e);
    return std::nullopt;
}

} // namespace

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::fetchConfig(qint64 idNegocio)
{
    const ApiResponse respuesta =
        co_await ApiClient::get(u"/api/facturacion-electronica/"_s + QString::number(idNegocio) + u"/config"_s);
    co_return resultado::objeto(respuesta, {});
}

bool FacturacionElectronicaService::disponible(const Json &config)
{
    return json::isTrue(config, "fe_activa") && json::isTrue(config, "fe_credenciales_completas");
}

QCoro::Task<Resultado<Json>> FacturacionElectronicaService::reintentarFactura(qint64 idNegocio, qint64 idVenta)
{
    const ApiResponse respuesta = co_await ApiClient::post(u"/api/facturacion-electronica/"_s
                                                               + QString::number(idNegocio) + u"/emitir/"_s
                                                               + QString::number(idVenta),
                                                           Json::object());
    if (!respuesta.ok())
        co_return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const auto leido = resultado::cuerpoObjeto(respuesta);
    if (!leido)
        co_return Resultado<Json>::fallo(u"Error de conexión: "_s + resultado::textoFormatoInesperado(),
                                         TipoFallo::Red, respuesta.statusCode);
    const Json &cuerpo = *leido;
    const auto mensaje = mensajeDeEmision(cuerpo);
    if (json::isTrue(cuerpo, "ok"))
        co_return Resultado<Json>::exito(cuerpo, mensaje.value_or(QString()), cuerpo, respuesta.statusCode);
    co_return Resultado<Json>::fallo(mensaje.value_or(u"Sin respuesta"_s), TipoFallo::Servidor, respuesta.statusCode,
                                     cuerpo);
}
