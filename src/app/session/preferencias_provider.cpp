/*
 * Keeps the user's preferences in memory and mirrors them in the preferences store. Constructing
 * the notifier starts a load that gathers the stored values and publishes them together; the
 * setters change the state first, which signals listeners, and then write to the store.
 * invalidate() returns to the defaults and loads again, and a generation counter lets an older
 * load notice that it was overtaken. The free functions turn the theme mode into its stored text
 * and back, and bound the text scale.
 */
#include "preferencias_provider.h"

#include "platform/platform_channels.h"
#include "platform/preferences_store.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// An absent argument keeps the current value, so copyWith(std::nullopt, true) changes only the
// tables. The download folder has no parameter here, because an empty optional could not tell
// "keep" from "clear"; setCarpetaDescargas edits a copy of the state instead.
PreferenciasState PreferenciasState::copyWith(std::optional<double> escala, std::optional<bool> compactas,
                                              std::optional<TemaModo> tema) const
{
    PreferenciasState next = *this;
    if (escala)
        next.escalaFuente = *escala;
    if (compactas)
        next.tablasCompactas = *compactas;
    if (tema)
        next.temaModo = *tema;
    return next;
}

TemaModo temaModoFromStored(const QString &stored)
{
    if (stored == QLatin1String("light"))
        return TemaModo::Light;
    if (stored == QLatin1String("dark"))
        return TemaModo::Dark;
    return TemaModo::System;
}

QString temaModoToStored(TemaModo mode)
{
    switch (mode) {
    case TemaModo::Light:
        return u"light"_s;
    case TemaModo::Dark:
        return u"dark"_s;
    case TemaModo::System:
        break;
    }
    // temaModoFromStored has no case for this text and reads it back through its fallback, so all
    // three modes survive a round trip.
    return u"system"_s;
}

PreferenciasNotifier::PreferenciasNotifier(AppState &state)
    : Provider(state)
{
    // Started when first read, not waited for: the first frames use the defaults.
    QCoro::connect(cargar(), this, [] {});
}

void PreferenciasNotifier::setState(PreferenciasState next)
{
    if (next == _state)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

QCoro::Task<> PreferenciasNotifier::cargar()
{
    // The reads can resume after this object is gone, or after invalidate() has started another
    // load. In the second case a first load that holds generation 1 finds 2 once its reads
    // succeed, and ends without publishing.
    QPointer self(this);
    const int generation = ++_generation;
    PreferenciasState loadedState;
    try {
        const auto escala = co_await PreferencesStore::getDouble(PreferenceKeys::kEscalaFuente);
        const auto compactas = co_await PreferencesStore::getBool(PreferenceKeys::kTablasCompactas);
        const auto carpeta = co_await PreferencesStore::getString(PreferenceKeys::kCarpetaDescargas);
        const auto tema = co_await PreferencesStore::getString(PreferenceKeys::kTemaModo);
        loadedState.escalaFuente = escala.value_or(1.0);
        loadedState.tablasCompactas = compactas.value_or(false);
        loadedState.carpetaDescargas = carpeta;
        loadedState.temaModo = temaModoFromStored(tema.value_or(QString()));
    } catch (const PlatformError &) {
        // An unreadable store leaves the defaults in place.
        if (!self)
            co_return;
        _loaded = true;
        Q_EMIT loaded();
        co_return;
    }
    if (!self || generation != _generation)
        co_return;
    // The state goes in before loaded() is emitted, so its listeners find the stored values. When
    // those equal the current state, changed() stays silent but loaded() still comes.
    setState(loadedState);
    _loaded = true;
    Q_EMIT loaded();
}

QCoro::Task<> PreferenciasNotifier::setEscalaFuente(double factor)
{
    // Changing the state before the write lets listeners follow at once; a failed write does not
    // roll it back.
    setState(_state.copyWith(factor));
    co_await PreferencesStore::set(PreferenceKeys::kEscalaFuente, factor);
}

QCoro::Task<> PreferenciasNotifier::setTablasCompactas(bool on)
{
    setState(_state.copyWith(std::nullopt, on));
    co_await PreferencesStore::set(PreferenceKeys::kTablasCompactas, on);
}

QCoro::Task<> PreferenciasNotifier::setTemaModo(TemaModo mode)
{
    setState(_state.copyWith(std::nullopt, std::nullopt, mode));
    co_await PreferencesStore::set(PreferenceKeys::kTemaModo, temaModoToStored(mode));
}

QCoro::Task<> PreferenciasNotifier::setCarpetaDescargas(std::optional<QString> folder, std::optional<QString> bookmark)
{
    PreferenciasState next = _state;
    next.carpetaDescargas = folder;
    // The same folder with a new bookmark raises no signal here, but both keys are still brought
    // up to date below.
    setState(next);
    if (!folder) {
        co_await PreferencesStore::remove(PreferenceKeys::kCarpetaDescargas);
        co_await PreferencesStore::remove(PreferenceKeys::kCarpetaDescargasBookmark);
        co_return;
    }
    co_await PreferencesStore::set(PreferenceKeys::kCarpetaDescargas, *folder);
    // A bookmark of an earlier folder must never survive a change of folder.
    if (bookmark)
        co_await PreferencesStore::set(PreferenceKeys::kCarpetaDescargasBookmark, *bookmark);
    else
        co_await PreferencesStore::remove(PreferenceKeys::kCarpetaDescargasBookmark);
}

void PreferenciasNotifier::invalidate()
{
    // Assigned directly and not through setState, so changed() goes out even if the defaults were
    // already in place.
    _state = PreferenciasState{};
    _loaded = false;
    Q_EMIT changed();
    QCoro::connect(cargar(), this, [] {});
}

double escalaTextoEfectiva(double escalaSistema, double escalaFuente)
{
    // For example, 1.2 times 1.25 gives 1.5 and is cut to 1.3, while 1.0 times 0.7 is raised to
    // 0.8.
    return std::clamp(escalaSistema * escalaFuente, 0.8, 1.3);
}
