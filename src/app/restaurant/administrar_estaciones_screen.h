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

#include "restaurant/pagina_administrar.h"

#include <optional>

namespace tabla {
class TablaLista;
}

class ORVANE_APP_EXPORT AdministrarEstacionesScreen : public PaginaAdministrar {
    Q_OBJECT
public:
    AdministrarEstacionesScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);
    ~AdministrarEstacionesScreen() override;

    // What the page holds now.
    const Json &estaciones() const { return _registros; }
    tabla::TablaLista *tabla() const { return _tabla; }

    // The create dialog (no station) or the edit dialog.
    QCoro::Task<> formulario(std::optional<Json> estacion = std::nullopt);
    QCoro::Task<> eliminar(Json estacion);
    QCoro::Task<> reactivar(Json estacion);

private:
    QCoro::Task<Resultado<Json>> pedir(qint64 negocio, bool inactivas) override;
    void recibir() override;
    void abrirNuevo() override;
    void seguirPermisos() override;

    tabla::TablaLista *_tabla;
};
