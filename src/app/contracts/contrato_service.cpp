/*
 * Sends the contract and generation requests and turns each answer into a typed result. List
 * requests pass through listaDe, which checks the status, finds the records in the body and reads
 * them with the leer of Contrato or GeneracionContrato. Writes that answer with a contract are
 * unwrapped by contratoDe, while an approval is read as a sale. The methods are coroutines that
 * share no mutable state, only the constant route, so calls need no particular order.
 */
#include "contrato_service.h"

#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The action carries its own leading slash: id 7 with "/aprobar" gives
// "/api/contratos/generaciones/7/aprobar".
QString rutaGeneracion(qint64 id, const QString &accion)
{
    return u"/api/contratos/generaciones/"_s + QString::number(id) + accion;
}

// Returns the query without its "?", which each caller puts before it.
QString consultaEstado(const QString &estado)
{
    return QueryString().add(u"estado"_s, estado).toString();
}

// The saved contract of a write: the answer's "contrato", else the whole answer.
Json contratoDe(const Json &cuerpo)
{
    const Json *contrato = json::find(cuerpo, "contrato");
    return contrato ? *contrato : cuerpo;
}

// A list answer: a JSON list, or the list under "items"; any other JSON reads as an empty list.
// Each record read by T::leer.
template <typename T>
Resultado<QList<T>> listaDe(const ApiResponse &respuesta)
{
    // Only status 200 is read as a list; another successful status such as 204 takes the failure
    // path too.
    if (!respuesta.ok() || respuesta.statusCode != 200)
        return Resultado<QList<T>>::falloDe(resultado::objeto(respuesta, {}));
    const auto cuerpo = respuesta.json();
    if (!cuerpo)
        return Resultado<QList<T>>::ilegible(respuesta.statusCode);
    Json items = Json::array();
    if (cuerpo->is_array())
        items = *cuerpo;
    else if (const Json *v = json::find(*cuerpo, "items"); v && v->is_array())
        items = *v;
    // One record that leer rejects fails the whole list, so a caller never shows or counts a
    // silently shortened one.
    std::optional<QList<T>> registros = leerRegistros<T>(items, &T::leer);
    if (!registros)
        return Resultado<QList<T>>::ilegible(200);
    // The rest of the answer travels with the records: {"items": [a, b], "x": 1} gives two records
    // and the whole object, while a bare [a, b] gives two records and an empty object.
    return Resultado<QList<T>>::exito(std::move(*registros), {}, cuerpo->is_object() ? *cuerpo : Json::object(), 200);
}

// A text of a generation, when it holds one that is not blank.
std::optional<QString> noVacio(const LectorRegistro &l, std::string_view clave)
{
    // Blankness is judged on a trimmed copy but the text is returned as it came: " A " stays " A
    // ", and "  " becomes no value.
    std::optional<QString> t = l.textoSiHay(clave);
    return t && !t->trimmed().isEmpty() ? t : std::nullopt;
}

} // namespace

const RutaDocumento ContratoService::ruta{u"/api/contratos"_s, "id_contrato", "contrato"};

std::optional<Contrato> Contrato::leer(const Json &registro)
{
    LectorRegistro l(registro);
    Contrato c;
    DocumentoComercial::leer(l, registro, "id_contrato", c);
    c.periodicidad = l.texto("periodicidad");
    c.diaCorte = l.textoSiHay("dia_corte");
    c.fechaInicio = l.textoSiHay("fecha_inicio");
    c.fechaFin = l.textoSiHay("fecha_fin");
    c.proximaGeneracion = l.textoSiHay("proxima_generacion");
    // Copied as raw JSON without passing through the reader, so its type has no say in whether the
    // record is legible.
    if (const Json *sede = json::find(registro, "id_sede"))
        c.idSede = *sede;
    c.tipoVenta = l.textoSiHay("tipo_venta");
    c.diasCredito = l.textoSiHay("dias_credito");
    c.metodoPago = l.textoSiHay("metodo_pago");
    c.facturarElectronicamente = l.verdadero("facturar_electronicamente");
    // Asked once, after the last field: a new field read through l belongs above this check.
    if (!l.legible())
        return std::nullopt;
    return c;
}

std::optional<GeneracionContrato> GeneracionContrato::leer(const Json &registro)
{
    LectorRegistro l(registro);
    GeneracionContrato g;
    g.id = l.id("id_generacion");
    // The same key is read twice, because a record whose identifier is not an integer has no id
    // but can still have a text to show.
    g.idTexto = l.texto("id_generacion");
    g.codigoContrato = noVacio(l, "codigo_contrato");
    g.idContratoTexto = l.texto("id_contrato");
    g.cliente = noVacio(l, "nombre_cliente");
    // Looked up outside the reader, so a state of the wrong type keeps the default instead of
    // making the record unreadable.
    if (const Json *e = json::find(registro, "estado"); e && e->is_string())
        g.estado = json::text(*e);
    g.periodoInicio = l.texto("periodo_inicio");
    g.periodoFin = l.texto("periodo_fin");
    g.fechaGenerada = l.texto("fecha_generada");
    g.totalEstimado = l.dinero("total_estimado");
    g.resolvio = noVacio(l, "nombre_usuario_resolvio");
    g.codigoVentaGenerada = noVacio(l, "codigo_venta_generada");
    g.motivoDescarte = noVacio(l, "motivo_descarte");
    g.mapa = registro;
    if (!l.legible())
        return std::nullopt;
    return g;
}

QCoro::Task<Resultado<QList<Contrato>>> ContratoService::fetchContratos(QString estado)
{
    // The parameter is taken by value because the coroutine can outlive the caller's argument
    // while it waits.
    co_return listaDe<Contrato>(co_await ApiClient::get(ruta.base + u'?' + consultaEstado(estado)));
}

QCoro::Task<Resultado<QList<Contrato>>> ContratoService::fetchPorRenovar()
{
    // The 30 days are also written in the notice title and in the figure label of the contract
    // list; the three change together.
    co_return listaDe<Contrato>(co_await ApiClient::get(ruta.base + u"/por_renovar?dias=30"_s));
}

QCoro::Task<Resultado<Json>> ContratoService::fetchDetalle(qint64 idContrato)
{
    const ApiResponse respuesta = co_await ApiClient::get(ruta.de(idContrato));
    co_return resultado::objeto(respuesta, {});
}

QCoro::Task<Resultado<Json>> ContratoService::registrarContrato(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(ruta.base, std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Creacion).mapear(contratoDe);
}

QCoro::Task<Resultado<Json>> ContratoService::actualizarContrato(qint64 idContrato, Json body)
{
    const Resultado<Json> r = co_await DocumentoService::actualizar(ruta, idContrato, std::move(body));
    co_return r.mapear(contratoDe);
}

QCoro::Task<Resultado<Json>> ContratoService::cambiarEstado(qint64 idContrato, QString estado)
{
    // The state is moved into the call, so it must not be read after this line.
    const Resultado<Json> r = co_await DocumentoService::cambiarEstado(ruta, idContrato, std::move(estado));
    co_return r.mapear(contratoDe);
}

QCoro::Task<Resultado<Json>> ContratoService::eliminarContrato(qint64 idContrato)
{
    co_return co_await DocumentoService::eliminar(ruta, idContrato, u"Error al eliminar"_s);
}

QCoro::Task<Resultado<QList<GeneracionContrato>>> ContratoService::fetchGeneraciones(QString estado)
{
    co_return listaDe<GeneracionContrato>(co_await ApiClient::get(ruta.base + u"/generaciones?"_s + consultaEstado(estado)));
}

QCoro::Task<ResultadoVenta> ContratoService::aprobarGeneracion(qint64 idGeneracion, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(rutaGeneracion(idGeneracion, u"/aprobar"_s),
                                                                    std::move(body));
    // Approval answers with a sale rather than a contract, hence no contratoDe here.
    co_return ResultadoVenta::leer(respuesta);
}

QCoro::Task<Resultado<Json>> ContratoService::descartarGeneracion(qint64 idGeneracion, QString motivo)
{
    Json body{{"motivo", json::toStd(motivo)}};
    // A plain post, unlike creation and approval, which go through postDocumento.
    const ApiResponse respuesta =
        co_await ApiClient::post(rutaGeneracion(idGeneracion, u"/descartar"_s), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion);
}
