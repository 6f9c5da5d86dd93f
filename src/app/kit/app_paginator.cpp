/*
 * Shows where a list stands and lets the user ask for another page. It does not change the page
 * itself: a click goes through ask() to the owner's callback, and the view changes only when
 * setPaging() brings a new paging and runs rebuild(). There the info text, the arrow buttons'
 * actions and the window of page numbers are derived again from that paging, while the buttons of
 * pages that stay are reused so that one becoming current can pop in. A button without an action
 * is inactive, which is how the ends of the list and the current page are marked.
 */
#include "app_paginator.h"

#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBox = 32;
// Added above and below a page button's box, and taken off the band's margins again in the
// constructor.
constexpr int kGlowRoom = 6;
constexpr qreal kRadioPaginador = 6;
constexpr int kFixedAnimMs = 180;  // the info fade and the page pop keep their pace under reduced motion
constexpr int kNumberRoom = 2;     // the least room between a page number and its box's sides

struct BoxLook {
    QColor fill, border, fg;
};

BoxLook mixLook(const BoxLook &a, const BoxLook &b, qreal t)
{
    return {mixColor(a.fill, b.fill, t), mixColor(a.border, b.border, t), mixColor(a.fg, b.fg, t)};
}

TextStyle pageNumberStyle(bool current) { return AppType::mono().withSize(13).withWeight(current ? 700 : 600); }

// A page button's box: square, or as wide as its number needs (four digits and more) so the
// number stays inside its frame.
int pageBoxWidth(int page)
{
    // Measured in the heavier weight of the current page whatever the button's state, so the width
    // does not change when it becomes current. A number 21 px wide needs 25 and keeps the 32 px
    // box; one of 33.4 px gives 34 + 4 = 38.
    const qreal number = QFontMetricsF(pageNumberStyle(true).font()).horizontalAdvance(QString::number(page));
    return std::max(kBox, int(std::ceil(number)) + 2 * kNumberRoom);
}

void paintBox(QPainter &p, const QRectF &box, const BoxLook &look)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look.border, 1));
    p.setBrush(look.fill);
    // Half a pixel in at each side, because the 1 px pen is centred on the path: in a 32 px box
    // the path runs from 0.5 to 31.5 and the stroke fills whole pixels inside the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadioPaginador, kRadioPaginador);
}
} // namespace

// A clickable box of the pager. Pager buttons answer pointer taps only: they never take focus.
class PagerButton : public AbstractFlatButton {
public:
    explicit PagerButton(QWidget *parent) : AbstractFlatButton(parent) {}

    // A null action makes the button inactive. rebuild() calls this at each paging it shows, which
    // also replaces the page numbers the old action had captured.
    void setAction(std::function<void()> action)
    {
        _action = std::move(action);
        refresh();
    }
    bool hasAction() const { return bool(_action); }

protected:
    bool isActive() const override { return bool(_action); }
    void activate() override
    {
        if (_action) {
            // A copy is run because the action may lead the owner to call setPaging(), and
            // rebuild() then replaces _action while the call is still under way.
            auto a = _action;
            a();
        }
    }
    void onStateChanged(States was) override
    {
        Q_UNUSED(was);
        // Starts from the colours on screen, so a pointer that leaves halfway through a fade turns
        // it back without a jump. _from is read first, since shownLook() mixes with the old _to.
        _from = _anim.animating() ? shownLook() : _to;
        _to = targetLook();
        _anim.start([this] { update(); }, 0, 1, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());
    }
    void changeEvent(QEvent *e) override
    {
        AbstractFlatButton::changeEvent(e);
        // Set again after the base class has handled the change, so the button stays out of the
        // focus order whatever that did.
        setFocusPolicy(Qt::NoFocus);
    }
    // Applies a new action or page state without a fade: with both ends equal, even an animation
    // still running mixes to the target. It calls the pure virtual targetLook(), so it must not be
    // called from this class's constructor.
    void refresh()
    {
        refreshInteractivity();
        setFocusPolicy(Qt::NoFocus);
        _from = _to = targetLook();
        update();
    }

    virtual BoxLook targetLook() const = 0;
    // At rest the look is computed anew from the theme's colours; the stored ends serve only the
    // fades.
    BoxLook shownLook() const { return _anim.animating() ? mixLook(_from, _to, _anim.value()) : targetLook(); }

    std::function<void()> _action;
    BoxLook _from, _to;
    Anim _anim{this};
};

class AppPaginator::NavBtn : public PagerButton {
public:
    NavBtn(Glyph glyph, const QString &tooltip, QWidget *parent) : PagerButton(parent), _glyph(glyph)
    {
        setFixedSize(kBox, kBox);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        refresh();
    }

protected:
    BoxLook targetLook() const override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // Tested before the hover, so an arrow with nowhere to go stays faint under the pointer.
        if (!hasAction())
            return {c.surface, c.border2, c.border2};
        if (isOver())
            return {c.accentSoft, c.accent, c.accent};
        return {c.surface, c.border2, c.text};
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const BoxLook look = shownLook();
        paintBox(p, rect(), look);
        _glyph.paint(p, rect(), 18, look.fg);
    }

private:
    Glyph _glyph;
};

class AppPaginator::PageBtn : public PagerButton {
public:
    // Does not set the look: rebuild() calls setCurrent() right after making the button, and that
    // runs refresh().
    PageBtn(int page, bool current, QWidget *parent) : PagerButton(parent), _page(page), _current(current)
    {
        setObjectName(u"page_"_s + QString::number(page));
        // 6 px above and below the box leave room for the current page's glow.
        setFixedSize(pageBoxWidth(page) + 4, kBox + 2 * kGlowRoom);
        setAccessibleName(QString::number(page));
        _scaleCtrl = new QVariantAnimation(this);
        _scaleCtrl->setDuration(kFixedAnimMs);
        _scaleCtrl->setStartValue(0.85);
        _scaleCtrl->setEndValue(1.0);
        // OutBack goes past its end value before settling, so the box grows slightly beyond full
        // size and comes back.
        _scaleCtrl->setEasingCurve(QEasingCurve::OutBack);
        connect(_scaleCtrl, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    int page() const { return _page; }
    bool current() const { return _current; }
    void setCurrent(bool current)
    {
        // A button created as the current page already has _current set, so it appears without the
        // pop.
        if (current && !_current)
            _scaleCtrl->start();  // became the current page while shown: it pops in
        _current = current;
        refresh();
    }
    // Full size unless the pop is running, so the start value of 0.85 does not show on a button at
    // rest.
    qreal scale() const
    {
        return _scaleCtrl->state() == QAbstractAnimation::Running ? _scaleCtrl->currentValue().toReal() : 1.0;
    }

protected:
    BoxLook targetLook() const override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        if (_current)
            return {c.accent2, c.accent2, c.onAccent};
        if (isOver())
            return {c.accentSoft, c.accent, c.accent};
        return {c.surface, c.border2, c.text};
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box inside the room the constructor added: for page 7, 32 × 32 px in a widget of 36
        // × 44.
        const QRectF box(2, kGlowRoom, width() - 4, kBox);
        const qreal s = scale();
        // Scales about the box's centre: the centre goes to the origin, is scaled and goes back.
        // Glow, box and number are painted after this, so they pop as one.
        p.translate(box.center());
        p.scale(s, s);
        p.translate(-box.center());
        const BoxLook look = shownLook();
        if (_current) {
            const BoxShadow glow{withAlpha(OrvaneColorsX::c(this).accent2, 0.35), QPointF(0, 3), 8, 0};
            ShadowPainter::paint(p, box, kRadioPaginador, {glow});
            p.setPen(Qt::NoPen);
            p.setBrush(look.fill);
            p.drawRoundedRect(box, kRadioPaginador, kRadioPaginador);
        } else {
            paintBox(p, box, look);
        }
        p.setFont(pageNumberStyle(_current).font());
        p.setPen(look.fg);
        p.drawText(box, Qt::AlignCenter, QString::number(_page));
    }

private:
    int _page;
    bool _current;
    QVariantAnimation *_scaleCtrl;
};

class AppPaginator::Gap : public QWidget {
public:
    // The 8 extra pixels become 4 at each side of the ellipsis.
    explicit Gap(QWidget *parent) : QWidget(parent) { setFixedSize(kBox + 8, kBox); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        TextStyle st = AppType::body().withSize(14);
        st.height = 0;
        p.setFont(st.font());
        p.setPen(OrvaneColorsX::c(this).text3);
        p.drawText(QRectF(4, 0, kBox, kBox), Qt::AlignCenter, u"…"_s);
    }
};

AppPaginator::AppPaginator(Paging paging, std::function<void(int)> onPage, QWidget *parent)
    : QWidget(parent), _paging(paging), _onPage(std::move(onPage))
{
    _band = new QWidget(this);
    _info = new OrvaneLabel(QString(), AppType::bodyMuted(), _band);
    _info->setObjectName(u"paginatorInfo"_s);
    _infoOpacity = new QGraphicsOpacityEffect(_info);
    // rebuild() reads an opacity of 0 with no fade running as a text that has not been shown yet.
    _infoOpacity->setOpacity(0);
    _info->setGraphicsEffect(_infoOpacity);
    _infoCtrl = new QVariantAnimation(this);
    _infoCtrl->setDuration(kFixedAnimMs);
    _infoCtrl->setStartValue(0.0);
    _infoCtrl->setEndValue(1.0);
    _infoCtrl->setEasingCurve(AppCurves::easeOut());
    connect(_infoCtrl, &QVariantAnimation::valueChanged, _infoOpacity,
            [this](const QVariant &v) { _infoOpacity->setOpacity(v.toReal()); });

    _first = new NavBtn(boldGlyph(0xE128), u"Primera página"_s, _band);
    _previous = new NavBtn(boldGlyph(0xE138), u"Anterior"_s, _band);
    _next = new NavBtn(boldGlyph(0xE13A), u"Siguiente"_s, _band);
    _last = new NavBtn(boldGlyph(0xE12A), u"Última página"_s, _band);

    auto *row = new QHBoxLayout(_band);
    // 14 px above and below the 32 px boxes; the page buttons carry 6 of them as glow room.
    row->setContentsMargins(28, 14 - kGlowRoom, 28, 14 - kGlowRoom);
    row->setSpacing(0);
    row->addWidget(_info);
    row->addStretch(1);
    row->addWidget(_first);
    row->addSpacing(4);
    row->addWidget(_previous);
    row->addSpacing(8);
    _window = new QHBoxLayout;
    _window->setSpacing(0);
    row->addLayout(_window);
    row->addSpacing(8);
    row->addWidget(_next);
    row->addSpacing(4);
    row->addWidget(_last);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_band);
    // Comes last because rebuild() uses the label, the buttons and the window's layout.
    rebuild(true);
}

void AppPaginator::setPaging(Paging paging)
{
    // An equal paging leaves the band untouched: no new fade, no buttons rebuilt.
    if (paging == _paging)
        return;
    // Compared before _paging is overwritten; rebuild() could no longer tell.
    const bool pageChanged = paging.currentPage != _paging.currentPage;
    _paging = paging;
    rebuild(pageChanged);
}

// Null when no button exists for that page.
QWidget *AppPaginator::pageButton(int page) const { return _pageButtons.value(page); }

QWidget *AppPaginator::navButton(Nav nav) const
{
    switch (nav) {
    case Nav::first: return _first;
    case Nav::previous: return _previous;
    case Nav::next: return _next;
    case Nav::last: return _last;
    }
    return nullptr;
}

// isHidden() looks at the band's own state, so the text is also returned while a parent is not on
// screen.
QString AppPaginator::shownInfo() const { return _band->isHidden() ? QString() : _info->text(); }

void AppPaginator::ask(int page)
{
    if (_onPage)
        _onPage(page);
}

void AppPaginator::rebuild(bool pageChanged)
{
    const Paging &pg = _paging;
    // With one page or none there is nowhere to go. The page buttons and gaps stay under the
    // hidden band until a paging with more pages reuses or deletes them.
    if (pg.totalPages <= 1) {
        _band->hide();
        _items.clear();
        updateGeometry();
        return;
    }
    _band->show();
    _info->setText(infoText(pg.currentPage, pg.totalPages, pg.totalRecords, pg.pageSize, pg.totalIsMinimum));
    // The text fades in on a new page, and on the first paging that shows the band at all: a
    // list's first answer arrives on page 1, where the page has not changed.
    const bool sinMostrar = _infoOpacity->opacity() == 0 && _infoCtrl->state() != QAbstractAnimation::Running;
    if (pageChanged || sinMostrar) {
        // Stopped first, since start() does nothing on a running animation and a quick second page
        // change has to fade from zero again.
        _infoCtrl->stop();
        _infoCtrl->start();
    }

    const int p = pg.currentPage;
    const int n = pg.totalPages;
    // The actions hold this paging's numbers by value, which works because the next rebuild() of a
    // shown band sets them again. Page 1 leaves the first two arrows without an action, the last
    // page the other two.
    _first->setAction(p > 1 ? std::function<void()>([this] { ask(1); }) : nullptr);
    _previous->setAction(p > 1 ? std::function<void()>([this, p] { ask(p - 1); }) : nullptr);
    _next->setAction(p < n ? std::function<void()>([this, p] { ask(p + 1); }) : nullptr);
    _last->setAction(p < n ? std::function<void()>([this, n] { ask(n); }) : nullptr);

    // The window: buttons of pages that stay keep their state; the others go.
    _items = buildItems(n, p);
    // Deletes only the layout items; the widgets they held are still in _gaps and _pageButtons.
    while (_window->count() > 0)
        delete _window->takeAt(0);
    qDeleteAll(_gaps);
    _gaps.clear();
    QMap<int, PageBtn *> kept;
    for (const PageItem &item : _items) {
        if (item.gap) {
            auto *gap = new Gap(_band);
            _gaps << gap;
            _window->addWidget(gap);
            continue;
        }
        const bool current = item.page == p;
        // take() removes the button from the map, so what is left there after the loop is the
        // pages that fell out of the window, deleted below.
        PageBtn *b = _pageButtons.take(item.page);
        if (!b)
            b = new PageBtn(item.page, current, _band);
        b->setCurrent(current);
        const int page = item.page;
        b->setAction(current ? std::function<void()>() : std::function<void()>([this, page] { ask(page); }));
        kept.insert(item.page, b);
        _window->addWidget(b);
        b->show();
    }
    qDeleteAll(_pageButtons);
    _pageButtons = kept;
    updateGeometry();
}

// Lists up to seven pages in full. Beyond that it keeps the first, the last and the current page
// with its neighbours, again at most seven items with the gaps. Of 20 pages, page 10 gives 1 … 9
// 10 11 … 20, page 1 gives 1 2 … 20 and page 20 gives 1 … 19 20.
QList<AppPaginator::PageItem> AppPaginator::buildItems(int totalPages, int currentPage)
{
    const int n = totalPages;
    const int p = currentPage;
    QList<PageItem> items;
    if (n <= 7) {
        for (int i = 1; i <= n; ++i)
            items.append({i, false});
        return items;
    }
    items.append({1, false});
    // Needed from page 4 on, where the gap stands for page 2 alone.
    if (p > 3)
        items.append({-1, true});
    // Kept within 2 and n - 1 because the first and last page are added on their own; unclamped,
    // page 1 would add a page 0 and a second 1.
    const int desde = std::clamp(p - 1, 2, n - 1);
    const int hasta = std::clamp(p + 1, 2, n - 1);
    for (int i = desde; i <= hasta; ++i)
        items.append({i, false});
    if (p < n - 2)
        items.append({-1, true});
    items.append({n, false});
    return items;
}

QString AppPaginator::infoText(int currentPage, int totalPages, int totalRecords, int pageSize, bool totalIsMinimum)
{
    // Record counts are grouped as every count on screen is ("20.000"); page numbers stay as
    // their buttons show them.
    const QString total = (totalIsMinimum ? u"más de "_s : QString()) + moneda::formatoConteo(totalRecords);
    if (totalRecords >= 1) {
        // Widened before multiplying, so a high page number does not overflow int. Page 3 of 50
        // records at 20 a page starts at 2 × 20 + 1 = 41, and its end of 60 is cut to 50:
        // "Mostrando 41–50 de 50 registros".
        const qint64 desde = qint64(currentPage - 1) * pageSize + 1;
        const qint64 hasta = std::clamp<qint64>(qint64(currentPage) * pageSize, 0, totalRecords);
        return u"Mostrando "_s + moneda::formatoConteo(desde) + u"–"_s + moneda::formatoConteo(hasta) + u" de "_s
            + total + u" registros"_s;
    }
    // With a count below 1 there is no range to show, so the text gives the page's position
    // instead.
    return u"Página "_s + QString::number(currentPage) + u" de "_s + QString::number(totalPages) + u" · "_s + total
        + u" registros"_s;
}
