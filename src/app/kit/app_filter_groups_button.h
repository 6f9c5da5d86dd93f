#pragma once
// One filter button for several filters of a list: it reads its label ("Filtros") whatever is
// chosen, is filled in accent while any filter is set, and opens one menu with a heading per
// filter over its "all" entry and its options. onChanged receives the filter's index and the
// chosen key, or nothing for that filter's "all"; the caller shows it with setValue().
#include "app_export.h"

#include "kit/app_filter_dropdown.h"

#include <QtCore/QList>

#include <functional>
#include <optional>

struct ORVANE_APP_EXPORT AppFilterGroup {
    QString title;     // the menu heading (shown in capitals)
    QString allLabel;  // the entry that clears this filter
    AppFilterOptions options;
    std::optional<QString> value;
};

class ORVANE_APP_EXPORT AppFilterGroupsButton : public AppFilterDropdown {
    Q_OBJECT
public:
    AppFilterGroupsButton(const QString &label, QList<AppFilterGroup> groups,
                          std::function<void(int group, const std::optional<QString> &value)> onChanged,
                          Glyph icon = regularGlyph(0xE266), QWidget *parent = nullptr);

    void setValue(int group, const std::optional<QString> &value);
    std::optional<QString> value(int group) const;
    const QList<AppFilterGroup> &groups() const { return _groups; }
    // Opens the menu (what a click does).
    AppPopupMenu *openGroupsMenu();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void chosen(const QVariant &v);
    void syncFill();

    QList<AppFilterGroup> _groups;
    std::function<void(int, const std::optional<QString> &)> _onGroupChanged;
};
