#include "tax/tarifas_ica_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<Json>> TarifasIcaService::fetchMunicipios(QString texto)
{
    QueryString query;
    query.add(u"limite"_s, u"30"_s);
    const QString q = texto.trimmed();
    if (!q.isEmpty())
        query.add(u"q"_s, q);
    const QString path = u"/api/config/municipios?"_s + query.toString(QueryString::Encoding::FormComponent);
    const ApiResponse response = co_await ApiClient::get(path);
    if (!response.ok() || response.statusCode != 200)
        co_return QList<Json>{};
    const auto body = response.json();
    if (!body || !body->is_object())
        co_return QList<Json>{};
    const Json *items = json::find(*body, "items");
    if (!items)
        co_return QList<Json>{};
    if (!items->is_array())
        co_return QList<Json>{};
    QList<Json> lista;
    for (const Json &item : *items) {
        // A list that is not made of records is unreadable as a whole.
        if (!item.is_object())
            co_return QList<Json>{};
        lista.append(item);
    }
    co_return lista;
}
