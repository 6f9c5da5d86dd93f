#pragma once
// The home panel's shortcut row: the register tile (open or close the cash register) and the
// section shortcuts the user may use.
#include "home/home_panel.h"

#include <QtWidgets/QWidget>

#include <functional>

class AppState;
class QVBoxLayout;

namespace home_panel {

// It loads the register state once shown, and follows it: opening or closing a register anywhere
// changes the tile at once.
class ShortcutRow : public QWidget {
public:
    using OnNavigate = std::function<void(const QString &)>;

    ShortcutRow(AppState &state, OnNavigate onNavigate, QWidget *parent = nullptr);

    // No tile is visible to the user: the row takes no room.
    bool vacia() const { return _n == 0; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void cargarCaja();
    void construir();
    void tocar(const Atajo &a);
    void accionCajaTocada();

    AppState &_state;
    OnNavigate _onNavigate;
    QVBoxLayout *_layout;
    QWidget *_grid = nullptr;
    int _n = 0;
    bool _cargado = false;
};

} // namespace home_panel
