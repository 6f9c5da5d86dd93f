#pragma once
// The shell's dark sidebar: the business's header, the menu of the sections this user may enter
// in this business mode (a group opens on the current section and folds by hand), and the user's
// block with the sign-out button.
#include "app_export.h"

#include "core/json.h"
#include "kit/theme/app_theme.h"
#include "shell/menu_lateral.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class AppState;
class QScrollArea;

namespace shell {

class NavTile;
class NavGroupTile;

class Sidebar : public QWidget {
public:
    // `onSeleccionar` receives the key of a picked entry; `onLogout` runs the sign-out button.
    Sidebar(AppState &state, std::function<void(const QString &)> onSeleccionar, std::function<void()> onLogout,
            QWidget *parent = nullptr);

    // Builds the menu anew when what it shows changed (session, permissions, mode) and marks
    // `seccion` as current.
    void reconstruir(const QString &seccion);
    void setSeccionActual(const QString &seccion);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppState &_state;
    std::function<void(const QString &)> _onSeleccionar;
    QWidget *_header;
    QScrollArea *_lista;
    QWidget *_footer;
    QString _firma;
    QList<NavTile *> _tiles;
    QList<NavGroupTile *> _grupos;
};

// Text styles of the shell: the text family at a size, weight, letter spacing and line height.
TextStyle estilo(qreal size, int weight, qreal spacing = 0, qreal height = 0);
// The open session, or an empty object.
const Json &sesionDe(AppState &state);

} // namespace shell
