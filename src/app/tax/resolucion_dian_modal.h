#pragma once
// The dialog "Registrar resolución de la DIAN": registers with the business's Factus account a
// numbering the DIAN authorised (or that the business is about to ask for), for a resolution the
// provider does not list for the account yet. The e-invoicing settings open it and reload the
// ranges when it registered one.
#include "app_export.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

// A kind of document the provider numbers.
struct ORVANE_APP_EXPORT TipoResolucion {
    QString clave;             // what the registration sends as "documento"
    QString etiqueta;
    bool exigeResolucion = false;  // the DIAN issues a resolution number for it: it is asked for
    QString prefijoSugerido;   // at most four characters, with the software's mark
};

namespace resolucion_dian {

// The seven types, in the order the picker lists them.
ORVANE_APP_EXPORT const QList<TipoResolucion> &tipos();
ORVANE_APP_EXPORT const TipoResolucion &tipo(const QString &clave);

// The prefix after the type changes from `anterior` to `nuevo`: the new type's suggestion when
// the prefix (trimmed) is empty or still the old type's suggestion; otherwise what was typed.
ORVANE_APP_EXPORT QString prefijoAlCambiar(const QString &prefijo, const QString &anterior, const QString &nuevo);

// What a registration sends: the texts trimmed, and the resolution number only for a type that
// has one.
struct ORVANE_APP_EXPORT Registro {
    QString documento;
    QString prefijo;
    QString consecutivo;
    std::optional<QString> resolucion;
};
// The registration of what was typed, or the message that stops it (nothing is sent then).
ORVANE_APP_EXPORT std::variant<Registro, QString> validar(const QString &tipo, const QString &prefijo,
                                                          const QString &consecutivo, const QString &resolucion);

} // namespace resolucion_dian

class ORVANE_APP_EXPORT ResolucionDianModal {
public:
    ResolucionDianModal() = delete;

    // Opens the dialog over the window of `context`; true exactly when a resolution was
    // registered before it closed.
    static QCoro::Task<bool> show(QWidget *context, qint64 idNegocio);
};
