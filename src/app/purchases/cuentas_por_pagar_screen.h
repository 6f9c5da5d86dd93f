#pragma once
// The accounts-payable section: what the business owes its suppliers (purchases on credit,
// support documents not paid at once) on the shared accounts screen, with the suppliers' words and
// the purchase service's requests. Whoever may enter the section may pay.
#include "app_export.h"

#include "commerce/pantalla_cartera.h"

class ORVANE_APP_EXPORT CuentasPorPagarScreen : public PantallaCartera {
    Q_OBJECT
public:
    explicit CuentasPorPagarScreen(AppState &state, QWidget *parent = nullptr);
};
