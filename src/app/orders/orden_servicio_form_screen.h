#pragma once
// The service-order form: a new order, or an existing one whose content changes, put together on
// the document editor frame and shown by the order list in its own place. It collects the
// customer (required), the lines from the whole catalogue, the programmed date and hour, the
// technician, the service address (while a line is done on site or an address is written), three
// free texts and the withholding concept, and registers or updates the order. It never changes
// the order's state; an invoiced or annulled order opens read-only.
//
// The programmed moment is edited on the local clock: a zoned moment from the server is shown in
// local time and sent back as local time, so saving an unchanged order never moves it.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QDate>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppDropdownField;
class AppState;
class AppTextField;
class EditorDocumento;
struct OpcionesEditorDocumento;
class OrvaneLabel;
class SelectorEmpleados;
namespace app_date_field {
class AppDateField;
}

// The document editor's texts and switches for a service order (new or in edit).
ORVANE_APP_EXPORT OpcionesEditorDocumento opcionesEditorOrden(bool edicion);

class ORVANE_APP_EXPORT OrdenServicioFormScreen : public QWidget {
    Q_OBJECT
public:
    // `orden`: the order's detail map; none for a new order. `onCerrar(true)` after a save (the
    // list loads again), `onCerrar(false)` when the user leaves.
    OrdenServicioFormScreen(AppState &state, std::optional<Json> orden, std::function<void(bool)> onCerrar,
                            QWidget *parent = nullptr);

    // The programmed date-time of a date and a typed hour ("H:mm" or "HH:mm", empty: 00:00),
    // nothing without a date or for an hour that does not read.
    static std::optional<QDateTime> momentoProgramado(std::optional<QDate> fecha, const QString &hora);
    // Whether the hour text reads as a 24-hour "H:mm"/"HH:mm".
    static bool horaValida(const QString &hora);

    // The request body of a save, keys in their order.
    Json cuerpo() const;
    QCoro::Task<> guardar();

    EditorDocumento *editor() const { return _editor; }
    app_date_field::AppDateField *campoFecha() const { return _fecha; }
    AppTextField *campoHora() const { return _hora; }
    AppDropdownField *selectorTecnico() const { return _tecnico; }
    AppTextField *campoDireccion() const { return _direccion; }
    OrvaneLabel *notaAgenda() const { return _notaAgenda; }
    std::optional<QDate> fechaProgramada() const { return _fechaProgramada; }

private:
    QWidget *programacionYTextos();
    AppTextField *campoTexto(const QString &etiqueta, const QString &hint, const QString &nombre, int maxLineas = 3);
    void precargarCabecera(const Json &orden);
    QCoro::Task<> cargarEmpleados();
    // The technician's drop-down filled with the active employees read.
    QWidget *tecnicosLeidos(const Json &empleados);
    void onFechaCambiada(std::optional<QDate> fecha);
    void refrescarProgramacion();
    bool requiereAgenda() const;
    bool mostrarDireccion() const;

    AppState &_state;
    std::function<void(bool)> _onCerrar;
    std::optional<qint64> _id;
    QString _estado = QStringLiteral("borrador");
    std::optional<QDate> _fechaProgramada;
    std::optional<qint64> _idTecnico;
    Json _empleados = Json::array();
    bool _precargando = false;

    EditorDocumento *_editor = nullptr;
    app_date_field::AppDateField *_fecha = nullptr;
    AppTextField *_hora = nullptr;
    OrvaneLabel *_notaAgenda = nullptr;
    AppDropdownField *_tecnico = nullptr;
    SelectorEmpleados *_lugarTecnico = nullptr;  // holds it, or the failure to read the staff
    AppTextField *_direccion = nullptr;
    AppTextField *_diagnostico = nullptr;
    AppTextField *_notas = nullptr;
    AppTextField *_observaciones = nullptr;
};
