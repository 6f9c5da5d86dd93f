#pragma once
// The zones and tables of the dining room, set up once and seldom touched: zones (each tied to
// a site in a multi-site business) and the tables of each zone with their seats. Zones and
// tables are created and edited in small dialogs; deleting one deactivates it on the server,
// which keeps it (and the history of its accounts) and lists it again, marked inactive, when the
// inactive ones are shown. A deactivation refused because an account is still open there offers
// that account's page.
//
// A load that failed is shown as a failure with "Reintentar", never as a dining room without
// zones: that would invite creating again what already exists.
#include "app_export.h"

#include "restaurant/pagina_administrar.h"

#include <optional>

class QScrollArea;

class ORVANE_APP_EXPORT AdministrarSalonScreen : public PaginaAdministrar {
    Q_OBJECT
public:
    AdministrarSalonScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);
    ~AdministrarSalonScreen() override;

    const Json &zonas() const { return _registros; }

    // The flows, as the controls start them.
    QCoro::Task<> formularioZona(std::optional<Json> zona = std::nullopt);
    QCoro::Task<> formularioMesa(Json zona, std::optional<Json> mesa = std::nullopt);
    QCoro::Task<> eliminarZona(Json zona);
    QCoro::Task<> eliminarMesa(Json mesa);

private:
    QCoro::Task<Resultado<Json>> pedir(qint64 negocio, bool inactivas) override;
    void recibir() override;
    void abrirNuevo() override;
    void seguirPermisos() override;
    void construirTarjetas();
    QCoro::Task<bool> confirmarEliminar(QString texto);
    QCoro::Task<> manejarResultadoBorrado(Resultado<Json> r, QString entidad);

    QScrollArea *_lista;
};
