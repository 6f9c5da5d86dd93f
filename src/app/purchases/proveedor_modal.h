#pragma once
// The one dialog that creates or edits a supplier: person type, NIT (typed with its check digit,
// fixed once the supplier exists), name, location, address, whether the supplier invoices
// electronically (when not, the business issues a support document for each purchase from it)
// and the contact of its sales advisor. The directory opens it for a new supplier and for a row,
// purchase entry to register a supplier, and the support-document form for a new payee and for
// the chosen one. A caller learns of a save only through its callback, with the body that was
// sent; the server's answer to a creation carries no record, so callers find a new supplier by
// its NIT.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppState;

// The values the dialog holds while it is open, and what a save sends.
struct ORVANE_APP_EXPORT ProveedorFormulario {
    std::optional<Json> proveedor;  // the record being edited; none for a new supplier
    QString nit;
    QString nombre;
    QString direccion;
    QString vendedorNombre;
    QString vendedorTelefono;
    QString vendedorEmail;
    QString tipoPersona = QStringLiteral("juridica");
    std::optional<QString> departamento;
    std::optional<QString> ciudad;
    bool obligadoFacturar = true;

    // A form filled from `proveedor`; the person type and the obligation of a record without
    // them, and of a new supplier, are the given initial ones.
    static ProveedorFormulario desde(const std::optional<Json> &proveedor, const QString &tipoPersonaInicial,
                                     bool obligadoFacturarInicial);
    bool editando() const { return proveedor.has_value(); }
    // The NIT and the name are given (blanks alone do not count).
    bool completo() const;

    // `id_negocio`, `nit` (trimmed), `nombre_empresa` (trimmed, upper case),
    // `departamento_empresa` and `ciudad_empresa` (null when none chosen), `direccion_empresa`,
    // `vendedor_nombre`, `vendedor_telefono` (trimmed), `vendedor_email` (trimmed, lower case),
    // `tipo_persona`, `obligado_facturar` and, only when editing, `id_proveedor`.
    Json cuerpo(const Json &idNegocio) const;
};

struct ORVANE_APP_EXPORT OpcionesProveedorModal {
    std::optional<Json> proveedor;                         // none: a new supplier
    QString tipoPersonaInicial = QStringLiteral("juridica");
    bool obligadoFacturarInicial = true;
};

class ORVANE_APP_EXPORT ProveedorModal {
public:
    ProveedorModal() = delete;

    // Runs once after a successful save, once the dialog has closed, with the body that was sent.
    using OnSaved = std::function<void(const Json &)>;

    // Opens the dialog over the window of `context` and returns at once. The session gives the
    // business. Cancelling never calls `onSaved`.
    static void show(QWidget *context, OnSaved onSaved, AppState &state, OpcionesProveedorModal opciones = {});
};
