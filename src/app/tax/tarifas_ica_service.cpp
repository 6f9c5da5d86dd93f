/*
 * Talks to the tax configuration endpoints: it reads, creates, updates and deletes a business's
 * ICA rates and searches municipalities. Each call awaits one HTTP answer and turns it into a
 * Resultado, so callers get a value or a failure with its message. Reads convert the "items" list
 * and fail as a whole when an entry is unreadable. Writes share one rule builder, and creating or
 * updating also unwraps the saved rate.
 */
#include "tax/tarifas_ica_service.h"

#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The last path segment differs by call: the business id when listing, the rate id when updating
// or deleting, and none when creating.
const QString kRutaTarifasIca = u"/api/config/tarifas-ica"_s;

// The success statuses and the fallback text vary by operation; the keys searched for a message
// are the same for all writes.
resultado::Regla reglaTarifaIca(QList<int> exitos, QString textoFallo)
{
    return {.exitos = std::move(exitos), .clavesMensaje = {"mensaje", "error"}, .textoFallo = std::move(textoFallo)};
}

// The saved rate of a write's answer ("tarifa_ica"), kept as it came.
Resultado<Json> conTarifaGuardada(const Resultado<Json> &r)
{
    return r.mapear([](const Json &cuerpo) {
        const Json *t = json::find(cuerpo, "tarifa_ica");
        // A successful write whose answer lacks "tarifa_ica" stays a success, with a JSON null as
        // its value.
        return t ? *t : Json();
    });
}

} // namespace

std::optional<TarifaIca> TarifaIca::leer(const Json &registro)
{
    LectorRegistro l(registro);
    TarifaIca t;
    t.id = l.id("id_tarifa_ica");
    t.municipio = l.enteroSiHay("municipality_id");
    t.codigoActividad = l.texto("codigo_actividad");
    t.nombreActividad = l.textoSiHay("nombre_actividad");
    t.tarifaPorMil = l.cifraSiHay("tarifa_por_mil");
    t.activa = l.verdadero("activa");
    // The municipality and the rate are read twice, as numbers for the form and as text for
    // display.
    t.municipioTexto = l.texto("municipality_id");
    t.tarifaTexto = l.texto("tarifa_por_mil");
    // Checked once, after all the reads, so a field that makes the record unreadable discards the
    // whole rate rather than leaving it half filled.
    if (!l.legible())
        return std::nullopt;
    return t;
}

QCoro::Task<Resultado<QList<TarifaIca>>> TarifasIcaService::fetchTarifas(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(kRutaTarifasIca + u'/' + QString::number(idNegocio));
    const Resultado<Json> items = resultado::listaEn(respuesta, "items", {.exitos = {200}});
    if (!items)
        co_return Resultado<QList<TarifaIca>>::falloDe(items);
    auto tarifas = leerRegistros<TarifaIca>(items.valor(), TarifaIca::leer);
    // Unreadable rates make the whole load fail with the answer's status, so the user never takes
    // a partial list for the full one.
    if (!tarifas)
        co_return Resultado<QList<TarifaIca>>::ilegible(items.status());
    co_return Resultado<QList<TarifaIca>>::exito(std::move(*tarifas));
}

QCoro::Task<Resultado<Json>> TarifasIcaService::crear(Json tarifa)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(kRutaTarifasIca, std::move(tarifa));
    co_return conTarifaGuardada(resultado::escritura(respuesta, reglaTarifaIca({201}, u"No se pudo crear la tarifa"_s)));
}

QCoro::Task<Resultado<Json>> TarifasIcaService::actualizar(qint64 idTarifa, Json tarifa)
{
    const ApiResponse respuesta =
        co_await ApiClient::put(kRutaTarifasIca + u'/' + QString::number(idTarifa), std::move(tarifa));
    co_return conTarifaGuardada(
        resultado::escritura(respuesta, reglaTarifaIca({200}, u"No se pudo actualizar la tarifa"_s)));
}

QCoro::Task<Resultado<Json>> TarifasIcaService::eliminar(qint64 idTarifa)
{
    const ApiResponse respuesta = co_await ApiClient::del(kRutaTarifasIca + u'/' + QString::number(idTarifa));
    // A deletion returns the answer as it is; there is no saved rate to unwrap.
    co_return resultado::escritura(respuesta, reglaTarifaIca({200}, u"No se pudo eliminar la tarifa"_s));
}

QCoro::Task<Resultado<QList<Json>>> TarifasIcaService::fetchMunicipios(QString texto)
{
    QueryString query;
    query.add(u"limite"_s, u"30"_s);
    const QString q = texto.trimmed();
    // Blank text leaves "q" out, so " Cali " sends limite=30 and q=Cali, while spaces alone send
    // only the limit.
    if (!q.isEmpty())
        query.add(u"q"_s, q);
    const QString path = u"/api/config/municipios?"_s + query.toString(QueryString::Encoding::FormComponent);
    const ApiResponse response = co_await ApiClient::get(path);
    const Resultado<Json> items = resultado::listaEn(response, "items", {.exitos = {200}});
    if (!items)
        co_return Resultado<QList<Json>>::falloDe(items);
    QList<Json> lista;
    for (const Json &item : items.valor()) {
        // One entry that is not an object rejects the list, even if earlier ones were already
        // collected.
        if (!item.is_object())
            co_return Resultado<QList<Json>>::ilegible(items.status());
        lista.append(item);
    }
    co_return Resultado<QList<Json>>::exito(std::move(lista));
}
