#pragma once
// The "Configuración" section while the program has no settings screen of its own: the page
// header and the "SISTEMA" group with its one row, "Migración de datos", which pushes the
// data-migration wizard. A settings screen registered for the section takes its place (the
// inventory area registers this one only when the section has none).
#include "app_export.h"

#include <QtWidgets/QWidget>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT EntradaMigracion : public QWidget {
    Q_OBJECT
public:
    EntradaMigracion(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // Pushes the wizard over the shell.
    void abrirMigracion();
    // "Importa Clientes, Productos y Proveedores desde un Excel de otro software", by the mode.
    static QString subtitulo(const QString &modo);

private:
    AppState &_state;
    Navigator *_navigator;
};
