/*
 * Builds the supplier requests, awaits ApiClient and turns each answer into a Resultado. The list
 * is parsed strictly into a PaginaProveedores, so later code can rely on the shape of its records.
 * The writes and the deletion check share resultado::escritura(), steered by a Regla that names
 * the accepted statuses, the keys to take a message from and the fallback texts. reglaProveedor()
 * gives the common rule, and deletion and its check then alter their own copy. Nothing is kept
 * between calls.
 */
#include "proveedor_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The closing slash matters, since ids are appended directly. The number after it is the business
// in a list request but the supplier in an update, a delete or a deletion check.
const QString kRutaProveedores = u"/api/proveedores/"_s;

// This service's own connection text has nothing after it.
resultado::Regla reglaProveedor(QList<int> exitos, QString textoExito)
{
    resultado::Regla r;
    r.exitos = std::move(exitos);
    r.clavesMensaje = {};
    r.clavesFallo = {"error"};
    r.textoExito = std::move(textoExito);
    r.textoFallo = u"Error"_s;
    r.prefijoConexion = u"Error de conexión"_s;
    r.conTextoTransporte = false;
    return r;
}

// An absent or null `activo` passes; a number or a text there, such as 1 or "true", does not.
bool proveedorLegible(const Json &p)
{
    if (!p.is_object() || !json::intId(p, "id_proveedor"))
        return false;
    const Json *activo = json::find(p, "activo");
    return !activo || activo->is_null() || activo->is_boolean();
}

} // namespace

// All or nothing: a single unreadable record discards the whole page instead of leaving a gap that
// would disagree with the total. An absent or null list gives an empty page.
std::optional<PaginaProveedores> PaginaProveedores::leer(const Json &respuesta, qint64 paginaPedida)
{
    if (!respuesta.is_object())
        return std::nullopt;
    PaginaProveedores p;
    if (const Json *lista = json::find(respuesta, "proveedores"); lista && !lista->is_null()) {
        if (!lista->is_array())
            return std::nullopt;
        for (const Json &proveedor : *lista) {
            if (!proveedorLegible(proveedor))
                return std::nullopt;
            p.proveedores.append(proveedor);
        }
    }
    const auto total = json::leerEntero(respuesta, "total", 0);
    const auto paginas = json::leerEntero(respuesta, "total_pages", 1);
    const auto pagina = json::leerEntero(respuesta, "page", paginaPedida);
    // Zero is accepted for both figures, so an empty directory with total 0 and total_pages 0 is
    // readable, while a total of -1 is not.
    if (!total || !paginas || !pagina || *total < 0 || *paginas < 0)
        return std::nullopt;
    p.total = *total;
    p.totalPages = *paginas;
    p.page = *pagina;
    if (const Json *stats = json::find(respuesta, "stats"); stats && !stats->is_null()) {
        if (!stats->is_object())
            return std::nullopt;
        const auto registros = json::leerEntero(*stats, "total_registros", 0);
        const auto nuevos = json::leerEntero(*stats, "nuevos_mes", 0);
        if (!registros || !nuevos)
            return std::nullopt;
        p.stats = {*registros, *nuevos};
    }
    return p;
}

QString ProveedorService::consultaLista(const QString &filtroEstado, int limit, const OpcionesListaProveedores &o)
{
    QueryString q;
    q.add(u"page"_s, o.page).add(u"limit"_s, limit).add(u"search"_s, o.search);
    q.add(u"sortBy"_s, o.sortBy).add(u"ascending"_s, o.ascending).add(u"filtroEstado"_s, filtroEstado);
    return q.toString(QueryString::Encoding::FormComponent, true);
}

QCoro::Task<Resultado<PaginaProveedores>> ProveedorService::fetchProveedores(qint64 idNegocio, QString filtroEstado,
                                                                             int limit, OpcionesListaProveedores opciones)
{
    // For business 7, page 2 and no search this begins
    // "/api/proveedores/7?page=2&limit=20&search&sortBy=NOMBRE" when the limit is 20.
    const QString path =
        kRutaProveedores + QString::number(idNegocio) + u'?' + consultaLista(filtroEstado, limit, opciones);
    const ApiResponse respuesta = co_await ApiClient::get(path);
    const Resultado<Json> leido = resultado::objeto(respuesta, {});
    if (!leido)
        co_return Resultado<PaginaProveedores>::falloDe(leido);
    // The page asked for goes along as the fallback for an answer that names none.
    std::optional<PaginaProveedores> pagina = PaginaProveedores::leer(leido.valor(), opciones.page);
    if (!pagina)
        co_return Resultado<PaginaProveedores>::ilegible(respuesta.statusCode);
    co_return Resultado<PaginaProveedores>::exito(std::move(*pagina), {}, leido.cuerpo(), respuesta.statusCode);
}

QCoro::Task<Resultado<Json>> ProveedorService::createProveedor(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRutaProveedores, std::move(body));
    co_return resultado::escritura(respuesta, reglaProveedor({201}, u"Guardado"_s));
}

QCoro::Task<Resultado<Json>> ProveedorService::updateProveedor(qint64 idProveedor, Json body)
{
    const ApiResponse respuesta =
        co_await ApiClient::put(kRutaProveedores + QString::number(idProveedor), std::move(body));
    co_return resultado::escritura(respuesta, reglaProveedor({200}, u"Actualizado"_s));
}

QCoro::Task<Resultado<Json>> ProveedorService::deleteProveedor(qint64 idProveedor, qint64 idNegocio)
{
    QueryString q;
    q.add(u"id_negocio"_s, idNegocio);
    const ApiResponse respuesta =
        co_await ApiClient::del(kRutaProveedores + QString::number(idProveedor) + u'?' + q.toString());
    // Starts from the common rule but reads "message" before "error", and has no separate failure
    // keys, so one list of keys serves both outcomes.
    resultado::Regla r = reglaProveedor({200}, u"Procesado"_s);
    r.clavesMensaje = {"message", "error"};
    r.clavesFallo = {};
    // A failure never reads "Procesado": the delete confirmation says what failed.
    r.textoFallo = {};
    co_return resultado::escritura(respuesta, r);
}

QCoro::Task<Resultado<Json>> ProveedorService::checkEliminable(qint64 idProveedor)
{
    const ApiResponse respuesta =
        co_await ApiClient::get(kRutaProveedores + QString::number(idProveedor) + u"/eliminable"_s);
    resultado::Regla r = reglaProveedor({200}, {});
    r.clavesMensaje = {"message"};
    r.clavesFallo = {};
    r.textoFallo = {};
    r.successDelCuerpo = true;
    // A read: an answer that says nothing readable cannot be taken for "may be deactivated".
    std::optional<Json> cuerpo = respuesta.json();
    // Valid JSON that is not an object, such as a list, counts as no body at all.
    if (cuerpo && !cuerpo->is_object())
        cuerpo.reset();
    // Only a good status without an object is turned into a connection failure here. A bad status
    // goes on to escritura() even without a body, and is judged by the rule.
    if (respuesta.ok() && !cuerpo)
        co_return Resultado<Json>::fallo(r.prefijoConexion, TipoFallo::Red, respuesta.statusCode);
    co_return resultado::escritura(respuesta, r);
}
