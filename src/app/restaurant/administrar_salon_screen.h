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
class QScrollArea;
class QStackedLayout;

class ORVANE_APP_EXPORT AdministrarSalonScreen : public QWidget {
    Q_OBJECT
public:
    AdministrarSalonScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);
    ~AdministrarSalonScreen() override;

    // A zone or table is inactive only when its "activa" is exactly false.
    static bool activa(const Json &registro);

    const Json &zonas() const { return _zonas; }
    bool cargando() const { return _cargando; }
    bool cargaFallida() const { return _fallida; }
    bool incluirInactivas() const { return _incluirInactivas; }
    QCheckBox *casillaInactivas() const { return _casilla; }

    // The flows, as the controls start them.
    QCoro::Task<> cargar();
    void setIncluirInactivas(bool incluir);
    QCoro::Task<> formularioZona(std::optional<Json> zona = std::nullopt);
    QCoro::Task<> formularioMesa(Json zona, std::optional<Json> mesa = std::nullopt);
    QCoro::Task<> eliminarZona(Json zona);
    QCoro::Task<> eliminarMesa(Json mesa);

private:
    bool puede(const QString &accion) const;
    std::optional<qint64> idNegocio() const;
    void recargar();
    void seguirPermisos();
    void mostrar();
    void construirTarjetas();
    QCoro::Task<bool> confirmarEliminar(QString texto);
    QCoro::Task<> manejarResultadoBorrado(Resultado<Json> r, QString entidad);
    QCoro::Task<> guardar(QCoro::Task<Resultado<Json>> escritura, QString textoFallo);

    AppState &_state;
    QPointer<Navigator> _navigator;
    AppButton *_nueva;
    QCheckBox *_casilla;
    QStackedLayout *_area;
    QWidget *_esqueleto;
    QWidget *_vacio;
    QWidget *_fallo;
    QScrollArea *_lista;

    Json _zonas = Json::array();
    bool _cargando = true;
    bool _fallida = false;
    bool _incluirInactivas = false;
    quint64 _generacion = 0;
};
