#pragma once
// The employee register ("Empleados"): the business's staff page by page, with its counts, a
// search, a state filter and sortable columns. From each row the employee is edited, given a
// sign-in account of its own, deleted or deactivated (as the server decides), or, when inactive,
// reactivated through the employee dialog. What the user may do follows the action permissions
// of the modules "EMPLEADOS" and "USUARIOS".
#include "app_export.h"

#include "kit/lista_registros.h"

class AppButton;
class AppKpiCard;
class AppState;

// One row action as a row shows it.
struct ORVANE_APP_EXPORT AccionEmpleado {
    bool habilitada = false;
    QString ayuda;  // its tooltip

    bool operator==(const AccionEmpleado &) const = default;
};

// The three actions of an employee's row. The third deletes an active employee and reactivates
// an inactive one.
struct ORVANE_APP_EXPORT AccionesEmpleado {
    AccionEmpleado editar;
    AccionEmpleado crearAcceso;
    AccionEmpleado eliminar;

    bool operator==(const AccionesEmpleado &) const = default;

    // An account is given only to an active employee without one; an employee without an integer
    // id offers nothing that would send it.
    static AccionesEmpleado de(const Json &empleado, bool puedeEditar, bool puedeEliminar, bool puedeCrearCuentas);
};

class ORVANE_APP_EXPORT EmpleadosScreen : public ListaRegistros {
    Q_OBJECT
public:
    explicit EmpleadosScreen(AppState &state, QWidget *parent = nullptr);

    AppButton *nuevoEmpleado() const { return _nuevo; }

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    AccionesEmpleado accionesDe(const Json &registro) const;
    void abrirModal(std::optional<Json> empleado);
    static QCoro::Task<Resultado<Json>> reactivar(QPointer<EmpleadosScreen> self, Json empleado);

    AppState &_state;
    AppButton *_nuevo;
    AppKpiCard *_kpiTotal;
    AppKpiCard *_kpiActivos;
    AppKpiCard *_kpiNuevos;
};
