#pragma once
// The "/api/servicios" requests: services (menu items in a restaurant) with their categories,
// their supplies recipe, and their modifier groups and options. Only the creation of a service
// sends an idempotency key. Every operation answers a typed result; none raises. A 200 whose
// answer is not of the expected kind (an object where a list is due, or the reverse) is a
// failure like any other.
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

    // The business's services (a list).
    static QCoro::Task<Resultado<Json>> fetchServicios(qint64 idNegocio);
    // The server's page (50 a page); its answer keeps what summary it adds. `estado` is
    // "TODOS", "ACTIVOS" or "INACTIVOS".
    static QCoro::Task<Resultado<PaginaRegistros>> fetchCatalogoPaginado(qint64 idNegocio, int page, QString search,
                                                                         QString sortBy, bool ascending, QString estado,
                                                                         std::optional<qint64> idCategoria = std::nullopt);
    // The business's service categories (a list).
    static QCoro::Task<Resultado<Json>> fetchCategorias(qint64 idNegocio);
    // The recipe answer (`insumos`).
    static QCoro::Task<Resultado<Json>> fetchInsumos(qint64 idServicio);
    // The modifier answer (`grupos`); inactive groups and options only when asked.
    static QCoro::Task<Resultado<Json>> fetchModificadores(qint64 idServicio, bool incluirInactivos = false);
    // The answer (`nombre`, `bloqueado`, `puede_eliminar`, `motivo`) on 200; an answer's own
    // `success` decides over the status.
    static QCoro::Task<Resultado<Json>> checkEliminable(qint64 idServicio);

    // Writes give the decoded answer as value (a created service under `servicio`, a created
    // category under `categoria` or at the top).
    // Creates (no id: a POST with a fresh idempotency key) or edits (a PUT); 200 or 201.
    static QCoro::Task<Resultado<Json>> saveServicio(Json body, std::optional<qint64> idServicio = std::nullopt);
    // The service's recipe; 200 only.
    static QCoro::Task<Resultado<Json>> saveInsumos(qint64 idServicio, Json insumos);
    // A new category, sent as a document (the same key again when the same body goes after its
    // answer never came).
    static QCoro::Task<Resultado<Json>> saveCategoria(Json body);
    // The answer's own `success` when it has one, else status 200. The answer's `status` says
    // what the server did (deleted or deactivated).
    static QCoro::Task<Resultado<Json>> deleteServicio(qint64 idServicio);

    // The modifier writes: 200 or 201, `mensaje`, `message`, then `error`, else each one's own
    // failure text. Creating a group or an option is sent as a document.
    static QCoro::Task<Resultado<Json>> crearGrupoModificador(qint64 idServicio, Json body);
    static QCoro::Task<Resultado<Json>> actualizarGrupoModificador(qint64 idGrupo, Json body);
    static QCoro::Task<Resultado<Json>> eliminarGrupoModificador(qint64 idGrupo);
    static QCoro::Task<Resultado<Json>> crearOpcionModificador(qint64 idGrupo, Json body);
    static QCoro::Task<Resultado<Json>> actualizarOpcionModificador(qint64 idOpcion, Json body);
    static QCoro::Task<Resultado<Json>> eliminarOpcionModificador(qint64 idOpcion);
    static QCoro::Task<Resultado<Json>> saveInsumosOpcion(qint64 idOpcion, Json insumos);

private:
    static QCoro::Task<Resultado<Json>> escribirModificador(QByteArray verb, QString path, std::optional<Json> body,
                                                            QString textoFallo);
};
