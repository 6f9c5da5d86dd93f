/*
 * Shows toasts from one process-wide list of entries. A call to show() appends an entry and has
 * the stack rebuild, which creates or drops cards by id and then lays out the column. A card that
 * is dismissed by its timer, a click or a swipe plays its exit first and only then calls remove(),
 * which takes the entry out and rebuilds, or deletes the stack with the last entry. The list
 * decides what exists; the stack and its layers are held by guarded pointers because a closing
 * window can destroy them first.
 */
#include "orvane_toast.h"

#include "kit/app_modal.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_shadow.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {
constexpr qreal kRadioToast = Metrics::kRadiusControl;
constexpr int kBar = 3;
constexpr int kPadH = 14;
constexpr int kToastPadV = 12;
constexpr qreal kGlyph = 16;
constexpr int kGlyphGap = 10;
constexpr int kInMs = 240;
constexpr int kOutMs = 160;
constexpr qreal kSwipeVelocity = 200;  // logical pixels per second

TextStyle messageStyle() { return AppType::title(); }
TextStyle detailStyle() { return AppType::caption().withSize(12); }
} // namespace

// One toast: an elevated card (level e2, radius 9) with the kind's bar, glyph and texts. It fades
// and slides in, counts down, pauses while hovered, and leaves on a click or a quick swipe.
class ToastCard : public QWidget {
public:
    ToastCard(const ToastEntry &entry, QWidget *parent)
        : QWidget(parent)
        , _entry(entry)
    {
        setObjectName(QStringLiteral("orvaneToast"));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(_entry.message);
        setAccessibleDescription(_entry.detail.value_or(QString()));
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { dismiss(); });
        _anim = new Anim(this);
        _anim->start([this] { applyFrame(); }, 0, 1, kInMs);
        schedule();
        // Sent after the accessible name and description are set, so a screen reader that reacts
        // to the alert finds both texts in place.
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }

    int id() const { return _entry.id; }
    // Where the stack puts the card; it draws itself up to 8 px higher while sliding.
    void setBase(const QRect &base)
    {
        _base = base;
        place();
    }
    bool leaving() const { return _leaving; }
    bool timerRunning() const { return _timer.isActive(); }

    // The trailing 2 is the border, 1 px at the top and 1 px at the bottom. A message 20 px high
    // with a detail of 16 px gives 20 + 2 + 16 = 38, plus 24 of padding and 2 of border: 64.
    int heightForWidth(int w) const override
    {
        const qreal textW = textWidth(w);
        qreal h = TextBlock::height(_entry.message, messageStyle(), textW);
        if (_entry.detail)
            h += 2 + TextBlock::height(*_entry.detail, detailStyle(), textW);
        return int(std::ceil(h)) + 2 * kToastPadV + 2;
    }
    bool hasHeightForWidth() const override { return true; }

    // The timer, a click and a swipe all end here, and only the first one starts the exit. The
    // entry stays in the list while the card fades, so the card keeps its slot until remove()
    // runs.
    void dismiss()
    {
        _timer.stop();
        if (_leaving)
            return;
        _leaving = true;
        _anim->setOnFinished([id = _entry.id] { OrvaneToast::remove(id); });
        _anim->start([this] { applyFrame(); }, _anim->value(1.0), 0, kOutMs);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const bool dark = OrvaneColorsX::isDark(this);
        // Set again at each paint because the shadows depend on the theme's brightness, so a
        // repaint after a theme change also renews them.
        ShadowCaster::of(this)->setShadows(elevationShadows(OrvaneElevation::e2, dark), kRadioToast);
        const QColor kind = c[OrvaneToast::colorFor(_entry.variant)];
        QPainter p(this);
        p.setOpacity(_opacity);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, kRadioToast, kRadioToast);
        p.fillPath(shape, c.surface);
        p.save();
        // The clip cuts the bar and the highlight to the rounded corners. It is lifted again
        // before the border is stroked.
        p.setClipPath(shape);
        const QRectF inner = box.adjusted(1, 1, -1, -1);
        p.fillRect(QRectF(inner.left(), inner.top(), kBar, inner.height()), kind);
        p.fillRect(QRectF(box.left(), box.top() + 1, box.width(), 1),
                   OrvaneColorsX::theme(this).metrics.surfaceHighlight);
        p.restore();
        p.setPen(QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke inside
        // the widget. The radius shrinks by the same half pixel to stay concentric with the fill.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadioToast - 0.5, kRadioToast - 0.5);

        const qreal left = inner.left() + kBar + kPadH;
        const qreal top = inner.top() + kToastPadV;
        OrvaneToast::glyphFor(_entry.variant).paint(p, QRectF(left, top + 1, kGlyph, kGlyph), kGlyph, kind);
        const qreal textX = left + kGlyph + kGlyphGap;
        const qreal textW = textWidth(width());
        // The height of 10000 only leaves the text room to wrap; the card was already sized by
        // heightForWidth(). The used height places the detail 2 px below the message, the same 2
        // px counted there.
        const qreal used = TextBlock::paint(p, QRectF(textX, top, textW, 10000), _entry.message, messageStyle(), c.text);
        if (_entry.detail)
            TextBlock::paint(p, QRectF(textX, top + used + 2, textW, 10000), *_entry.detail, detailStyle(), c.text2);
    }

    void enterEvent(QEnterEvent *e) override
    {
        QWidget::enterEvent(e);
        _timer.stop();  // kept while the mouse rests on it
    }
    void leaveEvent(QEvent *e) override
    {
        QWidget::leaveEvent(e);
        if (!_leaving)
            schedule();  // a new full-length count-down
    }
    // Records where the gesture starts and starts the clock that the moves restart. Positions are
    // relative to the card, which does not follow the pointer sideways, so their differences are
    // true horizontal distances.
    void mousePressEvent(QMouseEvent *e) override
    {
        _pressX = e->position().x();
        _lastX = _pressX;
        _dragging = false;
        _velocity = 0;
        _clock.start();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const qreal x = e->position().x();
        // Travel of up to 4 px still counts as a click. Once set, the flag stays set until the
        // next press, even if the pointer comes back.
        if (std::abs(x - _pressX) > 4)
            _dragging = true;
        const qint64 dt = _clock.restart();
        // Two moves within the same millisecond give dt = 0; the previous speed is then kept
        // instead of dividing by zero. A step of 6 px in 20 ms gives 300 px per second, enough for
        // a swipe.
        if (dt > 0)
            _velocity = (x - _lastX) * 1000.0 / dt;
        _lastX = x;
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // A press that did not drag is a click. A drag dismisses only when its last measured speed
        // exceeds 200 in either direction; a slower one leaves the toast where it is.
        if (!_dragging || std::abs(_velocity) > kSwipeVelocity)
            dismiss();
    }

private:
    // Shared by heightForWidth() and paintEvent() so that both wrap the text at the same width. A
    // 380 px card leaves 380 - 2 - 3 - 28 - 16 - 10 = 321 px.
    static qreal textWidth(int cardWidth) { return cardWidth - 2 - kBar - 2 * kPadH - kGlyph - kGlyphGap; }

    void schedule()
    {
        _timer.start(OrvaneToast::durationFor(_entry.variant));
    }

    void applyFrame()
    {
        // Forward: the quick-settle curve; going out: ease-in.
        const qreal a = std::clamp(_anim->value(), 0.0, 1.0);
        // The exit runs the progress back towards 0, so one formula serves both ways: v = 0.5
        // gives half opacity and a lift of 4 px, v = 1 full opacity and no lift. Only the opacity
        // is clamped; a curve that overshoots 1 would carry the card slightly below its base.
        const qreal v = (_leaving ? AppCurves::easeIn() : AppCurves::snappy()).valueForProgress(a);
        _opacity = std::clamp(v, 0.0, 1.0);
        _lift = (1.0 - v) * 8;
        // The shadow is drawn outside this widget's own painting, so the painter's opacity does
        // not reach it and it has to be faded separately.
        ShadowCaster::of(this)->setOpacity(_opacity);
        place();
        update();
    }

    // Does nothing until the stack has given a base rectangle, since the animation is started in
    // the constructor, before the first layout.
    void place()
    {
        if (_base.isValid())
            setGeometry(_base.translated(0, -int(std::lround(_lift))));
    }

    ToastEntry _entry;
    QRect _base;
    qreal _opacity = 0;
    // With the opacity of 0 above, this matches the first animation frame, so a card placed before
    // any frame has run starts hidden and raised.
    qreal _lift = 8;
    Anim *_anim = nullptr;
    QTimer _timer;
    bool _leaving = false;
    qreal _pressX = 0, _lastX = 0, _velocity = 0;
    bool _dragging = false;
    QElapsedTimer _clock;
};

class ToastStack;
namespace {
// Shared by all windows, with one stack at a time: a toast for another window replaces the stack
// and its entries. Ids are incremented before use, so they start at 1.
struct ToastState {
    QList<ToastEntry> items;
    QPointer<ToastStack> stack;     // the overlay entry; null while no toast is shown
    QPointer<Layers> layers;        // the overlay it was inserted into
    int nextId = 0;
};
ToastState &state()
{
    static ToastState s;
    return s;
}
} // namespace

// The column of toasts in the window's toast layer: newest on top, 16 px from the top and right
// edges, 8 px between cards; under the header of the dialog on top when it would cover that
// header (its title and close button). Cards are keyed by id, so each keeps its animation state
// when others come and go.
class ToastStack : public QObject {
public:
    explicit ToastStack(Layers *layers)
        : QObject(layers)
        , _layers(layers)
    {
        connect(layers, &Layers::hostResized, this, [this] { relayout(); });
        connect(layers, &Layers::modalsChanged, this, [this] { relayout(); });
    }
    // Runs when show() or remove() deletes the stack, or when the Layers object that owns it is
    // destroyed. The guarded pointer in state() still equals this here, because QPointers are
    // cleared in the QObject destructor, which runs after this body.
    ~ToastStack() override
    {
        // Gone with its window: nothing is shown any more.
        if (state().stack == this)
            state().items.clear();
        // The cards are created with the host as parent, not this object, so they have to be
        // deleted by hand. A null pointer means the card was already destroyed.
        for (const QPointer<ToastCard> &card : std::as_const(_cards))
            if (card)
                deleteCard(card);
    }

    Layers *layers() const { return _layers.data(); }
    ToastCard *card(int id) const { return _cards.value(id); }

    // Brings the cards in line with the list. With cards 4, 5 and 6 and a list of 5, 6 and 7, it
    // creates 7, deletes 4 and leaves the others running. An entry's texts are read only when its
    // card is created, so changing them under the same id would not show.
    void rebuild(const QList<ToastEntry> &items)
    {
        QSet<int> live;
        for (const ToastEntry &e : items) {
            live.insert(e.id);
            if (!_cards.contains(e.id)) {
                auto *card = new ToastCard(e, _layers->host());
                _cards.insert(e.id, card);
                _layers->addToast(card);
            }
        }
        for (auto it = _cards.begin(); it != _cards.end();) {
            if (!live.contains(it.key())) {
                if (it.value())
                    deleteCard(it.value());
                it = _cards.erase(it);
            } else {
                ++it;
            }
        }
        _order = items;
        relayout();
    }

private:
    // The card is hidden at once but freed later from the event loop, because this can run inside
    // the finish callback of the card's own animation.
    void deleteCard(ToastCard *card)
    {
        if (_layers)  // null while the window itself goes away
            _layers->removeToast(card);
        card->hide();
        card->deleteLater();
    }

    void relayout()
    {
        if (!_layers)
            return;
        const QWidget *host = _layers->host();
        // A host 1000 px wide gives a 380 px card at x = 604; one 300 px wide shrinks the card to
        // 268 px at x = 16.
        const int width = std::min(OrvaneToast::kWidth, host->width() - 2 * OrvaneToast::kEdge);
        const int x = host->width() - OrvaneToast::kEdge - width;
        QList<int> altos;
        int total = 0;
        // A first pass measures the whole column, newest first, because its total height is needed
        // to tell whether it would meet the dialog's header.
        for (auto it = _order.crbegin(); it != _order.crend(); ++it)
            if (ToastCard *card = _cards.value(it->id)) {
                altos << card->heightForWidth(width);
                total += altos.last() + OrvaneToast::kGap;
            }
        int y = OrvaneToast::kEdge;
        seguirDialogo();
        if (_dialogo) {
            const QRect cabecera = _dialogo->zonaCabecera();
            // The header rectangle is compared with the column directly, so both must be in host
            // coordinates. QRect::bottom() is the last row inside, hence the + 1: a header ending
            // at row 79 puts the first card at y = 88.
            if (cabecera.intersects(QRect(x, y, width, total)))
                y = cabecera.bottom() + 1 + OrvaneToast::kGap;
        }
        qsizetype i = 0;
        for (auto it = _order.crbegin(); it != _order.crend(); ++it) {
            ToastCard *card = _cards.value(it->id);
            if (!card)
                continue;
            // The index advances only for cards that exist, as in the measuring pass, so each
            // height meets its own card.
            const int h = altos.value(i++);
            card->setBase(QRect(x, y, width, h));
            y += h + OrvaneToast::kGap;
        }
        _layers->restack();
    }

    // Follows the dialog on top (the last layer that holds one, not closing) as it moves and
    // grows.
    void seguirDialogo()
    {
        // Walks the layers from the last one back and stops at the first with an open dialog. The
        // event filter then moves from the old dialog to the new one, so a single dialog is
        // watched at a time.
        AppModal *arriba = nullptr;
        const QList<QWidget *> capas = _layers->modals();
        for (auto it = capas.crbegin(); it != capas.crend() && !arriba; ++it)
            for (AppModal *m : (*it)->findChildren<AppModal *>(Qt::FindDirectChildrenOnly))
                if (!m->isClosing())
                    arriba = m;
        if (arriba == _dialogo)
            return;
        if (_dialogo)
            _dialogo->removeEventFilter(this);
        _dialogo = arriba;
        if (_dialogo)
            _dialogo->installEventFilter(this);
    }

    // Only observes: the event still goes on to the dialog.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _dialogo && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            relayout();
        return QObject::eventFilter(watched, event);
    }

    QPointer<Layers> _layers;
    QPointer<AppModal> _dialogo;
    QMap<int, QPointer<ToastCard>> _cards;
    // Kept so that a resize or a dialog change can lay out again without a new list.
    QList<ToastEntry> _order;
};


void OrvaneToast::success(QWidget *context, const QString &message)
{
    show(context, OrvaneToastVariant::success, message, std::nullopt);
}

void OrvaneToast::error(QWidget *context, const QString &message, const std::optional<QString> &detail)
{
    show(context, OrvaneToastVariant::error, message, detail);
}

void OrvaneToast::warning(QWidget *context, const QString &message)
{
    show(context, OrvaneToastVariant::warning, message, std::nullopt);
}

void OrvaneToast::info(QWidget *context, const QString &message)
{
    show(context, OrvaneToastVariant::info, message, std::nullopt);
}

QList<ToastEntry> OrvaneToast::items() { return state().items; }

QWidget *OrvaneToast::cardFor(int id)
{
    ToastState &s = state();
    return s.stack ? s.stack->card(id) : nullptr;
}

int OrvaneToast::durationFor(OrvaneToastVariant variant)
{
    return variant == OrvaneToastVariant::error ? kErrorMs : kDefaultMs;
}

// Returns a slot, not a colour; the card looks it up in the current palette each time it paints.
OrvaneColors::Slot OrvaneToast::colorFor(OrvaneToastVariant variant)
{
    switch (variant) {
    case OrvaneToastVariant::success:
        return &OrvaneColors::success;
    case OrvaneToastVariant::error:
        return &OrvaneColors::danger;
    case OrvaneToastVariant::warning:
        return &OrvaneColors::warning;
    case OrvaneToastVariant::info:
        break;
    }
    return &OrvaneColors::info;
}

Glyph OrvaneToast::glyphFor(OrvaneToastVariant variant)
{
    switch (variant) {
    case OrvaneToastVariant::success:
        return fillGlyph(0xE184);
    case OrvaneToastVariant::error:
        return fillGlyph(0xE4E2);
    case OrvaneToastVariant::warning:
        return fillGlyph(0xE4E0);
    case OrvaneToastVariant::info:
        break;
    }
    return fillGlyph(0xE2CE);
}

// Without layers for the context the message is dropped. The order matters: a foreign stack goes
// first, then leftover entries, and only then is the limit applied, so old entries do not push out
// new ones.
void OrvaneToast::show(QWidget *context, OrvaneToastVariant variant, const QString &message,
                       const std::optional<QString> &detail)
{
    ToastState &s = state();
    Layers *layers = Layers::of(context);
    if (!layers)
        return;
    // A stack left in another window's layers (the root was rebuilt) is forgotten.
    if (s.stack && s.layers != layers) {
        delete s.stack.data();
        s.items.clear();
    }
    if (!s.stack)
        s.items.clear();
    if (s.items.size() >= kMax)
        s.items.removeFirst();  // the oldest goes without its exit animation
    // A detail is kept for errors only; the other kinds drop it.
    s.items.append(ToastEntry{++s.nextId, variant, message,
                              variant == OrvaneToastVariant::error ? detail : std::nullopt});
    if (!s.stack) {
        s.stack = new ToastStack(layers);
        s.layers = layers;
    }
    s.stack->rebuild(s.items);
}

// Called when a card's exit animation ends. An id already pushed out of the list matches nothing
// and does no harm.
void OrvaneToast::remove(int id)
{
    ToastState &s = state();
    s.items.removeIf([id](const ToastEntry &e) { return e.id == id; });
    if (!s.stack)
        return;
    if (!s.items.isEmpty()) {
        s.stack->rebuild(s.items);
        return;
    }
    // The stack's destructor disposes of the last card, whose deletion is deferred, so the card
    // whose callback led here outlives this call.
    delete s.stack.data();
    s.stack = nullptr;
    s.layers = nullptr;
}
