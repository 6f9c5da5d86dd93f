#pragma once
// The "/api/servicios" requests: services (menu items in a restaurant) with their categories,
// their supplies recipe, and their modifier groups and options. Only the creation of a service
// sends an idempotency key. No operation raises: lists fall back to empty, single answers to
// nothing, the page to its failure page and writes to a result with `success` false.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT ServicioService {
public:
    ServicioService() = delete;

    static QCoro::Task<Json> fetchServicios(qint64 idNegocio);
    // The server's page (50 a page) as it sent it, or the failure page marked `error` true.
    // `estado` is "TODOS", "ACTIVOS" or "INACTIVOS".
    static QCoro::Task<Json> fetchCatalogoPaginado(qint64 idNegocio, int page, QString search, QString sortBy,
                                                   bool ascending, QString estado,
                                                   std::optional<qint64> idCategoria = std::nullopt);
    // The same page read strictly: a refusal or no answer as a failure, figures that cannot be
    // read as an unreadable answer.
    static QCoro::Task<Resultado<PaginaRegistros>> catalogoPaginado(qint64 idNegocio, int page, QString search,
                                                                    QString sortBy, bool ascending, QString estado,
                                                                    std::optional<qint64> idCategoria = std::nullopt);
    static QCoro::Task<Json> fetchCategorias(qint64 idNegocio);
    // The recipe answer (`insumos`), or nothing.
    static QCoro::Task<std::optional<Json>> fetchInsumos(qint64 idServicio);
    // The modifier answer (`grupos`), or nothing; inactive groups and options only when asked.
    static QCoro::Task<std::optional<Json>> fetchModificadores(qint64 idServicio, bool incluirInactivos = false);
    // {success: status is 200, then every key of the answer}; an answer's own `success` wins.
    static QCoro::Task<Json> checkEliminable(qint64 idServicio);

    // Writes give {success, message, data}.
    // Creates (no id: a POST with a fresh idempotency key) or edits (a PUT); 200 or 201.
    static QCoro::Task<Json> saveServicio(Json body, std::optional<qint64> idServicio = std::nullopt);
    // The service's recipe; 200 only.
    static QCoro::Task<Json> saveInsumos(qint64 idServicio, Json insumos);
    static QCoro::Task<Json> saveCategoria(Json body);
    // {success, message, status}: the answer's own `success` when it has one, else status 200.
    static QCoro::Task<Json> deleteServicio(qint64 idServicio);

    static QCoro::Task<Json> crearGrupoModificador(qint64 idServicio, Json body);
    static QCoro::Task<Json> actualizarGrupoModificador(qint64 idGrupo, Json body);
    static QCoro::Task<Json> eliminarGrupoModificador(qint64 idGrupo);
    static QCoro::Task<Json> crearOpcionModificador(qint64 idGrupo, Json body);
    static QCoro::Task<Json> actualizarOpcionModificador(qint64 idOpcion, Json body);
    static QCoro::Task<Json> eliminarOpcionModificador(qint64 idOpcion);
    static QCoro::Task<Json> saveInsumosOpcion(qint64 idOpcion, Json insumos);

private:
    // Every modifier write: 200 or 201, `mensaje`, `message`, then `error`.
    static QCoro::Task<Json> escribirModificador(QByteArray verb, QString path, std::optional<Json> body);
};
