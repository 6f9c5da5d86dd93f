#pragma once
// The home section's panel: the business's indicators under a page header, a banner for a
// pending monthly close, a strip of key figures, a row of shortcuts and two columns of cards
// with the month's income chart. Each element shows only where permissions and the business
// mode allow it.
//
// What it derives from the dashboard answer is in `home/home_panel.h`; the pieces it puts
// together are in `home/panel_tarjetas.h`, `home/panel_grafica.h` and `home/panel_atajos.h`.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;
class AppPageHeader;
class QVBoxLayout;

// The content of the home section (and of every section without a screen of its own).
class ORVANE_APP_EXPORT HomePanelScreen : public QWidget {
    Q_OBJECT
public:
    using OnNavigate = std::function<void(const QString &)>;

    HomePanelScreen(AppState &state, OnNavigate onNavigate, QWidget *parent = nullptr);
    ~HomePanelScreen() override;

    // Loads the dashboard again: at start, from "Actualizar" and from "Reintentar". Without a
    // session it does nothing (the loader stays).
    void load();

    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<Json> &data() const { return _data; }
    // The header's date line, from today's local date.
    static QString subtitulo();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QCoro::Task<> cargar();
    // Shows the loader, the error view or the body, by the state.
    void mostrar();
    QWidget *construirCuerpo();
    QWidget *construirError();

    AppState &_state;
    OnNavigate _onNavigate;
    AppPageHeader *_header;
    QVBoxLayout *_layout;
    QWidget *_contenido = nullptr;
    std::optional<Json> _data;
    bool _loading = true;
    std::optional<QString> _error;
    // Only the newest load may change the state.
    quint64 _carga = 0;
    bool _iniciado = false;
};
