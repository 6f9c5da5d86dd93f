#pragma once
// The kitchen display ("COCINA"): one column per kitchen station with the dishes the kitchen has
// to prepare or has just finished, oldest first. The cook marks a dish ready with one tap and may
// send a ready dish back to preparation; the server decides whether the move is allowed.
//
// The board reloads silently every 4 s while the application is the active one: any other
// life-cycle state stops the timer, and becoming active again reloads at once and restarts the
// rhythm from that moment. A silent reload that fails leaves the board as it was; a visible one
// ("Actualizar", "Reintentar") shows the failure view. Loads overlap (ticks do not wait for the
// previous read): only the newest one started is shown.
#include "app_export.h"

#include "core/json.h"
#include "restaurant/pantalla_en_vivo.h"

#include <qcoro/qcorotask.h>

#include <chrono>

class AppButton;
class AreaCarga;
class ColumnaEstacion;
class QScrollArea;

class ORVANE_APP_EXPORT CocinaScreen : public PantallaEnVivo {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRitmo{4000};

    // `ritmo` is the refresh period (tests shorten it).
    CocinaScreen(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo = kRitmo,
                 QWidget *parent = nullptr);
    ~CocinaScreen() override;

    // What the screen holds now.
    const Json &estaciones() const { return _estaciones; }
    bool cargando() const;
    bool cargaFallida() const;
    QList<ColumnaEstacion *> columnas() const;

    // The flows, as the controls, the timer and the life cycle start them.
    QCoro::Task<> cargar(bool silencioso = false);
    void iniciarPolling();
    QCoro::Task<> marcarLista(Json plato);
    QCoro::Task<> devolverAPreparacion(Json plato);
    void abrirAdministracion();

private:
    bool puede(const QString &accion) const;
    void recargar(bool silencioso);
    void alCambiarActividad(bool activa);
    void seguirPermisos();
    void mostrar();
    void construirTablero();
    QCoro::Task<> mover(Json plato, QString destino, QString textoFallo);

    AppButton *_botonEstaciones;
    QScrollArea *_tablero;
    AreaCarga *_area;

    Json _estaciones = Json::array();
};
