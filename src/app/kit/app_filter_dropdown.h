#pragma once
// The filter pill of the lists. It shows the chosen option's text (filled in accent) or its label
// (outlined) and opens a menu: a header with the label in capitals, the "all" entry and one entry
// per option. onChanged receives the chosen option's key, or nothing for "all"; the caller shows
// the new filter with setValue(). The catalogue lists keep the label on the pill whatever is
// chosen and leave the header out of the menu (fixedLabel, menuHeader).
#include "app_export.h"

#include "kit/theme/glyph.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppPopupMenu;

// The states: key handed to onChanged, text shown.
using AppFilterOptions = QList<QPair<QString, QString>>;

struct ORVANE_APP_EXPORT AppFilterDropdownOptions {
    QString label = QStringLiteral("Estado");
    QString allLabel = QStringLiteral("Todas");
    qreal maxWidth = 220;
    Glyph icon = regularGlyph(0xE266);  // funnel
    bool fixedLabel = false;  // the pill reads `label` even while an option is chosen
    bool menuHeader = true;   // the menu opens with `label` in capitals
    bool muestraTodos = false;  // with no option chosen the pill reads `allLabel`, not `label`
    bool soloLectura = false;   // a muted box with the pill's text: no menu, no arrow
};

class ORVANE_APP_EXPORT AppFilterDropdown : public QWidget {
    Q_OBJECT
public:
    using Options = AppFilterDropdownOptions;

    AppFilterDropdown(AppFilterOptions options, std::optional<QString> value,
                      std::function<void(const std::optional<QString> &)> onChanged, Options look = {},
                      QWidget *parent = nullptr);

    void setValue(const std::optional<QString> &value);
    // New options (loaded after the pill was built); the value stays.
    void setOptions(AppFilterOptions options);
    const AppFilterOptions &options() const { return _options; }
    std::optional<QString> value() const { return _value; }
    // A filter is chosen (the pill is filled).
    bool isActive() const { return _value.has_value(); }
    // The pill's text now.
    QString shownText() const;
    // Opens the menu (what a click on the pill does).
    AppPopupMenu *openMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void chosen(const QVariant &v);

    AppFilterOptions _options;
    std::optional<QString> _value;
    std::function<void(const std::optional<QString> &)> _onChanged;
    Options _o;
};
