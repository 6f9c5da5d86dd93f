#pragma once
// The read-only body of a contract's detail dialog: its state, customer, site, periodicity with
// the cut-off day, validity, next generation, the agreed way of charging, the lines, the agreed
// amounts and the notes. It draws the record exactly as the contract list delivered it and makes
// no request; the site's name follows the app-wide sites as they load.
//
// The same module names a contract (tituloContrato) and gives its states and their badge, which
// the list's rows and filter use too.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "contracts/contrato_service.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class AppState;
class OrvaneLabel;

namespace contratos {

// The four states with their badges.
ORVANE_APP_EXPORT const listas::Estados &estados();
// "codigo_comercial"; without it "Contrato #" and "id_contrato".
ORVANE_APP_EXPORT QString tituloContrato(const Contrato &contrato);
// "COBRO PACTADO: Crédito · 30 días · sin factura electrónica".
ORVANE_APP_EXPORT QString cobroPactado(const Contrato &contrato);

} // namespace contratos

class ORVANE_APP_EXPORT ContratoDetalleView : public QWidget {
    Q_OBJECT
public:
    ContratoDetalleView(AppState &state, Contrato contrato, QWidget *parent = nullptr);

private:
    void mostrarSede();

    AppState &_state;
    Contrato _contrato;
    OrvaneLabel *_sede = nullptr;
};
