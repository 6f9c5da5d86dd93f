#pragma once
// The dining room ("SALON"): every zone with its tables, each free or occupied with the summary
// of its open accounts, the open take-away and delivery orders, and four counters. A waiter
// goes from here to an account (choosing one when a split left several on a table), opens an
// account on a free table or an order without a table, and an administrator goes to the zones
// and tables.
//
// The plan and the orders reload silently every 20 s for as long as the screen exists: also while
// the window is not the active one and while an account or the administration is pushed above
// it. A tick never starts a read of the plan (or of the orders) while another is on its way, so a
// service that does not answer ends in one time-out and the failure view. A silent reload of the
// plan that fails shows the failure view until a later one succeeds. Of reads that overlap (a
// button and a tick) only the newest one started of each kind is shown. A reload that brings
// what is shown builds, lays out and paints nothing.
//
// The answers are decoded off the window's thread into typed records, and the plan and the strip
// make widgets only for the tiles in sight, so a plan of thousands of tables stays responsive.
#include "app_export.h"

#include "restaurant/pantalla_en_vivo.h"
#include "restaurant/salon_registros.h"

#include <QtCore/QRectF>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class AppButton;
class AppKpiCard;
class AreaCarga;
class FlowLayout;
class MosaicoVirtual;
class QScrollArea;

class ORVANE_APP_EXPORT SalonScreen : public PantallaEnVivo {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRitmo{20000};

    // `ritmo` is the period of the silent reload (tests shorten it).
    SalonScreen(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo = kRitmo,
                QWidget *parent = nullptr);
    ~SalonScreen() override;

    // "HH:mm" in local time of a timestamp text; "—" when absent or unreadable.
    static QString horaHM(const std::optional<QString> &valor);
    // Where a table's tile puts its capacity and, when occupied, its opening time and, with two
    // or more accounts, the badge that counts them (an empty box without one).
    struct FilasMesa {
        QRectF capacidad;
        QRectF hora;
        QRectF cuentas;
    };
    static FilasMesa filasMesa(int cuentas);
    // A table's capacity line: "Capacidad 4"; "-" in place of the figure when it is absent, "—"
    // when it came unreadable.
    static QString lineaCapacidad(const MesaMapa &mesa);
    // What an occupied table's tile shows in its last row: the diners added up and the running
    // total in money, "—" for the one an account sent unreadable.
    struct PieMesa {
        QString comensales;
        QString total;
    };
    static PieMesa pieMesa(const MesaMapa &mesa);

    // What the screen holds now.
    const QList<ZonaMapa> &zonas() const { return _zonas; }
    bool cargando() const;
    bool cargaFallida() const;
    const std::optional<QList<PedidoAbierto>> &pedidos() const { return _pedidos; }
    bool cargandoPedidos() const;
    bool pedidosFallidos() const;
    std::optional<qint64> filtroZona() const { return _filtroZona; }

    // The flows, as the controls and the timer start them.
    QCoro::Task<> cargar(bool silencioso = false);
    QCoro::Task<> cargarPedidos(bool silencioso = false);
    void actualizarTodo();
    void setFiltroZona(std::optional<qint64> idZona);
    QCoro::Task<> tocarMesa(MesaMapa mesa);
    // The chooser of a split table: the chosen account, or nothing.
    QCoro::Task<std::optional<qint64>> elegirCuenta(MesaMapa mesa);
    void irACuenta(qint64 idCuenta);
    void abrirAdministracion();
    // The dialogs that create accounts (salon_apertura_screen.cpp).
    QCoro::Task<> abrirCuenta(MesaMapa mesa);
    QCoro::Task<> abrirPedidoSinMesa();

private:
    bool puedeAdministrar() const;
    void recargar(bool silencioso);
    void recargarPedidos(bool silencioso);
    void alPulso();
    void seguirPermisos();
    void mostrar();
    void mostrarPedidos();
    void construirPedidos();
    void mostrarCifras();
    void construirChips();
    void construirPlano();

    AppButton *_administrar;
    AppKpiCard *_kpiMesas;
    AppKpiCard *_kpiOcupadas;
    AppKpiCard *_kpiLibres;
    AppKpiCard *_kpiPedidos;
    QScrollArea *_listaPedidos;
    MosaicoVirtual *_filaPedidos;
    AreaCarga *_franja;
    QWidget *_chips;
    FlowLayout *_filaChips;
    AppButton *_crearPrimera;
    MosaicoVirtual *_plano;
    AreaCarga *_area;
    QScrollArea *_desplazable;

    QList<ZonaMapa> _zonas;
    std::optional<qint64> _filtroZona;
    std::optional<QList<PedidoAbierto>> _pedidos;
    int _lecturasPlano = 0;     // reads of the plan on their way
    int _lecturasPedidos = 0;   // reads of the orders on their way
};
