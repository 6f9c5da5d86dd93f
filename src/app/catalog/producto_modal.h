#pragma once
// The one dialog that creates and edits a product: identification, sale price, unit of sale,
// tax rate (with the purchase VAT of a product sold with the consumption tax) and fractional
// sale. Stock is not edited here. The products screen opens it for a new product and for a
// row; the selling screens open it from their new-product buttons.
#include "app_export.h"

#include "core/json.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppState;

class ORVANE_APP_EXPORT ProductoModal {
public:
    ProductoModal() = delete;

    // Runs after a successful save with the body that was sent.
    using OnGuardado = std::function<void(const Json &)>;

    // Opens the dialog over the window of `context` and returns at once; the caller learns of
    // a save only through `onGuardado`. `producto` is the record to edit (the caller's copy),
    // none for a new product. The session gives the business and its mode.
    static void show(QWidget *context, OnGuardado onGuardado, AppState &state,
                     std::optional<Json> producto = std::nullopt);
};
