#pragma once
// The tray of contract generations: for every active contract the service proposes one sale per
// billing period, and here the user reviews them by state, approves a pending one into a real
// sale (withholding concept, preview of the totals, then the selling gates) or discards it with a
// reason that the server keeps for audit. Approved and discarded generations are listed
// read-only.
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppState;

class ORVANE_APP_EXPORT PendientesTab : public QWidget {
    Q_OBJECT
public:
    explicit PendientesTab(AppState &state, QWidget *parent = nullptr);
};
