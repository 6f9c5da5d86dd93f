#pragma once
// The user's local display preferences and download folder, loaded once from the preferences
// store when first read and written back on every change.
#include "app_export.h"

#include "core/app_state.h"
#include "platform/preferences_store.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

enum class TemaModo { System, Light, Dark };

struct ORVANE_APP_EXPORT PreferenciasState {
    double escalaFuente = 1.0;
    bool tablasCompactas = false;
    std::optional<QString> carpetaDescargas;
    TemaModo temaModo = TemaModo::System;

    PreferenciasState copyWith(std::optional<double> escalaFuente = {}, std::optional<bool> tablasCompactas = {},
                               std::optional<TemaModo> temaModo = {}) const;
    bool operator==(const PreferenciasState &) const = default;
};

// "light" and "dark" as stored; anything else (also "Dark") is the system mode.
ORVANE_APP_EXPORT TemaModo temaModoFromStored(const QString &stored);
ORVANE_APP_EXPORT QString temaModoToStored(TemaModo mode);

class ORVANE_APP_EXPORT PreferenciasNotifier : public Provider {
    Q_OBJECT
public:
    explicit PreferenciasNotifier(AppState &state);

    const PreferenciasState &state() const { return _state; }
    bool isLoaded() const { return _loaded; }

    QCoro::Task<> setEscalaFuente(double factor);
    QCoro::Task<> setTablasCompactas(bool on);
    QCoro::Task<> setTemaModo(TemaModo mode);
    QCoro::Task<> setCarpetaDescargas(std::optional<QString> folder, std::optional<QString> bookmark = std::nullopt);

    void invalidate() override;

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<> cargar();
    void setState(PreferenciasState next);

    PreferenciasState _state;
    bool _loaded = false;
    int _generation = 0;
};

using PreferenciasProvider = PreferenciasNotifier;

// The text scale the root view applies: the system's scale times the preference, kept within
// 0.8 and 1.3 so no screen becomes unreadable or overflows.
ORVANE_APP_EXPORT double escalaTextoEfectiva(double escalaSistema, double escalaFuente);
