#pragma once
// The business identity dialog: legal or trade name, person type, sector, billing e-mail, phone
// and location. The tax id is shown and never sent. `alGuardar` receives the record as the server
// now holds it; the dialog runs on its own.
#include "app_export.h"

#include "core/json.h"

#include <functional>

class QWidget;

class ORVANE_APP_EXPORT NegocioModal {
public:
    NegocioModal() = delete;

    static void show(QWidget *context, const Json &negocio, std::function<void(Json)> alGuardar);
};
