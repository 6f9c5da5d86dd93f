#pragma once
// The contracts screen's second tab: the periodic generations waiting for approval.
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppState;

class ORVANE_APP_EXPORT PendientesTab : public QWidget {
    Q_OBJECT
public:
    explicit PendientesTab(AppState &state, QWidget *parent = nullptr);
};
