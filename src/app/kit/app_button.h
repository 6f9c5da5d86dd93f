#pragma once
// The text button of the kit, in four variants (primary, secondary, danger, ghost) and two sizes,
// with a built-in busy state:
//
//   auto *save = AppButton::primary(u"Guardar"_s, {.icon = regularGlyph(0xE248),
//                                                  .onPressedAsync = [this] { return guardar(); }});
//
// An asynchronous action (`onPressedAsync`, which wins over `onPressed`) turns the button busy
// until it ends: it shows a spinner and ignores presses, so one press sends one request. The
// caller can also drive the busy state with `isLoading` / setLoading(). A button without any
// action is disabled. Colours come from the current palette at paint time.
#include "app_export.h"

#include "kit/orvane_pressable.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/glyph.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

using AppButtonAction = std::function<void()>;
using AppButtonAsyncAction = std::function<QCoro::Task<>()>;

struct ORVANE_APP_EXPORT AppButtonOptions {
    Glyph icon;
    bool isLoading = false;
    AppButtonAction onPressed;
    AppButtonAsyncAction onPressedAsync;
    bool small = false;
    std::optional<qreal> width;
};

// The danger button has no fixed width.
struct ORVANE_APP_EXPORT AppButtonDangerOptions {
    Glyph icon;
    bool isLoading = false;
    AppButtonAction onPressed;
    AppButtonAsyncAction onPressedAsync;
    bool small = false;
};

// The ghost button has no loading state.
struct ORVANE_APP_EXPORT AppButtonGhostOptions {
    Glyph icon;
    AppButtonAction onPressed;
    AppButtonAsyncAction onPressedAsync;
    bool small = false;
    std::optional<qreal> width;
};

class ORVANE_APP_EXPORT AppButton : public AbstractFlatButton {
    Q_OBJECT
public:
    enum class Variant { primary, secondary, danger, ghost };
    using Action = AppButtonAction;
    using AsyncAction = AppButtonAsyncAction;

    using Options = AppButtonOptions;
    using DangerOptions = AppButtonDangerOptions;
    using GhostOptions = AppButtonGhostOptions;

    static AppButton *primary(const QString &label, Options o = {}, QWidget *parent = nullptr);
    static AppButton *secondary(const QString &label, Options o = {}, QWidget *parent = nullptr);
    static AppButton *danger(const QString &label, DangerOptions o = {}, QWidget *parent = nullptr);
    static AppButton *ghost(const QString &label, GhostOptions o = {}, QWidget *parent = nullptr);

    Variant variant() const { return _variant; }
    QString label() const { return _label; }
    void setLabel(const QString &label);
    void setIcon(Glyph icon);
    void setOnPressed(Action action);
    void setOnPressedAsync(AsyncAction action);
    // Caller-driven busy state (ignored by ghost buttons).
    void setLoading(bool loading);

    bool isRunning() const { return _running; }
    bool isBusy() const { return _loading || _running; }
    // Disabled as a widget, busy, or without any action.
    bool isDisabled() const;

    // What the button shows now (for tests and the gallery).
    QColor fillColor() const;
    QColor foregroundColor() const;
    std::optional<QColor> borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool isActive() const override { return !isDisabled(); }
    void activate() override;
    bool keyActivates() const override { return true; }
    void onStateChanged(States was) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    AppButton(Variant variant, const QString &label, Glyph icon, bool loading, Action onPressed,
              AsyncAction onPressedAsync, bool small, std::optional<qreal> width, QWidget *parent);

    struct Decor {
        QColor fill, fg, border;  // border transparent: none
        qreal glow = 0;           // hover shadow of the primary variant, 0..1
        qreal ring = 0;           // keyboard focus ring, 0..1
    };
    Decor targetDecor() const;
    Decor shownDecor() const;
    void applyShadows();
    void refresh();
    QCoro::Task<> runAsync();

    Variant _variant;
    QString _label;
    Glyph _icon;
    bool _loading = false;
    bool _running = false;
    Action _onPressed;
    AsyncAction _onPressedAsync;
    bool _small = false;
    std::optional<qreal> _width;

    Decor _from, _to;
    Anim _decorAnim{this};
    Anim _scaleAnim{this};
    bool _castsShadow = false;  // a shadow caster exists (created on the first glow or ring)
    class RelojGiro *_giro = nullptr;
};
