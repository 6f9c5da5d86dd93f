#pragma once
// What the registration wizard holds and decides without any widget: its values, the choices of
// its drop-downs, the checks of each step, the tax-identifier formats and the request's values.
#include "app_export.h"

#include "kit/format/text_input_formatter.h"
#include "session/auth_service.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

// Everything the wizard holds, with its starting values. Texts are the fields' texts as typed.
struct ORVANE_APP_EXPORT RegistroValores {
    // Business
    QString tipoPersona = QStringLiteral("juridica");
    QString nombreNegocio;
    QString nit;
    QString emailNegocio;
    QString telefonoNegocio;
    QString direccion;
    std::optional<QString> departamento;
    std::optional<QString> municipio;
    std::optional<QString> tipoNegocio;
    int numSedes = 1;
    // Owner
    QString nombres;
    QString apellidos;
    QString tipoDocumento = QStringLiteral("CC");
    QString numeroDocumento;
    std::optional<QString> genero;
    std::optional<QDate> fechaNacimiento;
    QString email;
    QString celular;
    std::optional<QString> departamentoEmpleado;
    std::optional<QString> municipioEmpleado;
    QString direccionEmpleado;
    QString cargo = QStringLiteral("Administrador");
    QString tipoContrato = QStringLiteral("indefinido");
    QString salarioBase;
    std::optional<QDate> fechaIngreso;
    QString eps;
    QString afpPension;
    QString arl;
    QString cajaCompensacion;
    QString banco;
    QString tipoCuenta = QStringLiteral("ahorros");
    QString numeroCuenta;
    // Access
    QString username;
    QString password;
    bool aceptaLegal = false;
};

namespace registro {

using Opciones = QList<QPair<QString, QString>>;  // value kept → label shown, in order

ORVANE_APP_EXPORT const Opciones &tiposPersona();
ORVANE_APP_EXPORT const Opciones &tiposNegocio();
ORVANE_APP_EXPORT const QList<QPair<int, QString>> &numerosSedes();
ORVANE_APP_EXPORT const Opciones &tiposDocumento();
ORVANE_APP_EXPORT const Opciones &generos();
ORVANE_APP_EXPORT const Opciones &tiposContrato();
ORVANE_APP_EXPORT const Opciones &tiposCuenta();
// The description shown under the business-type picker; empty for no type.
ORVANE_APP_EXPORT QString descripcionTipoNegocio(const std::optional<QString> &tipo);

// What a step asks before the next one opens (the access step: before the request goes out):
// texts that must not be blank, choices that must be made, and the warning shown otherwise.
struct ORVANE_APP_EXPORT RequisitosPaso {
    QList<QString RegistroValores::*> textos;
    QList<std::optional<QString> RegistroValores::*> elecciones;
    QString aviso;
};
// The requirements of step `paso`: 0 the business, 1 the owner, 2 the access.
ORVANE_APP_EXPORT const RequisitosPaso &requisitos(int paso);
// The warning of step `paso` when `v` misses something it asks; nothing when it is complete.
ORVANE_APP_EXPORT std::optional<QString> faltaEnPaso(const RegistroValores &v, int paso);

// Tax identifier of a company: its first ten digits, the tenth (check digit) after a dash.
ORVANE_APP_EXPORT QString formatearNit(const QString &texto);
// Tax identifier of a person: digits only; an edit that would make more than ten is refused.
ORVANE_APP_EXPORT std::optional<QString> formatearCedula(const QString &texto);

// The request's values as the form sends them: texts trimmed (the password goes exactly as
// typed), the job title "Administrador" when left empty, the salary read leniently (0 when
// empty) and dates at local midnight.
ORVANE_APP_EXPORT DatosRegistro datosRegistro(const RegistroValores &v);

} // namespace registro

// The company tax-identifier field: digits only, at most ten, the tenth after a dash; the
// caret at the end.
class ORVANE_APP_EXPORT NitFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};
