#pragma once
// The supplier directory's list state, one app-wide copy: the page of suppliers on screen, the
// paging figures and the two summary counters. Put back to its initial state whenever the session
// ends or moves to another business, so one business never sees another's suppliers.
#include "app_export.h"

#include "core/app_state.h"
#include "core/estado_de_negocio.h"
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "purchases/proveedor_service.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT ProveedorState {
    static constexpr int kPorPagina = 20;

    QList<Json> proveedores;
    EstadisticasProveedores stats;
    bool isLoading = false;  // a load the directory shows with its skeleton
    int currentPage = 1;
    qint64 totalPages = 1;
    qint64 totalItems = 0;
    int pageSize = kPorPagina;

    // What is not given keeps its value.
    ProveedorState copyWith(bool isLoading, std::optional<QList<Json>> proveedores = std::nullopt,
                            std::optional<EstadisticasProveedores> stats = std::nullopt,
                            std::optional<int> currentPage = std::nullopt,
                            std::optional<qint64> totalPages = std::nullopt,
                            std::optional<qint64> totalItems = std::nullopt) const;
};

// What a directory load asks for, besides the page.
struct ORVANE_APP_EXPORT ConsultaProveedores {
    qint64 idNegocio = 0;
    QString filtroEstado = QStringLiteral("TODOS");
    QString search;
    QString sortBy = QStringLiteral("NOMBRE");
    bool ascending = true;
};

class ORVANE_APP_EXPORT ProveedorNotifier : public EstadoDeNegocio<ProveedorState> {
    Q_OBJECT
public:
    explicit ProveedorNotifier(AppState &state);

    // Page 1. The skeleton shows (isLoading) only for a reset that is not silent.
    QCoro::Task<Resultado<PaginaRegistros>> cargarProveedores(ConsultaProveedores consulta, bool reset = false,
                                                             bool silent = false);
    // Another page, with the skeleton.
    QCoro::Task<Resultado<PaginaRegistros>> irAPagina(ConsultaProveedores consulta, int page);

private:
    QCoro::Task<Resultado<PaginaRegistros>> fetchData(ConsultaProveedores consulta, int page);
};

using ProveedorProvider = ProveedorNotifier;
