#pragma once
// The dialog "Facturación electrónica": connects the business to its own Factus account. An
// administrator switches electronic invoicing on or off, picks the environment, types the
// account's credentials, assigns one of the account's numbering ranges to each kind of
// electronic document, refreshes the provider's catalogues, tests the connection, registers a
// resolution the account does not list yet, and saves.
//
// A configuration that cannot be read opens the dialog with the defaults, says so, and keeps
// "Guardar" disabled: saving then would overwrite the business's setup with blanks.
#include "app_export.h"

#include "commerce/facturacion_electronica_service.h"
#include "core/json.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

// What the dialog holds while it is open, and the body a save sends.
struct ORVANE_APP_EXPORT FormularioFe {
    bool activa = false;
    QString ambiente = QStringLiteral("sandbox");
    QString email;
    QString password;      // written only: starts empty, sent only when typed
    QString clientId;
    QString clientSecret;  // written only, likewise
    QMap<QString, IdRango> seleccion;  // by configuration key; a kind without a range is absent
    QString municipio;     // DANE code forced on documents; empty: none

    // The form of a configuration as read; none gives the defaults (off, sandbox, nothing typed).
    static FormularioFe desde(const std::optional<ConfiguracionFe> &config);

    // The save body, in this order: "fe_activa", "fe_ambiente", "fe_client_id" and "fe_email"
    // (trimmed), the six ranges (every kind, also those the mode does not offer; none is 0, and
    // "" for payroll), "fe_municipio_defecto" (trimmed), then "fe_client_secret" and
    // "fe_password" (trimmed) only when they are not blank: a blank secret keeps the stored one.
    Json cuerpo() const;
};

class ORVANE_APP_EXPORT FacturacionConfigModal {
public:
    FacturacionConfigModal() = delete;

    // Reads the configuration and the catalogues, then opens the dialog over the window of
    // `context`; completes when it closes. `modoNegocio` decides which kinds of document are
    // offered (none: all of them).
    static QCoro::Task<> show(QWidget *context, qint64 idNegocio, std::optional<QString> modoNegocio);
};
