#pragma once
// The full page of one restaurant account: a table account, a take-away or a delivery order.
// It shows the header card, the order lines with their kitchen states and the running total,
// and it is where the waiter adds batches, sends them to the kitchen (and prints their tickets
// again), serves, edits, removes or annuls lines, and moves, merges, splits, annuls or charges
// the account, or edits its delivery data.
//
// The page is opened with nothing but the account id (abrirCuentaMesa). It re-reads the account
// after every write that succeeded instead of patching what it shows; a failed write keeps what
// is shown and says why in a toast. The action buttons follow the account's state and the
// user's permissions; they carry no busy state, except "Cobrar", which ignores presses while a
// charge runs so one press charges once.
#include "app_export.h"

#include "core/json.h"
#include "commerce/resultado_venta.h"
#include "core/resultado.h"
#include "restaurant/cuenta_mesa.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class AppState;
class Navigator;
class QVBoxLayout;

class ORVANE_APP_EXPORT CuentaMesaScreen : public QWidget {
    Q_OBJECT
public:
    CuentaMesaScreen(AppState &state, Navigator *navigator, qint64 idCuenta, QWidget *parent = nullptr);
    ~CuentaMesaScreen() override;

    qint64 idCuenta() const { return _idCuenta; }
    // The last account read; nothing before the first good read.
    const std::optional<Json> &cuenta() const { return _cuenta; }
    bool cargando() const { return _cargando; }
    bool cargaFallida() const { return _fallida.has_value(); }
    bool feDisponible() const { return _feDisponible; }
    bool feDesconocida() const { return _feDesconocida; }
    QString titulo() const;
    // The account's table as named everywhere ("Mesa 4 (Terraza)"); empty without a table.
    QString nombreMesa() const;
    QString nombreMesaDe(std::optional<qint64> idMesa) const;
    // The action buttons shown now, by label, in order.
    QStringList botones() const;

    // Reads the account again and redraws.
    QCoro::Task<> cargar();
    // A write's outcome: a success toast and a reload, or an error toast. True on success.
    QCoro::Task<bool> procesar(Resultado<Json> r);

    // The flows of the buttons.
    QCoro::Task<> agregarTanda();
    QCoro::Task<> enviarACocina();
    QCoro::Task<> reimprimirTanda();
    QCoro::Task<> cobrar(std::optional<Json> cuerpo = std::nullopt);
    QCoro::Task<> anular();
    QCoro::Task<> dividir();
    QCoro::Task<> unir();
    QCoro::Task<> mover();
    QCoro::Task<> editarEntrega();

    // The line actions.
    QCoro::Task<> servirLinea(Json linea);
    QCoro::Task<> anularLinea(Json linea);
    QCoro::Task<> eliminarLinea(Json linea);
    QCoro::Task<> editarLinea(Json linea);

private:
    bool puede(const QString &modulo, const QString &accion) const;
    void recargar();
    void mostrar();
    QWidget *construirContenido();
    QList<QWidget *> construirBotones();
    QCoro::Task<> leerFacturacion();
    QCoro::Task<bool> confirmarCobroConPendientes();
    // Sends a charge; true when it went through or a register must be opened first (what follows
    // runs on its own), false after a failure (told in a toast). Static: the charge dialog may
    // outlive the page.
    static QCoro::Task<bool> enviarCobro(QPointer<CuentaMesaScreen> self, Json cuerpo);
    QCoro::Task<> trasCobro(Json cuerpo, ResultadoVenta r);
    QCoro::Task<> ofrecerCaja(Json cuerpo);
    QCoro::Task<> ofrecerRecibo(Json venta);
    // The merge dialog over the accounts read (their failure said where the choice goes).
    QCoro::Task<> elegirCandidatasDeUnion(Resultado<QList<Json>> candidatas);

    AppState &_state;
    QPointer<Navigator> _navigator;
    const qint64 _idCuenta;
    QVBoxLayout *_raiz;
    QPointer<QWidget> _pagina;

    std::optional<Json> _cuenta;
    bool _cargando = true;
    std::optional<FalloLectura> _fallida;  // what the last read of the account was, when it failed
    bool _feDisponible = false;
    bool _feDesconocida = false;
    cuenta_mesa::MapaMesas _mesas;
    quint64 _generacion = 0;
};

// Pushes the page of account `idCuenta`; `alVolver` runs when the page has been closed (the
// opener reloads what it shows).
ORVANE_APP_EXPORT CuentaMesaScreen *abrirCuentaMesa(AppState &state, Navigator *navigator, qint64 idCuenta,
                                                    std::function<void()> alVolver = {});
