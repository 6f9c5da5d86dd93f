#pragma once
// The contracts section: one page header over a segmented control that switches between the
// contracts (their list, detail and form) and the periodic generations waiting for approval.
// Each switch builds the chosen tab afresh; the one left goes away with everything in it.
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppSegmented;
class AppState;
class QVBoxLayout;

class ORVANE_APP_EXPORT ContratosScreen : public QWidget {
    Q_OBJECT
public:
    explicit ContratosScreen(AppState &state, QWidget *parent = nullptr);

    // 0: "Contratos"; 1: "Pendientes de aprobar".
    int segmento() const { return _segmento; }
    void setSegmento(int segmento);
    AppSegmented *segmentos() const { return _segmentos; }
    QWidget *tab() const { return _tab; }

private:
    AppState &_state;
    int _segmento = -1;
    AppSegmented *_segmentos;
    QVBoxLayout *_contenido;
    QWidget *_tab = nullptr;
};
