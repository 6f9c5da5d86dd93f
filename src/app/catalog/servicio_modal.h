#pragma once
// The dialog in which a service of the catalogue is created or edited; in a restaurant it edits
// a dish of the menu and also keeps its kitchen station and its modifier groups. It gathers
// what it offers before it opens (withholding concepts, the business's products for the
// recipe, the stations, the recipe and the groups of the service being edited), saves the
// service, then its supplies recipe.
//
//   co_await ServicioModal::show(this, state, categorias, [this](const Json &) { recargar(); });
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;

class ORVANE_APP_EXPORT ServicioModal {
public:
    ServicioModal() = delete;

    // Completes when the dialog has closed, or at once when `context` goes away while it
    // loads. `categorias`: the business's service categories (`id_categoria`, `nombre`) as the
    // opening screen holds them. `onSaved` receives the body that was sent, after a save.
    // `servicio`: the service to edit, as the services list holds it; none creates one.
    static QCoro::Task<> show(QWidget *context, AppState &state, Json categorias,
                              std::function<void(const Json &)> onSaved, std::optional<Json> servicio = std::nullopt);

    // The kitchen stations a dish is sent to are the restaurant's: the program hands the dialog
    // the read of the business's active stations at start (main/areas.cpp). Without it a dish
    // is offered no station.
    using LectorEstaciones = std::function<QCoro::Task<Resultado<Json>>(qint64 idNegocio)>;
    static void setLectorEstaciones(LectorEstaciones lector);
};
