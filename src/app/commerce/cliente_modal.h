#pragma once
// The one dialog that creates or edits a customer: the data electronic invoicing needs
// (identification, name, telephone, e-mail) with person type, location, credit limit and the two
// withholding flags. The directory opens it for a new customer and for a row; the customer
// search field opens it to register a customer; the selling flows open it on the chosen customer
// when the server refuses a sale for missing customer data, and repeat their request after the
// save.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppState;

// The values the dialog holds while it is open, and what a save sends.
struct ORVANE_APP_EXPORT ClienteFormulario {
    std::optional<Json> cliente;  // the record being edited; none for a new customer
    QString identificacion;
    QString nombre;
    QString email;
    QString telefono;
    QString direccion;
    QString cupo;                 // the credit-limit text as shown ("1.500.000")
    QString tipoPersona = QStringLiteral("juridica");
    std::optional<QString> departamento;
    std::optional<QString> ciudad;
    bool retieneIva = false;
    bool retieneIca = false;

    // A form filled from `cliente` (a missing key takes the new-customer value), or a new one.
    static ClienteFormulario desde(const std::optional<Json> &cliente);
    bool editando() const { return cliente.has_value(); }

    // The labels of the required fields left blank, in the order the warning names them.
    QStringList faltantes() const;
    // "Faltan datos obligatorios: …. La facturación electrónica los exige."
    static QString avisoFaltantes(const QStringList &faltantes);

    // The save body, in the order the server lists it: `id_negocio`, `identificacion`,
    // `nombre` (upper case), `tipo_persona`, `email` (lower case), `telefono`, `departamento`,
    // `ciudad`, `direccion`, `cupo_credito`, `retiene_iva`, `retiene_ica`, and `id_cliente` when
    // editing; texts trimmed. A credit limit left as it was shown keeps the stored amount (the
    // field shows whole pesos only, and an unchanged save must not cut the cents).
    Json cuerpo(const Json &idNegocio) const;

private:
    QString _cupoMostrado;  // the credit-limit text the form opened with
};

class ORVANE_APP_EXPORT ClienteModal {
public:
    ClienteModal() = delete;

    // Runs after a successful save with the body that was sent (not the server's answer).
    using OnSaved = std::function<void(const Json &)>;

    // Opens the dialog over the window of `context` and returns at once. `cliente` is the record
    // to edit; none opens a new customer. The session gives the business.
    static void show(QWidget *context, OnSaved onSaved, AppState &state, std::optional<Json> cliente = std::nullopt);
};
