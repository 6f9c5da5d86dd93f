#pragma once
// What the sidebar shows: the whole table of sections (top entries, groups, bottom entries), the
// menu one user sees, filtered by what the user may enter in the business mode, and the texts of
// the user's block.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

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
