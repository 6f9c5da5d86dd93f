#pragma once
// The accounts-receivable section: the business's open receivables (credit sales with a balance
// left) on the shared accounts screen, with the customers' words and the sale service's requests.
#include "app_export.h"

#include "commerce/pantalla_cartera.h"

class ORVANE_APP_EXPORT CuentasPorCobrarScreen : public PantallaCartera {
    Q_OBJECT
public:
    explicit CuentasPorCobrarScreen(AppState &state, QWidget *parent = nullptr);
};
