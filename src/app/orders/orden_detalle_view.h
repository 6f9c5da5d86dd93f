#pragma once
// The read-only body of a service order's detail dialog: it draws the order map exactly as the
// history's page delivered it and makes no request.
#include "app_export.h"

#include "core/json.h"

#include <QtWidgets/QWidget>

class ORVANE_APP_EXPORT OrdenDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit OrdenDetalleView(const Json &orden, QWidget *parent = nullptr);
};
