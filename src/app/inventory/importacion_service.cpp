/*
 * Sends the import workbook and reduces whatever comes back to a ResultadoImportacion, whose
 * message holds any text to show. subirExcel refuses an oversized file, sends through enviar,
 * repeats the send after a 401 that a refresh cured, and hands the body to leerRespuesta on a
 * background thread. An import also carries an idempotency key, so each of its answers must be
 * noted against the key that was sent. Failures travel as values: the parsing exception is thrown
 * and caught within this code.
 */
#include "importacion_service.h"

#include "core/cifras_respuesta.h"
#include "core/api_client.h"
#include "core/idempotencia.h"
#include "core/modo_negocio.h"
#include "core/resultado.h"
#include "core/segundo_plano.h"
#include "core/token_service.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Thrown by the readers below on a value of the wrong shape and caught in leerRespuesta, so a
// half-read report never reaches the caller.
struct RespuestaIlegible {};

// An absent or null list reads as empty, while a non-array, or an entry that is not an object,
// rejects the whole report instead of losing rows silently.
QList<FilaReporte> filasReporte(const Json &cuerpo, std::string_view clave)
{
    QList<FilaReporte> filas;
    const Json *lista = json::find(cuerpo, clave);
    if (!lista || lista->is_null())
        return filas;
    if (!lista->is_array())
        throw RespuestaIlegible{};
    filas.reserve(qsizetype(lista->size()));
    for (const Json &f : *lista) {
        if (!f.is_object())
            throw RespuestaIlegible{};
        FilaReporte r;
        r.hoja = json::str(f, "hoja");
        r.fila = json::str(f, "fila");
        // Left unset when absent or null, which keeps "no column applies" distinct from an empty
        // column name.
        if (const Json *c = json::find(f, "columna"); c && !c->is_null())
            r.columna = json::text(*c);
        r.mensaje = json::str(f, "mensaje");
        filas.append(std::move(r));
    }
    return filas;
}

// Reads one figure as a whole number, cutting any fraction towards zero: 3.9 gives 3. A value that
// does not read as a number rejects the report.
qint64 cuenta(const Json &conteo, std::string_view clave)
{
    const auto n = json::leerNumero(conteo, clave, 0);
    if (!n)
        throw RespuestaIlegible{};
    return qint64(std::trunc(*n));
}


// For business 7, an import goes to /api/importacion/7/excel?confirmar=1 and a validation to the
// same path with 0.
QString rutaSubida(qint64 idNegocio, bool confirmar)
{
    return u"/api/importacion/"_s + QString::number(idNegocio) + u"/excel?confirmar="_s + (confirmar ? u"1"_s : u"0"_s);
}

// The fingerprint of one import: the same workbook under the same name to the same business.
QByteArray huellaImportacion(const QString &ruta, const QByteArray &bytes, const QString &nombreArchivo)
{
    // The business enters through the path. The line break keeps path and name apart, so renaming
    // the file makes a different import even with equal bytes.
    return ClavesIdempotencia::huella("POST", ruta + u'\n' + nombreArchivo, bytes);
}

// One send: the file, the token held now and, when importing, `clave`.
QCoro::Task<ApiResponse> enviar(qint64 idNegocio, QByteArray bytes, QString nombreArchivo, QString clave)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QString> token;
    try {
        // Read on every send, so the repeat after a refresh picks up the renewed token.
        token = co_await TokenService::getToken();
    } catch (const std::exception &) {
        // A failed read ends here before anything is sent. A token that is merely absent does not:
        // the request then goes without the header.
        co_return ApiResponse::failure(u"no se pudo leer el llavero del sistema"_s, false, true);
    }
    if (token)
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    // An empty key means validation. The same test adds the header and sets confirmar in the path,
    // so the two cannot disagree.
    if (!clave.isEmpty())
        headers.append({"Idempotency-Key", clave.toUtf8()});
    const QString ruta = rutaSubida(idNegocio, !clave.isEmpty());
    SolicitudDirecta::Archivo archivo{"archivo", std::move(nombreArchivo), "application/octet-stream", std::move(bytes)};
    co_return co_await SolicitudDirecta::subirArchivo(ruta, std::move(archivo), std::move(headers),
                                                      ImportacionService::kEspera);
}

} // namespace

QString ImportacionService::textoTamanoMaximo()
{
    return u"El archivo supera el tamaño máximo permitido (10 MB)."_s;
}

ResultadoImportacion ImportacionService::leerRespuesta(int status, const QByteArray &cuerpoBytes)
{
    ResultadoImportacion r;
    // Decided before the body is looked at, since a 413 need not carry JSON.
    if (status == 413) {
        r.message = textoTamanoMaximo();
        return r;
    }
    const QString inesperada = u"Respuesta inesperada del servidor (código "_s + QString::number(status) + u")."_s;
    std::optional<Json> cuerpo = json::parseRespuesta(cuerpoBytes);
    if (cuerpo && !cuerpo->is_object())
        cuerpo.reset();
    if (!cuerpo) {
        r.message = inesperada;
        return r;
    }
    try {
        // A summary counts as processed whatever the status: a 422 with "resumen" gives ok true, a
        // 500 with just "error" gives ok false plus its message.
        r.ok = json::find(*cuerpo, "resumen") != nullptr || status == 200;
        r.importado = json::isTrue(*cuerpo, "importado");
        if (const Json *resumen = json::find(*cuerpo, "resumen"); resumen && !resumen->is_null()) {
            if (!resumen->is_object())
                throw RespuestaIlegible{};
            for (auto it = resumen->begin(); it != resumen->end(); ++it) {
                // A null entity is left out, and conteo() then answers zeros for it.
                if (it->is_null())
                    continue;
                if (!it->is_object())
                    throw RespuestaIlegible{};
                r.resumen.insert(json::toQString(it.key()), {cuenta(*it, "ok"), cuenta(*it, "omitidas"),
                                                             cuenta(*it, "errores"), cuenta(*it, "avisos")});
            }
        }
        r.errores = filasReporte(*cuerpo, "errores");
        r.omitidas = filasReporte(*cuerpo, "omitidas");
        r.avisos = filasReporte(*cuerpo, "avisos");
        if (const Json *hojas = json::find(*cuerpo, "hojas_ignoradas"); hojas && !hojas->is_null()) {
            if (!hojas->is_array())
                throw RespuestaIlegible{};
            for (const Json &h : *hojas)
                r.hojasIgnoradas << json::text(h);
        }
        if (const Json *error = json::find(*cuerpo, "error"); error && !error->is_null())
            r.message = json::text(*error);
    } catch (const RespuestaIlegible &) {
        // Starts from a fresh result because r may already hold ok true and part of the rows.
        ResultadoImportacion ilegible;
        ilegible.message = inesperada;
        return ilegible;
    }
    return r;
}

QCoro::Task<ResultadoImportacion> ImportacionService::subirExcel(QByteArray bytes, bool confirmar, qint64 idNegocio,
                                                                QString nombreArchivo)
{
    if (!cabe(bytes.size())) {
        ResultadoImportacion r;
        r.message = textoTamanoMaximo();
        co_return r;
    }
    // Importing is a creating request: the key of its document, kept while no answer of the
    // service came, so the same workbook sent again after a lost answer is imported once.
    const QString ruta = rutaSubida(idNegocio, confirmar);
    const QByteArray huella = confirmar ? huellaImportacion(ruta, bytes, nombreArchivo) : QByteArray();
    // Asks for the key at each call, because the one to use can change between the first send and
    // the repeat.
    const auto clave = [&huella, confirmar] { return confirmar ? ClavesIdempotencia::claveDe(huella) : QString(); };
    // Keeps the key that really travelled, which is the one anotar must be told about.
    QString enviada = clave();
    ApiResponse respuesta = co_await enviar(idNegocio, bytes, nombreArchivo, enviada);
    // A 401 that a refresh answers is sent once more, with the new token and a new key (the 401
    // was an answer); the second answer stands, whatever it is.
    if (respuesta.ok() && respuesta.statusCode == 401) {
        const bool renovado = co_await ApiClient::tryRefresh();
        if (renovado) {
            // Must come before the next clave(): noting the first key as answered is what makes a
            // new one be handed out.
            if (confirmar)
                ClavesIdempotencia::anotar(huella, ruta, enviada, true);
            enviada = clave();
            respuesta = co_await enviar(idNegocio, std::move(bytes), std::move(nombreArchivo), enviada);
        }
    }
    if (confirmar) {
        ClavesIdempotencia::marcarDesenlace(respuesta);
        ClavesIdempotencia::anotar(huella, ruta, enviada, ClavesIdempotencia::respondida(respuesta));
    }
    // Tested before the plain failure, so an import that may have gone through is not reported as
    // a simple connection error.
    if (respuesta.desenlaceIncierto) {
        ResultadoImportacion r;
        r.message = resultado::textoDesenlaceIncierto();
        co_return r;
    }
    if (!respuesta.ok()) {
        ResultadoImportacion r;
        r.message = u"Error de conexión: "_s + respuesta.errorText;
        co_return r;
    }
    // A report may list thousands of rows: it is read off the window's thread.
    auto leer = [status = respuesta.statusCode, cuerpo = respuesta.cuerpoUtf8()] { return leerRespuesta(status, cuerpo); };
    co_return co_await enSegundoPlano(std::move(leer));
}

// The upper-cased key names the section to test, "clientes" becoming "CLIENTES". Hidden sections
// drop out and the rest keep this order, so the list can be empty.
QList<QPair<QString, QString>> entidadesDelModo(const QString &modo)
{
    QList<QPair<QString, QString>> entidades;
    for (const auto &[clave, etiqueta] :
         {std::pair{u"clientes"_s, u"Clientes"_s}, {u"productos"_s, u"Productos"_s}, {u"proveedores"_s, u"Proveedores"_s}})
        if (visiblePorModoNegocio(clave.toUpper(), modo))
            entidades.append({clave, etiqueta});
    return entidades;
}
