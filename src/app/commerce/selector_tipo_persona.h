#pragma once
// The "Jurídica" / "Natural" choice of a customer's or a supplier's dialog.
#include "app_export.h"

#include <QtCore/QString>

#include <functional>

class AppSegmented;

// The control leaves its value to its owner: it shows each choice and hands it to `alElegir`.
ORVANE_APP_EXPORT AppSegmented *selectorTipoPersona(const QString &inicial,
                                                    std::function<void(const QString &)> alElegir);
