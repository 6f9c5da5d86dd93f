/*
 * Lays a widget as large as the anchor's layer over the window, with the visible card and its
 * scrolling rows inside it. open() closes the window's current menu, attaches the new one, records
 * it in a window property and gives it focus. Mouse and keys both end in setHighlight() and
 * choose(), addressed by entry index, so rows and entries must keep one order. Closing goes
 * through dismiss(), which clears the property, returns focus to the anchor and defers deletion;
 * choose() runs the callback after that.
 */
#include "app_popup_menu.h"

#include "kit/orvane_shadow.h"
#include "kit/overlay_anchor.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMenuPadV = Metrics::kGapInline;
constexpr int kRowPadH = 12;
constexpr qreal kMarkPx = 14;
constexpr qreal kMarkGap = 10;
constexpr qreal kIconPx = 16;
const Glyph kSelectedMark = fillGlyph(0xEB08);
const Glyph kMark = regularGlyph(0xE18A);
// Window property with the open menu as a QObject pointer: open() sets it, dismiss() clears it and
// current() reads it.
const char *const kOpenMenuProperty = "_orvaneOpenMenu";

// Measuring and painting both take their font from here, so the measured width already allows for
// the heavier text of a selected choice.
TextStyle rowStyle(const AppMenuEntry &e)
{
    TextStyle s = AppType::body();
    s.height = 0;
    if (e.kind == AppMenuEntry::Kind::choice && e.selected)
        s = s.withWeight(700);
    return s;
}
} // namespace

// One entry's line. It keeps the menu and an index instead of a copy, so _entries must not be
// reordered or shortened while rows exist.
class AppPopupMenu::Row : public QWidget {
public:
    Row(AppPopupMenu *menu, int index, QWidget *parent) : QWidget(parent), _menu(menu), _index(index)
    {
        setFixedHeight(kRowHeight);
        setMouseTracking(true);
        const AppMenuEntry &e = entry();
        if (e.kind != AppMenuEntry::Kind::header)
            setCursor(Qt::PointingHandCursor);
        setAccessibleName(e.text);
    }

    const AppMenuEntry &entry() const { return _menu->_entries[_index]; }
    bool choosable() const { return entry().kind != AppMenuEntry::Kind::header; }

    // The width at which the text needs no eliding; it must add what paintEvent() takes away. Text
    // 100 px wide gives 24 + 100 = 124, an item with an icon 16 + 10 more, 150, and a choice 14 +
    // 10 more, 148.
    qreal naturalWidth() const
    {
        const AppMenuEntry &e = entry();
        if (e.kind == AppMenuEntry::Kind::header)
            return 2 * kRowPadH + QFontMetricsF(AppType::label().font()).horizontalAdvance(e.text);
        qreal w = 2 * kRowPadH + QFontMetricsF(rowStyle(e).font()).horizontalAdvance(e.text);
        if (e.kind == AppMenuEntry::Kind::choice)
            w += kMarkPx + kMarkGap;
        else if (!e.icon.isNull())
            w += kIconPx + kMarkGap;
        return w;
    }

protected:
    // Leaving a row changes nothing, so the last highlight stays as the starting point for the
    // arrow keys.
    void enterEvent(QEnterEvent *) override
    {
        if (choosable())
            _menu->setHighlight(_index);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Qt sends the release to the pressed widget even when the pointer has left it; the
        // position test lets a drag off the row cancel the choice.
        if (e->button() == Qt::LeftButton && choosable() && rect().contains(e->position().toPoint()))
            _menu->choose(_index);
    }
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const AppMenuEntry &e = entry();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_menu->_highlight == _index)
            p.fillRect(rect(), c.surface2);
        QRectF box = QRectF(rect()).adjusted(kRowPadH, 0, -kRowPadH, 0);
        if (e.kind == AppMenuEntry::Kind::header) {
            const QFont f = AppType::label().font();
            p.setFont(f);
            p.setPen(c.text2);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(f).elidedText(e.text, Qt::ElideRight, box.width()));
            return;
        }
        QColor color = c.text;
        if (e.kind == AppMenuEntry::Kind::choice) {
            const Glyph g = e.selected ? kSelectedMark : kMark;
            // Centred in the row: at 48 px high the mark's top is 24 - 14 / 2 = 17.
            g.paint(p, QRectF(box.left(), box.center().y() - kMarkPx / 2, kMarkPx, kMarkPx), kMarkPx,
                    e.selected ? c.accent : c.text3);
            box.setLeft(box.left() + kMarkPx + kMarkGap);
            if (e.selected)
                color = c.accent;
        } else if (!e.icon.isNull()) {
            e.icon.paint(p, QRectF(box.left(), box.center().y() - kIconPx / 2, kIconPx, kIconPx), kIconPx, c.text2);
            box.setLeft(box.left() + kIconPx + kMarkGap);
        }
        const QFont f = rowStyle(e).font();
        p.setFont(f);
        p.setPen(color);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(f).elidedText(e.text, Qt::ElideRight, box.width()));
    }

private:
    AppPopupMenu *_menu;
    int _index;
};

class AppPopupMenu::Card : public QWidget {
public:
    Card(const Options &o, QWidget *parent) : QWidget(parent), _o(o) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // The shadows depend on whether the theme is dark, so they are handed over at painting
        // time.
        if (_o.shadow)
            ShadowCaster::of(this)->setShadows(elevationShadows(OrvaneElevation::e1, OrvaneColorsX::isDark(this)),
                                               _o.radius);
        pintarRecuadro(this, c.border, c.surface, _o.radius);
    }

private:
    Options _o;
};

AppPopupMenu::AppPopupMenu(QWidget *anchor, QList<AppMenuEntry> entries, Options options,
                           std::function<void(const QVariant &)> onChosen)
    : _anchor(anchor), _entries(std::move(entries)), _o(options), _onChosen(std::move(onChosen))
{
    setObjectName(u"appPopupMenu"_s);
    setFocusPolicy(Qt::StrongFocus);
    _card = new Card(_o, this);
    _scroll = new QScrollArea(_card);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the list stay unfilled so that the surface painted by the card shows
    // through.
    _scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (int i = 0; i < _entries.size(); ++i) {
        auto *r = new Row(this, i, list);
        _rows << r;
        col->addWidget(r);
    }
    col->addStretch(1);
    _scroll->setWidget(list);
    list->setAutoFillBackground(false);  // setWidget() turns it on
    auto *cardLayout = new QVBoxLayout(_card);
    // The 1 px at each side keeps a row's highlight off the card's edge; cardWidth() adds the same
    // 2 px and placeCard() the same vertical padding.
    cardLayout->setContentsMargins(1, kMenuPadV, 1, kMenuPadV);
    cardLayout->addWidget(_scroll);
    // The selected entry is where keyboard navigation starts.
    for (int i = 0; i < _entries.size(); ++i)
        if (_entries[i].selected)
            _highlight = i;
}

AppPopupMenu *AppPopupMenu::open(QWidget *anchor, QList<AppMenuEntry> entries, Options options,
                                 std::function<void(const QVariant &)> onChosen)
{
    // The old menu goes first: its dismiss() moves focus to its own anchor, which would otherwise
    // take it from the new menu.
    if (AppPopupMenu *old = current(anchor))
        old->dismiss();
    auto *menu = new AppPopupMenu(anchor, std::move(entries), options, std::move(onChosen));
    // Filling the layer is what lets the menu receive presses outside its card.
    OverlayAnchor::attach(anchor, menu, [](const QRect &, const QSize &layer, const std::function<int(int)> &) {
        return QRect(QPoint(0, 0), layer);
    });
    anchor->window()->setProperty(kOpenMenuProperty, QVariant::fromValue<QObject *>(menu));
    // Needs the parent widget, so it comes after attach().
    menu->placeCard();
    menu->setFocus(Qt::PopupFocusReason);
    return menu;
}

AppPopupMenu *AppPopupMenu::current(QWidget *w)
{
    if (!w)
        return nullptr;
    return qobject_cast<AppPopupMenu *>(w->window()->property(kOpenMenuProperty).value<QObject *>());
}

QWidget *AppPopupMenu::row(int index) const { return _rows.value(index); }
QWidget *AppPopupMenu::card() const { return _card; }

// A fixed width wins, then the anchor's width unless fitContent is set; minWidth and maxWidth act
// on fitted content alone, and minWidth must not exceed maxWidth. A widest row of 150.3 px gives
// 151 + 2 = 153.
int AppPopupMenu::cardWidth() const
{
    const int anchorW = _anchor ? _anchor->width() : 0;
    if (_o.width > 0)
        return _o.width;
    if (!_o.fitContent)
        return anchorW;
    qreal content = 0;
    for (const Row *r : _rows)
        content = std::max(content, r->naturalWidth());
    // A list taller than the card scrolls, and its bar takes its width from the rows.
    if (int(_rows.size()) * kRowHeight + 2 * kMenuPadV > _o.maxHeight)
        content += _scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _scroll->verticalScrollBar());
    return std::clamp(int(std::ceil(content)) + 2, _o.minWidth, _o.maxWidth);
}

void AppPopupMenu::placeCard()
{
    if (!_anchor)
        return;
    // The menu is not an ancestor of its anchor; both sit under the layer.
    QWidget *layer = parentWidget();
    if (!layer)
        return;
    // The card is a child of the menu, so the anchor's position in the layer is shifted by the
    // menu's own. An anchor at (40, 100) with the menu at (0, 30) becomes (40, 70).
    const QRect anchorRect(_anchor->mapTo(layer, QPoint(0, 0)) - pos(), _anchor->size());
    const int rowsH = int(_rows.size()) * kRowHeight;
    const int h = std::min(rowsH + 2 * kMenuPadV, _o.maxHeight);
    const auto place = OverlayAnchor::below(4, cardWidth());
    // The height callback ignores the width it is given, since rows have a fixed height and do not
    // wrap.
    const QRect r = place(anchorRect, size(), [h](int) { return h; });
    _card->setGeometry(r);
}

void AppPopupMenu::resizeEvent(QResizeEvent *) { placeCard(); }

void AppPopupMenu::setHighlight(int index)
{
    if (_highlight == index)
        return;
    _highlight = index;
    // Rows compare their own index with _highlight when painting, so both the old and the new one
    // need a repaint.
    for (Row *r : std::as_const(_rows))
        r->update();
    if (QWidget *r = row(index))
        _scroll->ensureWidgetVisible(r, 0, 0);
}

void AppPopupMenu::choose(int index)
{
    // Enter without a highlight arrives here as -1 and is ignored.
    if (_closed || index < 0 || index >= _entries.size() || _entries[index].kind == AppMenuEntry::Kind::header)
        return;
    // Value and callback are copied before closing, so the call does not rely on the menu still
    // existing.
    const QVariant value = _entries[index].value;
    auto onChosen = _onChosen;
    dismiss();
    if (onChosen)
        onChosen(value);
}

void AppPopupMenu::dismiss()
{
    if (_closed)
        return;
    _closed = true;
    // Clears the property only while it still names this menu, so another menu's record is left
    // alone.
    if (QWidget *w = window(); w && w->property(kOpenMenuProperty).value<QObject *>() == this)
        w->setProperty(kOpenMenuProperty, QVariant());
    hide();
    if (_anchor)
        _anchor->setFocus(Qt::PopupFocusReason);
    // Deletion is deferred because a row's or the menu's own event handler may still be running.
    deleteLater();
}

void AppPopupMenu::mousePressEvent(QMouseEvent *e)
{
    // A press outside the card closes the menu and goes no further.
    if (!_card->geometry().contains(e->position().toPoint()))
        dismiss();
}

void AppPopupMenu::keyPressEvent(QKeyEvent *e)
{
    auto step = [this](int dir) {
        // Goes round the list at most once, skipping headers; an empty list never reaches the
        // remainder. With four entries, a header at 0 and the highlight at 3, Down tries 8 % 4 =
        // 0, then 9 % 4 = 1 and stops there.
        for (int i = _highlight + dir, n = 0; n < _entries.size(); i += dir, ++n) {
            const int k = (i + int(_entries.size())) % int(_entries.size());
            if (_entries[k].kind != AppMenuEntry::Kind::header) {
                setHighlight(k);
                return;
            }
        }
    };
    switch (e->key()) {
    case Qt::Key_Escape: dismiss(); return;
    case Qt::Key_Down: step(1); return;
    case Qt::Key_Up: step(-1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: choose(_highlight); return;
    default: QWidget::keyPressEvent(e);
    }
}
