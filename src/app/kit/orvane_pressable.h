#pragma once
// Clickable areas drawn by the client itself.
//
// AbstractFlatButton is the base of every clickable control of the kit: it tracks hover, press
// and keyboard focus (only while the control is enabled, that is while it has an action), fires
// its action on a release inside, and sets the click cursor and tab focus accordingly. Subclasses
// paint from those states and react in onStateChanged().
//
// OrvanePressable turns any widget into a quiet clickable area: a tint of `hoverColor` (5 % on
// hover, 10 % while pressed), a focus ring (drawn over its child, which may fill the whole area),
// and a 0.97 scale while pressed.
// AppRowActionButton is the small icon action of table rows.
#include "app_export.h"

#include "kit/orvane_shadow.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class ORVANE_APP_EXPORT AbstractFlatButton : public QWidget {
    Q_OBJECT
public:
    enum State { Over = 0x1, Down = 0x2, Focused = 0x4 };
    Q_DECLARE_FLAGS(States, State)

    explicit AbstractFlatButton(QWidget *parent = nullptr);

    States state() const { return _state; }
    bool isOver() const { return _state & Over; }
    bool isDown() const { return _state & Down; }
    bool isFocused() const { return _state & Focused; }
    // Runs the action as a press would, when the control reacts at all (a dialog's Enter and
    // Escape press its buttons this way).
    void trigger();

Q_SIGNALS:
    void clicked();

protected:
    // Whether the control reacts at all (has an action and is not busy).
    virtual bool isActive() const = 0;
    // Runs the action; called on a release inside, or on Space/Enter when keyActivates().
    virtual void activate() = 0;
    virtual bool keyActivates() const { return false; }
    // Cursor while active (the basic arrow otherwise).
    virtual Qt::CursorShape activeCursor() const { return Qt::PointingHandCursor; }
    // Focus policy while active (none otherwise): a stop of the keyboard's walk, unless the
    // control is part of one that takes the keys for it.
    virtual Qt::FocusPolicy activeFocusPolicy() const { return Qt::TabFocus; }
    virtual void onStateChanged(States was) { Q_UNUSED(was); update(); }

    // Call when isActive() may have changed: updates cursor, focus policy and drops states.
    void refreshInteractivity();

    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void setStateFlag(State flag, bool on);

    States _state;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(AbstractFlatButton::States)

// Feedback on tap. Desktops have no haptic engine, so every kind is silent here; the setting is
// kept so callers say what they mean.
enum class OrvaneHaptic { none, selection, light, medium };

struct ORVANE_APP_EXPORT OrvanePressableOptions {
    std::function<void()> onTap;          // nothing: inert
    qreal borderRadius = 9;
    std::optional<QColor> hoverColor;     // a fixed tint colour; wins over hoverSlot
    OrvaneColors::Slot hoverSlot = nullptr; // a palette slot read at paint time; nothing: accent
    qreal pressedScale = 0.97;
    OrvaneHaptic haptic = OrvaneHaptic::none;
    QString semanticLabel;
    Qt::CursorShape cursor = Qt::PointingHandCursor;
    QMargins padding;
    bool minSize = false;                 // at least 32 × 32, content centred
    bool keyActivates = false;            // Space and Enter run onTap too (a choice of a form)
};

class ORVANE_APP_EXPORT OrvanePressable : public AbstractFlatButton {
    Q_OBJECT
public:
    using Options = OrvanePressableOptions;

    // `child` (may be null) is placed inside the padding.
    explicit OrvanePressable(QWidget *child, Options options = {}, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    void setOnTap(std::function<void()> onTap);
    const Options &options() const { return _o; }

    // The look the area has now: tint colour (transparent when none) and scale.
    QColor tint() const;
    qreal currentScale() const { return _scaleAnim.value(1.0); }

protected:
    bool isActive() const override { return bool(_o.onTap); }
    void activate() override;
    bool keyActivates() const override { return _o.keyActivates; }
    Qt::CursorShape activeCursor() const override { return _o.cursor; }
    void onStateChanged(States was) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QColor baseColor() const;
    // Paints what the area shows over its tint (subclasses without a child widget), already
    // scaled while pressed.
    virtual void paintContent(QPainter &p) { Q_UNUSED(p); }

private:
    class Anillo;
    struct Look {
        QColor tint, ring;
    };
    Look targetLook() const;
    Look shownLook() const;
    void applyScale();
    void paintRing(QPainter &p, const QColor &ring) const;

    QWidget *_child;
    Anillo *_anillo = nullptr;  // the focus ring over the child
    Options _o;
    Look _from, _to;
    Anim _lookAnim{this};
    Anim _scaleAnim{this};
    SurfaceEffect *_effect = nullptr;  // scales the child while pressed, where Qt allows an effect
};

class ORVANE_APP_EXPORT AppRowActionButton : public OrvanePressable {
    Q_OBJECT
public:
    // `tone` is a palette slot read each time the button paints, so it follows the theme.
    AppRowActionButton(Glyph icon, OrvaneColors::Slot tone, QString tooltip, std::function<void()> onTap = {},
                       QWidget *parent = nullptr);
    // A colour that is the same in every theme.
    AppRowActionButton(Glyph icon, QColor color, QString tooltip, std::function<void()> onTap = {},
                       QWidget *parent = nullptr);

    // The glyph's colour now: the tone in the current palette, or border2 without an action.
    QColor glyphColor() const;

protected:
    void paintContent(QPainter &p) override;

private:
    Glyph _icon;
    OrvaneColors::Slot _tone = nullptr;
    QColor _color;
};
