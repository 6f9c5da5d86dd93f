#pragma once
// The reports section. It carries the cash-register card at its top, loaded when the screen
// is first shown so the card tells the current register.
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT ReportesScreen : public QWidget {
    Q_OBJECT
public:
    ReportesScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // The header's subtitle, by whether the business mode shows purchases.
    static QString subtitulo(bool conCompras);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void cargarCaja();

    AppState &_state;
    bool _iniciada = false;
};
