#pragma once
// The customer directory's list state, one app-wide copy: the page of customers on screen, the
// paging figures and the two summary counters. Reset with the rest of the business's state, so
// one business never sees another's customers.
#include "app_export.h"

#include "core/app_state.h"
#include "core/estado_de_negocio.h"
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT ClienteState {
    static constexpr int kPorPagina = 20;

    Json clientes = Json::array();
    Json stats = Json{{"total_registros", 0}, {"nuevos_mes", 0}};
    bool loading = false;
    int currentPage = 1;
    qint64 totalPages = 1;
    qint64 totalItems = 0;

    // `clientes`, `stats` and the figures are copied unless given.
    ClienteState copyWith(bool loading, std::optional<Json> clientes = std::nullopt,
                          std::optional<Json> stats = std::nullopt, std::optional<int> currentPage = std::nullopt,
                          std::optional<qint64> totalPages = std::nullopt,
                          std::optional<qint64> totalItems = std::nullopt) const;
};

// What a directory load asks for, besides the page.
struct ORVANE_APP_EXPORT ConsultaClientes {
    qint64 idNegocio = 0;
    QString estado = QStringLiteral("TODOS");
    QString busqueda;
    QString sortBy = QStringLiteral("NOMBRE");
    bool ascending = true;
    QString saldo = QStringLiteral("TODOS");
};

class ORVANE_APP_EXPORT ClienteNotifier : public EstadoDeNegocio<ClienteState> {
    Q_OBJECT
public:
    explicit ClienteNotifier(AppState &state);

    // Page 1. Unless silent, the list empties while it loads; a silent load keeps the page on
    // screen until the answer replaces it.
    QCoro::Task<Resultado<PaginaRegistros>> cargarClientes(ConsultaClientes consulta, bool silent = false);
    // Another page; the current list stays while it loads.
    QCoro::Task<Resultado<PaginaRegistros>> irAPagina(ConsultaClientes consulta, int page);

    // A list answer as a page: `clientes` (empty when absent), the total (`total`, else
    // `stats.total_registros`, else 0), the page count (`total_pages` as sent, else the total
    // over 20 rounded up, between 1 and 9999). Nothing when a value is of the wrong kind.
    static std::optional<PaginaRegistros> leerPagina(const Json &respuesta, int page);

private:
    QCoro::Task<Resultado<PaginaRegistros>> fetchData(ConsultaClientes consulta, int page);
};

using ClienteProvider = ClienteNotifier;
