#include "salon_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

namespace {

// The list under `clave` of a 200 answer, or nothing.
std::optional<Json> listaSalonDe(const ApiResponse &response, std::string_view clave)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    const auto body = response.json();
    if (!body)
        return std::nullopt;
    const Json *lista = json::find(*body, clave);
    if (!lista || !lista->is_array())
        return std::nullopt;
    return *lista;
}

} // namespace

QCoro::Task<std::optional<Json>> SalonService::fetchEstaciones(qint64 idNegocio, bool incluirInactivas)
{
    QString path = u"/api/salon/"_s + QString::number(idNegocio) + u"/estaciones"_s;
    if (incluirInactivas)
        path += u"?incluir_inactivas=1"_s;
    const ApiResponse response = co_await ApiClient::get(path);
    co_return listaSalonDe(response, "estaciones");
}
