/*
 * Carries the support-document requests to the server and turns each answer into a Resultado.
 * Reads go through the strict record readers, so a body of the wrong shape becomes an unreadable
 * result instead of partial data. Writes hand the response to a shared evaluator together with a
 * rule that says which statuses and body keys count for that operation.
 */
#include "documento_soporte_service.h"

#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/pagina_registros.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRuta = u"/api/documentos-soporte/"_s;

// Only a 200 is listed as success for an annulment.
resultado::Regla reglaAnulacion()
{
    resultado::Regla r;
    r.exitos = {200};
    r.clavesMensaje = {"mensaje", "error"};
    return r;
}

// The body's own "success" decides, whatever the status; a 2xx whose body says nothing (empty, not
// JSON) is a success: the service did what was asked.
resultado::Regla reglaReintento()
{
    resultado::Regla r;
    r.exitos = {200, 201, 202, 204};
    r.exigeSuccessTrue = true;
    r.successDelCuerpo = true;
    r.clavesMensaje = {"mensaje", "error"};
    return r;
}

resultado::Regla reglaGeneracion()
{
    resultado::Regla r;
    // Generation creates a document, so 201 is the only status listed as success.
    r.exitos = {201};
    r.clavesMensaje = {"mensaje"};
    r.clavesFallo = {"error"};
    r.textoFallo = u"No se pudo generar el documento soporte"_s;
    return r;
}

QString id(qint64 n)
{
    return QString::number(n);
}

} // namespace

QCoro::Task<Resultado<QList<DocumentoSoporte>>> DocumentoSoporteService::listar(qint64 idNegocio)
{
    using R = Resultado<QList<DocumentoSoporte>>;
    QList<DocumentoSoporte> documentos;
    // Pages are fetched one after another and gathered in order. With three pages in total, the
    // loop ends after page 3; with a total of 0 it ends after the first. A failed request or an
    // unreadable record on any page drops what was gathered, so the caller gets the full list or a
    // failure.
    for (qint64 pagina = 1;; ++pagina) {
        QueryString q;
        q.add(u"page"_s, pagina).add(u"per_page"_s, kPorPagina);
        const ApiResponse respuesta = co_await ApiClient::get(kRuta + id(idNegocio) + u'?' + q.toString());
        const Resultado<PaginaRegistros> leida = leerPagina(respuesta, {}, "items", pagina);
        if (!leida)
            co_return R::falloDe(leida);
        const std::optional<QList<DocumentoSoporte>> registros =
            leerRegistros<DocumentoSoporte>(leida.valor().items, DocumentoSoporte::leer);
        if (!registros)
            co_return R::ilegible(respuesta.statusCode);
        documentos.append(*registros);
        // An empty page ends the list even if the count says more: the server has no more to give.
        if (pagina >= leida.valor().totalPaginas || registros->isEmpty())
            co_return R::exito(std::move(documentos));
    }
}

// The motive is taken by value because a coroutine keeps its own copy of such parameters while it
// is suspended.
QCoro::Task<Resultado<Json>> DocumentoSoporteService::anular(qint64 idNegocio, qint64 idDocumento, QString motivo)
{
    Json cuerpo = Json::object();
    cuerpo["motivo"] = json::toStd(motivo);
    const ApiResponse respuesta =
        co_await ApiClient::postDocumento(kRuta + id(idNegocio) + u"/anular/"_s + id(idDocumento), std::move(cuerpo));
    co_return resultado::escritura(respuesta, reglaAnulacion());
}

QCoro::Task<Resultado<Json>> DocumentoSoporteService::reintentarEmision(qint64 idNegocio, qint64 idDocumento)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(kRuta + id(idNegocio) + u"/emitir/"_s + id(idDocumento), Json::object());
    co_return resultado::escritura(respuesta, reglaReintento());
}

// This takes the adjustment note's id, not the document's; the two are not interchangeable. The
// answer is judged by the same rule as a document's retry.
QCoro::Task<Resultado<Json>> DocumentoSoporteService::reintentarNota(qint64 idNegocio, qint64 idNota)
{
    const ApiResponse respuesta = co_await ApiClient::post(
        kRuta + id(idNegocio) + u"/nota-ajuste/"_s + id(idNota) + u"/emitir"_s, Json::object());
    co_return resultado::escritura(respuesta, reglaReintento());
}

QCoro::Task<Resultado<Json>> DocumentoSoporteService::generar(Json solicitud)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRuta + u"registro"_s, std::move(solicitud));
    const Resultado<Json> r = resultado::escritura(respuesta, reglaGeneracion());
    if (!r)
        co_return r;
    // The caller receives just the created document as the value, with the message, full body and
    // status carried over. If the body has no "documento", the result is still a success, with a
    // null value, because the status already confirmed the creation.
    const Json *documento = json::find(r.valor(), "documento");
    co_return Resultado<Json>::exito(documento ? *documento : Json(), r.mensaje(), r.cuerpo(), r.status());
}

QCoro::Task<Resultado<CatalogoRetencion>> DocumentoSoporteService::catalogoRetencion()
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/config/retenciones"_s);
    const Resultado<Json> leida = resultado::objeto(respuesta, {});
    // Two failures are kept apart: a request that failed passes on its own error, while an object
    // that doesn't read as a catalogue is reported as unreadable with its status.
    if (!leida)
        co_return Resultado<CatalogoRetencion>::falloDe(leida);
    std::optional<CatalogoRetencion> catalogo = CatalogoRetencion::leer(leida.valor());
    if (!catalogo)
        co_return Resultado<CatalogoRetencion>::ilegible(leida.status());
    co_return Resultado<CatalogoRetencion>::exito(std::move(*catalogo), {}, leida.cuerpo(), leida.status());
}
