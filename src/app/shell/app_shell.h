#pragma once
// The frame of every section of the signed-in root: a dark sidebar with the business's name, the
// menu of the sections this user may enter in this business mode and the user's block, and the
// current section's screen on the right.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;
class Navigator;
class QScrollArea;

namespace shell {

struct ORVANE_APP_EXPORT NavIcon {
    char32_t code = 0;
    bool bold = false;
    bool operator==(const NavIcon &) const = default;
};

// One menu entry: a section key, its icon and label; group entries are indented.
struct ORVANE_APP_EXPORT NavItem {
    QString key;
    NavIcon icon;
    QString label;
    bool indented = false;
};

// A labelled group of entries. Its icon is not drawn; "Carta" borrows the restaurant group's.
struct ORVANE_APP_EXPORT NavGroup {
    QString label;
    NavIcon icon;
    QList<NavItem> items;
};

struct ORVANE_APP_EXPORT Menu {
    QList<NavItem> top;
    QList<NavGroup> groups;
    QList<NavItem> bottom;
};

// The whole menu, before any filtering.
ORVANE_APP_EXPORT const Menu &menuCompleto();

// The menu a user sees: the entries whose section is visible, in order; groups left without
// entries are dropped; entries the mode relabels ("SERVICIOS" as "Carta" in a restaurant) take
// the new label and the restaurant group's icon.
ORVANE_APP_EXPORT Menu menuVisible(const std::function<bool(const QString &)> &visible, const QString &modo);

// The avatar's letter: the first character of the trimmed `nombre_completo` ("Usuario" when
// missing), upper-cased; "O" when the trimmed name is empty.
ORVANE_APP_EXPORT QString inicialDe(const Json &sesion);
// The first two words of `nombre_completo`, split at single spaces and joined with one.
ORVANE_APP_EXPORT QString nombreCortoDe(const Json &sesion);

} // namespace shell

// The shell. `contenido` is the view right of the sidebar (it becomes the shell's child);
// `seccionActual` the key of the current section; `onSeleccionar` receives the key the user picks.
class ORVANE_APP_EXPORT AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoSidebar = 260;
    // Below this width the whole shell is laid out this wide and scrolls sideways.
    static constexpr int kAnchoMinimo = 1140;

    AppShell(AppState &state, Navigator *navigator, QWidget *contenido, QString seccionActual,
             std::function<void(const QString &)> onSeleccionar, QWidget *parent = nullptr);
    ~AppShell() override;

    void setSeccionActual(const QString &seccion);
    const QString &seccionActual() const { return _seccion; }
    QWidget *contenido() const { return _contenido; }

    // Whether the shell scrolls sideways now (its width is below kAnchoMinimo).
    bool scrollsHorizontally() const;
    QScrollArea *scrollArea() const { return _scroll; }
    // The impersonation band, null when the session is not a console operator's.
    QWidget *banda() const;
    // What the band says ("Modo superusuario · Operando en " and the business's name).
    QString textoBanda() const;
    QWidget *sidebar() const;

    // Signs out without confirmation: tokens and session gone, the business's state reset, the
    // sign-in form as the only page.
    QCoro::Task<> logout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Marco;
    class Sidebar;
    void reconstruir();
    void ajustarAncho();
    void cargarSedes();

    AppState &_state;
    Navigator *_navigator;
    QWidget *_contenido;
    QString _seccion;
    std::function<void(const QString &)> _onSeleccionar;
    QScrollArea *_scroll;
    Marco *_marco;
    bool _sedesPedidas = false;
};
