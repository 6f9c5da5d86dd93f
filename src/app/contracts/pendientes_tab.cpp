#include "pendientes_tab.h"

PendientesTab::PendientesTab(AppState &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pendientesTab"));
}
