#pragma once
// The kitchen stations of the business (grill, cold kitchen, bar...): listed, created, edited,
// deactivated and reactivated. A full page opened from the kitchen display. Deleting a station
// deactivates it on the server: its dishes go to the "Sin estación" column of the kitchen
// display until it is reactivated; inactive stations are listed on request, with only
// "Reactivar".
//
// Actions follow the ("COCINA", "crear" | "editar" | "eliminar") permissions and follow their
// changes. A failed load shows an error with "Reintentar", never an empty list (which would
// invite creating the stations again).
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppButton;
class AppState;
class Navigator;
class QCheckBox;
class QStackedLayout;
namespace tabla {
class TablaLista;
}

class ORVANE_APP_EXPORT AdministrarEstacionesScreen : public QWidget {
    Q_OBJECT
public:
    AdministrarEstacionesScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);
    ~AdministrarEstacionesScreen() override;

    // What the page holds now.
    const Json &estaciones() const { return _estaciones; }
    bool cargando() const { return _cargando; }
    bool conError() const { return _fallo.has_value(); }
    bool incluirInactivas() const { return _incluirInactivas; }
    tabla::TablaLista *tabla() const { return _tabla; }
    QCheckBox *casillaInactivas() const { return _casilla; }

    // The flows, as the page's controls start them.
    QCoro::Task<> cargar();
    void setIncluirInactivas(bool incluir);
    // The create dialog (no station) or the edit dialog.
    QCoro::Task<> formulario(std::optional<Json> estacion = std::nullopt);
    QCoro::Task<> eliminar(Json estacion);
    QCoro::Task<> reactivar(Json estacion);

    // A station is active unless its "activa" is false.
    static bool activa(const Json &estacion);

private:
    bool puede(const QString &accion) const;
    std::optional<qint64> idNegocio() const;
    void recargar();
    void mostrar();
    void seguirPermisos();

    AppState &_state;
    QPointer<Navigator> _navigator;
    AppButton *_nueva;
    QCheckBox *_casilla;
    QStackedLayout *_area;
    QWidget *_esqueleto;
    QWidget *_vacio;
    QWidget *_marcoTabla;
    QPointer<QWidget> _vistaFallo;
    tabla::TablaLista *_tabla;

    Json _estaciones = Json::array();
    bool _cargando = true;
    bool _incluirInactivas = false;
    std::optional<Resultado<Json>> _fallo;
    // Loads overlap (the check box, a change, Reintentar): only the newest is shown.
    quint64 _generacion = 0;
};
