#include "salon_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

QCoro::Task<Resultado<Json>> SalonService::fetchEstaciones(qint64 idNegocio, bool incluirInactivas)
{
    QString path = u"/api/salon/"_s + QString::number(idNegocio) + u"/estaciones"_s;
    if (incluirInactivas)
        path += u"?incluir_inactivas=1"_s;
    const ApiResponse response = co_await ApiClient::get(path);
    co_return resultado::listaEn(response, "estaciones", {.exitos = {200}}, false);
}
