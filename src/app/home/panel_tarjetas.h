#pragma once
// The figure strip and the summary cards of the home panel, each built from its part of the
// dashboard answer: last sales, inventory summary, payables and receivables due soon, and the
// month's income per branch.
#include "home/home_panel.h"
#include "home/panel_piezas.h"

#include <QtCore/QString>

class QWidget;

namespace home_panel {

// The strip of key figures the user may see; nothing when there is none.
QWidget *metricStrip(const Json &kpis, const Json &serie, const Json *servicios, const SeccionVisible &visible);

QWidget *ultimasVentasCard(const Json &ventas);
QWidget *resumenInventarioCard(const Json &resumen);

// What tells the payables card from the receivables card.
struct Vencimientos {
    const char *objeto;
    QString titulo;
    Tinta barra;
    QString vacio;
    const char *nombre;
    Tono calmo;
};
QWidget *vencimientosCard(const Json &items, const Vencimientos &v);
// The two kinds, as the panel shows them.
Vencimientos vencimientosCxp();
Vencimientos vencimientosCxc();

// The second branch reads "CARTA" in a restaurant.
QWidget *ingresoPorRamaCard(const Json &ingreso, bool restaurante);

} // namespace home_panel
