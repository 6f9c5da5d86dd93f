#pragma once
// The screen of one side's accounts with a balance (receivables, payables): the accounts as cards,
// summed into three figures by due date, with partial or full payments and each account's payment
// history. Each side says its words and requests in a `DescriptorCartera`.
#include "app_export.h"

#include "commerce/abono_modales.h"
#include "commerce/cartera.h"
#include "commerce/lista_cuentas.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppKpiCard;
class OrvaneLabel;
class AppState;
class QStackedLayout;

struct ORVANE_APP_EXPORT DescriptorCartera {
    QString titulo;
    QString subtitulo;
    QString kpiTotal;      // the figure of every balance
    QString alDia;         // no account with a balance
    QString exito;         // this + the amount + " registrado con éxito" after a payment
    TarjetaCuenta tarjeta;
    TextosAbono abono;
    // The business's accounts (a list), and the payment of one by its id.
    std::function<QCoro::Task<Resultado<Json>>(qint64 idNegocio)> leer;
    std::function<QCoro::Task<Resultado<Json>>(qint64 id, QString metodo, Dinero monto)> registrar;
};

class ORVANE_APP_EXPORT PantallaCartera : public QWidget {
    Q_OBJECT
public:
    PantallaCartera(AppState &state, DescriptorCartera descriptor, QWidget *parent = nullptr);

    // Reads the accounts again ("Reintentar", after a payment).
    QCoro::Task<> cargar();
    // The payment dialog for one account, which registers the payment it confirms.
    QCoro::Task<> mostrarAbono(Json cuenta);
    QCoro::Task<> verHistorial(Json cuenta);

    bool cargando() const { return _cargando; }
    bool conError() const { return _error; }
    const Json &cuentas() const { return _cuentas; }
    const cartera::Resumen &resumen() const { return _resumen; }
    ListaCuentas *lista() const { return _lista; }

private:
    // The payment; once registered, the accounts are read again.
    QCoro::Task<Resultado<Json>> procesarAbono(qint64 id, QString metodo, Dinero monto);
    QCoro::Task<> trasAbono(Dinero monto);
    void mostrar();
    QWidget *vistaError();
    QWidget *vistaVacia();

    AppState &_state;
    DescriptorCartera _d;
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
