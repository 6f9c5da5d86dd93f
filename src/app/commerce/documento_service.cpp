/*
 * Sends the requests shared by the commercial document types and turns their answers into results.
 * RutaDocumento supplies the path, ApiClient sends, and a reader fitted to the operation judges
 * the answer: escrituraComercial for writes, ResultadoVenta for sales, while historial hands back
 * the raw answer for leerHistorial. cambiarEstado and anular are thin calls to accion. Parameters
 * are taken by value because a coroutine can outlive its caller's temporaries.
 */
#include "documento_service.h"

using namespace Qt::StringLiterals;

QString RutaDocumento::de(qint64 id, const QString &accion) const
{
    // The action brings its own slash: base "/api/cotizaciones", id 7 and "/estado" give
    // "/api/cotizaciones/7/estado", and no action gives "/api/cotizaciones/7".
    return base + u'/' + QString::number(id) + accion;
}

QueryString ConsultaHistorial::query() const
{
    QueryString q;
    q.add(u"page"_s, pagina)
        .add(u"per_page"_s, porPagina)
        .add(u"search"_s, busqueda)
        .add(u"sort_by"_s, ordenarPor)
        .add(u"ascending"_s, ascendente);
    return q;
}

QCoro::Task<ApiResponse> DocumentoService::historial(RutaDocumento ruta, qint64 idNegocio, QueryString query)
{
    co_return co_await ApiClient::get(ruta.base + u"/historial/"_s + QString::number(idNegocio) + u'?'
                                      + query.toString());
}

QCoro::Task<Resultado<Json>> DocumentoService::detalle(RutaDocumento ruta, qint64 id)
{
    const ApiResponse respuesta = co_await ApiClient::get(ruta.base + u"/detalle/"_s + QString::number(id));
    co_return resultado::objeto(respuesta, {});
}

QCoro::Task<Resultado<DocumentoRegistrado>> DocumentoService::registrar(RutaDocumento ruta, QString destino, Json body)
{
    // The request goes to destino; ruta only names the keys under which the answer carries the id
    // and the record.
    const ApiResponse respuesta = co_await ApiClient::postDocumento(destino, std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Creacion).mapear([ruta](const Json &cuerpo) {
        return DocumentoRegistrado::leer(cuerpo, ruta.claveId, ruta.claveRegistro);
    });
}

QCoro::Task<Resultado<Json>> DocumentoService::actualizar(RutaDocumento ruta, qint64 id, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::put(ruta.de(id), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion);
}

QCoro::Task<Resultado<Json>> DocumentoService::accion(RutaDocumento ruta, qint64 id, QString accion, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::post(ruta.de(id, accion), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion);
}

QCoro::Task<Resultado<Json>> DocumentoService::cambiarEstado(RutaDocumento ruta, qint64 id, QString estado)
{
    // The double braces make an object with one key; single braces would make an array of two
    // strings.
    Json body{{"estado", json::toStd(estado)}};
    co_return co_await accion(std::move(ruta), id, u"/estado"_s, std::move(body));
}

QCoro::Task<Resultado<Json>> DocumentoService::anular(RutaDocumento ruta, qint64 id)
{
    co_return co_await accion(std::move(ruta), id, u"/anular"_s);
}

QCoro::Task<Resultado<Json>> DocumentoService::eliminar(RutaDocumento ruta, qint64 id, QString textoFallo)
{
    const ApiResponse respuesta = co_await ApiClient::del(ruta.de(id));
    co_return escrituraComercial(respuesta, ExitoEscritura::Eliminacion, textoFallo);
}

QCoro::Task<ResultadoVenta> DocumentoService::vender(RutaDocumento ruta, qint64 id, QString accion, Json body)
{
    // Unlike in accion(), the action comes without a slash, so "convertir" becomes "/convertir"
    // here.
    const ApiResponse respuesta = co_await ApiClient::postDocumento(ruta.de(id, u'/' + accion), std::move(body));
    co_return ResultadoVenta::leer(respuesta);
}
