/*
 * Answers what the desktop prefers by layering sources: a test override, then an environment
 * variable, then the portal's value, then a default. The constructor reads the environment once
 * and, if that leaves something open, starts asynchronous portal reads. Their replies and later
 * change signals both end in applyPortalValue, which stores the portal layer and emits changed().
 * The getters work out the winner on every call, so a layer can change at any time without
 * refreshing the others. Whether the application is active has only a test layer above Qt's own
 * state.
 */
#include "desktop_settings.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kAppearance = u"org.freedesktop.appearance"_s;
const QString kGnomeInterface = u"org.gnome.desktop.interface"_s;

// Unset gives nullopt, which leaves the choice to the portal. Once set, the variable decides: " ON
// " is true, while "0", "2" or an empty value is false.
std::optional<bool> envFlag(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    const QString v = qEnvironmentVariable(name).trimmed().toLower();
    return v == u"1"_s || v == u"true"_s || v == u"yes"_s || v == u"on"_s;
}

// The portal wraps values in one or two variants depending on its version.
QVariant unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

DesktopSettings &DesktopSettings::instance()
{
    // Allocated once and never deleted, so no destructor runs during static teardown, after the
    // application object is gone.
    static DesktopSettings *settings = new DesktopSettings;
    return *settings;
}

DesktopSettings::DesktopSettings()
{
    _dark.env = envFlag("ORVANE_DARK");
    _reduce.env = envFlag("ORVANE_REDUCE_MOTION");
    if (qEnvironmentVariableIsSet("ORVANE_TEXT_SCALE")) {
        bool ok = false;
        const double f = qEnvironmentVariable("ORVANE_TEXT_SCALE").toDouble(&ok);
        // Text that is not a number, zero or a negative factor leaves _scaleEnv empty, so the
        // portal is still asked.
        if (ok && f > 0)
            _scaleEnv = f;
    }
    // The constructor runs once, so instance() must first be called after the QGuiApplication
    // exists; otherwise the cast gives null and state changes are never forwarded.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState) {
            // While a test fixes the active state, real focus changes stay silent.
            if (!_activeTest)
                Q_EMIT appActiveChanged(appActive());
        });
    }
    // Ask the portal only for what the environment leaves open.
    if (!_dark.env || !_reduce.env || !_scaleEnv)
        readPortal();
}

void DesktopSettings::readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before reading means a change made while the reads are in flight still arrives.
    // The slot is found by its text signature, so renaming it or changing its parameters breaks
    // this only at run time.
    bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    const std::pair<QString, QString> keys[] = {
        {kAppearance, u"color-scheme"_s},
        {kGnomeInterface, u"enable-animations"_s},
        {kGnomeInterface, u"text-scaling-factor"_s},
    };
    for (const auto &[espacio, clave] : keys) {
        QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Read"_s);
        msg << espacio << clave;
        // Each call gives up after 2000 ms and then finishes as an error. The watcher is a child
        // of this object and deletes itself once handled.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg, 2000), this);
        // Copied by an init-capture: clang before 16 cannot capture a structured binding.
        const auto leida = [this, ns = espacio, key = clave](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *w;
            if (reply.isError())
                return;  // no portal, or it does not know the key: keep the defaults
            applyPortalValue(ns, key, reply.value().variant());
        };
        connect(watcher, &QDBusPendingCallWatcher::finished, this, leida);
    }
}

void DesktopSettings::onPortalSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    applyPortalValue(ns, key, value.variant());
}

void DesktopSettings::applyPortalValue(const QString &ns, const QString &key, const QVariant &raw)
{
    const QVariant value = unwrap(raw);
    if (ns == kAppearance && key == u"color-scheme"_s) {
        _dark.portal = value.toUInt() == 1;  // 1: prefer dark; 0 and 2 (no preference, light): light
    } else if (ns == kGnomeInterface && key == u"enable-animations"_s) {
        // Inverted: the desktop stores whether animations are enabled, so false here means reduce
        // motion is true.
        _reduce.portal = !value.toBool();
    } else if (ns == kGnomeInterface && key == u"text-scaling-factor"_s) {
        const double f = value.toDouble();
        // A value that cannot be converted reads as 0 and is dropped here too, keeping the
        // previous scale.
        if (f <= 0)
            return;
        _scalePortal = f;
    } else {
        // The change signal also reports settings not used here; they return without emitting
        // changed().
        return;
    }
    Q_EMIT changed();
}

bool DesktopSettings::resolve(const Value &v, bool fallback) const
{
    if (v.test)
        return *v.test;
    if (v.env)
        return *v.env;
    // With no test value, an environment value of false beats a portal value of true; the fallback
    // applies only when all three are empty.
    return v.portal.value_or(fallback);
}

bool DesktopSettings::darkMode() const { return resolve(_dark, false); }
bool DesktopSettings::reduceMotion() const { return resolve(_reduce, false); }

double DesktopSettings::textScale() const
{
    if (_scaleTest)
        return *_scaleTest;
    if (_scaleEnv)
        return *_scaleEnv;
    return _scalePortal.value_or(1.0);
}

bool DesktopSettings::appActive() const
{
    if (_activeTest)
        return *_activeTest;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void DesktopSettings::setDarkModeForTesting(std::optional<bool> on)
{
    _dark.test = on;
    Q_EMIT changed();
}

void DesktopSettings::setReduceMotionForTesting(std::optional<bool> on)
{
    _reduce.test = on;
    Q_EMIT changed();
}

void DesktopSettings::setTextScaleForTesting(std::optional<double> factor)
{
    _scaleTest = factor;
    Q_EMIT changed();
}

void DesktopSettings::setAppActiveForTesting(std::optional<bool> active)
{
    _activeTest = active;
    // Sends the resolved state, so clearing the override with nullopt reports the real one.
    Q_EMIT appActiveChanged(appActive());
}
