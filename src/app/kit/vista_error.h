#pragma once
// What a failed read's view says: its icon, title and the hint under the title. The hint is one
// rule for every screen: only a service that could not be reached asks the user to check the
// connection; an answer that came (a refusal, a body that could not be read) says what it was.
#include "app_export.h"

#include "core/resultado.h"
#include "kit/theme/glyph.h"

#include <QtCore/QString>

// Icon, title and hint of an error view.
struct ORVANE_APP_EXPORT VistaError {
    QString titulo = QStringLiteral("No se pudo cargar la información");
    QString ayuda = QStringLiteral("Verifica tu conexión e inténtalo de nuevo");
    Glyph icono = glifo::error;

    // The two views of a list read from the service: it could not be reached, or it refused.
    static VistaError sinConexion();
    static VistaError delServidor();
    // The hint under a failed read's title, by what the failure was.
    static QString ayudaDe(TipoFallo tipo, const QString &mensaje);
    static QString ayudaDe(const FalloLectura &fallo) { return ayudaDe(fallo.tipo, fallo.mensaje); }
    template <typename T>
    static QString ayudaDe(const Resultado<T> &r)
    {
        return ayudaDe(r.tipoFallo(), r.mensaje());
    }
};
