/*
 * Fetches one page of the audit log and turns its JSON into typed values. The filters become a
 * query string, the answer is checked to be an object, and the page reader then passes its records
 * to the movement reader. Reading is strict: a page that cannot be read in full is reported as
 * unreadable, not shown in part.
 */
#include "auditoria_service.h"

#include "access/clave_de_tipo.h"
#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

std::optional<MovimientoAuditoria> MovimientoAuditoria::leer(const Json &registro)
{
    // The values fill the struct by position, so their order must follow its members. legible() is
    // asked after all the reads, so that it covers every field.
    LectorRegistro l(registro);
    MovimientoAuditoria m{l.id("id"), l.textoSiHay("fecha"), l.textoSiHay("usuario_nombre"), l.textoSiHay("accion"),
                          l.textoSiHay("descripcion"), l.textoSiHay("entidad")};
    return l.legible() ? std::optional(std::move(m)) : std::nullopt;
}

std::optional<PaginaAuditoria> PaginaAuditoria::leer(const Json &respuesta)
{
    if (!respuesta.is_object() || !acceso::ausenteODe(respuesta, "movimientos", &Json::is_array)
        || !acceso::ausenteODe(respuesta, "total_es_minimo", &Json::is_boolean))
        return std::nullopt;
    PaginaAuditoria p;
    // The list may be absent, and the page then keeps its empty one.
    if (const Json *m = json::find(respuesta, "movimientos"); m && m->is_array()) {
        std::optional<QList<MovimientoAuditoria>> movimientos =
            leerRegistros<MovimientoAuditoria>(*m, &MovimientoAuditoria::leer);
        // If the records cannot be read the whole page is refused, so no row goes missing
        // unnoticed.
        if (!movimientos)
            return std::nullopt;
        p.movimientos = std::move(*movimientos);
    }
    const auto total = json::leerEntero(respuesta, "total", 0);
    const auto paginas = json::leerEntero(respuesta, "total_pages", 1);
    // This tests whether the numbers could be read, not their value: a total of 0 is valid.
    if (!total || !paginas)
        return std::nullopt;
    p.total = *total;
    p.totalPages = *paginas;
    p.totalEsMinimo = json::isTrue(respuesta, "total_es_minimo");
    return p;
}

QString AuditoriaService::consulta(const std::optional<QString> &accion, const std::optional<QString> &entidad,
                                   int page, const QString &search)
{
    QueryString q;
    q.add(u"page"_s, page).add(u"per_page"_s, PaginaAuditoria::kPorPagina);
    // An empty filter counts as none. Page 2 with action "CREAR" and nothing else asks for page,
    // per_page and accion, leaving out entidad and search.
    if (accion && !accion->isEmpty())
        q.add(u"accion"_s, *accion);
    if (entidad && !entidad->isEmpty())
        q.add(u"entidad"_s, *entidad);
    if (!search.isEmpty())
        q.add(u"search"_s, search);
    return q.toString(QueryString::Encoding::FormComponent);
}

QCoro::Task<Resultado<PaginaAuditoria>> AuditoriaService::fetchMovimientos(qint64 idNegocio,
                                                                           std::optional<QString> accion,
                                                                           std::optional<QString> entidad, int page,
                                                                           QString search)
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/auditoria/"_s + QString::number(idNegocio) + u'?'
                                                          + consulta(accion, entidad, page, search));
    const Resultado<Json> r = resultado::objeto(respuesta, {});
    if (!r)
        co_return Resultado<PaginaAuditoria>::falloDe(r);
    // An answer can be a proper object and still not be a page; that failure keeps the response's
    // status.
    std::optional<PaginaAuditoria> p = PaginaAuditoria::leer(r.valor());
    if (!p)
        co_return Resultado<PaginaAuditoria>::ilegible(r.status());
    co_return Resultado<PaginaAuditoria>::exito(std::move(*p), {}, Json::object(), r.status());
}
