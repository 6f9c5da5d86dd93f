#pragma once
// The menu of the kit's drop-downs: a card under its anchor on the anchor's layer, rows 48 px
// high (scrolling beyond the card's maximum height), closed by a choice, a click outside or
// Escape. Up, Down and Enter move through the choosable rows.
#include "app_export.h"

#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QScrollArea;

struct ORVANE_APP_EXPORT AppMenuEntry {
    enum class Kind {
        item,    // plain text
        header,  // a caption that cannot be chosen
        choice,  // a radio mark before the text; the selected one in accent
    };
    Kind kind = Kind::item;
    QString text;
    QVariant value;
    bool selected = false;
    Glyph icon;  // drawn before the text of an item; none: text alone
};

struct ORVANE_APP_EXPORT AppPopupMenuOptions {
    int width = 0;           // 0: as wide as the anchor
    int minWidth = 112;      // used when width is 0 and the anchor is narrower than the content
    int maxWidth = 280;
    bool fitContent = false; // as wide as the widest entry (between minWidth and maxWidth)
    int maxHeight = 360;
    qreal radius = Metrics::kRadiusControl;
    bool shadow = true;
};

class ORVANE_APP_EXPORT AppPopupMenu : public QWidget {
    Q_OBJECT
public:
    using Options = AppPopupMenuOptions;

    // Opens the menu under `anchor`. `onChosen` runs with the value of the chosen row; nothing
    // runs when the menu is dismissed. The menu deletes itself when it closes.
    static AppPopupMenu *open(QWidget *anchor, QList<AppMenuEntry> entries, Options options,
                              std::function<void(const QVariant &)> onChosen);
    // The menu open on the window of `w`, if any.
    static AppPopupMenu *current(QWidget *w);

    const QList<AppMenuEntry> &entries() const { return _entries; }
    QWidget *card() const;
    // The row widget of entry i (for tests).
    QWidget *row(int index) const;
    void choose(int index);
    void dismiss();

    static constexpr int kRowHeight = 48;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    class Row;
    class Card;
    AppPopupMenu(QWidget *anchor, QList<AppMenuEntry> entries, Options options,
                 std::function<void(const QVariant &)> onChosen);
    void placeCard();
    void setHighlight(int index);
    int cardWidth() const;

    QPointer<QWidget> _anchor;
    QList<AppMenuEntry> _entries;
    Options _o;
    std::function<void(const QVariant &)> _onChosen;
    Card *_card;
    QScrollArea *_scroll;
    QList<Row *> _rows;
    int _highlight = -1;
    bool _closed = false;
};
