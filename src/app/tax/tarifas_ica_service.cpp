#include "tax/tarifas_ica_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

QCoro::Task<Resultado<QList<Json>>> TarifasIcaService::fetchMunicipios(QString texto)
{
    QueryString query;
    query.add(u"limite"_s, u"30"_s);
    const QString q = texto.trimmed();
    if (!q.isEmpty())
        query.add(u"q"_s, q);
    const QString path = u"/api/config/municipios?"_s + query.toString(QueryString::Encoding::FormComponent);
    const ApiResponse response = co_await ApiClient::get(path);
    const Resultado<Json> items = resultado::listaEn(response, "items", {.exitos = {200}});
    if (!items)
        co_return Resultado<QList<Json>>::falloDe(items);
    QList<Json> lista;
    for (const Json &item : items.valor()) {
        if (!item.is_object())
            co_return Resultado<QList<Json>>::ilegible(items.status());
        lista.append(item);
    }
    co_return Resultado<QList<Json>>::exito(std::move(lista));
}
