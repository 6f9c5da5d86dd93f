#pragma once
// The employee register, one app-wide copy: the paging figures of the page the register screen
// shows and the business's counts (the rows themselves are the screen's table's alone: a page of
// thousands is held once). It is reset with the rest of the business's state
// (sign-out, session end, another business or an operator entering one), so one business's staff
// never reaches another. Other areas that need employees ask the service directly.
#include "app_export.h"

#include "core/app_state.h"
#include "core/json.h"
#include "core/resultado.h"
#include "commerce/empleado_service.h"

#include <qcoro/qcorotask.h>

struct ORVANE_APP_EXPORT EmpleadoState {
    static constexpr int kPorPagina = 20;

    EstadisticasEmpleados stats;
    bool isLoading = false;
    int currentPage = 1;
    qint64 totalPages = 1;
    qint64 totalItems = 0;

    bool operator==(const EmpleadoState &) const = default;
};

// What a load of the register asks for besides the business and the page.
struct ORVANE_APP_EXPORT ConsultaEmpleados {
    QString search;                       // as typed; empty: not sent
    QString sortBy;                       // "CODIGO", "DOCUMENTO", "NOMBRE", "CARGO", "SALARIO", "ESTADO"; empty: the server's order
    std::optional<bool> ascending;
    QString filtroEstado;                 // "TODOS", "ACTIVOS", "INACTIVOS"; empty: not sent
    FilaDeRegistro fila;                  // what is kept of each record (EmpleadoService::fetchPagina)
};

class ORVANE_APP_EXPORT EmpleadoNotifier : public Provider {
    Q_OBJECT
public:
    explicit EmpleadoNotifier(AppState &state);

    const EmpleadoState &state() const { return _state; }

    // Page 1 with the filters of `consulta`. Unless silent the state reads as loading at once; a
    // silent load keeps it until the answer replaces it.
    QCoro::Task<Resultado<PaginaEmpleados>> cargarEmpleados(qint64 idNegocio, bool silent = false,
                                                             ConsultaEmpleados consulta = {});
    // Another page; the state reads as loading until it comes.
    QCoro::Task<Resultado<PaginaEmpleados>> irAPagina(qint64 idNegocio, int page, ConsultaEmpleados consulta);
    // Deletes (or deactivates) the employee; after a success, page 1 again without filters before
    // the result comes back.
    QCoro::Task<Resultado<Json>> eliminarEmpleado(qint64 idEmpleado, qint64 idNegocio);

    // The page count of an answer: `total_pages` as sent, else the total over 20 rounded up,
    // between 1 and 9999.
    static qint64 totalPaginas(const PaginaEmpleados &pagina);

    void invalidate() override;

private:
    QCoro::Task<Resultado<PaginaEmpleados>> cargarPagina(qint64 idNegocio, int page, ConsultaEmpleados consulta);
    void publicar(EmpleadoState state);

    EmpleadoState _state;
    // Loads overlap (a keystroke, a sort, a page, the reload after a delete): only the newest
    // answer is applied.
    quint64 _generacion = 0;
};
