/*
 * Keeps the current palette and moves it from one theme to the other. A setter changes the theme
 * in use first and then calls startSwitch(), which either finishes at once or runs an animation
 * whose ticks blend from the palette on screen to the new theme's. Each step raises the version
 * before it emits changed() and asks for repaints, so listeners and caches see the new number.
 * Widgets find their controller by climbing their parents to a property set by attachTo(), and end
 * at the application's own.
 */
#include "theme_controller.h"

#include "kit/theme/app_motion.h"
#include "kit/theme/fonts.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {
const char *const kScopeProperty = "_orvaneThemeScope";
qreal gTextScale = 1.0;
} // namespace

// theme() runs while the members are being built, so _light, _dark and _useDark must stay declared
// before _colors.
ThemeController::ThemeController(AppTheme light, AppTheme dark, bool useDark, QObject *parent)
    : QObject(parent)
    , _light(std::move(light))
    , _dark(std::move(dark))
    , _useDark(useDark)
    , _colors(theme().colors)
{
}

ThemeController::~ThemeController() = default;

ThemeController &ThemeController::app()
{
    static ThemeController *controller = new ThemeController(buildAppTheme(false), buildAppDarkTheme(), false);
    return *controller;
}

ThemeController &ThemeController::of(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        // A guarded pointer: a scope's controller is often the scope's own child, so while the
        // scope is torn down its children (a field losing focus) still ask for colours after the
        // controller is gone; they then take the next scope up.
        const QVariant v = p->property(kScopeProperty);
        if (v.isValid())
            if (ThemeController *c = v.value<QPointer<ThemeController>>())
                return *c;
    }
    return app();
}

void ThemeController::attachTo(QWidget *root)
{
    root->setProperty(kScopeProperty, QVariant::fromValue(QPointer<ThemeController>(this)));
    // Destroyed roots have turned into null pointers; they are dropped here so the list doesn't
    // grow with them.
    _scopes.removeAll(nullptr);
    _scopes.append(root);
    applyNative();
}

void ThemeController::applyToApplication()
{
    _appliesToApplication = true;
    applyNative();
}

bool ThemeController::switching() const
{
    return _anim && _anim->state() == QAbstractAnimation::Running;
}

void ThemeController::setThemes(AppTheme light, AppTheme dark, bool useDark, bool animate)
{
    const OrvaneColors before = theme().colors;
    const bool metricsChanged = light.tablasCompactas != _light.tablasCompactas;
    _light = std::move(light);
    _dark = std::move(dark);
    _useDark = useDark;
    // With an equal palette there is nothing to animate, but other parts of the theme may differ,
    // so listeners and repaints still run. Native widgets are restyled here only if the compact
    // setting changed.
    if (theme().colors == before && !switching()) {
        ++_version;
        if (metricsChanged)
            applyNative();
        Q_EMIT changed();
        repaintScopes();
        return;
    }
    startSwitch(theme().colors, animate);
}

void ThemeController::setDark(bool useDark, bool animate)
{
    // During a switch even the same value goes on: the blend starts again from the current
    // colours, or ends at once when animate is false.
    if (useDark == _useDark && !switching())
        return;
    _useDark = useDark;
    startSwitch(theme().colors, animate);
}

void ThemeController::startSwitch(const OrvaneColors &target, bool animate)
{
    Q_UNUSED(target);
    // Starting from the colours on screen, not from the old theme's, keeps a switch reversed
    // halfway from jumping.
    _from = _colors;
    if (!animate || Anim::disabled()) {
        // stop() doesn't emit finished(), so finishSwitch() has to be called directly.
        if (_anim)
            _anim->stop();
        finishSwitch();
        return;
    }
    if (!_anim) {
        _anim = new QVariantAnimation(this);
        _anim->setStartValue(0.0);
        _anim->setEndValue(1.0);
        connect(_anim, &QVariantAnimation::valueChanged, this, [this] { tick(); });
        connect(_anim, &QVariantAnimation::finished, this, [this] { finishSwitch(); });
    }
    // start() does nothing on a running animation; stopping first makes the new blend begin at 0.
    _anim->stop();
    _anim->setDuration(AppMotion::kThemeSwitch);
    _anim->start();
}

void ThemeController::tick()
{
    // theme() is already the target here. Going from light to dark, the red of bg runs from 250 to
    // 14 and is 132 at the midpoint.
    _colors = _from.lerp(theme().colors, _anim->currentValue().toReal());
    ++_version;
    Q_EMIT changed();
    repaintScopes();
}

void ThemeController::finishSwitch()
{
    // The exact palette goes in before applyNative(), which builds the native palettes from
    // _colors.
    _colors = theme().colors;
    ++_version;
    applyNative();
    Q_EMIT changed();
    repaintScopes();
    Q_EMIT themeApplied();
}

void ThemeController::applyNative()
{
    _scopes.removeAll(nullptr);
    // Style sheet first: re-polishing restores the palette a widget had before its style sheet.
    for (const QPointer<QWidget> &root : std::as_const(_scopes)) {
        root->setStyleSheet(theme().styleSheet());
        root->setPalette(theme().palette(_colors));
    }
    if (_appliesToApplication && qApp) {
        qApp->setStyleSheet(theme().styleSheet());
        QApplication::setPalette(theme().palette(_colors));
        QApplication::setFont(AppType::body().withSize(13).font());
    }
}

void ThemeController::repaintScopes()
{
    // Updating a whole window repaints every widget in it; custom controls read the new palette.
    if (this == &app()) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->update();
        return;
    }
    for (const QPointer<QWidget> &root : std::as_const(_scopes))
        if (root)
            root->update();
}

qreal ThemeController::textScale() { return gTextScale; }

void ThemeController::setTextScale(qreal factor)
{
    if (qFuzzyCompare(factor, gTextScale))
        return;
    gTextScale = factor;
    ThemeController &a = app();
    ++a._version;
    if (a._appliesToApplication && qApp)
        QApplication::setFont(AppType::body().withSize(13).font());  // tells every widget to re-lay out
    Q_EMIT a.changed();
    a.repaintScopes();
}

const OrvaneColors &OrvaneColorsX::c(const QWidget *w) { return ThemeController::of(w).colors(); }

const AppTheme &OrvaneColorsX::theme(const QWidget *w) { return ThemeController::of(w).theme(); }

TextStyle OrvaneColorsX::ts(const QWidget *w, const TextStyle &style)
{
    if (!style.role)
        return style;
    // Works on a copy, so the caller's style keeps its colour. During a switch the ink is the
    // blended one and must be fetched again at the next paint.
    TextStyle inked = style;
    inked.color = c(w)[style.role];
    return inked;
}
