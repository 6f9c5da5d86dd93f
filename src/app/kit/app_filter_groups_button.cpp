/*
 * Combines several independent filters in one pill that reuses the drawing of its base class. The
 * base gets no options and no callback; the groups kept here hold the real state, and syncFill()
 * reduces them to the single filled or empty state that the base paints. Menu rows carry a group
 * index with a key, which chosen() unpacks for the caller, and the caller then confirms the choice
 * with setValue().
 */
#include "app_filter_groups_button.h"

#include "kit/app_popup_menu.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

namespace {

AppFilterDropdownOptions lookOf(const QString &label, Glyph icon)
{
    AppFilterDropdownOptions o;
    o.label = label;
    o.icon = icon;
    o.fixedLabel = true;
    o.menuHeader = false;
    return o;
}

// A menu row's value: the filter's index and the chosen key (null for its "all" entry).
QVariant rowValue(int group, const std::optional<QString> &key)
{
    // The index travels with the key because two groups may use the same key: key "x" of the
    // second group becomes [1, "x"], and its \"all\" row becomes [1, null].
    return QVariantList{group, key ? QVariant(*key) : QVariant()};
}

} // namespace

AppFilterGroupsButton::AppFilterGroupsButton(const QString &label, QList<AppFilterGroup> groups,
                                             std::function<void(int, const std::optional<QString> &)> onChanged,
                                             Glyph icon, QWidget *parent)
    : AppFilterDropdown({}, std::nullopt, {}, lookOf(label, icon), parent)
    , _groups(std::move(groups))
    , _onGroupChanged(std::move(onChanged))
{
    // Replaces the tooltip and accessible name that the base constructor built from the label.
    setToolTip(label);
    setAccessibleName(label);
    syncFill();
}

void AppFilterGroupsButton::setValue(int group, const std::optional<QString> &value)
{
    if (group < 0 || group >= _groups.size())
        return;
    _groups[group].value = value;
    syncFill();
}

std::optional<QString> AppFilterGroupsButton::value(int group) const
{
    // An index out of range gives the same result as a group with no filter set.
    return group >= 0 && group < _groups.size() ? _groups[group].value : std::nullopt;
}

void AppFilterGroupsButton::syncFill()
{
    // The pill is filled while any filter is set; its text stays the label.
    bool any = false;
    for (const AppFilterGroup &g : std::as_const(_groups))
        any = any || g.value.has_value();
    // Only the presence of a value matters, because fixedLabel stops the base from looking up its
    // text. The call is qualified because setValue() in this class hides the base one.
    AppFilterDropdown::setValue(any ? std::optional<QString>(QString()) : std::nullopt);
}

AppPopupMenu *AppFilterGroupsButton::openGroupsMenu()
{
    QList<AppMenuEntry> entries;
    for (int i = 0; i < _groups.size(); ++i) {
        const AppFilterGroup &g = _groups[i];
        entries.append({AppMenuEntry::Kind::header, g.title.toUpper(), {}, false});
        entries.append({AppMenuEntry::Kind::choice, g.allLabel, rowValue(i, std::nullopt), !g.value.has_value()});
        for (const auto &[key, text] : g.options)
            entries.append({AppMenuEntry::Kind::choice, text, rowValue(i, key), g.value && *g.value == key});
    }
    AppPopupMenuOptions o;
    o.fitContent = true;
    o.radius = 12;
    o.shadow = false;
    o.maxHeight = 480;
    QPointer self(this);
    return AppPopupMenu::open(this, entries, o, [self](const QVariant &v) {
        if (self)
            self->chosen(v);
    });
}

void AppFilterGroupsButton::chosen(const QVariant &v)
{
    const QVariantList pair = v.toList();
    // Anything but an index and key pair is dropped before the list is indexed.
    if (pair.size() != 2 || !_onGroupChanged)
        return;
    const int group = pair[0].toInt();
    _onGroupChanged(group, pair[1].isNull() ? std::nullopt : std::optional<QString>(pair[1].toString()));
}

// The base handlers call openMenu(), which is not virtual and would list the base's empty options,
// so both input handlers are overridden to open the grouped menu.
void AppFilterGroupsButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        openGroupsMenu();
}

void AppFilterGroupsButton::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down) {
        openGroupsMenu();
        return;
    }
    QWidget::keyPressEvent(e);
}
