#pragma once
// The employee register ("Empleados"): the business's staff page by page, with its counts, a
// search, a state filter and sortable columns. From each row the employee is edited, given a
// sign-in account of its own, deleted or deactivated (as the server decides), or, when inactive,
// reactivated through the employee dialog. What the user may do follows the action permissions
// of the modules "EMPLEADOS" and "USUARIOS".
#include "app_export.h"

#include "commerce/empleado_service.h"
#include "commerce/lista_tipada.h"
#include "core/dinero.h"

#include <memory>
#include <optional>

class AppButton;
class AppState;
class TextosRepetidos;

// An employee as the register keeps it: what its columns and row actions read, and the whole
// record packed until the employee is edited or given an account. A page may hold twenty
// thousand of them.
struct ORVANE_APP_EXPORT FilaEmpleado {
    std::optional<qint64> id;  // id_empleado
    QString codigo;            // codigo_comercial, "-" without one
    QString documento;         // numero_documento, "-" without one
    QString nombre;            // nombre_completo
    QString cargo;             // "-" without one
    Dinero salario;            // salario_base
    bool activo = true;        // unless `activo` is false
    bool conAcceso = false;    // tiene_acceso
    QByteArray empacado;       // the record (fila_compacta::empacar)

    // The record as received.
    Json registro() const;
    // Never refuses a record: the service checked it.
    static std::optional<FilaEmpleado> leer(Json &&empleado, TextosRepetidos &comunes);
};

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
    static AccionesEmpleado de(const FilaEmpleado &empleado, bool puedeEditar, bool puedeEliminar,
                               bool puedeCrearCuentas);
};

class ORVANE_APP_EXPORT EmpleadosScreen : public ListaTipada<FilaEmpleado, EstadisticasEmpleados> {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 20;

    explicit EmpleadosScreen(AppState &state, QWidget *parent = nullptr);

    AppButton *nuevoEmpleado() const { return botonEncabezado(); }

private:
    // The user's grants the row actions ask for, read once each time they change: the actions
    // column asks every row of a long page which actions it shows.
    struct Permisos {
        bool editar = false;
        bool eliminar = false;
        bool crearCuentas = false;
    };
    EmpleadosScreen(AppState &state, std::shared_ptr<Permisos> permisos, QWidget *parent);
    static Tipo tipo(const std::shared_ptr<const Permisos> &permisos);
    static QList<listas::AccionFila<FilaEmpleado>> accionesDeFila(std::shared_ptr<const Permisos> permisos);
    void abrirModal(std::optional<Json> empleado);
    void crearAcceso(const FilaEmpleado &empleado);
    QCoro::Task<> reactivar(FilaEmpleado empleado);

    std::shared_ptr<Permisos> _permisos;
};
