/*
 * Talks to the server about credit and debit notes: history pages, what a sale has had credited,
 * correction concepts, creating a note and sending one again to DIAN. Both classes share the code,
 * and ClaseNota picks the path, the id key and the texts. Each call awaits ApiClient and turns the
 * answer into a Resultado, keeping a failed request apart from an answer that arrived but cannot
 * be read. Readers reject a whole record when a field does not read, so a half-read figure is not
 * passed on as a real one.
 */
#include "nota_service.h"

#include "commerce/documento_service.h"
#include "core/lector_registro.h"
#include "core/respuesta_emision.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The two classes name the line's text differently: "nombre" in a credit note, "concepto" in a
// debit note. The rest is read alike.
std::optional<LineaNota> leerLinea(const Json &linea, ClaseNota clase)
{
    LectorRegistro l(linea);
    LineaNota n;
    n.nombre = l.texto(clase == ClaseNota::credito ? "nombre" : "concepto");
    n.cantidad = l.cifra("cantidad");
    n.subtotal = l.dinero("subtotal");
    if (!l.legible())
        return std::nullopt;
    return n;
}

// A map of item ids (written as keys) to quantities; a key that is not an id or a quantity that
// is not a figure makes it unreadable.
std::optional<QHash<qint64, double>> cantidadesPorId(const Json &respuesta, std::string_view clave)
{
    QHash<qint64, double> salida;
    const Json *mapa = json::find(respuesta, clave);
    // A missing or null map means nothing was credited and gives an empty result; a value of
    // another type is unreadable. For example, {"12": 2} gives 2 units for id 12.
    if (!mapa || mapa->is_null())
        return salida;
    if (!mapa->is_object())
        return std::nullopt;
    for (auto it = mapa->begin(); it != mapa->end(); ++it) {
        bool ok = false;
        const qint64 id = QString::fromStdString(it.key()).toLongLong(&ok);
        const std::optional<double> cantidad = json::leerNumero(*mapa, it.key());
        if (!ok || !cantidad)
            return std::nullopt;
        salida.insert(id, *cantidad);
    }
    return salida;
}

} // namespace

// Reads every field first and asks legible() once at the end, so a single unreadable field
// discards the note. The class decides the id key and how the detail lines are named.
std::optional<Nota> Nota::leer(const Json &registro, ClaseNota clase)
{
    LectorRegistro l(registro);
    Nota n;
    n.id = l.id(NotaService::claveId(clase));
    n.codigo = l.texto("codigo_comercial");
    n.fecha = l.textoSiHay("fecha");
    n.codigoVenta = l.textoSiHay("codigo_venta");
    n.cliente = l.textoSiHay("nombre_cliente");
    n.estadoDian = l.texto("estado_dian");
    n.numeroDian = l.textoSiHay("numero_dian");
    n.cude = l.textoSiHay("cude");
    n.motivoNombre = l.textoSiHay("motivo_nombre");
    n.motivoDescripcion = l.textoSiHay("motivo_descripcion");
    n.lineas = l.registros<LineaNota>("detalles", [clase](const Json &j) { return leerLinea(j, clase); });
    n.subtotal = l.dinero("subtotal");
    n.iva = l.dinero("iva");
    n.total = l.dinero("total");
    n.dianMensaje = l.textoSiHay("dian_mensaje");
    n.metodoCobro = l.texto("metodo_cobro");
    if (!l.legible())
        return std::nullopt;
    return n;
}

std::optional<Acreditado> Acreditado::leer(const Json &respuesta)
{
    auto productos = cantidadesPorId(respuesta, "acreditado_por_producto");
    auto servicios = cantidadesPorId(respuesta, "acreditado_por_servicio");
    // Both maps or nothing: with one of them missing from the result, items already credited would
    // look fully available in nota_credito::disponibles.
    if (!productos || !servicios)
        return std::nullopt;
    return Acreditado{std::move(*productos), std::move(*servicios)};
}

QString NotaService::base(ClaseNota clase)
{
    return clase == ClaseNota::credito ? u"/api/notas-credito"_s : u"/api/notas-debito"_s;
}

const char *NotaService::claveId(ClaseNota clase)
{
    return clase == ClaseNota::credito ? "id_nota_credito" : "id_nota_debito";
}

QCoro::Task<Resultado<PaginaNotas>> NotaService::fetchNotasPaginado(ClaseNota clase, qint64 idNegocio, int page,
                                                                    QString search)
{
    QueryString q;
    q.add(u"page"_s, page).add(u"per_page"_s, kPorPagina).add(u"search"_s, search);
    const ApiResponse respuesta = co_await ApiClient::get(base(clase) + u"/"_s + QString::number(idNegocio) + u"?"_s + q.toString());
    // The history carries no summary here, so the second reader ignores its input and returns an
    // empty SinResumen, which counts as read.
    co_return leerHistorial<Nota, listas::SinResumen>(
        respuesta, page, [clase](const Json &j) { return Nota::leer(j, clase); },
        [](const Json &) { return std::optional<listas::SinResumen>(listas::SinResumen{}); });
}

// Asks under the credit-note path whatever the caller is doing, since only credit notes take
// quantities back from a sale. An unreadable answer comes back as ilegible and not as an empty
// Acreditado, which would mean that nothing had been credited.
QCoro::Task<Resultado<Acreditado>> NotaService::fetchNotasDeVenta(qint64 idVenta)
{
    const ApiResponse respuesta = co_await ApiClient::get(base(ClaseNota::credito) + u"/venta/"_s + QString::number(idVenta));
    const Resultado<Json> r = resultado::objeto(respuesta, {});
    if (!r)
        co_return Resultado<Acreditado>::falloDe(r);
    std::optional<Acreditado> a = Acreditado::leer(r.valor());
    if (!a)
        co_return Resultado<Acreditado>::ilegible(r.status());
    co_return Resultado<Acreditado>::exito(std::move(*a), {}, r.cuerpo(), r.status());
}

QCoro::Task<Resultado<QList<MotivoNota>>> NotaService::fetchMotivos(ClaseNota clase)
{
    const ApiResponse respuesta = co_await ApiClient::get(base(clase) + u"/motivos"_s);
    // Only status 200 counts as success here, while creating a note also accepts 201.
    const Resultado<Json> r = resultado::listaEn(respuesta, "motivos", resultado::Regla{.exitos = {200}});
    if (!r)
        co_return Resultado<QList<MotivoNota>>::falloDe(r);
    auto motivos = leerRegistros<MotivoNota>(r.valor(), [](const Json &j) -> std::optional<MotivoNota> {
        LectorRegistro l(j);
        MotivoNota m{l.texto("codigo"), l.texto("nombre")};
        if (!l.legible())
            return std::nullopt;
        return m;
    });
    if (!motivos)
        co_return Resultado<QList<MotivoNota>>::ilegible(r.status());
    co_return Resultado<QList<MotivoNota>>::exito(std::move(*motivos), {}, r.cuerpo(), r.status());
}

// Kept apart from the request so that an answer can be judged on its own. The status must be 200
// or 201 and the body must also confirm success; the fallback text names the class of note.
Resultado<Json> NotaService::resultadoCrear(ClaseNota clase, const ApiResponse &respuesta)
{
    resultado::Regla regla;
    regla.exitos = {200, 201};
    regla.exigeSuccessTrue = true;
    regla.clavesMensaje = {"mensaje", "error"};
    regla.textoFallo = clase == ClaseNota::credito ? u"No se pudo registrar la nota crédito"_s
                                                   : u"No se pudo registrar la nota débito"_s;
    return resultado::escritura(respuesta, regla);
}

// Judges the answer to a retry in order: no connection, unreadable body, then the outcome. Success
// needs both the emission's own ok and a 2xx status, so a 200 whose body says the emission failed
// ends as a server failure, with the body kept for the caller.
Resultado<Json> NotaService::resultadoReintento(const ApiResponse &respuesta)
{
    if (!respuesta.ok())
        return Resultado<Json>::fallo(u"Error de conexión: "_s + respuesta.errorText, TipoFallo::Red);
    const std::optional<RespuestaEmision> leida = RespuestaEmision::leer(respuesta);
    if (!leida)
        return Resultado<Json>::ilegible(respuesta.statusCode);
    const Json &cuerpo = leida->cuerpo;
    QString mensaje = leida->mensaje.value_or(QString());
    // The emission's own message comes first, then the body's "error"; the fixed texts below are
    // used when both are empty.
    if (mensaje.isEmpty())
        mensaje = resultado::primerTexto(cuerpo, {"error"});
    // Each side's own text when the service gave none: a success never reads "No se pudo emitir".
    if (leida->ok && respuesta.statusCode >= 200 && respuesta.statusCode < 300)
        return Resultado<Json>::exito(cuerpo, mensaje.isEmpty() ? u"Nota emitida ante la DIAN"_s : mensaje, cuerpo,
                                      respuesta.statusCode);
    return Resultado<Json>::fallo(mensaje.isEmpty() ? u"No se pudo emitir"_s : mensaje, TipoFallo::Servidor,
                                  respuesta.statusCode, cuerpo);
}

QCoro::Task<Resultado<Json>> NotaService::crear(ClaseNota clase, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(base(clase) + u"/crear"_s, std::move(body));
    co_return resultadoCrear(clase, respuesta);
}

// The path alone identifies the note, so the body is an empty object: note 88 of business 5 goes
// to /api/notas-credito/5/emitir/88 for a credit note.
QCoro::Task<Resultado<Json>> NotaService::reintentar(ClaseNota clase, qint64 idNegocio, qint64 idNota)
{
    const ApiResponse respuesta = co_await ApiClient::post(
        base(clase) + u"/"_s + QString::number(idNegocio) + u"/emitir/"_s + QString::number(idNota), Json::object());
    co_return resultadoReintento(respuesta);
}
