#include "orden_detalle_view.h"

#include "kit/orvane_label.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

OrdenDetalleView::OrdenDetalleView(const Json &orden, QWidget *parent)
    : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto *texto = new OrvaneLabel(json::str(orden, "codigo_comercial") + u" · "_s + json::str(orden, "nombre_cliente"),
                                  AppType::body());
    texto->setWordWrap(true);
    col->addWidget(texto);
}
