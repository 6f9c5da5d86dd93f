#pragma once
// The desktop settings Qt 6.4 does not expose: dark mode, reduce motion, text scale, and whether
// the application is the active one. They come from the desktop settings portal over D-Bus
// where one runs; each can be fixed by an environment variable (ORVANE_DARK=1|0,
// ORVANE_REDUCE_MOTION=1|0, ORVANE_TEXT_SCALE=<factor>), which wins over the portal, and tests
// can override them in code. Values default to light, motion on, scale 1.0 until the portal
// answers (it is asked asynchronously, never blocking start-up).
#include "app_export.h"

#include <QtCore/QObject>
#include <QtDBus/QDBusVariant>

#include <optional>

class ORVANE_APP_EXPORT DesktopSettings : public QObject {
    Q_OBJECT
public:
    static DesktopSettings &instance();

    bool darkMode() const;
    bool reduceMotion() const;
    double textScale() const;
    bool appActive() const;

    // Test hooks: a value set here wins over the environment and the portal; nullopt clears it.
    void setDarkModeForTesting(std::optional<bool> on);
    void setReduceMotionForTesting(std::optional<bool> on);
    void setTextScaleForTesting(std::optional<double> factor);
    void setAppActiveForTesting(std::optional<bool> active);

Q_SIGNALS:
    // Dark mode, reduce motion or text scale changed.
    void changed();
    void appActiveChanged(bool active);

private Q_SLOTS:
    void onPortalSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    DesktopSettings();
    void readPortal();
    void applyPortalValue(const QString &ns, const QString &key, const QVariant &value);

    struct Value {
        std::optional<bool> test, env, portal;
    };
    bool resolve(const Value &v, bool fallback) const;

    Value _dark, _reduce;
    std::optional<double> _scaleTest, _scaleEnv, _scalePortal;
    std::optional<bool> _activeTest;
};
