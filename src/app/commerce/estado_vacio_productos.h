#pragma once
// What the catalogue lists of the selling screens show when no product is listed: why the list
// is empty (nothing matches the search, no fractional product, or no product at all) and a
// button that opens the caller's new-product dialog.
#include "app_export.h"

#include <QtWidgets/QWidget>

#include <functional>

class ORVANE_APP_EXPORT EstadoVacioProductos : public QWidget {
    Q_OBJECT
public:
    EstadoVacioProductos(const QString &busqueda, bool soloFraccionables, std::function<void()> onRegistrar,
                         QWidget *parent = nullptr);

    static QString titulo(const QString &busqueda, bool soloFraccionables);
    static QString sugerencia(const QString &busqueda, bool soloFraccionables);
};
