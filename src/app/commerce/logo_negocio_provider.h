#pragma once
// The business logo prepared for printing: fetched once per business, trimmed of its blank
// margins and kept until the session's business changes (sign-in elsewhere, a console operator
// moving between businesses, sign-out) or the provider is invalidated (a new logo was saved).
// Documents wait for it a bounded time and print without it otherwise.
#include "app_export.h"

#include "core/app_state.h"

#include <QtCore/QByteArray>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class ORVANE_APP_EXPORT LogoNegocioNotifier : public Provider {
    Q_OBJECT
public:
    explicit LogoNegocioNotifier(AppState &state);

    // Whether the current business's logo is known (its bytes, or none).
    bool listo() const { return _estado == Estado::Listo; }
    // The trimmed logo (a PNG or JPEG); empty when the business has none or it is not known yet.
    const QByteArray &logo() const { return _logo; }

    // Starts fetching when nothing is known or being fetched; loads already running are shared.
    void cargar();
    // Forgets the logo; the next read fetches it again.
    void invalidate() override;

Q_SIGNALS:
    // A fetch ended (with a logo, without one, or failed).
    void terminado();

private:
    enum class Estado { Inactivo, Cargando, Listo };

    void seguirSesion();
    QCoro::Task<> traer(qint64 idNegocio, quint64 generacion);

    std::optional<qint64> _idNegocio;
    Estado _estado = Estado::Inactivo;
    QByteArray _logo;
    quint64 _generacion = 0;
};

using LogoNegocioProvider = LogoNegocioNotifier;

inline constexpr std::chrono::milliseconds kEsperaLogo{4000};

// The logo for a document about to be printed: at once when it is known, else after waiting at
// most `espera` for the fetch; empty on a time-out, a failure or a business without a logo.
ORVANE_APP_EXPORT QCoro::Task<QByteArray> logoParaImprimir(AppState &state,
                                                           std::chrono::milliseconds espera = kEsperaLogo);
