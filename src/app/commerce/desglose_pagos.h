#pragma once
// The payment split editor placed inside a charge dialog: how a total is paid. One method for the
// whole amount, several payments of different methods, equal parts, or, for a credit sale, no
// payment at all or an initial payment. It owns the list of payments while the dialog is open and
// hands every change of it to its owner, which checks it (formas_pago::validarPagos) and turns it
// into request keys (formas_pago::camposPagoParaBody). It sends nothing.
//
//   auto *desglose = new DesglosePagos(total, esCredito, [this](const QList<FormaPago> &p) { _pagos = p; });
//   ...
//   desglose->actualizar(nuevoTotal, esCredito);   // what the owner shows changed
//
// Three looks, decided by the payments and the kind of sale: a credit sale without payment (the
// whole sale becomes a receivable), one payment of a cash sale (only its method is asked), and a
// split (one card per payment, the amount still missing and the split's first problem).
#include "app_export.h"

#include "commerce/formas_pago.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppButton;
class AppDropdownField;
class AppTextField;
class CajaTono;
class OrvaneLabel;
class QVBoxLayout;

class ORVANE_APP_EXPORT DesglosePagos : public QWidget {
    Q_OBJECT
public:
    enum class Modo { CreditoSinPago, Dividido, Unico };

    using AlCambiar = std::function<void(const QList<FormaPago> &)>;

    // Starts with no payment for a credit sale, else one payment of `metodoPorDefecto` for the
    // whole `total`. `alCambiar` hears that list once the editor is on screen (after its first
    // frame), then every change.
    DesglosePagos(Dinero total, bool esCredito, AlCambiar alCambiar,
                  QString metodoPorDefecto = formas_pago::kEfectivo.toString(), QWidget *parent = nullptr);

    // The owner shows a new total or kind of sale. A single cash payment follows a new total; a
    // switch of kind restarts a list that was not split; a split survives both unchanged.
    void actualizar(Dinero total, bool esCredito);

    const QList<FormaPago> &pagos() const { return _pagos; }
    Dinero total() const { return _total; }
    bool esCredito() const { return _esCredito; }
    Modo modo() const;

    // The "Partes iguales" dialog, and what its answer does (for the link and for tests).
    QCoro::Task<> partesIguales();
    void repartir(int partes);

private:
    struct Tarjeta {
        QPointer<AppDropdownField> metodo;
        QPointer<AppTextField> monto;
        QPointer<AppTextField> referencia;
    };

    void reconstruir();
    void refrescarResumen();
    void avisar();

    void agregarFila();
    void quitarFila(int i);
    void cambiarMonto(int i, const QString &texto);
    void cambiarMetodo(int i, const QString &metodo);
    void cambiarReferencia(int i, const QString &texto);
    void cambiarMetodoUnico(const QString &metodo);

    QWidget *tarjeta(int i);

    Dinero _total;
    bool _esCredito;
    AlCambiar _alCambiar;
    QString _metodoPorDefecto;
    QList<FormaPago> _pagos;

    QVBoxLayout *_raiz = nullptr;
    QWidget *_contenido = nullptr;
    QList<Tarjeta> _tarjetas;
    CajaTono *_banda = nullptr;
    OrvaneLabel *_bandaTexto = nullptr;
    OrvaneLabel *_bandaMonto = nullptr;
    QWidget *_aviso = nullptr;
    OrvaneLabel *_avisoTexto = nullptr;
};
