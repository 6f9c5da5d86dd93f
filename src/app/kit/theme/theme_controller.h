#pragma once
// The current theme. One controller holds the light and the dark theme, which one is in use, and
// the current palette, which is interpolated while a switch animates (200 ms). Custom controls
// read the palette at paint time through OrvaneColorsX and are repainted on every frame of a
// switch; native widgets get their QPalette and style sheet once, at the end of it.
//
// The app-wide controller (ThemeController::app()) serves every widget; a subtree that must keep
// its own theme whatever the preference says (the super-administrator screens are always dark)
// attaches its own controller to its root widget with attachTo().
//
// Caches drawn from the palette record version() and redraw when it moved.
#include "app_export.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QVariantAnimation;
class QWidget;

class ORVANE_APP_EXPORT ThemeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(AppTheme light, AppTheme dark, bool useDark = false, QObject *parent = nullptr);
    ~ThemeController() override;

    // The app-wide controller (light and dark themes, not compact, light in use until the root
    // view configures it).
    static ThemeController &app();
    // The controller of the nearest ancestor scope of `w` (w included), else app().
    static ThemeController &of(const QWidget *w);

    // Makes `root` and everything below it use this controller; its native widgets get this
    // controller's palette and style sheet. The scope ends when `root` is destroyed.
    void attachTo(QWidget *root);
    // Makes this (the app-wide) controller style every native widget of the application.
    void applyToApplication();

    const AppTheme &light() const { return _light; }
    const AppTheme &dark() const { return _dark; }
    // The theme in use (the target while a switch animates).
    const AppTheme &theme() const { return _useDark ? _dark : _light; }
    bool isDark() const { return _useDark; }
    // The palette to paint with now: the theme's, or a blend while switching.
    const OrvaneColors &colors() const { return _colors; }
    bool switching() const;
    quint64 version() const { return _version; }

    // New themes (for example compact tables turned on). Their metrics apply at once; a change
    // of palette animates like a switch.
    void setThemes(AppTheme light, AppTheme dark, bool useDark, bool animate = true);
    // Switches between light and dark; animated over 200 ms unless `animate` is false.
    void setDark(bool useDark, bool animate = true);

    // App-wide text scale applied to every font built from a TextStyle (1.0 = as designed).
    static qreal textScale();
    static void setTextScale(qreal factor);

Q_SIGNALS:
    // On every frame of a switch and after any change of theme or text scale.
    void changed();
    // A switch ended and native widgets have the new palette and style sheet.
    void themeApplied();

private:
    void startSwitch(const OrvaneColors &target, bool animate);
    void tick();
    void finishSwitch();
    void applyNative();
    void repaintScopes();

    AppTheme _light, _dark;
    bool _useDark = false;
    OrvaneColors _colors, _from;
    quint64 _version = 1;
    QVariantAnimation *_anim = nullptr;
    QList<QPointer<QWidget>> _scopes;
    bool _appliesToApplication = false;
};

// Palette access for paint code: `const OrvaneColors &c = OrvaneColorsX::c(this);`
namespace OrvaneColorsX {
// The current palette of the theme that governs `w`.
ORVANE_APP_EXPORT const OrvaneColors &c(const QWidget *w);
// `style` with `color` set to its role's colour in the current palette; a style without a role
// is returned as it is.
ORVANE_APP_EXPORT TextStyle ts(const QWidget *w, const TextStyle &style);
// The theme in use for `w` (metrics, brightness, compact flag).
ORVANE_APP_EXPORT const AppTheme &theme(const QWidget *w);
inline bool isDark(const QWidget *w) { return theme(w).dark; }
} // namespace OrvaneColorsX
