#pragma once
// The accounts-receivable section: the business's open receivables (credit sales with a balance
// left) as cards, summed into three figures by due date, with partial or full payments and each
// receivable's payment history.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"
#include "customers/cartera.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppKpiCard;
class OrvaneLabel;
class AppState;
class ListaCuentas;
class QStackedLayout;

class ORVANE_APP_EXPORT CuentasPorCobrarScreen : public QWidget {
    Q_OBJECT
public:
    explicit CuentasPorCobrarScreen(AppState &state, QWidget *parent = nullptr);

    // Reads the receivables again ("Reintentar", after a payment).
    QCoro::Task<> cargar();
    // The payment dialog for one receivable, which registers the payment it confirms.
    QCoro::Task<> mostrarCobro(Json cuenta);
    QCoro::Task<> verHistorial(Json cuenta);

    bool cargando() const { return _cargando; }
    bool conError() const { return _error; }
    const Json &cuentas() const { return _cuentas; }
    const cartera::Resumen &resumen() const { return _resumen; }
    ListaCuentas *lista() const { return _lista; }

private:
    // The payment; once registered, the receivables are read again.
    QCoro::Task<Resultado<Json>> procesarAbono(qint64 idCxc, QString metodo, Dinero monto);
    QCoro::Task<> trasAbono(Dinero monto);
    void mostrar();
    QWidget *vistaError();
    QWidget *vistaVacia();

    AppState &_state;
    AppKpiCard *_kpiTotal;
    AppKpiCard *_kpiVencido;
    AppKpiCard *_kpiProximos;
    QStackedLayout *_contenido;
    QWidget *_espera;
    QWidget *_vistaError;
    OrvaneLabel *_ayudaError = nullptr;
    QWidget *_vistaVacia;
    ListaCuentas *_lista;

    bool _cargando = false;
    bool _error = false;
    bool _conDatos = false;  // a list has been read at least once
    Json _cuentas = Json::array();
    cartera::Resumen _resumen;
    // Overlapping loads: only the newest answer is shown.
    quint64 _generacion = 0;
};
