#pragma once
// "Confirmar venta", the charge dialog of the point of sale: the summary computed on the cart
// with the server's withholdings and final total, cash or credit (credit only with a customer),
// the payment split, the cash received with its change, the credit term with the customer's
// credit line, the electronic invoice and the receipt. Confirming first asks about the products
// that would be sold beyond their stock; it completes with the cashier's choices, or nothing when
// the charge is cancelled. With `enviar` the sale is registered from the dialog, which stays as the
// cashier left it when the sale did not go through: a second press sends the same sale.
//
// Cash received below the cash part of the payments is refused with a warning: the change is
// never recorded negative.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "sales/cobro_venta.h"
#include "commerce/modal_cobro.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppTextField;
class DesglosePagos;
class FilaCasilla;
class OrvaneLabel;

struct ORVANE_APP_EXPORT EntradaConfirmarVenta {
    Dinero subtotal;                     // without VAT, from the cart
    Dinero iva;                          // from the cart
    Dinero total;                        // to collect: the preview's, else the cart's gross total
    QList<FilaResumenCobro> retenciones; // shown as deductions
    std::optional<Json> cliente;         // none: the final consumer
    bool feDisponible = false;
    bool feDesconocida = false;
    QStringList sinExistencia;           // products sold beyond stock, asked about on confirming
    // Registers the confirmed choices; true closes the dialog, false keeps it open (the sender
    // told the cashier why).
    std::function<QCoro::Task<bool>(EleccionCobro)> enviar;
};

class ORVANE_APP_EXPORT ConfirmarVentaModal : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<EleccionCobro>> show(QWidget *context, EntradaConfirmarVenta entrada);

    // The body alone; `show` puts it in a dialog.
    explicit ConfirmarVentaModal(EntradaConfirmarVenta entrada, QWidget *parent = nullptr);
    ~ConfirmarVentaModal() override;

    // "CONSUMIDOR FINAL" without a customer or a name.
    static QString subtitulo(const std::optional<Json> &cliente);

    bool esCredito() const { return _credito; }
    const QList<FormaPago> &pagos() const { return _pagos; }
    // Cash received minus the cash part (not floored: shown as 0 when negative).
    Dinero cambio() const;
    // What confirming would give back now, or the warning that refuses it.
    std::optional<EleccionCobro> eleccion(QString *aviso = nullptr) const;
    // The sale is on its way through `enviar`: the dialog does not close meanwhile.
    bool enviando() const { return _enviando; }

    AppButton *botonConfirmar() const { return _confirmar; }
    AppButton *botonCancelar() const { return _cancelar; }
    DesglosePagos *desglose() const { return _desglose; }

Q_SIGNALS:
    void confirmada(const EleccionCobro &eleccion);

private:
    class MitadTipo;

    void cambiarTipo(bool credito);
    void refrescar();
    QCoro::Task<> confirmar();
    bool hayEfectivo() const;

    EntradaConfirmarVenta _e;
    bool _credito = false;
    bool _facturar = true;
    bool _imprimir = true;
    bool _enviando = false;
    QList<FormaPago> _pagos;

    MitadTipo *_contado = nullptr;
    MitadTipo *_creditoTab = nullptr;
    DesglosePagos *_desglose = nullptr;
    QWidget *_filaEfectivo = nullptr;
    AppTextField *_recibido = nullptr;
    OrvaneLabel *_cambio = nullptr;
    QWidget *_seccionCredito = nullptr;
    AppTextField *_plazo = nullptr;
    FilaCasilla *_fe = nullptr;
    FilaCasilla *_recibo = nullptr;
    QPointer<AppButton> _confirmar;
    QPointer<AppButton> _cancelar;
};

// "El inventario quedará en negativo": true only when the cashier chooses "Continuar y cobrar".
ORVANE_APP_EXPORT QCoro::Task<bool> confirmarVentaEnNegativo(QWidget *context, QStringList lineas);
