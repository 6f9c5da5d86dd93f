#pragma once
// The read-only body of a contract's detail dialog: its state, customer, site, periodicity with
// the cut-off day, validity, next generation, the agreed way of charging, the lines, the agreed
// amounts and the notes. It draws the record exactly as the contract list delivered it and makes
// no request; the site's name follows the app-wide sites as they load.
//
// The same module names a contract (numeroContrato, tituloContrato) and gives its badge
// (insigniaContrato), which the list's rows use too.
#include "app_export.h"

#include "core/json.h"
#include "kit/app_status_badge.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class AppState;
class OrvaneLabel;

namespace contratos {

// "estado" as text; "borrador" when missing.
ORVANE_APP_EXPORT QString estadoDe(const Json &contrato);
// The badge of a state: the vocabulary's label, in the kind of its colour.
struct ORVANE_APP_EXPORT InsigniaContrato {
    AppStatusBadge::Kind clase = AppStatusBadge::Kind::neutral;
    QString etiqueta;
    bool operator==(const InsigniaContrato &) const = default;
};
ORVANE_APP_EXPORT InsigniaContrato insigniaContrato(const QString &estado);
// "codigo_comercial" as text; without it "#" and "id_contrato".
ORVANE_APP_EXPORT QString numeroContrato(const Json &contrato);
// "codigo_comercial"; without it "Contrato #" and "id_contrato".
ORVANE_APP_EXPORT QString tituloContrato(const Json &contrato);
// "COBRO PACTADO: Crédito · 30 días · sin factura electrónica".
ORVANE_APP_EXPORT QString cobroPactado(const Json &contrato);

} // namespace contratos

class ORVANE_APP_EXPORT ContratoDetalleView : public QWidget {
    Q_OBJECT
public:
    ContratoDetalleView(AppState &state, Json contrato, QWidget *parent = nullptr);

private:
    void mostrarSede();

    AppState &_state;
    Json _contrato;
    OrvaneLabel *_sede = nullptr;
};
