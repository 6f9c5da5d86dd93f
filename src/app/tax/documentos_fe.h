#pragma once
// The kinds of electronic document that take a numbering range of the provider, and how the
// settings offer the account's ranges for each: which kinds a business mode has, which ranges
// may serve a kind, the text of a range, and the choices of a kind's picker.
#include "app_export.h"

#include "commerce/facturacion_electronica_service.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ORVANE_APP_EXPORT DocumentoFE {
    QString claveConfig;   // the configuration key that holds the chosen range
    QString rotulo;        // the picker's label
    QStringList incluye;   // lower-case words of which a range's "document" must hold one...
    QStringList excluye;   // ...and none of these
    bool esNomina = false; // ranges come from the payroll catalogue
};

namespace documentos_fe {

// The six kinds, always in this order (the order of ConfiguracionFe::kClavesRango).
ORVANE_APP_EXPORT const QList<DocumentoFE> &todos();
ORVANE_APP_EXPORT const DocumentoFE *porClave(const QString &claveConfig);

// The keys of the kinds a business of `modo` issues, in table order: all six, except the
// support document's adjustment note for a mode without purchases. No mode: all six.
ORVANE_APP_EXPORT QStringList delModo(const std::optional<QString> &modo);

// Whether a range may serve the kind: not switched off ("is_active" false), not expired, and
// its document names the kind.
ORVANE_APP_EXPORT bool aplica(const RangoNumeracion &rango, const DocumentoFE &documento);

// The text of a range in its picker: prefix · "Res. " number · from-to · "vence " date, and,
// when fewer than two of those are known, "consecutivo actual " and the current number; with
// none, "Resolución " and its id.
ORVANE_APP_EXPORT QString etiqueta(const RangoNumeracion &rango);

// The choices of a kind's picker: one per range of `lista` that serves the kind and has an id
// (a later range with the same id replaces the earlier one), plus, when `actual` is set and no
// range has it, "Resolución <id> (no está en tu cuenta)", so a stored choice is never lost.
ORVANE_APP_EXPORT QList<QPair<IdRango, QString>> opciones(const DocumentoFE &documento,
                                                           const QList<RangoNumeracion> &lista,
                                                           const std::optional<IdRango> &actual);

// What a picker without choices says: the catalogue of that kind is empty (sync it), or the
// account has no range for this document.
ORVANE_APP_EXPORT QString textoSinOpciones(bool catalogoVacio);

} // namespace documentos_fe
