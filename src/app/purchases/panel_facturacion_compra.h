#pragma once
// The right-hand panel of purchase entry: the supplier's invoice number, the discount and the
// freight, the charges of the purchase (net subtotal, VAT, discount, freight), the withholding
// switch with its rate, and the amount payable over the button that goes on to the payment. It
// holds only what is typed in it; the purchase screen owns the rest and shows the charges back.
#include "app_export.h"

#include "purchases/calculo_compra.h"

#include <QtWidgets/QWidget>

#include <functional>

class AppButton;
class AppSwitch;
class AppTextField;
class OrvaneLabel;

struct ORVANE_APP_EXPORT AccionesFacturacionCompra {
    std::function<void()> alCambiarTexto;            // the invoice number, discount or freight changed
    std::function<void(bool)> alCambiarRetefuente;
    std::function<void()> alPulsarTarifa;            // only while the withholding is on
    std::function<void()> alContinuar;
};

class ORVANE_APP_EXPORT PanelFacturacionCompra : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAncho = 380;

    explicit PanelFacturacionCompra(AccionesFacturacionCompra acciones, QWidget *parent = nullptr);

    // The charges, the withholding and whether the purchase may go on to the payment.
    void mostrar(const TotalesCompra &totales, bool retefuente, double porcentajeRetencion, bool puedeContinuar);

    // "2,5", "4,0", "11,0": the shortest form with at least one decimal.
    static QString textoTarifa(double porcentaje);

    AppTextField *campoFactura() const { return _factura; }
    AppTextField *campoDescuento() const { return _descuento; }
    AppTextField *campoFlete() const { return _flete; }
    AppSwitch *interruptorRetefuente() const { return _retefuente; }
    AppButton *chipTarifa() const { return _tarifa; }
    AppButton *botonContinuar() const { return _continuar; }
    OrvaneLabel *valorSubtotal() const { return _subtotal; }
    OrvaneLabel *valorIva() const { return _iva; }
    OrvaneLabel *valorDescuento() const { return _valorDescuento; }
    OrvaneLabel *valorFlete() const { return _valorFlete; }
    OrvaneLabel *valorRetencion() const { return _retencion; }
    OrvaneLabel *valorTotal() const { return _total; }

private:
    AccionesFacturacionCompra _acciones;
    AppTextField *_factura;
    AppTextField *_descuento;
    AppTextField *_flete;
    OrvaneLabel *_subtotal;
    OrvaneLabel *_iva;
    OrvaneLabel *_valorDescuento;
    OrvaneLabel *_valorFlete;
    AppSwitch *_retefuente;
    AppButton *_tarifa;
    OrvaneLabel *_retencion;
    OrvaneLabel *_total;
    AppButton *_continuar;
};
