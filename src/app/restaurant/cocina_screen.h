#pragma once
// The kitchen display ("COCINA"): one column per kitchen station with the dishes the kitchen has
// to prepare or has just finished, oldest first. The cook marks a dish ready with one tap and may
// send a ready dish back to preparation; the server decides whether the move is allowed.
//
// The board reloads silently every 4 s while the application is the active one: any other
// life-cycle state stops the timer, and becoming active again reloads at once and restarts the
// rhythm from that moment. A tick never starts a read while another is on its way, so a service
// that does not answer ends in one time-out, not in reads piling up. A silent reload that fails
// leaves the board on screen marked as not current, with the time of the last good read, until a
// read succeeds; a visible one ("Actualizar", "Reintentar") shows the failure view. Of reads that
// overlap (a button, a move, a tick) only the newest one started is shown.
//
// The answer is decoded and its cards measured off the window's thread, and the board draws only
// what is in sight (tablero_cocina.h), so any number of stations and dishes keeps it responsive.
#include "app_export.h"

#include "restaurant/pantalla_en_vivo.h"
#include "restaurant/salon_registros.h"
#include "restaurant/tablero_cocina.h"

#include <QtCore/QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>

class AppButton;
class AreaCarga;
class FranjaAviso;

class ORVANE_APP_EXPORT CocinaScreen : public PantallaEnVivo {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRitmo{4000};

    // `ritmo` is the refresh period (tests shorten it).
    CocinaScreen(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo = kRitmo,
                 QWidget *parent = nullptr);
    ~CocinaScreen() override;

    // What the screen holds now.
    const QList<EstacionDispuesta> &estaciones() const;
    bool cargando() const;
    bool cargaFallida() const;
    // The last silent reload failed: the board on show is the one of ultimaLectura().
    bool noActual() const { return _noActual; }
    QDateTime ultimaLectura() const { return _ultimaLectura; }
    QList<ColumnaEstacion *> columnas() const;

    // The flows, as the controls, the timer and the life cycle start them.
    QCoro::Task<> cargar(bool silencioso = false);
    void iniciarPolling();
    QCoro::Task<> marcarLista(PlatoCocina plato);
    QCoro::Task<> devolverAPreparacion(PlatoCocina plato);
    void abrirAdministracion();

private:
    bool puede(const QString &accion) const;
    void recargar(bool silencioso);
    void alPulso();
    void alCambiarActividad(bool activa);
    void seguirPermisos();
    QCoro::Task<> redisponer();
    void mostrar();
    QCoro::Task<> mover(PlatoCocina plato, QString destino, QString textoFallo);

    AppButton *_botonEstaciones;
    FranjaAviso *_aviso;
    TableroCocina *_tablero;
    AreaCarga *_area;

    int _lecturasEnCurso = 0;
    bool _noActual = false;
    QDateTime _ultimaLectura;
    bool _editarDispuesto = false;  // the permission the cards were measured with
    quint64 _version = 0;           // every answer measured and shown; only the newest is shown
    quint64 _redisposiciones = 0;   // every measuring again of the board shown; only the last is shown
};
